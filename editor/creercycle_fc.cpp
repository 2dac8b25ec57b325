// The heart-rate panel of the editor window: opening and closing it, the
// choice of formula, the zone table, the display mode, the personal
// parameters file, the info texts; and the grid's heart-rate column and cell.
// The arithmetic and the checks are the heart-rate calculator's
// (heartrate/frequencecardiaque.h): the panel, the column and the cell all
// go through it.
#include "creercycle.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "common/vbval.h"
#include "editor/paramperso.h"
#include "heartrate/frequencecardiaque.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace korbalin {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kOui = QStringLiteral("oui");

// Shows `texte` in a list: its entry when the list holds it, else the blank
// entry (a hand-edited file may hold values that no list offers).
void montrer(QComboBox *c, const QString &texte)
{
    int i = c->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = c->findText(QStringLiteral(" "), Qt::MatchExactly);
    c->setCurrentIndex(i);
}

// Selects the entry that reads `texte`; a text with no entry leaves the
// selection as it is.
void selectionner(QComboBox *c, const QString &texte)
{
    const int i = c->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        c->setCurrentIndex(i);
}

void messageManque(ManqueFC m)
{
    // No title of its own: the box bears the program's.
    MsgBox(texteManqueFC(m), vbInformation | vbOKOnly);
}

const QString kModeNul = QString(QChar(0));

} // namespace

QString CreerCycle::texteInfoFC(int bouton)
{
    switch (bouton) {
    case 26:
        return QStringLiteral(
                   "Fréquences cardiaques Maximale est (prise au pouls ou avec un cardio-fréquencemètre). La "
                   "fréquence cardiaque (FC) est un indicateur du travail fourni par le muscle cardiaque. Ce travail "
                   "se traduit généralement en battements par minute (bpm). La FCMax est la FC la plus haute obtenue "
                   "lors d'un effort, à la limite de l'épuisement. C'est un paramètre fréquemment utilisé dans le "
                   "calcul des intensités d'entraînement.")
            + kCRLF
            + QStringLiteral("La mesure la plus précise de votre FCMax se fera sur un test d'effort (en centre "
                             "médico-sportif par exemple). C'est également le moyen le plus sécuritaire si vous êtes "
                             "plutôt sédentaire, âgé de plus de 35 ans et n'avez pas pratiqué de sport depuis "
                             "plusieurs mois.");
    case 30:
        return QStringLiteral(
                   "La fréquence cardiaque de repos correspond à la FC relevée après un repos complet en position "
                   "allongée (environ 10 mn d'inactivité). La FC de repos diminuera après un entraînement régulier, "
                   "et ce grâce à une capacité de travail accrue du coeur.")
            + kCRLF
            + QStringLiteral(
                   "Dés le réveil, positionnez votre cardiofréquencemètre comme lorsque vous pratiquez votre activité "
                   "physique. Relevez la FC indiquée. Renouvelez l'opération 5 jours de suite. Calculez la moyenne des "
                   "FC relevées et vous obtiendrez ainsi votre FC de repos. La FC de repos est liée à vos habitudes de "
                   "vie. Elle varie en fonction de votre état de forme, votre faculté de récupération après un effort, "
                   "la qualité de votre sommeil, le niveau de stress et les habitudes alimentaires.");
    case 37:
        return QStringLiteral("Selon la Formule que vous Choisirez...") + kCRLF + kCRLF
            + QStringLiteral("La Variation des Résultats correspondra peut-être ou sûrement à vos besoins pour vos "
                             "Séances d'Entraînements...")
            + kCRLF + kCRLF
            + QStringLiteral("La Méthode Perso vous permet de Mettre vos Paramètres Personnels, ainsi vos Séances "
                             "d'Entraînements en Tiendront Compte...")
            + kCRLF + kCRLF
            + QStringLiteral(
                   "Dès le Démarrage du Programme c'est cette Configuration qui vous sera proposée en premier choix...");
    case 28:
        return QStringLiteral("Cette FC est utilisée pour déterminer la zone de travail des sportifs débutants ou des "
                              "patients en réadaptation cardiaque.")
            + kCRLF + kCRLF
            + QStringLiteral("Elle se situe entre 60-70% de FCMax et représente la zone à l'intérieur de laquelle "
                             "l'exercice sera efficace et sans danger pour votre Cøeur.");
    case 31:
        return QStringLiteral("Elle se situe entre 50 et 60% de la FCMax.") + kCRLF + kCRLF
            + QStringLiteral("L'exercice dans cette zone est conseillé pour le bien-être et la réduction du stress.");
    case 32:
        return QStringLiteral("Elle se situe entre 60 et 70% de la FCMax.") + kCRLF + kCRLF
            + QStringLiteral("L'exercice dans cette zone permet d'améliorer la santé et de perdre du poids.");
    case 35:
        return QStringLiteral("Elle se situe entre 70 et 85% de la FCMax.") + kCRLF + kCRLF
            + QStringLiteral("L'exercice dans cette zone permet d'améliorer la performance du muscle cardiaque.")
            + kCRLF + kCRLF + QStringLiteral("Elle est réservée aux personnes s'entraînant régulièrement.");
    case 33:
        return QStringLiteral("Elle se situe entre 85 et 100% de la FCMax.") + kCRLF + kCRLF
            + QStringLiteral(" Elle est considérée comme une zone de danger et ne peut être réservée qu'aux athlètes "
                             "cherchant à travailler au maximum de leurs capacités. ");
    case 34:
        return QStringLiteral("La fréquence cardiaque de réserve est la différence entre la FCMax et la FC de repos.")
            + kCRLF + kCRLF
            + QStringLiteral("La FC de réserve (ou FC de l'exercice) représente la zone dans laquelle la FC peut "
                             "varier en fonction de l'effort physique.")
            + kCRLF + kCRLF
            + QStringLiteral("Nous vous conseillons d'utiliser des valeurs de FCMax et de FC de repos mesurées et non "
                             "théoriques pour le calcul de votre FC de réserve.");
    case 36:
        return QStringLiteral("La Fréquence Cardiaque de Travail Correspondra à l'éffort visé à atteindre ou à ne pas "
                              "Dépasser.")
            + kCRLF + kCRLF + QStringLiteral("En tout cas elle vous donnera les Limites pour vos Entraînements...");
    case 42:
        return QStringLiteral(
                   "L'Affichage de ces Infos se feront que si vous avez Déterminé leurs Pourcentages en Fonction du "
                   "Choix des Formules de Calculs pour la (Fréquence Cardiaque de Travail), correspondantes aux "
                   "Séquences Individuelles dans vos Séances d'Entraînement...")
            + kCRLF + kCRLF
            + QStringLiteral("Colonne de Droite dans la Liste Principale de vos créations ou Modifications des "
                             "Séances d'Entraînements...");
    case 39:
        return QStringLiteral("Vous êtes dans le Module de Calculs Intéractifs qui vous donnera  les Marges et les "
                              "Fréquences Cardiaques en Fonction des Paramètres que vous Choisirez.")
            + kCRLF + kCRLF
            + QStringLiteral("Mais ATTENTION, ce Module est Réservé aux Utilisateurs Avertis étant suivis par un "
                             "Coatch ou un Service Médical...")
            + kCRLF + kCRLF
            + QStringLiteral("Il doit-être Manipulé avec Soin et Rigueur et sérieux, ne faites pas n'importe quoi, "
                             "car votre Santé n'a pas de Prix...");
    case 27:
        return QStringLiteral("La fréquence cardiaque de récupération est calculée en observant la baisse de "
                              "fréquence cardiaque sur une période donnée, par exemple sur une minute après une "
                              "séance d'exercice.");
    case 29:
        return QStringLiteral("La fréquence cardiaque moyenne (bpm) représente la valeur moyenne des battements "
                              "cardiaques relevés sur une période donnée.");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Inputs

EntreesPanneauFC CreerCycle::entreesPanneauFC() const
{
    return {Combo7->currentText(), Combo11->currentText(), Combo12->currentText()};
}

EntreesGrilleFC CreerCycle::entreesGrilleFC() const
{
    const auto &G = g();
    return {G.AgePerso,           G.FCMaxiPerso,          G.FCReposPerso,
            Combo7->currentText(), Combo12->currentText(), Combo11->currentText()};
}

void CreerCycle::montrerEntreesFC(int formule)
{
    if (!estCodeFormule(formule))
        return;
    Combo7->show();
    if (parReserve(formule))
        Combo12->show();
    if (formule == kPerso) {
        Combo10->show();
        Combo11->show();
    }
}

void CreerCycle::demanderEntreesFC(ManqueFC manque, int formule)
{
    // Reading or saving the personal values runs several handlers, which
    // may each find the same input missing: the rider is told once.
    const bool dejaDit = m_lectureParamPerso > 0 && m_manquesMontres.contains(manque);
    if (!dejaDit) {
        if (m_lectureParamPerso > 0)
            m_manquesMontres << manque;
        messageManque(manque);
    }
    AfficherCalculFC();
    // The lists to choose from, even where the formula in force hides them.
    montrerEntreesFC(formule);
}

void CreerCycle::choisirFormule(QComboBox *liste, int index)
{
    {
        const QSignalBlocker bloque(liste);
        liste->setCurrentIndex(index);
    }
    // Choosing an entry from code counts as the rider's choice.
    if (liste == Combo8)
        Combo8_Click();
    else if (liste == Combo13)
        Combo13_Click();
}

// ---------------------------------------------------------------------------
// Opening and closing

void CreerCycle::AfficherCalculFC()
{
    Timer1->setEnabled(false);
    LigneCliquee = RefLigne();
    Combo1->hide();
    Combo13->hide();
    Image11->show();
    Label47->hide();
    Shape2->hide();
    Picture8->show();
    Picture8->raise();
    MyFrame4->raise();
    Timer10->setEnabled(true);
    if (estMinimisee())
        return;
    if (estMaximisee())
        deplacerTwips(Picture8, (Width() - pixelsVersTwips(Picture8->width())) / 2,
                      (Height() - pixelsVersTwips(Picture8->height())) / 2);
    else
        deplacerTwips(Picture8, 0, 360);
}

void CreerCycle::Command2_Click()
{
    const auto &G = g();
    // The sex, the formula and the display mode are not compared.
    const bool differe = sansBlancsAutour(Combo7->currentText()) != sansBlancsAutour(G.AgePerso)
        || sansBlancsAutour(Combo11->currentText()) != sansBlancsAutour(G.FCMaxiPerso)
        || sansBlancsAutour(Combo12->currentText()) != sansBlancsAutour(G.FCReposPerso);
    if (differe) {
        ReponseMsg = MsgBox(QStringLiteral("Vous avez Modifié certaines Données par rapport à vos (Paramètres "
                                           "Persos)...")
                                + kCRLF + QStringLiteral("Voulez les Enregistrer O/N...?"),
                            vbInformation | vbYesNoCancel, QStringLiteral("Paramètres Différents..."));
        if (ReponseMsg == vbCancel)
            return;
        // A save that failed has been told: the panel stays open with the
        // values the rider chose.
        if (ReponseMsg == vbYes && !EnregistrerParamPerso())
            return;
    }
    Picture8->hide();
    Timer10->setEnabled(false);
}

void CreerCycle::Timer10_Timer()
{
    const auto &G = g();
    if (!Check1->isChecked() && !Check2->isChecked() && !Check3->isChecked())
        Check1->setChecked(true);
    if (Combo8->currentIndex() != kPerso) {
        MyButton40->hide();
        return;
    }
    const bool differe = int(Val(G.FormulePerso)) != kPerso
        || sansBlancsAutour(Combo7->currentText()) != sansBlancsAutour(G.AgePerso)
        || sansBlancsAutour(Combo10->currentText()) != sansBlancsAutour(G.SexePerso)
        || sansBlancsAutour(Combo11->currentText()) != sansBlancsAutour(G.FCMaxiPerso)
        || sansBlancsAutour(Combo12->currentText()) != sansBlancsAutour(G.FCReposPerso);
    if (differe) {
        MyButton40->show();
    } else {
        MyButton38->hide();
        MyButton40->hide();
    }
}

// ---------------------------------------------------------------------------
// Formula choice, display mode, zone table

void CreerCycle::Combo8_Click()
{
    auto &G = g();
    if (G.ChargementEnCours == kOui)
        return;
    const int i = Combo8->currentIndex();
    const EntreesPanneauFC e = entreesPanneauFC();
    const ManqueFC manque = controleEntreeFormule(i, e);
    if (manque != ManqueFC::Aucun) {
        m_formuleEnAttente = i;
        demanderEntreesFC(manque, i);
        return;
    }
    m_formuleEnAttente = -1;
    if (estBlanc(e.age)) {
        // No formula chosen and no age: the stored values come back (they
        // always choose a formula, so this does not come round again).
        ChargerParamPerso();
        return;
    }
    if (!estCodeFormule(i))
        return;
    G.CodeFormuleFC = i;
    const bool parAge = i <= kGellish;
    Combo7->setVisible(i != kKarnoven);
    Combo10->setVisible(i == kPerso);
    Combo11->setVisible(i == kPerso);
    Combo12->setVisible(!parAge);
    Label62->setVisible(i != kKarnoven);
    if (i != kPerso) {
        Label58->hide();
        Combo9->hide();
    }
    CalculerZonesFC();
}

void CreerCycle::Combo13_Click()
{
    const int i = Combo13->currentIndex();
    if (estCodeFormule(i))
        g().CodeFormuleFC = i;
    RecalculerColonneFC();
}

bool CreerCycle::reprendreFormule()
{
    const int i = m_formuleEnAttente;
    if (i < 0 || Combo8->currentIndex() != i || controleEntreeFormule(i, entreesPanneauFC()) != ManqueFC::Aucun)
        return false;
    Combo8_Click();
    return true;
}

void CreerCycle::Combo7_Click()
{
    if (reprendreFormule())
        return;
    const int i = Combo8->currentIndex();
    if (i != kKarnoven && i != kPerso)
        CalculerZonesFC();
}

void CreerCycle::Combo11_Click()
{
    if (reprendreFormule())
        return;
    const int i = Combo8->currentIndex();
    if (i == kKarnoven || i == kPerso)
        CalculerZonesFC();
}

void CreerCycle::Combo12_Click()
{
    Combo11_Click();
}

void CreerCycle::CalculerFrequences()
{
    CalculerZonesFC();
}

void CreerCycle::CalculerZonesFC()
{
    const auto &G = g();
    // Nothing while the window loads.
    if (G.ChargementEnCours == kOui)
        return;
    // The work percentage is always 100.
    selectionner(Combo9, QStringLiteral("100"));
    // The inputs of the formula chosen on the panel (the formula in force
    // may be another one, chosen in the grid's list).
    const EntreesPanneauFC e = entreesPanneauFC();
    const ManqueFC manque = controleEntreeFormule(Combo8->currentIndex(), e);
    if (manque != ManqueFC::Aucun) {
        demanderEntreesFC(manque, Combo8->currentIndex());
        return;
    }
    // By the formula in force: the computed maximum into its list,
    // when it holds it and shows another one.
    const int code = G.CodeFormuleFC;
    if (!estCodeFormule(code))
        return;
    if (code <= kGellish && estBlanc(e.age))
        return;
    if (code != kPerso && !estBlanc(e.age)) {
        const QString maxi = FormatFC(CalculerFCMaxi(code, nombreFC(e.age)));
        if (maxi != Combo11->currentText())
            selectionner(Combo11, maxi);
    }
    // No table from a maximum that is not there (the rider's own formula in
    // force while the panel's lists leave it blank): a table worked out from
    // 0 would show a negative reserve.
    if (estBlanc(Combo11->currentText()))
        return;
    // The table works from the maximum as shown.
    const ZonesFC z = CalculerZones(code, nombreFC(Combo11->currentText()), nombreFC(Combo12->currentText()),
                                    nombreFC(Combo9->currentText()));
    // One zone a label.
    Label56->setText(z.reserve);
    Label50->setText(z.securite);
    Label52->setText(z.legere);
    Label53->setText(z.legereModeree);
    Label54->setText(z.moderee);
    Label55->setText(z.forte);
    Label57->setText(z.travail);
}

void CreerCycle::cocher(QCheckBox *coche, int mode)
{
    // A box just ticked unticks the others (whose handlers then do nothing)
    // and sets the display mode; a box just unticked changes nothing.
    if (!coche->isChecked())
        return;
    for (QCheckBox *c : {Check1, Check2, Check3})
        if (c != coche)
            c->setChecked(false);
    g().ModeAffichageFC = QString::number(mode);
}

void CreerCycle::Check1_Click() { cocher(Check1, 1); }
void CreerCycle::Check2_Click() { cocher(Check2, 2); }
void CreerCycle::Check3_Click() { cocher(Check3, 3); }

// ---------------------------------------------------------------------------
// Grid column and cell

void CreerCycle::RecalculerColonneFC()
{
    const auto &G = g();
    if (G.ChargementEnCours == kOui)
        return;
    const int code = G.CodeFormuleFC;
    const EntreesGrilleFC e = entreesGrilleFC();
    // The panel's age is asked for; an input of the formula that is blank
    // otherwise leaves every cell as it is.
    const ManqueFC manque = controleColonne(code, e);
    if (manque != ManqueFC::Aucun) {
        demanderEntreesFC(manque, code);
        return;
    }
    const int n = ListView1->nombreLignes();
    // Row 1 is the workout's header row.
    for (int i = 2; i <= n; ++i) {
        QTreeWidgetItem *ligne = ListView1->ligne(i);
        if (!ligne)
            continue;
        if (const std::optional<QString> t = recalculerCelluleFC(cellule(ligne, ColFrequence), code, e))
            setCellule(ligne, ColFrequence, *t);
    }
}

void CreerCycle::CalculerCelluleFC()
{
    QTreeWidgetItem *lc = ligneCliquee();
    if (!lc)
        return;
    const QString t = Combo1->currentText();
    const int code = g().CodeFormuleFC;
    const EntreesGrilleFC e = entreesGrilleFC();
    // The panel's inputs, by the grid's formula list.
    const int entree = Combo13->currentIndex();
    ManqueFC manque = controleCellule(entree, e);
    int formule = entree;
    if (manque == ManqueFC::Aucun) {
        // The blank entry of the list leaves the cell as it is.
        if (t == QLatin1String(" "))
            return;
        // What the formula in force reads may still be blank (a stored value
        // never saved): no heart rate rather than one worked out from 0.
        manque = manqueCalculGrille(code, e, LectureFC::Cellule);
        formule = code;
    }
    if (manque != ManqueFC::Aucun) {
        setCellule(lc, ColFrequence, QStringLiteral(" "));
        demanderEntreesFC(manque, formule);
        return;
    }
    if (const std::optional<QString> cell = celluleChoisieFC(t, code, e))
        setCellule(lc, ColFrequence, *cell);
}

// ---------------------------------------------------------------------------
// Personal parameters

namespace {
// Counts a reading or a saving of the personal values in progress; the
// messages it shows are forgotten when the outermost one ends.
class LectureParamPerso
{
public:
    LectureParamPerso(int &n, QList<ManqueFC> &montres)
        : m_n(n)
        , m_montres(montres)
    {
        ++m_n;
    }
    ~LectureParamPerso()
    {
        if (--m_n == 0)
            m_montres.clear();
    }
    LectureParamPerso(const LectureParamPerso &) = delete;
    LectureParamPerso &operator=(const LectureParamPerso &) = delete;

private:
    int &m_n;
    QList<ManqueFC> &m_montres;
};
} // namespace

void CreerCycle::ChargerParamPerso()
{
    auto &G = g();
    const LectureParamPerso lecture(m_lectureParamPerso, m_manquesMontres);
    // A file without a record, or one that cannot be used, gives
    // the blank values of a record never written.
    const FichierParamPerso::Lecture lu = FichierParamPerso::lire(G.RepApp);
    QString mode;
    if (lu.aUnEnregistrement()) {
        G.AgePerso = lu.valeurs.age;
        G.SexePerso = lu.valeurs.sexe;
        G.FCMaxiPerso = lu.valeurs.fcMaxi;
        G.FCReposPerso = lu.valeurs.fcRepos;
        G.FormulePerso = lu.valeurs.formule;
        mode = lu.valeurs.modeAffichage;
    } else {
        G.AgePerso = QStringLiteral(" ");
        G.SexePerso = QStringLiteral(" ");
        G.FCMaxiPerso = QStringLiteral(" ");
        G.FCReposPerso = QStringLiteral(" ");
        G.FormulePerso = QStringLiteral("0");
        mode = kModeNul;
    }
    G.ModeAffichageFC = mode;

    // The inputs.
    auto texte = [](const QString &t) { return estBlanc(t) ? QStringLiteral(" ") : sansBlancsAutour(t); };
    montrer(Combo7, texte(G.AgePerso));
    montrer(Combo10, texte(G.SexePerso));
    montrer(Combo11, texte(G.FCMaxiPerso));
    montrer(Combo12, texte(G.FCReposPerso));

    // The formula (a stored one is always a code of the lists).
    if (estBlanc(G.FormulePerso)) {
        choisirFormule(Combo8, 0);
        choisirFormule(Combo13, 0);
        G.ModeAffichageFC = QStringLiteral("1");
    } else {
        int code = int(Val(G.FormulePerso));
        if (!estCodeFormule(code))
            code = kAstrand;
        choisirFormule(Combo8, code);
        choisirFormule(Combo13, code);
        montrer(Combo9, QStringLiteral("100"));
        if (!estBlanc(Combo7->currentText()))
            CalculerFrequences();
    }

    // The age note shows only for "Méthode Karnoven".
    Label62->setVisible(Combo8->currentIndex() == kKarnoven);

    // The display mode.
    if (G.ModeAffichageFC == QLatin1String("1"))
        Check1->setChecked(true);
    else if (G.ModeAffichageFC == QLatin1String("2"))
        Check2->setChecked(true);
    else if (G.ModeAffichageFC == QLatin1String("3"))
        Check3->setChecked(true);
    else if (G.ModeAffichageFC == kModeNul) {
        G.ModeAffichageFC = QStringLiteral("1");
        Check1->setChecked(true);
    } else if (G.ModeAffichageFC.isEmpty()) {
        // A stored mode the boxes do not offer reads as none: no box ticked,
        // as the runner shows no heart rate, until the rider chooses one.
        for (QCheckBox *c : {Check1, Check2, Check3})
            c->setChecked(false);
    }
}

bool CreerCycle::EnregistrerParamPerso()
{
    auto &G = g();
    const LectureParamPerso lecture(m_lectureParamPerso, m_manquesMontres);
    // The values as the lists show them; the formula is always the
    // rider's own.
    ParamPerso v;
    v.age = Combo7->currentText();
    v.sexe = Combo10->currentText();
    v.fcMaxi = Combo11->currentText();
    v.fcRepos = Combo12->currentText();
    v.formule = QStringLiteral("5");
    v.modeAffichage = G.ModeAffichageFC.isEmpty() || G.ModeAffichageFC == kModeNul ? QStringLiteral("1")
                                                                                      : G.ModeAffichageFC;
    // The file is replaced whole or not at all: a failure leaves the stored
    // values and the panel as they are.
    QString raison;
    if (!FichierParamPerso::ecrire(G.RepApp, v, &raison)) {
        MsgBox(QStringLiteral("Impossible d'Enregistrer vos Paramètres Persos (ParPerso.kr1)...") + kCRLF
                   + raisonSysteme(raison) + kCRLF
                   + QStringLiteral("Vérifiez que le Dossier du Programme n'est pas Protégé en Écriture et qu'il "
                                    "reste de la Place sur le Disque.")
                   + kCRLF + QStringLiteral("Vos Paramètres Persos Enregistrés Précédemment sont Conservés."),
               vbExclamation | vbOKOnly, QStringLiteral("Paramètres Persos..."));
        return false;
    }

    // Read back, so that the values in force are the file's.
    const FichierParamPerso::Lecture lu = FichierParamPerso::lire(G.RepApp);
    const ParamPerso &r = lu.valeurs;
    G.AgePerso = r.age;
    if (!r.age.isEmpty())
        montrer(Combo7, r.age);
    G.SexePerso = r.sexe;
    if (!r.sexe.isEmpty())
        montrer(Combo10, r.sexe);
    G.FCMaxiPerso = r.fcMaxi;
    if (!r.fcMaxi.isEmpty())
        montrer(Combo11, r.fcMaxi);
    G.FCReposPerso = r.fcRepos;
    if (!r.fcRepos.isEmpty())
        montrer(Combo12, r.fcRepos);
    const int formule = int(Val(r.formule));
    G.FormulePerso = QString::number(formule);
    choisirFormule(Combo8, estCodeFormule(formule) ? formule : kPerso);
    G.ModeAffichageFC = r.modeAffichage;

    // The display mode.
    if (G.ModeAffichageFC == QLatin1String("1"))
        Check1->setChecked(true);
    else if (G.ModeAffichageFC == QLatin1String("2"))
        Check2->setChecked(true);
    else if (G.ModeAffichageFC == QLatin1String("3"))
        Check3->setChecked(true);
    else if (G.ModeAffichageFC == kModeNul || G.ModeAffichageFC.isEmpty())
        G.ModeAffichageFC = QStringLiteral("1");

    // Both formula lists apply the values read.
    Combo8_Click();
    Combo13_Click();
    return true;
}

// ---------------------------------------------------------------------------
// Info texts

void CreerCycle::afficherInfoFC(int bouton)
{
    Image11->hide();
    Label47->show();
    Shape2->show();
    Label44->setText(texteInfoFC(bouton));
}

void CreerCycle::MyButton27_MouseMove()
{
    Label44->setText(texteInfoFC(27));
}

void CreerCycle::MyButton29_MouseMove()
{
    Label44->setText(texteInfoFC(29));
}

void CreerCycle::Image10_MouseMove()
{
    if (Image11->isHidden()) {
        Image11->show();
        Label47->hide();
        Shape2->hide();
    }
    Label44->setText(QString());
}

} // namespace korbalin
