/*
 * Builds and drives the window that edits a cycle or session as a report grid of 13 columns, with
 * controls placed in twips. A press records where it fell, and a click then sets the hint, resets
 * column widths and fills the floating list Combo1 for ColonneCliquee. The click also preselects
 * the cell's present value (PreselectionEnCours) and lets PlacerEditeur either place the list or
 * duration picker over the cell or show the "not modifiable" bubble. A choice in the list goes
 * through ValiderCellule, which writes the cell and applies row and column rules. LigneCliquee
 * names the row an editor stands on, and the timers close the bubble and track the hovered cell.
 */
#include "creercycle.h"

#include "common/etiquette.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/polices.h"
#include "common/twips.h"
#include "common/vbval.h"
#include "editor/fichierseance.h"
#include "widgets/listefichiers.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "runner/images.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <cmath>

namespace korbalin {

namespace {

// Positions of controls, in twips.
float gauche(const QWidget *w) { return pixelsVersTwips(w->x()); }
float haut(const QWidget *w) { return pixelsVersTwips(w->y()); }
float largeur(const QWidget *w) { return pixelsVersTwips(w->width()); }
float hauteur(const QWidget *w) { return pixelsVersTwips(w->height()); }
// The setters change one coordinate in twips and keep the other one, in pixels, as it is.
void setGauche(QWidget *w, float t) { w->move(twipsVersPixels(t), w->y()); }
void setHaut(QWidget *w, float t) { w->move(w->x(), twipsVersPixels(t)); }
// A negative width is clamped to 0 before the resize.
void setLargeur(QWidget *w, float t) { w->resize(std::max(0, twipsVersPixels(t)), w->height()); }

// The kind of row whose timing columns are all dashes and whose announcement is chosen in the
// Annonces column.
const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");
// A cell holding exactly these dashes is not editable; the rules below write and test this exact
// text.
const QString kTirets = QStringLiteral("-----");
// An empty cell holds one blank, not an empty string; comparisons with kVide match only that.
const QString kVide = QStringLiteral(" ");

// Widths of columns 4 to 12 after a click or a layout.
constexpr std::array<float, 9> kLargeurs4a12{1250, 1200, 1300, 1300, 1100, 800, 1835, 1400, 600};

// The grid's face: narrow enough for the value texts at the columns' widths.
QFont policeGrille()
{
    return policeEtroite(10);
}

void remplirCombo(QComboBox *c, const QStringList &items)
{
    // With the current index at -1 no entry shows as chosen until the cell's value is preselected.
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
}


} // namespace

const QString CreerCycle::kAstuceTirets = QStringLiteral(
    "Toutes les Zones constituée de (-----) ne peuvent pas être Modifier, de même pour la Première et la "
    "Dernière Colonne...");

const QStringList &CreerCycle::Colonnes()
{
    // Thirteen headers, used as columns 1 to 13 by creerColonnes.
    static const QStringList c{
        QStringLiteral("X"),        QStringLiteral("Nom de Cycle"), QStringLiteral("Nom de Séance"),
        QStringLiteral("Séquence"), QStringLiteral("Cadence"),      QStringLiteral("Plateau"),
        QStringLiteral("Braquet"),  QStringLiteral("Répéter"),      QStringLiteral("Fois"),
        QStringLiteral("Durée H:M:S"), QStringLiteral("Annonces"),  QStringLiteral("X"),
        QStringLiteral("Fréquence Cardiaque")};
    return c;
}

const QStringList &CreerCycle::TypesSequence()
{
    return typesSequence();
}

QStringList CreerCycle::ValeursColonne(int col)
{
    QStringList l;
    switch (col) {
    case ColCycle:
        l << QStringLiteral("Cycle 1") << QStringLiteral("Cycle 3") << QStringLiteral("galibier 1");
        break;
    case ColSeance:
        l << QStringLiteral("Séance 1") << QStringLiteral("Séance 3") << QStringLiteral("essai 1");
        break;
    case ColSequence:
        // A blank first entry lets the rider clear the kind; choosing it turns the row's other
        // columns to dashes.
        l << kVide << TypesSequence();
        break;
    case ColCadence:
        l = cadencesSequence();
        break;
    case ColPlateau:
        l = plateauxSequence();
        break;
    case ColBraquet:
        l = braquetsSequence();
        break;
    case ColRepeter:
        l << QStringLiteral("Oui") << QStringLiteral("Non");
        break;
    case ColFois:
        l = foisSeance();
        break;
    case ColFrequence:
        l << kVide;
        // The blank entry plus 50 % to 100 % in steps of 5, 12 entries in all.
        for (int p = 50; p <= 100; p += 5)
            l << QStringLiteral("%1 %").arg(p);
        break;
    // Columns with no list of their own get an empty list.
    default:
        break;
    }
    return l;
}

CreerCycle::CreerCycle()
    : Form(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CreerCycle"));
    setWindowTitle(QStringLiteral("Korbalin"));
    // The window is sized in twips like every control, converted at 15 twips a pixel.
    resize(twipsVersPixels(kLargeurNormale), twipsVersPixels(kHauteurNormale));
    // The face of every control that has none of its own.
    setFont(policeSans(8.25));


    // Design order is stacking order: the frame at the back, the panels that
    // cover the editor in front.
    construireCadre();

    ListView1 = new ListeRapport(this);
    nommer(ListView1, "ListView1");
    ListView1->setFont(policeGrille());
    // Its position matters beyond layout: PlacerEditeur and Timer3_Timer compare editor positions
    // with the grid's top and height.
    placerTwips(ListView1, 120, 1080, 14565, 4090);

    construireBoutons();

    Label7 = etiquetteTexte(this, QStringLiteral("00:00:00"));
    nommer(Label7, "Label7");
    Label7->hide();
    Label28 = etiquetteTexte(this);
    nommer(Label28, "Label28");
    Label28->hide();
    Label29 = etiquetteTexte(this);
    nommer(Label29, "Label29");
    Label29->setFont(policeGrille());
    Label29->setMargin(0);
    Label29->hide();

    File1 = new ListeFichiers(this);
    nommer(File1, "File1");
    File2 = new ListeFichiers(this);
    nommer(File2, "File2");
    File3 = new ListeFichiers(this);
    nommer(File3, "File3");

    // Floating value list.
    Combo1 = new ListeDeroulante(this);
    nommer(Combo1, "Combo1");
    // Not editable: the only values that reach a cell are the list's entries.
    Combo1->setEditable(false);
    placerTwips(Combo1, 0, 0, 1250, 315);
    Combo1->hide();
    // activated is emitted only on a user's choice, not when code sets the index, so preselection
    // and refuserRepetition do not come back here.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    // Escape, the wheel, Enter and the loss of focus are handled in eventFilter.
    Combo1->installEventFilter(this);

    // Duration picker.
    Picture2 = new QFrame(this);
    nommer(Picture2, "Picture2");
    Picture2->setAutoFillBackground(true);
    Picture2->setStyleSheet(QStringLiteral(
        "QFrame#Picture2 { background: rgb(0,0,128); } QLabel { color: white; background: transparent; }"));
    placerTwips(Picture2, 9530, 1455, 2490, 690);
    const char *noms[3] = {"Combo2", "Combo3", "Combo4"};
    const QString legendes[3] = {QStringLiteral("Heure"), QStringLiteral("Minute"), QStringLiteral("Seconde")};
    ListeDeroulante *listes[3];
    // Three labelled lists side by side at 810-twip steps (left edges 60, 870 and 1680);
    // listes[0..2] become hours, minutes and seconds.
    for (int i = 0; i < 3; ++i) {
        auto *l = etiquetteTexte(Picture2, legendes[i]);
        l->setAlignment(Qt::AlignCenter);
        // Its own face: the panel's style sheet would otherwise give it the
        // system's default face, wider than its place ("Seconde" was cut).
        l->setFont(policeSans(8.25));
        placerTwips(l, 60 + i * 810, 30, 750, 255);
        listes[i] = new ListeDeroulante(Picture2);
        nommer(listes[i], noms[i]);
        placerTwips(listes[i], 60 + i * 810, 300, 750, 330);
    }
    Combo2 = listes[0];
    Combo3 = listes[1];
    Combo4 = listes[2];
    for (QComboBox *l : {static_cast<QComboBox *>(Combo2), static_cast<QComboBox *>(Combo3),
                         static_cast<QComboBox *>(Combo4)})
        l->installEventFilter(this);
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    Picture2->hide();

    // Hint bubble.
    Picture1 = new QFrame(this);
    nommer(Picture1, "Picture1");
    Picture1->setAutoFillBackground(true);
    placerTwips(Picture1, 0, 0, 2775, 315);
    Label4 = etiquetteTexte(Picture1, QStringLiteral("Cette Zone n'est pas Modifiable"));
    nommer(Label4, "Label4");
    Label4->setAutoFillBackground(true);
    Label4->setAlignment(Qt::AlignCenter);
    // Its own face: the colours it takes from a style sheet at each hint would
    // otherwise bring back the system's default face, wider than the bubble.
    Label4->setFont(policeSans(8.25));
    placerTwips(Label4, 15, 15, 2745, 285);
    Picture1->hide();

    Combo13 = new ListeDeroulante(this);
    nommer(Combo13, "Combo13");
    Combo13->setStyleSheet(QStringLiteral(
        "QComboBox#Combo13 { background: rgb(0,0,128); color: white; }"
        " QComboBox#Combo13 QAbstractItemView { background: rgb(0,0,128); color: white; }"));
    placerTwips(Combo13, 12355, 1480, 2295, 315);
    Combo13->hide();

    Navette = new QComboBox(this);
    nommer(Navette, "Navette");
    Navette->hide();

    Command1 = new QPushButton(this);
    nommer(Command1, "Command1");
    placerTwips(Command1, 15600, 7200, 735, 375); // outside the window's area
    Command1->hide();                             // only code presses it
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    mnSupprimer = new QMenu(QStringLiteral("Suppression"), this);
    nommer(mnSupprimer, "mnSupprimer");
    mnSupprimer->setFont(policeSans(8.25)); // a popup takes no face from its window
    mnsupprim = mnSupprimer->addAction(QStringLiteral("Supprimer cette Ligne"));
    nommer(mnsupprim, "mnsupprim");
    mnSupprimer->addSeparator();
    mnAjouterLigne = mnSupprimer->addAction(QStringLiteral("Ajouter une Ligne Après Celle-CI..."));
    nommer(mnAjouterLigne, "mnAjouterLigne");
    mnAjouterLigne->setIcon(iconeKorbal(QStringLiteral("liste")));
    // Disabled until a right press in the delete column enables it just before showing it.
    mnSupprimer->setEnabled(false);
    mnMenu = new QMenu(QStringLiteral("Menu"), this);
    nommer(mnMenu, "mnMenu");
    mnSortir = mnMenu->addAction(QStringLiteral("Retour Page Principale"));
    nommer(mnSortir, "mnSortir");
    mnMenu->addSeparator();
    mnImprim = mnMenu->addAction(QStringLiteral("Imprimer la Liste"));
    nommer(mnImprim, "mnImprim");
    connect(mnSortir, &QAction::triggered, this, &CreerCycle::mnSortir_Click);
    connect(mnImprim, &QAction::triggered, this, &CreerCycle::mnImprim_Click);
    connect(mnAjouterLigne, &QAction::triggered, this, &CreerCycle::mnAjouterLigne_Click);

    Timer1 = new VbTimer(this, 10);
    Timer2 = new VbTimer(this, 800);
    Timer3 = new VbTimer(this, 10);
    Timer4 = new VbTimer(this, 200);
    // The only timer enabled from the start; the others are switched on by clicks, hover and
    // commits.
    Timer6 = new VbTimer(this, 1000, true);
    Timer7 = new VbTimer(this, 500);
    Timer8 = new VbTimer(this, 600);
    Timer9 = new VbTimer(this, 10);
    // Suspension keeps Enabled as set; the ticks start only when the window is shown and releases
    // it.
    Timer9->setSuspendu(true); // the window starts hidden
    Timer10 = new VbTimer(this, 500);
    nommer(Timer1, "Timer1");
    nommer(Timer2, "Timer2");
    nommer(Timer3, "Timer3");
    nommer(Timer4, "Timer4");
    nommer(Timer6, "Timer6");
    nommer(Timer7, "Timer7");
    nommer(Timer8, "Timer8");
    nommer(Timer9, "Timer9");
    nommer(Timer10, "Timer10");
    connect(Timer1, &VbTimer::Timer, this, [this] { Timer1_Timer(); });
    connect(Timer2, &VbTimer::Timer, this, [this] { Timer2_Timer(); });
    connect(Timer3, &VbTimer::Timer, this, [this] { Timer3_Timer(); });
    connect(Timer8, &VbTimer::Timer, this, [this] { Timer8_Timer(); });
    connect(Timer9, &VbTimer::Timer, this, [this] { Timer9_Timer(); });
    connect(Timer4, &VbTimer::Timer, this, [this] { Timer4_Timer(); });
    connect(Timer6, &VbTimer::Timer, this, [this] { Timer6_Timer(); });
    connect(Timer7, &VbTimer::Timer, this, [this] { Timer7_Timer(); });
    connect(mnsupprim, &QAction::triggered, this, &CreerCycle::mnsupprim_Click);

    connect(ListView1, &ListeRapport::MouseMove, this, &CreerCycle::ListView1_MouseMove);
    connect(ListView1, &ListeRapport::MouseDown, this, &CreerCycle::ListView1_MouseDown);
    connect(ListView1, &ListeRapport::Click, this, &CreerCycle::ListView1_Click);
    connect(ListView1, &ListeRapport::ColumnClick, this, [this] { ListView1_ColumnClick(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { selectionDeplacee(); });
    // The grid is filtered too, so Escape pressed in the grid closes an open editor.
    ListView1->installEventFilter(this);

    construirePanneauAide();
    construirePanneauFC();
    construirePremierDemarrage();
    brancherDeplacements();

    // Floating controls above the grid and its header buttons, the panels
    // above everything.
    for (QWidget *w : {static_cast<QWidget *>(Combo13), static_cast<QWidget *>(Picture2),
                       static_cast<QWidget *>(Combo1), static_cast<QWidget *>(Picture1),
                       static_cast<QWidget *>(Picture3), static_cast<QWidget *>(Picture8),
                       static_cast<QWidget *>(MyFrame4)})
        w->raise();
}

CreerCycle::~CreerCycle() = default;

void CreerCycle::creerColonnes()
{
    ListView1->definirColonnes(Colonnes());
    // The first column has width 0, so it takes no room in the grid; only ColNumero and ColSeance
    // are aligned left.
    static constexpr std::array<float, NbColonnes> largeurs{0, 1700, 2000, 1250, 1200, 1300, 1300,
                                                            1100, 800, 1835, 1400, 600, 1250};
    for (int k = 1; k <= NbColonnes; ++k) {
        ListView1->setLargeurColonne(k, largeurs[k - 1]);
        const bool aGauche = k == ColNumero || k == ColSeance;
        ListView1->setAlignementColonne(k, aGauche ? Qt::AlignLeft : Qt::AlignHCenter);
    }
}

bool CreerCycle::modeCycle() const
{
    // Inferred from the button's caption: any caption other than "Créer un Cycle" means the cycle
    // mode.
    return MyButton3->Caption() != QStringLiteral("Créer un Cycle");
}

float CreerCycle::gaucheGrille() const { return gauche(ListView1); }
float CreerCycle::hautGrille() const { return haut(ListView1); }
float CreerCycle::largeurGrille() const { return largeur(ListView1); }
float CreerCycle::hauteurGrille() const { return hauteur(ListView1); }

void CreerCycle::astuce(const QString &texte)
{
    // Label23 shows the hint, and Label24, which shares its place, is hidden.
    Label24->hide();
    Label23->setText(texte);
}

// ---------------------------------------------------------------------------
// Value lists

void CreerCycle::RemplirListeColonne()
{
    switch (ColonneCliquee) {
    case ColAnnonces:
        // Refresh is called before the entries are read, then every entry is copied into the list.
        File1->Refresh();
        Combo1->clear();
        for (int i = 0; i < File1->ListCount(); ++i)
            Combo1->addItem(File1->List(i));
        Combo1->setCurrentIndex(-1);
        break;
    case ColCycle:
    case ColSeance:
    case ColSequence:
    case ColCadence:
    case ColPlateau:
    case ColBraquet:
    case ColRepeter:
    case ColFois:
    case ColFrequence:
        remplirCombo(Combo1, ValeursColonne(ColonneCliquee));
        break;
    // Any other column shows the list with whatever entries it already held.
    default:
        Combo1->show();
        break;
    }
}

// ---------------------------------------------------------------------------
// Commit

void CreerCycle::ValiderCellule()
{
    const int c = ColonneCliquee;
    // No column, or the number column: nothing to commit.
    if (c <= ColNumero)
        return;
    const QString t = Combo1->currentText();

    // The hint under the grid.
    if (c == ColSequence) {
        if (t == kAnnonceVocale) {
            // Choosing the voice announcement starts Timer4 even when only preselecting.
            Timer4->setEnabled(true);
            astuce(QStringLiteral(
                "Si vous Choisissez (Annonce Vocale), cela signifie que vous en avez déjà Réalisé, vous devez "
                "donc la Choisir dans (l'avant-Dernière) colonne de Droite intitulée (Annonces)."));
        } else {
            astuce(QStringLiteral("Choisissez votre (Nom de Séquence)."));
        }
    }

    // The click only shows the cell's present value in the list: that is no
    // choice, and it changes nothing in the grid.
    if (PreselectionEnCours)
        return;

    // An announcement whose name a workout file could not keep is refused,
    // the rider told why; the cell keeps its value.
    if (c == ColAnnonces && annonceRefusee(t)) {
        // The list closes as after a commit, but the cell is not written.
        Timer1->setEnabled(false);
        LigneCliquee = RefLigne();
        Combo1->hide();
        return;
    }

    // Every commit brings the workout's total up to date.
    Timer4->setEnabled(true);

    // The list writes into the row it stands on, and so do the rules that
    // follow: that row is the selected one while the list is open (moving
    // the selection closes it, selectionDeplacee()), and only that row may
    // change whatever the selection.
    QTreeWidgetItem *sel = ligneCliquee();

    // The value into the cell.
    if (sel)
        setCellule(sel, c, t);

    // Row rules, by the kind of the row.
    if (sel) {
        // These rules run after a commit in any column, since the kind is read from the row:
        // committing a cadence on a sequence row also resets its duration to Label7 and its
        // frequency to a blank.
        const QString genre = cellule(sel, ColSequence);
        if (genre == kAnnonceVocale) {
            // A voice announcement has no timing: Cadence to Duree become dashes, and an
            // announcement cell still of dashes opens as a blank to be chosen, the frequency
            // closing instead.
            for (int k = ColCadence; k <= ColDuree; ++k)
                setCellule(sel, k, kTirets);
            if (cellule(sel, ColAnnonces) == kTirets) {
                setCellule(sel, ColAnnonces, kVide);
                setCellule(sel, ColFrequence, kTirets);
            }
        } else if (genre == kVide) {
            // A row with a blank kind locks Cadence through Annonces as dashes.
            for (int k = ColCadence; k <= ColAnnonces; ++k)
                setCellule(sel, k, kTirets);
        } else if (genre != kTirets) {
            for (int k = ColCadence; k <= ColBraquet; ++k)
                if (cellule(sel, k) == kTirets)
                    setCellule(sel, k, kVide);
            setCellule(sel, ColRepeter, kTirets);
            setCellule(sel, ColFois, kTirets);
            setCellule(sel, ColDuree, Label7->text());
            setCellule(sel, ColFrequence, kVide);
            setCellule(sel, ColAnnonces, kTirets);
        }
    }

    // Column rules.
    const int n = ListView1->nombreLignes();
    // A repeat needs a row beyond the first: the pair is set back to Non and 0 and the list's
    // shown entry is set back to `retour`. The commit then goes on to close the list.
    auto refuserRepetition = [&](const QString &retour) {
        MsgBox(QStringLiteral("Pour Répéter une (Séance), elle doit être composée d'au moins (1 Séquences)...!"),
               vbExclamation | vbOKOnly | vbSystemModal, QStringLiteral("Pas assez de Séquences..."));
        if (sel) {
            setCellule(sel, ColRepeter, QStringLiteral("Non"));
            setCellule(sel, ColFois, QStringLiteral("0"));
        }
        // Set back from code: the list only shows it again.
        Combo1->setCurrentIndex(Combo1->findText(retour, Qt::MatchExactly | Qt::MatchCaseSensitive));
        Combo1->hide();
    };
    bool calculFC = true;
    // n < 2 means the grid holds no row beyond the first.
    if (c == ColFois && t != QStringLiteral("0") && n < 2) {
        refuserRepetition(QStringLiteral("0"));
    } else if (c == ColAnnonces) {
        // The row rules just locked the announcement of a sequence row; the choice is written back
        // over them.
        if (sel)
            setCellule(sel, ColAnnonces, t);
    } else if (c == ColFrequence) {
        // A dashes value clears the cell to a blank and skips the heart-rate computation; any
        // other value is written back over the blank the row rules left.
        if (t.trimmed() != kTirets) {
            if (sel)
                setCellule(sel, ColFrequence, t);
        } else {
            if (sel)
                setCellule(sel, ColFrequence, kVide);
            calculFC = false;
        }
    } else if ((c >= ColCycle && c <= ColBraquet) || c == ColDuree || c == ColSupprimer) {
        // The list stays open over its cell.
        return;
    } else if (c == ColRepeter || c == ColFois) {
        // The repeat pair is kept consistent: Oui gives Fois 1, Non gives 0, a nonzero Fois gives
        // Oui, a Fois of 0 gives Non.
        if (c == ColRepeter && t == QStringLiteral("Oui") && n < 2)
            refuserRepetition(QStringLiteral("Non"));
        else if (sel && c == ColRepeter && t == QStringLiteral("Non"))
            setCellule(sel, ColFois, QStringLiteral("0"));
        else if (sel && c == ColRepeter && t == QStringLiteral("Oui"))
            setCellule(sel, ColFois, QStringLiteral("1"));
        else if (sel && c == ColFois && t != QStringLiteral("0"))
            setCellule(sel, ColRepeter, QStringLiteral("Oui"));
        else if (sel && c == ColFois)
            setCellule(sel, ColRepeter, QStringLiteral("Non"));
    }

    // Heart rate.
    if (calculFC && c == ColFrequence && ligneCliquee())
        CalculerCelluleFC();

    // Close the list.
    Timer1->setEnabled(false);
    // Resetting LigneCliquee marks that no editor stands on a row any longer.
    LigneCliquee = RefLigne();
    Combo1->hide();
}

void CreerCycle::Combo1_KeyPress(int keyAscii)
{
    // Only Enter (13) writes, and never in the number column.
    if (keyAscii != 13 || ColonneCliquee == ColNumero)
        return;
    // With no entry selected (a cell whose value the list does not hold, such
    // as a kind read from a file under a shortened name) there is nothing to
    // write: the cell keeps its value.
    QTreeWidgetItem *lc = ligneCliquee();
    // Enter writes the entry as it stands, without ValiderCellule's row and column rules, and
    // leaves LigneCliquee as it was.
    if (lc && Combo1->currentIndex() >= 0
        && !(ColonneCliquee == ColAnnonces && annonceRefusee(Combo1->currentText())))
        setCellule(lc, ColonneCliquee, Combo1->currentText());
    Timer1->setEnabled(false);
    Combo1->hide();
    Timer4->setEnabled(true);
}

void CreerCycle::Combo1_Validate()
{
    // Only the announcement column previews, and only with a non-blank name.
    if (ColonneCliquee != ColAnnonces || Combo1->currentText().trimmed().isEmpty())
        return;
    // The volume window is shown first, so the rider can set the level of the preview.
    if (!form<VolumeGeneral>().isVisible())
        afficherVolumeACote();
    // Heard through the music engine, but not music: the runner does not
    // take it for the rider's music afterwards.
    form<LectMCI>().jouerApercu(g().RepAnnonces + Combo1->currentText());
}

void CreerCycle::ecrireDuree()
{
    if (ListView1->nombreLignes() < 1 || ColonneCliquee != ColDuree)
        return;
    // The row the picker stands on; the selected row when the picker has
    // lost it (the hover over the header row forgets it), which is the same
    // row, since moving the selection closes the picker.
    QTreeWidgetItem *sel = ligneCliquee();
    if (!sel)
        sel = ligneSelectionnee();
    if (!sel)
        return;
    // The cell reads hours, minutes and seconds joined by colons: "00", "05" and "30" give
    // "00:05:30".
    setCellule(sel, ColDuree,
               Combo2->currentText() + QLatin1Char(':') + Combo3->currentText() + QLatin1Char(':')
                   + Combo4->currentText());
    Timer4->setEnabled(true);
}

void CreerCycle::FermerEditeurs()
{
    Picture2->hide();
    // Timer3 would otherwise show the picker again at its next tick, and Timer1 alone keeps
    // editeurOuvert true, so both are switched off.
    Timer3->setEnabled(false);
    Timer1->setEnabled(false);
    Combo1->hide();
}

bool CreerCycle::editeurOuvert() const
{
    // Timer1 enabled counts as an open editor even when both controls are hidden.
    return Timer1->Enabled() || !Combo1->isHidden() || !Picture2->isHidden();
}

void CreerCycle::fermerEditeurEnPlace()
{
    FermerEditeurs();
    LigneCliquee = RefLigne();
}

void CreerCycle::selectionDeplacee()
{
    // An in-place editor shows and changes the row it was opened on. When the
    // selection goes to another row (arrow keys, a typed letter, a press on
    // another row), the editor closes: it would otherwise show one row's
    // value over another row. A selection emptied leaves it to the next
    // placement, which refuses a cell without a selected row.
    if (!editeurOuvert())
        return;
    QTreeWidgetItem *sel = ligneSelectionnee();
    // No row selected, or still the editor's row: it stays open.
    if (!sel || sel == ligneCliquee())
        return;
    fermerEditeurEnPlace();
}

bool CreerCycle::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the in-place list or the duration picker, from the list
    // itself, from the picker's lists or from the grid (an open drop-down
    // closes first, as usual, with its own Escape).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && (watched == Combo1 || watched == Combo2 || watched == Combo3 || watched == Combo4 || watched == ListView1)
        && editeurOuvert()) {
        fermerEditeurEnPlace();
        // From the lists the focus goes back to the grid; Escape in the grid leaves it where it
        // is.
        if (watched != ListView1)
            ListView1->setFocus(Qt::OtherFocusReason);
        // Consumed, so the widget does not act on the same Escape.
        return true;
    }
    if (watched == Combo1) {
        // The wheel over the list would step through its entries and choose
        // one at each step: only a click on an entry, or Enter, chooses.
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Consumed, so the combo does not act on Enter in its own way after the cell is
                // written.
                Combo1_KeyPress(13);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Opening its own list or leaving the window is no leaving.
            const auto r = static_cast<QFocusEvent *>(event)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
                Combo1_Validate();
        }
    }
    return Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Hover

void CreerCycle::ListView1_MouseMove(int, int, float x, float y)
{
    // The pointer is kept for SuivreCellule's fingerprint, which never asks the window system.
    m_pointeur = QPointF(x, y);
    YSurvol = y;

    int col = 0;
    // Column k spans from its left edge up to the next one, and the last column is open to the
    // right; a pointer left of column 1 keeps the previous column.
    for (int k = 1; k <= NbColonnes - 1 && !col; ++k)
        if (BordGaucheColonne[k] <= x && x < BordGaucheColonne[k + 1])
            col = k;
    if (!col && x >= BordGaucheColonne[NbColonnes])
        col = NbColonnes;
    if (col)
        ColonneSurvolee = col;

    if (QTreeWidgetItem *ref = ListView1->ligneDe(LigneReference)) {
        // The row number counted from the reference row: with HauteurLigne 255 and the reference
        // row's top at 300, y = 300 gives 1 and y = 555 gives 2.
        const double r = std::floor((YSurvol + HauteurLigne - ListView1->hautLigne(ref)) / HauteurLigne);
        Label28->setText(QString::number(qint64(r)));
    }

    // Over the frequency column on row 1 with at least two rows, the in-place list closes and
    // Combo13 shows 830 twips left of that column's edge.
    if (ColonneSurvolee == ColFrequence && ListView1->nombreLignes() >= 2 && Label28->text() == QStringLiteral("1")) {
        Timer1->setEnabled(false);
        LigneCliquee = RefLigne();
        Combo1->hide();
        setGauche(Combo13, BordGaucheColonne[ColFrequence] - 830);
        Combo13->show();
    } else {
        Combo13->hide();
    }
}

void CreerCycle::SuivreCellule()
{
    // Nothing to do while nothing that this tick reads has changed: neither
    // the pointer, nor the grid (cells, rows, widths, scrolling), nor the
    // hover values. The pointer is taken where the grid last reported it:
    // asking the window system for it would cost a round trip every 10 ms,
    // more than all the rest of the idle program.
    EmpreinteSuivi e;
    e.curseur = m_pointeur;
    e.generation = ListView1->generation();
    e.ySurvol = YSurvol;
    e.colonne = ColonneSurvolee;
    e.ligne = Label28->text();
    e.reference = LigneReference;
    e.valide = true;
    if (e == m_empreinte)
        return;
    m_empreinte = e;
    // Counts only the passes that went past the fingerprint test.
    ++m_passagesSuivi;

    QTreeWidgetItem *ref = ListView1->ligneDe(LigneReference);
    if (!ref)
        return;
    const float hautRef = ListView1->hautLigne(ref);
    // Below the last row, or above the reference row, nothing is read.
    if (Val(Label28->text()) > ListView1->nombreLignes() || YSurvol < hautRef)
        return;

    const int r = int(std::floor((YSurvol + HauteurLigne - hautRef) / HauteurLigne));
    const bool colonneLisible = ColonneSurvolee >= 1 && ColonneSurvolee <= ListView1->nombreColonnes();
    if (QTreeWidgetItem *ligne = ListView1->ligne(r); ligne && colonneLisible) {
        const QString t = cellule(ligne, ColonneSurvolee).trimmed();
        // The label is re-measured only when the text changes, since adjustSize lays it out again.
        if (t != Label29->text()) {
            Label29->setText(t);
            Label29->adjustSize();
        }
    }

    const float l = largeur(Label29);
    // A text that would not fit its column with a 100-twip margin becomes the tooltip; an
    // unreadable column also shows the label's last text.
    if (!colonneLisible || l + 100 > ListView1->largeurColonne(ColonneSurvolee))
        ListView1->setToolTipText(Label29->text());
    else
        ListView1->setToolTipText(QString());

    Navette->hide();
}

// ---------------------------------------------------------------------------
// Press and click

void CreerCycle::ListView1_MouseDown(int button, int, float x, float y)
{
    // The press position is kept for later placements: the help panel, the bubble and the delete
    // menu are set from it.
    OrigineX = x;
    OrigineY = y;
    disposerColonnes(true);
    if (ListView1->nombreLignes() == 0)
        return;

    QTreeWidgetItem *sel = ligneSelectionnee();
    // A left press on a row's "x" in the delete column shows the bubble in the tooltip colours
    // with the right-click hint; Timer2 hides it after its interval.
    if (button == 1 && ColonneCliquee == ColSupprimer && sel && cellule(sel, ColSupprimer) == QStringLiteral("x")) {
        astuce(QStringLiteral("Si vous Cliquez sur la Croix d'une Ligne, vous pourrez la Supprimer en le "
                              "Confirmant par le Clik-Droit de votre Sourie."));
        setGauche(Picture1, OrigineX - 1500);
        const QColor fond = QToolTip::palette().color(QPalette::ToolTipBase);
        Picture1->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: %1; }").arg(fond.name()));
        Label4->setStyleSheet(QStringLiteral("background: %1; color: rgb(0,0,128);").arg(fond.name()));
        Label4->setText(QStringLiteral("Click-Droit pour Supprimer"));
        Picture1->show();
        Picture2->hide();
        Timer3->setEnabled(false);
        Timer2->setEnabled(true);
        return;
    }

    // Any other press sets the bubble back to its usual text and colours.
    Label4->setText(QStringLiteral("Cette Zone n'est pas Modifiable"));
    Label4->setStyleSheet(QStringLiteral("background: rgb(0,0,128); color: white;"));
    Picture1->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: rgb(0,0,128); }"));
    if (button == 2 && ColonneCliquee == ColSupprimer) {
        Timer1->setEnabled(false);
        LigneCliquee = RefLigne();
        Combo1->hide();
        Picture2->hide();
        Timer3->setEnabled(false);
        mnSupprimer->setEnabled(true);
        // The menu opens at the announcements column's left edge, at the pressed height: y is in
        // grid twips and is added to the grid's top.
        const QPoint p(twipsVersPixels(BordGaucheColonne[ColAnnonces]), twipsVersPixels(hautGrille() + y));
        mnSupprimer->popup(mapToGlobal(p));
    } else {
        mnSupprimer->setEnabled(false);
    }
}

void CreerCycle::refuser()
{
    Combo1->hide();
    // The bubble stays where the caller placed it; Timer2 hides it after its interval.
    Picture1->show();
    Picture2->hide();
    Timer2->setEnabled(true);
}

void CreerCycle::choisirDansCombo1(int index)
{
    // An index of -1 (the value is not in the list) only clears the shown entry; nothing is
    // committed.
    Combo1->setCurrentIndex(index);
    if (index >= 0)
        ValiderCellule();
}

void CreerCycle::ListView1_Click()
{
    // Any failure ends the click where it stands: a click without a selected
    // row ends at the first step that reads it.
    if (ListView1->nombreLignes() == 0)
        return;
    // Both are switched on again below only for the duration column.
    Timer3->setEnabled(false);
    Timer4->setEnabled(false);

    auto &lecteur = form<LectMCI>();
    if (!lecteur.Text1->text().isEmpty())
        lecteur.Timer3->setEnabled(true);
    // The volume window opened for a preview is closed at the next click.
    if (formLoaded<VolumeGeneral>() && form<VolumeGeneral>().isVisible())
        form<VolumeGeneral>().Unload();

    const int c = ColonneCliquee;
    switch (c) {
    case ColSeance:
        astuce(QStringLiteral("La Colonne du (Nom de Séance) ne peuvent pas être Modifier..."));
        break;
    case ColSequence:
        astuce(QStringLiteral("Cliquez sur la Zone de Liste, et choisissez un (Nom de Séquence)..."));
        break;
    case ColCadence:
        astuce(QStringLiteral(
            "Cliquez sur la Zone de Liste, et choisissez la (Cadence) d'entrainement en (Nombre de Tours du "
            "Pédalier par Minute), à noter que cette Zone peut très bien Rester en Blanc..."));
        break;
    case ColPlateau:
        astuce(QStringLiteral(
            "Cliquez sur la Zone de Liste, et choisissez le Type de (Plateau) pour cette Séquence "
            "d'Entrainement, à noter que cette Zone peut très bien Rester en Blanc..."));
        break;
    case ColBraquet:
        astuce(QStringLiteral(
            "Cliquez sur la Zone de Liste, et choisissez le Type de (Braquet)  pour cette Séquence "
            "d'Entrainement, à noter que cette Zone peut très bien Rester en Blanc..."));
        break;
    case ColDuree:
        astuce(QStringLiteral(
            "Cliquez sur les Zones de Listes, et choisissez la Durée de cette Séquence d'Entrainement en "
            "(H:M:S), à noter que cette Zone doit Absolument être Supérieure à Zéro...(Minimum 1 seconde)"));
        Timer3->setEnabled(true);
        Timer4->setEnabled(true);
        break;
    case ColAnnonces:
        astuce(QStringLiteral(
            "Cette Zone est Exclusivement Réservée pour les (Annonces Vocales), elle permet de Choisir le "
            "Message que vous aurez Enregistré et qui doit être dit à ce moment précis de la Séance "
            "d'Entrainement..."));
        break;
    case ColSupprimer:
        astuce(QStringLiteral(
            "Cette Zone marquée d'une (x) vous permet en faisant un Clik-Droit dessus, de Supprimer la Ligne "
            "ou vous vous trouvez..."));
        break;
    default: {
        QTreeWidgetItem *sel = ligneSelectionnee();
        if (!sel)
            return;
        if (c >= 1 && c <= NbColonnes && cellule(sel, c).trimmed() == kTirets)
            astuce(kAstuceTirets);
        break;
    }
    }

    // The help panel moves away from the clicked side.
    const float h = largeurGrille() / 2;
    // Example: a grid 14565 twips wide gives h = 7282.5, and a click at x = 3000 puts the panel at
    // 9082.5.
    setGauche(Picture3, OrigineX < h ? h + 1800 : 250);

    QTreeWidgetItem *sel = ligneSelectionnee();
    if (!sel)
        return;
    const QString duree = cellule(sel, ColDuree);
    // Label7 carries the row's duration for the rules of a later commit; dashes read as zero.
    Label7->setText(duree == kTirets ? QStringLiteral("00:00:00") : duree);

    if (c == ColSupprimer) {
        // The first row cannot be deleted, so the bubble tells it; a row numbered beyond 1 ends
        // the click here, and a number that reads below 1 goes on.
        if (Val(cellule(sel, ColNumero)) == 1) {
            astuce(kAstuceTirets);
            setGauche(Picture1, OrigineX - 2000);
            Picture1->show();
            Picture2->hide();
            Timer3->setEnabled(false);
            Timer2->setEnabled(true);
            return;
        }
        if (Val(cellule(sel, ColNumero)) > 1)
            return;
    }
    if (c == ColDuree)
        Label7->setText(duree);

    Timer1->setEnabled(true);
    if (ListView1->nombreLignes() == 0)
        return;

    // Every click sets the grid and column widths back to their standard values, wider by
    // ecartLargeur when the window is maximised, so a column the rider resized returns to its
    // width.
    if (estMaximisee()) {
        setLargeur(ListView1, ecartLargeur() + 14565);
        ListView1->setLargeurColonne(ColSeance, ecartLargeur() + 2400);
    } else {
        setLargeur(ListView1, 14565);
        ListView1->setLargeurColonne(ColSeance, 2400);
    }
    for (int k = ColSequence; k <= ColSupprimer; ++k)
        ListView1->setLargeurColonne(k, kLargeurs4a12[k - ColSequence]);

    RemplirListeColonne();
    if (c == ColNumero || c == ColSupprimer)
        return;

    if (c == ColDuree && Label7->text().left(5) != kTirets) {
        // The picker opens on the cell's value; showing it is no choice.
        const QString d = Label7->text();
        // Fixed positions of "HH:MM:SS": "01:20:05" gives "01", "20" and "05". A part that its
        // list does not hold ends the click before preselection and placement.
        const QString parts[3] = {d.mid(0, 2), d.mid(3, 2), d.mid(6, 2)};
        QComboBox *listes[3] = {Combo2, Combo3, Combo4};
        for (int i = 0; i < 3; ++i) {
            const int idx = listes[i]->findText(parts[i], Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx < 0)
                return;
            listes[i]->setCurrentIndex(idx);
        }
    }

    Timer1->setEnabled(true);

    if (QTreeWidgetItem *s = ligneSelectionnee()) {
        LigneCliquee = ListView1->reference(s);
        // While set, ValiderCellule only updates the hint. It is cleared past the number column,
        // outside the duration column and on a cell that is not dashes; otherwise it stays set and
        // later choices from the list change nothing in the grid.
        PreselectionEnCours = true;
        const QString valeur = cellule(s, c);
        choisirDansCombo1(Combo1->findText(valeur, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (c > ColNumero && c != ColDuree && cellule(ligneCliquee(), c) != kTirets)
            PreselectionEnCours = false;
    }

    PlacerEditeur();
}

void CreerCycle::PlacerEditeur()
{
    // A step that cannot be done is passed over; a test that cannot be made
    // counts as met.
    if (ListView1->nombreLignes() == 0)
        return;
    const int c = ColonneCliquee;
    // Column 0 means the press fell on no column.
    if (c == ColNumero || c == 0)
        return;
    if (c == ColCycle || c == ColSeance) {
        Timer3->setEnabled(false);
        refuser();
        return;
    }

    QTreeWidgetItem *sel = ligneSelectionnee();
    const QString cel = sel ? cellule(sel, c) : QString();
    // A cell starting with dashes, or no selected row, is refused, with the bubble 1500 twips left
    // of the press.
    if (!sel || cel.startsWith(QStringLiteral("--"))) {
        astuce(kAstuceTirets);
        setGauche(Picture1, OrigineX - 1500);
        Timer3->setEnabled(false);
        refuser();
        return;
    }
    // Case-sensitive: only a lower-case "séance" prefix is refused, so a value such as "Séance 1"
    // goes on.
    if (cel.startsWith(QStringLiteral("séance"), Qt::CaseSensitive)) {
        refuser();
        return;
    }

    const bool premiere = ListView1->numeroLigne(sel) == 1;
    if (premiere) {
        if (c == ColRepeter)
            astuce(QStringLiteral(
                "Cette Zone Permet de Déterminer éventuellement la Répétition de la Séance d'Entrainement en "
                "cours..."));
        else if (c == ColFois)
            astuce(QStringLiteral(
                "Cette Zone Permet de Déterminer éventuellement le (Nombre de fois) que la Séance "
                "d'Entrainement Affichée doit-être Répétée..."));
        else if (c == ColDuree)
            astuce(QStringLiteral(
                "Cette Zone sur la Première Ligne ne peut être Modifiée, elle représente la Durée Totale de la "
                "Séance d'Entrainement qui est Listée ou que vous êtes en train de Réaliser..."));
    }

    QTreeWidgetItem *lc = ligneCliquee();
    if (c == ColDuree) {
        // The first row's total duration of a new session is not edited; the bubble is placed left
        // of the Fois column.
        if (premiere && cellule(sel, ColSeance).left(15) == QStringLiteral("Nouvelle Séance")) {
            Timer3->setEnabled(false);
            setGauche(Picture1, BordGaucheColonne[ColFois] - 1030);
            refuser();
            return;
        }
        // The picker follows the clicked row, 30 twips below its top; Timer3, enabled by the
        // click, decides whether it shows.
        if (lc)
            setHaut(Picture2, hautGrille() + ListView1->hautLigne(lc) + 30);
        Combo1->hide();
        Label7->setText(cellule(sel, ColDuree));
        return;
    }
    Picture2->hide();
    Timer3->setEnabled(false);

    // The first row's frequency cell holds the column's heading and is refused.
    if (c == ColFrequence && premiere && cellule(sel, ColFrequence).left(11) == QStringLiteral("Fréq./Card.")) {
        Timer3->setEnabled(false);
        setGauche(Picture1, BordGaucheColonne[ColAnnonces]);
        refuser();
        return;
    }

    Picture1->hide();

    if (lc) {
        const float top = hautGrille() + ListView1->hautLigne(lc) + 50;
        // The list sits 50 twips inside the cell, and 300 twips narrower in the frequency column.
        const float left = gaucheGrille() + ListView1->gaucheColonne(c) + 50;
        float w = ListView1->largeurColonne(c);
        if (c == ColFrequence)
            w -= 300;
        placerTwips(Combo1, left, top, w, hauteur(Combo1));
        // Hidden when its top is within 150 twips of the grid's top or 300 of its bottom: a grid
        // at 1080 twips and 4090 high shows it only for tops between 1230 and 4870.
        const bool dehors = hautGrille() + 150 >= top || hautGrille() + hauteurGrille() - 300 <= top;
        Combo1->setVisible(!dehors && c != ColSupprimer);
    }
    if (c == ColSupprimer)
        Combo1->hide();
}

void CreerCycle::Timer2_Timer()
{
    Timer1->setEnabled(false);
    Combo1->hide();
    Picture1->hide();
    // Switching itself off makes this a single delayed close of the list and the bubble.
    Timer2->setEnabled(false);
}

void CreerCycle::Timer3_Timer()
{
    const float p = haut(Picture2);
    const float T = hautGrille();
    const float H = hauteurGrille();
    // The same band as in PlacerEditeur, checked again at each tick, so the picker shows only
    // while its top lies inside the grid's rows.
    Picture2->setVisible(!(p <= T + 150 || p >= T + H - 300));
}

} // namespace korbalin
