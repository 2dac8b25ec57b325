#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"
#include "editor/listerapport.h"

#include <array>

class QAction;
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
class CreerCycle : public Form
{
    Q_OBJECT
public:
    CreerCycle();
    ~CreerCycle() override;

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

    // Controls.
    MyFrame *MyFrame2;      // the window's frame
    ListeRapport *ListView1;
    QComboBox *Combo1;      // in-place value list
    QFrame *Picture2;       // duration picker
    QComboBox *Combo2;      // hours
    QComboBox *Combo3;      // minutes
    QComboBox *Combo4;      // seconds
    QFrame *Picture1;       // hint bubble
    QLabel *Label4;         // its text
    QFrame *Picture3;       // help panel
    QFrame *Picture5;
    QLabel *Label23;        // help text
    QLabel *Label24;        // the red word "Rouge"
    QLabel *Label7;         // duration of the clicked row
    QLabel *Label28;        // hovered row number
    QLabel *Label29;        // measures a cell's text
    QComboBox *Combo13;     // heart-rate formula list of the grid
    QComboBox *Navette;
    MyButton *MyButton3;    // cycle-mode switch (hidden)
    QPushButton *Command1;  // closes the in-place editors (off-screen)
    ListeFichiers *File1;   // announcement files
    QMenu *mnSupprimer;
    QAction *mnsupprim;
    QAction *mnAjouterLigne;

    VbTimer *Timer1; // 10 ms: keeps the in-place editor on its cell
    VbTimer *Timer2; // 800 ms: ends a refusal (bubble)
    VbTimer *Timer3; // 10 ms: shows the duration picker inside the grid only
    VbTimer *Timer4; // 200 ms: the workout's total duration
    VbTimer *Timer9; // 10 ms: hover over the grid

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

    // Value lists and commit.
    void RemplirListeColonne();
    void ValiderCellule();           // a value of Combo1 chosen
    void Combo1_Click() { ValiderCellule(); }
    void Combo1_KeyPress(int keyAscii);
    void Combo1_Validate();          // Combo1 left
    void Combo2_Click() { ecrireDuree(); }
    void Combo3_Click() { ecrireDuree(); }
    void Combo4_Click() { ecrireDuree(); }
    void FermerEditeurs();
    void Command1_Click() { FermerEditeurs(); }
    // The heart-rate step of a commit into "Fréquence Cardiaque".
    void CalculerCelluleFC();

    // Hover, press and click.
    void ListView1_MouseMove(int button, int shift, float x, float y);
    void SuivreCellule();
    void ListView1_MouseDown(int button, int shift, float x, float y);
    void ListView1_ColumnClick() { DisposerColonnes(); }
    void ListView1_Click();
    void PlacerEditeur();
    void DisposerColonnes();

    void Timer1_Timer() { PlacerEditeur(); }
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer9_Timer() { SuivreCellule(); }

    // How many times the hover tick did its full work (it returns at once
    // while nothing it reads has changed).
    quint64 passagesSuivi() const { return m_passagesSuivi; }

    // Hint texts.
    static const QString kAstuceTirets;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void ecrireDuree();
    void choisirDansCombo1(int index);
    void refuser();
    void astuce(const QString &texte);
    float hautGrille() const;
    float gaucheGrille() const;
    float largeurGrille() const;
    float hauteurGrille() const;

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
