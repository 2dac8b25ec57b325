#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QCloseEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace korbalin {

class ListeFichiers;
class MyButton;
class MyFrame;

// The announcement recorder and music-library window.
class EnrUneAnnonce : public Form
{
    Q_OBJECT
public:
    EnrUneAnnonce();

    MyFrame *MyFrame1;    // the music-library panel
    ListeFichiers *File1; // the library's mp3 files (ambiances folder)
    VbTimer *Timer12;     // one-shot: start the ticked music
    VbTimer *Timer13;     // one-shot: start the whole library as a playlist
    VbTimer *Timer14;     // one-shot: build and show the music selection

    // Written by the music engine: the recorder's status line (the name of
    // the piece being opened), the position and the length of the music.
    QLabel *Label1;
    QLabel *Label5;
    QLabel *Label7;
    // "<-Début": the engine enables it when it plays from its own list with
    // an entry selected, and disables it with none. Never shown.
    MyButton *Command12;

    // The recorder's stop button; its caption doubles as the recorder's state.
    MyButton *Command3;

    // ---- Wave volume ----------------------------------------------------
    MyFrame *MyFrame2;     // "Volume " and the step shown
    QScrollBar *VScroll1;  // wave volume step, 11 at the top, 1 at the bottom
    QLabel *Image2;        // speaker icon
    QScrollBar *HScroll1;  // balance, -2 (left) to 2 (right); out of reach
    QLabel *Label4;        // "Balance", hidden
    VbTimer *Timer2;       // 100 ms, always on: applies step and balance
    MyButton *MyButton1;   // "Mini": fade down (out of reach)
    MyButton *MyButton2;   // "Maxi": fade up (out of reach)
    VbTimer *Timer5;       // one step of fade down
    VbTimer *Timer6;       // one step of fade up
    QScrollBar *HScroll3;  // fade speed, 1000 to 1000
    QLabel *Label10;       // "Vitesse du Fondu", hidden
    VbTimer *Timer10;      // deferred fade down (nothing switches it on)
    VbTimer *Timer11;      // deferred fade up (nothing switches it on)
    // Music and master volume, in the music library's selection panel.
    MyFrame *MyFrame5;
    QScrollBar *VScroll2;  // 100 at the top, 0 at the bottom
    QLabel *Label24;       // "Volume " and the player's volume / 10
    QLabel *Image4;        // speaker icon
    MyButton *MyButton15;  // "Volume": the master-volume window beside this one
    QScrollBar *HScroll2;  // hidden, does nothing
    MyFrame *MyFrame4;     // help page
    MyButton *MyButton14;  // "Afficher les Propriétés Audio"

    // The wave volume for a step (1 to 7) and a balance (-2 to 2); false for
    // steps 8 to 11, which set nothing.
    static bool volumePourPas(int pas, int balance, quint32 *valeur);

    void Timer2_Timer();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void MyButton1_Click();
    void MyButton2_Click();
    void Timer5_Timer();
    void Timer6_Timer();
    void HScroll3_Change();
    void Timer10_Timer();
    void Timer11_Timer();
    void VScroll2_Change();
    void MyButton15_Click();
    void MyButton14_Click();

    // ---- Voice-announcement recorder (enruneannonce_enregistreur.cpp) ----
    MyFrame *MyFrame3;     // "Enregistrement d'une Annonce Vocale": recorder and player
    QLabel *Label2;        // "Enregistrer une Annonce"
    QLabel *Label14;       // red: limit notice, elapsed seconds, replay countdown
    MyButton *Command2;    // "Enregistrer la Voix" / "Enregistrement en Cours"
    MyButton *Command4;    // "Ecouter l'Annonce Enregistrée" / "Arrêt Lecture de l'Annonce Enregistrée"
    MyButton *Command1;    // "Enregistrer l'Annonce"
    MyButton *MyButton10;  // "Enregistrer Ambiance et Voix", hidden
    QPushButton *Command5; // "Statistics", hidden
    QLabel *Label3;        // hidden: capture statistics
    QLabel *Label8;        // hidden: recording size
    VbTimer *Timer1;       // 500 ms: device state
    VbTimer *Timer3;       // 1 s: elapsed time and the 30-second limit
    VbTimer *Timer7;       // 1 s: seconds recorded
    VbTimer *Timer8;       // 1 s: replay countdown

    // When the current recording started (monotonic: midnight changes
    // nothing); the limit counts whole seconds of the time scale from it.
    QElapsedTimer HeureDebutEnregistrement;
    int SecondesEnregistrees = 0;
    int SecondesEcoutees = 0;
    QString NouvelEnregistrement;
    // The name part of the file last chosen in the save or open dialog.
    QString NomAnnonce;
    // The file name the save and open dialogs propose next (shared by both).
    QString NomDialogue;

    // "Annonce du dd mm yy à hh mm ss".
    static QString nomAnnonceParDefaut(const QDateTime &quand);

    void Command2_Click();
    void MyButton10_Click(); // hidden: voice over the ambiance music
    void DemarrerEnregistrement();
    void ArreterEnregistrement();
    void EcouterEnregistrement();
    void EnregistrerAnnonce();
    void SurveillerCapture();
    void Timer3_Timer();
    void Timer7_Timer();
    void Timer8_Timer();
    void StatistiquesCapture();

    // ---- Announcement player (enruneannonce_annonces.cpp) ----
    QLabel *Label9;        // "Lire une Annonce Enregistrée", or "(name)" of the file loaded
    MyButton *Command6;    // "Ouvrir une Annonce Enregistrée"
    MyButton *MyButton5;   // "Rejouer"
    MyButton *Command7;    // "Play"
    MyButton *Command15;   // "Pause"
    MyButton *Command14;   // "Stop"
    MyButton *MyButton8;   // "Détruire cette Annonce"
    MyButton *MyButton6;   // "Fin->", hidden
    QLabel *Label15;       // hidden: the loaded file's full path
    QLabel *Label16;       // length
    QLabel *Label17;       // position
    VbTimer *Timer9;       // 100 ms: position
    QString AliasAnnonce;  // the player's device alias

    // The path as the player opens it: the path of an existing file, else "".
    static QString CheminCourt(const QString &chemin);
    // "HH:MM:SS.mmm".
    static QString FormatMillisecondes(qint64 ms);

    void Command6_Click();
    void OuvrirAnnonce();
    void SuivreLecture();
    void Command7_Click();
    void Command15_Click();
    void Command14_Click();
    void MyButton5_Click();
    void MyButton8_Click();

    // ---- Window chrome (enruneannonce_fenetre.cpp) ----
    QLabel *Image5;        // help picture: opens the help page
    MyButton *MyButton7;   // "Quitter": leave the recorder
    QLabel *Label19;       // help text
    MyButton *MyButton3;   // "Quitter cette Page Info"

    void Image5_Click();
    void MyButton3_Click();
    void MyButton7_Click();

    // ---- Music library and ambiance playlist (enruneannonce_bibliotheque.cpp,
    // enruneannonce_playlist.cpp) ----------------------------------------------
    QLabel *Label20;       // library count
    QLabel *Label6;        // title playing; its design text means "no music"
    QLabel *Label26;       // measuring label for the title (never shown)
    QLabel *Label28;       // "  Etat de la Lecture ="
    QLabel *Label27;       // "Durée de cette Musique ="
    MyButton *Command10;   // "Play"
    MyButton *Command9;    // "Pause"
    MyButton *Command11;   // "Stop"
    MyButton *Command13;   // "Suivant->"
    MyButton *Command8;    // opens the selection list
    MyButton *MyButton4;   // import
    MyButton *MyButton9;   // "Quitter": leaves the library
    // The selection panel MyFrame5.
    QLabel *Label22;       // row count
    QTreeWidget *ListView1; // the selection list, a tick on every row
    QLabel *Label23;       // title above the list
    QCheckBox *Check1;     // select all: 0, 1, 2 (grey)
    QLabel *Label21;       // " Tout Sélectionner "
    QCheckBox *Check2;     // repeat: 0, 1, 2 (grey)
    QLabel *Label25;       // "Répéter la Sélection"
    MyButton *MyButton13;  // "Vider la Liste de Lecture"
    MyButton *MyButton12;  // starts the playlist
    MyButton *MyButton11;  // "Retour"
    QMenu *mnEcout;        // "Ecouter la Musique"
    QAction *mnEcouter;
    QAction *mnsupDef;
    QAction *mnSupTotBiblioth;
    QMenu *mnsupress;      // "Suppression"
    QAction *mnSupprim;
    QAction *mnViderListe;
    VbTimer *Timer4;       // 1000 ms: the playlist's watcher

    // The library folder, with its trailing separator.
    static QString dossierAmbiances();
    // The library's steps of the window load.
    void ChargerBibliotheque();

    // Library.
    // MyButton4: the files chosen are copied into the library on a thread
    // of their own; the window follows the copy (SuivreImportation) and
    // brings its list up to date at the end.
    void ImporterMusiques();
    void SuivreImportation();
    bool importationEnCours() const;
    // Abandons an import under way (the window unloads, the program ends):
    // the file being copied is left out and its partial copy removed by the
    // copying thread at its next block; no other is begun.
    void AbandonnerImportation();
    // The program is about to end at once: the partial copy of the import
    // abandoned last, when its thread has not removed it yet (a slow source
    // holds it), is removed here; it would stay in the library otherwise.
    void EffacerCopieAbandonnee();
    struct Importation;
    // Tests only: run by the copying thread before each block is counted.
    static std::function<void()> attenteCopieEssais;
    void OuvrirListeMusiques(); // Command8, Timer14
    void RafraichirListe();
    void Check1_Click();
    void ListView1_ItemCheck();
    void ListView1_MouseDown(Qt::MouseButton bouton, int x);
    void EcouterMusique();     // mnEcouter
    void AjusterEtiquette();
    void SupprimerMusique();   // mnsupDef
    void RetirerDeLaListe();   // mnSupprim
    void SupprimerBibliotheque(); // mnSupTotBiblioth
    void mnViderListe_Click();
    void ViderListeMusiques(); // MyButton13
    void FermerListe();        // MyButton11
    void MyButton9_Click();    // leave the library
    void ecrireLabel20();

    // Playlist.
    void DemarrerListeMusique(); // MyButton12, Timer12, Timer13
    void JouerMusiqueSuivante();
    void SurveillerFinMusique(); // Timer4
    void Check2_Click();
    void Command10_Click();
    void Command9_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Timer12_Timer();
    void Timer13_Timer();
    void Timer14_Timer();

    // The check boxes' values as the window keeps them: 0, 1, 2 (grey).
    static int valeurCase(const QCheckBox *c);
    static void fixerCase(QCheckBox *c, int v);

protected:
    void Load() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A picture button of the window, named, with its tooltip, placed in twips.
    static MyButton *creerBouton(QWidget *parent, const char *nom, const QString &caption, const QString &titre,
                                 const QString &texte, double l, double t, double w, double h);
    // After a stop: waits a second, then replays a new recording once,
    // unless the window was left meanwhile.
    void ecouterApresPause(int sortie);
    // The recorder's device says it holds no sample (a device that gives no
    // count is not taken for an empty one).
    bool enregistrementVide();
    // Sets the window's width and centres it across the screen (not when maximised).
    void centrerEnLargeur(int largeurTwips);
    void construireEnregistreur();
    void construireAnnonces();
    void construireFenetre();

    // Counts the times the rider left the recorder: a stop waiting inside
    // pause() goes no further once the window was left meanwhile.
    int m_sorties = 0;

    void construireBibliotheque();
    void boutonDemarrer(); // start button: no selection / selection of n
    void ecrireLabel22();
    QTreeWidgetItem *ligneChoisie() const;
    bool m_cochesParCode = false;
    void FinImportation();
    std::shared_ptr<Importation> m_importation;
    std::shared_ptr<Importation> m_abandonnee; // the import abandoned last
    QTimer *m_suiviImportation = nullptr;
};

} // namespace korbalin
