#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QRect;

namespace korbalin {

class MyButton;
class MyFrame;
class Panneau;

// The main window: frameless, not in the task bar, 11685 twips wide and as
// tall as its main panel. Its start-up (Form_Load) is the program's start-up.
class Korbal : public Form
{
    Q_OBJECT
public:
    Korbal();

    // ---- Main panel ----------------------------------------------------
    MyFrame *MyFrame1;   // main panel; its caption is the window's title
    QLabel *Image13;     // help icon, top left: shows or hides the help panel
    QLabel *Image4;      // small picture, top right (idle)
    QLabel *Image2;      // small picture, top right (hidden)
    QLabel *Image7;      // the large picture of the idle window
    QLabel *Label18;     // status line, 36 pt
    QLabel *Label1;      // "Heures"
    QLabel *Label2;      // "Minutes"
    QLabel *Label3;      // "Secondes"
    QLabel *Label4;      // time left in the sequence: hours, 180 pt
    QLabel *Label5;      // minutes
    QLabel *Label6;      // seconds
    QLabel *Label28;     // "Séances"
    QLabel *Label17;     // pass "p/P"
    QLabel *Label29;     // "Séquences"
    QLabel *Label16;     // sequence "i/n"
    QLabel *Label11;     // kind of effort
    QLabel *Label10;     // cadence
    QLabel *Label12;     // the sequence's caption line
    QLabel *Label20;     // chainring
    QLabel *Label15;     // gear
    QLabel *Label39;     // chainring and gear together
    QLabel *Label43;
    QComboBox *Combo1;   // hours, minutes and seconds of a duration (hidden)
    QComboBox *Combo2;
    QComboBox *Combo3;
    QComboBox *Combo4;   // hidden list
    MyButton *MyButton1; // Start/Stop, pressed by code only (hidden)
    MyButton *Command1;  // hidden
    MyButton *Command7;  // "Pause" / "REPRENDRE"
    MyButton *MyButton4; // "Annuler"
    MyButton *MyButton5; // "Direct Séance"
    MyButton *Command2;  // "Menu"
    MyButton *Command4;  // "Quitter"
    Panneau *Picture6;   // time band along the bottom edge (hidden)
    QLabel *Label40;     // time left in the workout
    QLabel *Label44;     // message and heart-rate line

    // ---- Countdown frame ----------------------------------------------
    MyFrame *MyFrame2;
    QLabel *Label13;      // "Compte à Rebours avant le Démarrage de la Séance d'Entraînement"
    QLabel *Label19;      // the workout's title
    QLabel *Image19;      // copy of Image7's picture
    QLabel *Label9;       // countdown digits, 144 pt
    QLabel *Label14;      // "Durée Chrono (sec)"
    QComboBox *Combo5;    // countdown length, "1" to "60"
    MyButton *MyButton10; // "Enregistrer la Durée"
    MyButton *MyButton3;  // "Démarrer Chrono"
    MyButton *MyButton2;  // "Annuler et Retour"
    MyButton *MyButton19; // "Jouer ma Musique"
    MyButton *MyButton21; // "Arrêter la Musique"

    // ---- Sound-warning settings page ----------------------------------
    Panneau *Picture1;
    MyFrame *MyFrame4;
    QLabel *Image16;
    QCheckBox *Check1; // hidden, outside the page: the inverse of Check2
    QLabel *Label8;
    QCheckBox *Check2;
    QLabel *Label7;
    QCheckBox *Check3;
    QLabel *Label22;
    QCheckBox *Check4;
    QLabel *Label23;
    QCheckBox *Check5;
    QLabel *Label24;
    QCheckBox *Check6;
    QLabel *Label25;
    QCheckBox *Check7;
    QLabel *Label26;
    QCheckBox *Check8;
    QLabel *Label21;
    QCheckBox *Check9;
    QLabel *Label27;
    QCheckBox *Check10;
    QLabel *Label33;
    QCheckBox *Check11;
    QLabel *Label31;
    QCheckBox *Check12;
    QLabel *Label32;
    QCheckBox *Check13;
    QLabel *Label42;
    MyButton *MyButton7;  // "Enregistrer les Modifications"
    MyButton *MyButton8;  // "Paramètres Korbal par défaut"
    MyButton *MyButton16; // "Paramètres Personnels"
    MyButton *MyButton13; // "Régler Volume"
    MyButton *MyButton6;  // "Fermer la Page des Paramètres"

    // ---- Welcome page -------------------------------------------------
    Panneau *Picture2;
    MyFrame *MyFrame3;
    QLabel *Image1;
    QLabel *Image3;
    QLabel *Image5;
    QLabel *Image10;
    QLabel *Image11;
    QLabel *Image12;
    MyFrame *Frame5; // volume panel
    QLabel *Label37;
    QLabel *Label38;
    QLabel *Label36;
    QLabel *Label34;
    QLabel *Image17; // sound on
    QLabel *Image18; // muted
    MyButton *MyButton14; // "Régler Volume"
    MyButton *MyButton15; // "Quitter cette Page et Démarrer"

    // ---- Help panel ---------------------------------------------------
    Panneau *Picture3;
    QLabel *Image15;      // hover zone around the video list
    QComboBox *Combo6;    // help videos
    MyButton *MyButton12; // "X"
    Panneau *Picture5;
    QLabel *Image14;
    QLabel *Label35;      // help text
    MyButton *MyButton11; // "X"

    // ---- Address panel ------------------------------------------------
    Panneau *Picture12;
    QLabel *adresseAuteur;
    MyButton *MyButton20; // "Quitter"

    // ---- Timers -------------------------------------------------------
    VbTimer *Timer1;  // sequence clock, 1000 ms
    VbTimer *Timer2;  // countdown, 1000 ms
    VbTimer *Timer3;  // button states, 1000 ms, always on
    VbTimer *Timer4;  // one-shot: press Start, 100 ms
    VbTimer *Timer6;  // one-shot: reset, 100 ms
    VbTimer *Timer7;  // one-shot: unload the volume window
    VbTimer *Timer8;  // one-shot: open the settings page, 100 ms
    VbTimer *Timer9;  // screen-saver guard, 6000 ms
    VbTimer *Timer10; // shows the time band again, 1000 ms

    // ---- Popup menus --------------------------------------------------
    QMenu *mnMenuKorb;
    QAction *mnEnvoyer;
    QAction *mnVisitSite;
    QAction *mnMenuKorbal;
    QAction *mnPartenaire;
    QMenu *mnVerAct;
    QAction *mnMAJ;
    QMenu *mnSyst;
    QAction *mnDesisntal;
    QMenu *mnSauvegarde;
    QAction *mnImport;
    QAction *mnExport;
    QAction *mnCreat;
    QAction *mnsons;
    QAction *mnSortir;
    QMenu *mnAnnVocabl;
    QAction *mnEnrAnnVocale;
    QAction *mnAjusterAudio;
    QAction *mnVolume;
    QAction *mnambiance;
    QAction *mnAideVideo;
    QMenu *mnMenu1;
    QAction *mnAjustAudio;
    QAction *mnRGS;
    QAction *mnSelctMusiqPrefere;
    QMenu *mnMenu2;
    QAction *mnRGS2;
    QAction *mnAjustAudio2;

    // ---- Menus, panels, hover help and music buttons (runner/menus.cpp) --
    void Command2_Click();                 // opens mnMenuKorb
    void Command2_MouseMove();             // hover texts into Label35
    void Command4_MouseMove();
    void MyButton5_MouseMove();
    void Image15_MouseMove();
    void MyButton5_Click();                // "Direct Séance"
    void Image13_Click();                  // shows or hides the help panel
    void MyButton11_Click();
    void MyButton12_Click();
    void Combo6_Click();                   // a help video chosen
    void Picture2_Click();                 // the welcome page, its frame or one of its pictures
    void MyButton13_Click();               // "Régler Volume" of the settings page
    void MyButton14_Click();               // "Régler Volume" of the welcome page
    void MyButton15_Click();               // "Quitter cette Page et Démarrer"
    void Timer7_Timer();
    void MyButton19_Click();               // "Jouer ma Musique"
    void MyButton21_Click();               // "Arrêter la Musique"
    // The music buttons' menus open on a right-button release only: a left
    // click starts or stops the music.
    void MyButton19_MouseUp(int button, int shift, float x, float y);
    void MyButton21_MouseUp(int button, int shift, float x, float y);
    void MyButton20_Click();
    void mnVisitSite_Click();
    void mnMenuKorbal_Click();
    void mnPartenaire_Click();
    void mnCreat_Click();
    void mnEnrAnnVocale_Click();
    void mnambiance_Click();
    void mnSelctMusiqPrefere_Click();
    void mnAjusterAudio_Click();           // also mnAjustAudio and mnAjustAudio2
    void mnVolume_Click();                 // also mnRGS, mnRGS2 and MyButton13
    void mnAideVideo_Click();
    // The screen the master-volume window is placed on, in pixels; an empty
    // rectangle (the default) means the main window's own screen. For tests.
    static void definirEcranPlacement(const QRect &pixels);

private:
    // Connects the handlers above; run once by the constructor.
    void brancherMenusEtPanneaux();
    void ouvrirPageWeb(const QString &adresse, int styleMessage);
    void popupMenu(QMenu *menu, float leftTwips, float topTwips);

public:

    // ---- Start-up and end ---------------------------------------------
    // The start-up of the program, in its order, after the single-instance
    // check that the program's entry makes before any window exists.
    void Form_Load();
    // Time spent speaking the start cue during the last Form_Load, in ms.
    qint64 dureeSonDemarrageMs() const { return m_dureeSonDemarrage; }

    // "Quitter". Closing the window from the desktop runs it too.
    void Command4_Click();

    // ---- Sound-warning settings ---------------------------------------
    // Sets the default options and writes them; false when the file could
    // not be written (the user has been told).
    bool ParametresParDefaut();
    void LireParametres();
    void MyButton6_Click();
    void MyButton7_Click();
    void MyButton8_Click();
    void MyButton10_Click();
    void MyButton16_Click();
    void mnsons_Click();
    void Timer8_Timer();
    void Combo5_Click();
    // Chooses `texte` in Combo5 as the rider would: the list's click runs.
    void choisirCombo5(const QString &texte);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void Check6_Click();
    void Check7_Click();
    void Check8_Click();
    void Check9_Click();
    void Check10_Click();
    void Check11_Click();
    void Check13_Click();

    // The eight option boxes: Check3 to Check9 and Check13.
    QList<QCheckBox *> casesOptions() const;
    // Check1 to Check13 in order.
    QList<QCheckBox *> casesParametres() const;

    // ---- Workout run: controls, countdown, pause, cancel, clock --------
    void MyButton1_Click(); // Start/Stop, pressed by code
    void MyButton3_Click(); // "Démarrer Chrono": the countdown starts
    void Timer2_Timer();    // countdown tick
    void MyButton2_Click(); // "Annuler et Retour"
    void Command7_Click();  // "Pause" / "REPRENDRE"
    void MyButton4_Click(); // cancel and reset
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Timer1_Timer();    // sequence clock
    void Timer3_Timer();    // button states
    void Timer4_Timer();    // one-shot: Start
    void Timer6_Timer();    // one-shot: reset
    void Timer9_Timer();    // screen-saver guard
    void Timer10_Timer();   // shows the time band again
    void Picture6_MouseMove(int Button, int Shift, float X, float Y);
    void Label40_MouseMove(int Button, int Shift, float X, float Y);
    void Label44_MouseMove(int Button, int Shift, float X, float Y);
    void Command7_MouseMove(int Button, int Shift, float X, float Y);
    void MyButton4_MouseMove(int Button, int Shift, float X, float Y);

    // The next-sequence engine: starts the next pass, loads the next
    // sequence (shows it, speaks its cues, starts the clock) or ends the
    // training. Called by the end of the countdown and by the clock at
    // 00:00:00 while a workout is loaded. A sequence it loads counts from its
    // return: the clock's first tick comes one second later.
    void SequenceSuivante();

private:
    void brancherDeroulement();
    // The engine's work, with the clock held.
    void chargerSequenceSuivante();
    // The end of training, with or without the closing cues.
    void finEntrainement();
    // One step of the clock: one second counted, the half-way cue, the end
    // of the sequence.
    void secondeHorloge();
    // The music is interrupted by the cues: Check10 ticked and music loaded.
    bool musiqueInterrompue();
    // Waits `secondes`; false when the run was reset meanwhile.
    bool attendre(int secondes);
    // "non" and a one-second wait when the music is interrupted; false when
    // the run was reset during the wait.
    bool couperMusique();
    // "oui" when the music is interrupted.
    void reprendreMusique();
    void placerLabel44(double points, double hautTwips);
    // The countdown frame's music button that matches whether music plays.
    void montrerBoutonMusique();

    // While a tick or the engine runs, the clock is held: a tick that falls
    // in one of their waits is owed, not run there, and runs once when they
    // have returned.
    class Occupation
    {
    public:
        explicit Occupation(Korbal &k);
        ~Occupation();
        Occupation(const Occupation &) = delete;
        Occupation &operator=(const Occupation &) = delete;

    private:
        Korbal &m_k;
    };
    int m_occupation = 0;
    // Changed by every reset: a handler that waited knows the run it was
    // working on is gone.
    int m_generation = 0;

private:
    void construirePagePrincipale();
    void construireCompteARebours();
    void construirePageParametres();
    void construirePageAccueil();
    void construirePanneauAide();
    void construirePanneauAdresse();
    void construireMinuteries();
    void construireMenus();
    void creerDossiers();
    // Writes the settings record over par.tq3 as a whole, or leaves the old
    // file as it was and tells the user.
    bool ecrireParametres(const QByteArray &enregistrement);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    qint64 m_dureeSonDemarrage = 0;
    bool m_quitterEnCours = false;
    bool m_demarrageEnCours = false;
    bool m_echecEcritureSignale = false;
};

} // namespace korbalin
