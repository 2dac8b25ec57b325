#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"
#include "editor/listerapport.h"
#include "heartrate/frequencecardiaque.h"
#include "widgets/listederoulante.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace korbalin {

class ListeFichiers;
class MyButton;
class MyFrame;

// The workout editor window.
//
// The workout lives in the grid ListView1, 13 text columns (see Colonnes),
// one row per line of the workout: row 1 is the header row, the others are
// sequence rows and repeat separators. Cells are never edited by the grid
// itself: a press and a click choose the cell, the floating list Combo1 (or
// the duration picker Picture2 for "Durée H:M:S") is laid over it and follows
// it every 10 ms (Timer1), and choosing a value commits it (ValiderCellule).
// Positions are twips; grid positions are relative to the grid's top-left.
//
// Around the grid: the frame MyFrame2 with the titles Label8 and Label9, a
// row of header buttons over the grid's column headers, two rows of command
// buttons, the thin bar MyButton7 that switches the window between its normal
// size and the whole screen, the help panel Picture3, the heart-rate panel
// Picture8 and the first-start panel MyFrame4, which covers the editor the
// first time it is shown. The window loads (Form_Load) once the window
// registry holds it, so that its load finds this same window.
class CreerCycle : public Form
{
    Q_OBJECT
public:
    CreerCycle();
    ~CreerCycle() override;

    // The window's normal size, twips.
    static constexpr float kLargeurNormale = 14910;
    static constexpr float kHauteurNormale = 6855;

    // Column numbers of the grid.
    enum Colonne {
        ColNumero = 1, // "X": row number, never shown
        ColCycle,      // "Nom de Cycle"
        ColSeance,     // "Nom de Séance"
        ColSequence,   // "Séquence": kind of effort
        ColCadence,
        ColPlateau,
        ColBraquet,
        ColRepeter,
        ColFois,
        ColDuree,      // "Durée H:M:S"
        ColAnnonces,
        ColSupprimer,  // "X": the delete handle
        ColFrequence,  // "Fréquence Cardiaque"
        NbColonnes = ColFrequence
    };
    static const QStringList &Colonnes();       // the 13 header texts
    static const QStringList &TypesSequence();  // the 36 kinds of effort
    static QStringList ValeursColonne(int col); // value list of a column (not 11)
    static const QStringList &Formules();       // the six heart-rate formulas

    // ---- Frame, titles and grid ------------------------------------------
    MyFrame *MyFrame2;      // the window's frame
    QLabel *Label8;         // the workout's name line, at the top
    QLabel *Label9;         // the big title
    QLabel *Image2;         // help icon: shows or hides the help panel
    QLabel *Image3;         // picture beside the title
    QLabel *Image6;         // help-video icon, top right
    ListeRapport *ListView1;
    ListeDeroulante *Combo1; // in-place value list
    QFrame *Picture2;       // duration picker
    ListeDeroulante *Combo2; // hours
    ListeDeroulante *Combo3; // minutes
    ListeDeroulante *Combo4; // seconds
    QFrame *Picture1;       // hint bubble
    QLabel *Label4;         // its text
    QLabel *Label7;         // duration of the clicked row
    QLabel *Label28;        // hovered row number
    QLabel *Label29;        // measures a cell's text
    QComboBox *Combo13;     // heart-rate formula list of the grid
    QComboBox *Navette;
    QPushButton *Command1;  // closes the in-place editors (off-screen)
    ListeFichiers *File1;   // announcement files
    ListeFichiers *File2;   // workout files
    ListeFichiers *File3;   // help videos
    QMenu *mnSupprimer;
    QAction *mnsupprim;
    QAction *mnAjouterLigne;

    // Header buttons over columns 3 to 13: MyButton14 to MyButton23, then
    // MyButton25 ("Fréquence Cardiaque").
    MyButton *MyButton14;
    MyButton *MyButton15;
    MyButton *MyButton16;
    MyButton *MyButton17;
    MyButton *MyButton18;
    MyButton *MyButton19;
    MyButton *MyButton20;
    MyButton *MyButton21;
    MyButton *MyButton22;
    MyButton *MyButton23;
    MyButton *MyButton25;
    // The eleven header buttons in that order, with their column.
    QList<MyButton *> boutonsEntete() const;
    static int colonneBoutonEntete(int i) { return ColSeance + i; }

    // Command buttons: row 1 then row 2, and the thin bar.
    MyButton *MyButton2;    // "Créer une Séance"
    MyButton *MyButton4;    // "Ajouter une Séance"
    MyButton *Command4;     // "Vider la Liste"
    MyButton *MyButton6;    // "Quitter/Retour"
    MyButton *Command6;     // "Enregistrer la Liste"
    MyButton *MyButton11;   // warning of incomplete rows (hidden)
    MyButton *MyButton3;    // cycle-mode switch (hidden)
    MyButton *MyButton1;    // "Ajouter une Séquence"
    MyButton *Command5;     // "Liste des Séances"
    MyButton *MyButton5;    // "Start"
    MyButton *Command35;    // "Imprimer la Liste"
    MyButton *MyButton7;    // thin bar under the grid: normal or whole screen
    QList<MyButton *> boutonsRangee1() const;
    QList<MyButton *> boutonsRangee2() const;

    // ---- Help panel --------------------------------------------------------
    QFrame *Picture3;       // the panel (hidden until asked for)
    QLabel *Image5;         // video icon
    QLabel *Label25;        // "Déplacez-moi...": drag handle
    QLabel *Image1;         // invisible hover zone around the video list
    ListeDeroulante *Combo6; // help videos
    MyButton *MyButton12;   // "X"
    QFrame *Picture5;       // text area
    QLabel *Image8;
    QLabel *Label23;        // help text
    QLabel *Label24;        // the red word "Rouge"
    static const QString kTexteLignesRouges; // Label23's design text

    // ---- First-start panel -------------------------------------------------
    MyFrame *MyFrame4;
    QFrame *Picture6;
    QLabel *Label19;
    MyButton *MyButton8;    // "Tester le Niveau Sonore"
    MyButton *MyButton24;   // "Voir les Paramètres Sonores"
    MyButton *MyButton13;   // "Régler Volume"
    MyButton *MyButton10;   // "Afficher les Propriétés Audio"
    QLabel *Label26;
    QLabel *Label27;
    QLabel *Label20;        // "Cliquez ICI >>"
    QLabel *Image7;         // help-video picture
    MyButton *MyButton9;    // "Créer ou Charger une Séance d'Entrainement"
    QLabel *Image4;         // speaker picture, kept by the master-volume window

    // ---- Heart-rate panel --------------------------------------------------
    // Created and filled here; what it computes is the heart-rate
    // calculator's (see CalculerFrequences).
    QFrame *Picture8;
    QLabel *Image10;        // background picture
    QLabel *Label30;        // title
    QFrame *Shape1;
    QFrame *Shape2;
    QFrame *Shape3;
    QFrame *Shape4;
    QLabel *Label31;        // "Sexe"
    QComboBox *Combo10;
    QLabel *Label33;        // "Mon Age"
    QComboBox *Combo7;
    QLabel *Label58;        // "%age"
    QComboBox *Combo9;
    QLabel *Label35;
    QComboBox *Combo11;     // maximum heart rate
    QLabel *Label37;
    QComboBox *Combo12;     // resting heart rate
    QLabel *Label62;        // note on the age
    QLabel *Label42;
    QComboBox *Combo8;      // formula of the panel
    QLabel *Label43;        // heading of the zone table
    QLabel *Label34;        // captions of the zone table and of the two hidden rows
    QLabel *Label36;
    QLabel *Label38;
    QLabel *Label39;
    QLabel *Label40;
    QLabel *Label41;
    QLabel *Label45;
    QLabel *Label46;
    QLabel *Label48;
    QLabel *Label49;        // values of the zone table
    QLabel *Label50;
    QLabel *Label51;
    QLabel *Label52;
    QLabel *Label53;
    QLabel *Label54;
    QLabel *Label55;
    QLabel *Label56;
    QLabel *Label57;
    QCheckBox *Check1;      // display modes 1, 2, 3
    QCheckBox *Check2;
    QCheckBox *Check3;
    QLabel *Label59;
    QLabel *Label60;
    QLabel *Label61;
    QLabel *Label47;        // "Infos"
    QLabel *Label44;        // info text
    QLabel *Image11;        // info picture
    MyButton *MyButton26;   // info buttons: 26 to 37, 39, 42
    MyButton *MyButton27;
    MyButton *MyButton28;
    MyButton *MyButton29;
    MyButton *MyButton30;
    MyButton *MyButton31;
    MyButton *MyButton32;
    MyButton *MyButton33;
    MyButton *MyButton34;
    MyButton *MyButton35;
    MyButton *MyButton36;
    MyButton *MyButton37;
    MyButton *MyButton39;
    MyButton *MyButton42;
    MyButton *MyButton38;   // "Calculer les Fréquences" (hidden)
    MyButton *MyButton40;   // "Enregistrer Mes Nouveaux Paramètres Persos"
    MyButton *MyButton41;   // "Voir Mes Paramètres Persos"
    MyButton *Command2;     // "Fermer Infos"
    QList<MyButton *> boutonsInfo() const;     // the fourteen info buttons
    QList<QLabel *> valeursZones() const;      // Label49 to Label57

    // ---- Timers --------------------------------------------------------------
    VbTimer *Timer1; // 10 ms: keeps the in-place editor on its cell
    VbTimer *Timer2; // 800 ms: ends a refusal (bubble)
    VbTimer *Timer3; // 10 ms: shows the duration picker inside the grid only
    VbTimer *Timer4; // 200 ms: the workout's total duration
    VbTimer *Timer6; // 1000 ms: marks the incomplete rows, from the start
    VbTimer *Timer7; // 500 / 3000 ms: blinks the warning MyButton11
    VbTimer *Timer8; // 600 ms: blinks Image7 (nothing switches it on)
    VbTimer *Timer9; // 10 ms: hover over the grid
    VbTimer *Timer10; // 500 ms: the heart-rate panel's own timer

    // Editing state.
    int ColonneCliquee = 0;           // 1..13; 0 before any press
    RefLigne LigneCliquee;            // row being edited; empty between edits
    bool PreselectionEnCours = false; // the click is showing the cell's value
    // The last press inside the grid (kept apart from the window's drag
    // origin, so dragging the window never moves the current column).
    float OrigineX = 0;
    float OrigineY = 0;

    // Layout and hover values.
    float EcartLargeurEcran = 0;
    std::array<float, NbColonnes + 2> BordGaucheColonne{}; // [1..13], [14] unused
    int ColonneSurvolee = 0;
    float YSurvol = 0;
    float HauteurLigne = 300;
    RefLigne LigneReference;

    // Grid helpers.
    QTreeWidgetItem *ligneCliquee() const { return ListView1->ligneDe(LigneCliquee); }
    QTreeWidgetItem *ligneSelectionnee() const { return ListView1->ligneSelectionnee(); }
    static QString cellule(const QTreeWidgetItem *ligne, int col) { return ListeRapport::texte(ligne, col); }
    static void setCellule(QTreeWidgetItem *ligne, int col, const QString &t) { ListeRapport::setTexte(ligne, col, t); }
    bool modeCycle() const;
    // Grid columns as the new workout creates them.
    void creerColonnes();

    // ---- Start-up --------------------------------------------------------------
    // The load of the window, run once by the window registry right after it
    // has recorded the new window.
    void Form_Load();

    // ---- Value lists and commit ------------------------------------------------
    void RemplirListeColonne();
    void ValiderCellule();           // a value of Combo1 chosen
    void Combo1_Click() { ValiderCellule(); }
    // Whether the announcement file `nom` cannot go into a workout file (its
    // name could not be stored as it is): the rider is told why.
    bool annonceRefusee(const QString &nom);
    void Combo1_KeyPress(int keyAscii);
    void Combo1_Validate();          // Combo1 left
    void Combo2_Click() { ecrireDuree(); }
    void Combo3_Click() { ecrireDuree(); }
    void Combo4_Click() { ecrireDuree(); }
    void FermerEditeurs();
    void Command1_Click() { FermerEditeurs(); }
    // Whether the in-place list or the duration picker is open.
    bool editeurOuvert() const;
    // Closes them and forgets the row they stood on (Escape, a selection
    // moved off that row).
    void fermerEditeurEnPlace();
    // The heart-rate step of a commit into "Fréquence Cardiaque".
    void CalculerCelluleFC();

    // ---- Hover, press and click over the grid ------------------------------
    void ListView1_MouseMove(int button, int shift, float x, float y);
    void SuivreCellule();
    void ListView1_MouseDown(int button, int shift, float x, float y);
    void ListView1_ColumnClick() { DisposerColonnes(); }
    void ListView1_Click();
    void PlacerEditeur();

    void Timer1_Timer() { PlacerEditeur(); }
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer8_Timer();
    void Timer9_Timer() { SuivreCellule(); }

    // ---- Layout and window states ------------------------------------------
    // Column widths, left bounds, bubble and picker places, header buttons.
    // The current column follows the last press only when the press itself
    // lays out (ListView1_MouseDown): a later layout (a change of the window
    // state, cycle mode, a new row) moves the column edges under the last
    // press and must not move the open editor to another column.
    void DisposerColonnes() { disposerColonnes(false); }
    // Lays the window out for its state (normal or maximised).
    void Form_Resize();
    // Normal <-> maximised, with the hover text of MyFrame2.
    void BasculerPleinEcran();
    // Normal <-> maximised, by a double-click on the window's surface.
    void Form_DblClick();
    void MyFrame2_DblClick() { BasculerPleinEcran(); }
    void Label9_DblClick() { BasculerPleinEcran(); }
    void MyButton7_Click() { BasculerPleinEcran(); }
    bool estMinimisee() const;

    // ---- Rows ------------------------------------------------------------------
    // The editor's prologue: in-place editors closed, music stopped, volume
    // window closed.
    void PrologueEditeur();
    // Stops a media loaded in the music engine and closes the volume window.
    void ArreterMediaEtVolume();
    void CreerSeance();
    void MyButton2_Click() { CreerSeance(); }
    void AjouterSequence();
    void MyButton1_Click() { AjouterSequence(); }
    void LireDerniereLigne();
    // "Ajouter une Ligne Après Celle-CI...": a new row after the selected one.
    void InsererLigneApres();
    void mnAjouterLigne_Click() { InsererLigneApres(); }
    // "Supprimer cette Ligne": deletes the selected row (never the header).
    void SupprimerLigne();
    void mnsupprim_Click() { SupprimerLigne(); }
    // A repeat separator of a loaded workout ("-----Répète--(2)", 16
    // dashes): "-----" for kind, as no sequence row has (no list offers it,
    // no file holds it). Told by its kind alone: neither a name beginning
    // with dashes (a workout named so) nor dashed cells (an announcement
    // named "-----") make a sequence one. The one rule of the deletion, the
    // count of sequences, the hand-off and the save.
    static bool estSeparateur(const QTreeWidgetItem *ligne);

    // ---- Completeness and total ------------------------------------------------
    // A sequence row still to be filled: no kind, no duration, or an
    // announcement row without its file.
    static bool ligneIncomplete(const QTreeWidgetItem *ligne);
    // Marks the incomplete rows and hides Start, save and print while any is
    // left (every second).
    void ControlerLignes();
    void Timer6_Timer() { ControlerLignes(); }
    void Timer7_Timer(); // blinks MyButton11
    // The workout's total, all passes, into the header row's duration.
    void CalculerDureeTotale();
    void Timer4_Timer() { CalculerDureeTotale(); }

    // ---- List commands and workout files ----------------------------------------
    void Command6_Click();  // "Enregistrer la Liste"
    void Command4_Click();  // "Vider la Liste"
    void Command5_Click();  // "Liste des Séances"
    void Command35_Click(); // "Imprimer la Liste"
    // Appends the sequences of a saved workout chosen by the rider,
    // converting a file of the older format after asking.
    void AjouterSeanceEnregistree();
    void MyButton4_Click() { AjouterSeanceEnregistree(); }

    // ---- Hand-off, cycle mode, printing ----------------------------------------
    // Start: hands the grid's workout to the runner and shows the main window.
    void DemarrerSeance();
    void MyButton5_Click() { DemarrerSeance(); }
    // Whether the hand-off takes a sequence row: neither a separator nor a
    // row without a kind, nor one without a duration that reads as a time
    // (announcement rows have none and are taken).
    static bool ligneConfiee(const QTreeWidgetItem *ligne);
    // A duration cell that is neither "-----" nor a time.
    static bool dureeIllisible(const QString &duree);
    // Cycle mode on or off (the hidden MyButton3).
    void BasculerModeCycle();
    void MyButton3_Click() { BasculerModeCycle(); }
    // "Ajouter une Séquence" of MyButton4 once cycle mode has been left.
    void AjouterLigneCycle();
    // Opens the print window (the hidden menu's "Imprimer la Liste").
    void LancerImpression();
    void mnImprim_Click() { LancerImpression(); }
    void mnSortir_Click() { RetourPagePrincipale(); }
    // The editor's menu "Menu": never shown, its items reached as routines.
    QMenu *mnMenu;
    QAction *mnSortir;
    QAction *mnImprim;

    // ---- Back to the main window ---------------------------------------------
    // "Quitter/Retour" (and the window closed from the desktop): the editor's
    // prologue, then back with the clock's look set.
    void RetourSansVider();
    void MyButton6_Click() { RetourSansVider(); }
    // Every way back ends here: the editor hides and the main window shows as
    // the run has it now, whatever the runner is doing. `horloge`: also set
    // the clock's look, as "Quitter/Retour" does.
    void RetourPagePrincipale(bool horloge = false);

    // ---- Help panel and hints ------------------------------------------------
    void Image2_Click();
    // Image6, Image7 and Label20: the help-video window.
    void Image6_Click();
    void Image7_Click() { Image6_Click(); }
    void Label20_Click() { Image6_Click(); }
    void Combo6_Click();
    void Image1_MouseMove();
    void Label25_MouseMove();
    void Picture3_MouseMove();
    void Picture5_MouseMove() { Picture3_MouseMove(); }
    void MyButton11_Click();
    void MyButton12_Click();
    // Hover texts of the command buttons and of the thin bar.
    void MyButton1_MouseMove();
    void MyButton2_MouseMove();
    void MyButton4_MouseMove();
    void MyButton5_MouseMove();
    void MyButton6_MouseMove();
    void MyButton7_MouseMove();
    void MyButton11_MouseMove();
    void Command4_MouseMove();
    void Command5_MouseMove();
    void Command6_MouseMove();
    void Command35_MouseMove();

    // ---- First-start panel -----------------------------------------------------
    void MyButton8_Click();
    void MyButton9_Click();
    void MyButton10_Click();
    void MyButton13_Click();
    void MyButton24_Click();
    // Shows the master-volume window beside the editor.
    void afficherVolumeACote();

    // ---- Heart-rate panel --------------------------------------------------
    // Opens the panel (the click of MyButton25).
    void AfficherCalculFC();
    void MyButton25_Click() { AfficherCalculFC(); }
    // "Fermer Infos": closes the panel, offering first to save changed values.
    void Command2_Click();
    // Keeps a display mode ticked and shows the save button while the
    // rider's own values differ from the stored ones.
    void Timer10_Timer();
    // Reads the personal parameters file into the personal values and the
    // panel's inputs.
    void ChargerParamPerso();
    void MyButton41_Click() { ChargerParamPerso(); }
    // Writes the panel's values into the personal parameters file and reads
    // them back. False when the file could not be written (the rider is told,
    // the old file and the stored values stay).
    bool EnregistrerParamPerso();
    void MyButton40_Click() { EnregistrerParamPerso(); }
    // Selection handlers of the formula lists and of the panel's inputs.
    void Combo8_Click();
    void Combo13_Click();
    void Combo7_Click();
    void Combo11_Click();
    void Combo12_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    // The zone table from the panel's inputs; nothing while the window loads.
    void CalculerFrequences();
    void MyButton38_Click() { CalculerFrequences(); }
    void CalculerZonesFC();
    // Every filled cell of the grid's heart-rate column by the formula in
    // force, keeping its percentage.
    void RecalculerColonneFC();
    // Info buttons: their text in the info area.
    void MyButton26_Click() { afficherInfoFC(26); }
    void MyButton28_Click() { afficherInfoFC(28); }
    void MyButton30_Click() { afficherInfoFC(30); }
    void MyButton31_Click() { afficherInfoFC(31); }
    void MyButton32_Click() { afficherInfoFC(32); }
    void MyButton33_Click() { afficherInfoFC(33); }
    void MyButton34_Click() { afficherInfoFC(34); }
    void MyButton35_Click() { afficherInfoFC(35); }
    void MyButton36_Click() { afficherInfoFC(36); }
    void MyButton37_Click() { afficherInfoFC(37); }
    void MyButton39_Click() { afficherInfoFC(39); }
    void MyButton42_Click() { afficherInfoFC(42); }
    // The two hidden buttons only write their text.
    void MyButton27_MouseMove();
    void MyButton29_MouseMove();
    // Moving over the background puts the picture back and clears the text.
    void Image10_MouseMove();
    static QString texteInfoFC(int bouton);
    // The answer to the close button's question.
    int ReponseMsg = 0;

    // How many times the hover tick did its full work (it returns at once
    // while nothing it reads has changed).
    quint64 passagesSuivi() const { return m_passagesSuivi; }

    // Hint texts.
    static const QString kAstuceTirets;

protected:
    void Load() override { Form_Load(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    // Closed from the desktop: back to the main window, as "Quitter/Retour".
    void closeEvent(QCloseEvent *e) override;

private:
    void construireCadre();
    void construireBoutons();
    void construirePanneauAide();
    void construirePremierDemarrage();
    void construirePanneauFC();
    void brancherDeplacements();
    // The two window states. Without a window manager to size it, the
    // window takes the screen's working area (and gives it back) itself.
    void agrandir();
    void retablir();
    void verifierEtat();
    void disposerColonnes(bool depuisPression);
    // How much wider than normal the enlarged grid is: the enlarged window's
    // own extra width once it has its size (a maximised window covers the
    // working area, which a dock or a side panel narrows), EcartLargeurEcran
    // until then.
    float ecartLargeur() const;

    void ecrireDuree();
    void selectionDeplacee();
    void choisirDansCombo1(int index);
    void refuser();
    void astuce(const QString &texte);
    void cocher(QCheckBox *coche, int mode);
    void afficherInfoFC(int bouton);
    // Selects a formula list's entry from code, which runs its handler as a
    // choice of the rider's does.
    void choisirFormule(QComboBox *liste, int index);
    EntreesPanneauFC entreesPanneauFC() const;
    EntreesGrilleFC entreesGrilleFC() const;
    // Asks for what formula `formule` is missing: its message (once per
    // reading or saving of the personal values), the panel, and the lists of
    // the inputs that formula needs, so that they can be chosen.
    void demanderEntreesFC(ManqueFC manque, int formule);
    void montrerEntreesFC(int formule);
    // A formula chosen on the panel while an input it needs was missing: it
    // comes into force once the rider has chosen what it needs.
    int m_formuleEnAttente = -1;
    bool reprendreFormule();
    // While the personal values are read or saved: the messages shown so far.
    int m_lectureParamPerso = 0;
    QList<ManqueFC> m_manquesMontres;
    float hautGrille() const;
    float gaucheGrille() const;
    float largeurGrille() const;
    float hauteurGrille() const;

    bool m_dejaMontree = false;
    QRect m_geometrieNormale;
    bool m_dispositionEnCours = false;
    quint64 m_passagesSuivi = 0;
    QPointF m_pointeur; // last pointer position over the grid
    struct EmpreinteSuivi
    {
        QPointF curseur;
        quint64 generation = 0;
        float ySurvol = 0;
        int colonne = 0;
        QString ligne;
        QPersistentModelIndex reference;
        bool valide = false;
        bool operator==(const EmpreinteSuivi &) const = default;
    } m_empreinte;
};

} // namespace korbalin
