// Handing the workout to the runner (Start), the cycle mode and the print
// window's opening.
#include "creercycle.h"

#include "common/duree.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "common/vbval.h"
#include "editor/imprimerkr1.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "runner/korbal.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace korbalin {

namespace {

const QString kVide = QStringLiteral(" ");
const QString kTirets = QStringLiteral("-----");
const QString kZero = QStringLiteral("00:00:00");
const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");

} // namespace

// The dashes on an announcement row count as readable, so through ligneIncomplete only a cell that
// Duree::parse rejects marks a row red.
bool CreerCycle::dureeIllisible(const QString &duree)
{
    return duree != kTirets && !Duree::parse(duree);
}

// DemarrerSeance uses this test both to count rows and to copy them. An announcement row passes
// whatever its duration cell holds, and any other row passes only when its duration parses.
bool CreerCycle::ligneConfiee(const QTreeWidgetItem *ligne)
{
    if (estSeparateur(ligne))
        return false;
    const QString genre = cellule(ligne, ColSequence);
    const QString duree = cellule(ligne, ColDuree);
    if (genre == kVide || duree == kZero)
        return false; // no kind or no duration yet
    // A duration that does not read as a time is never handed over; an
    // announcement has none.
    return genre == kAnnonceVocale || Duree::parse(duree);
}

void CreerCycle::DemarrerSeance()
{
    auto &G = g();
    auto &k = form<Korbal>();
    FermerEditeurs();

    // A grid without a sequence to hand over (only the header row, only
    // separators) hands nothing over, and touches nothing of the runner nor
    // of the music, whatever the runner is doing: a workout counting down,
    // running or paused goes on to its end as it would have without this
    // Start; the countdown's length, the music and its button stay as they
    // are. It only goes back to the main window, as every way back does.
    const int r = ListView1->nombreLignes();
    int gardees = 0;
    // The same test is used in the copy loop below, so gardees ends equal to n and so to
    // NbSequences.
    for (int i = 2; i <= r; ++i)
        if (ligneConfiee(ListView1->ligne(i)))
            ++gardees;
    if (gardees == 0) {
        RetourPagePrincipale();
        return;
    }

    auto &lecteur = form<LectMCI>();
    // The player's Timer3 is switched on only when its Text1 holds text or a preview is running.
    // Otherwise it is left as it was.
    if (!lecteur.Text1->text().isEmpty() || lecteur.ApercuEnCours)
        lecteur.Timer3->setEnabled(true);
    // MyButton19 is visible only while EnrUneAnnonce's File1 lists at least one entry.
    k.MyButton19->setVisible(form<EnrUneAnnonce>().File1->count() > 0);
    auto &volume = form<VolumeGeneral>();
    if (volume.isVisible())
        volume.Unload();
    // An empty setting gets a default first, so choisirCombo5 is always given a value.
    if (G.DureeChronoDepart.isEmpty())
        G.DureeChronoDepart = QStringLiteral("16");
    k.choisirCombo5(G.DureeChronoDepart);

    // A paused workout is left as it is.
    if (k.Command7->Caption() == QStringLiteral("REPRENDRE")) {
        // This return comes before the counters and captions below, so a paused workout keeps its
        // position and its "REPRENDRE" caption.
        RetourPagePrincipale();
        return;
    }

    for (QLabel *l : {k.Label4, k.Label5, k.Label6})
        l->show();
    k.Image4->show();
    G.NumSequence = 0;
    G.NumPassage = 0;
    G.NbSequences = 0;
    k.MyButton1->setCaption(QStringLiteral("Start"));
    k.Command7->setCaption(QStringLiteral("Pause"));
    G.SonPassage.clear();
    const QTreeWidgetItem *entete = ListView1->ligne(1);
    // The header's duration, which CalculerDureeTotale keeps as the sum of the rows times Fois,
    // becomes the session's remaining time.
    G.DureeRestanteSeance = Duree::fromText(cellule(entete, ColDuree));
    const double v = Val(cellule(entete, ColFois));
    // A blank, zero or negative Fois gives one pass. Larger values are capped at a million before
    // the conversion to int.
    G.NbFois = v > 0 ? int(std::min(v, 1e6)) : 1;
    hide();
    k.show();

    auto &S = G.SequencesSeance;
    // The arrays are sized for every row below the header, and entries are filled from index 1
    // with no gaps. With rows 2 to 5 and row 3 a separator, the size is 4, row 4 goes to index 2,
    // and n ends at 3.
    S.dimensionner(r - 1);
    int n = 0;
    G.NumSequence = 0;
    for (int i = 2; i <= r; ++i) {
        const QTreeWidgetItem *l = ListView1->ligne(i);
        if (!ligneConfiee(l))
            continue;
        ++n;
        S.DureeSeq[n] = cellule(l, ColDuree);
        S.CadenceSeq[n] = cellule(l, ColCadence);
        S.TypeSeq[n] = cellule(l, ColSequence);
        S.BraquetSeq[n] = cellule(l, ColBraquet);
        S.PlateauSeq[n] = cellule(l, ColPlateau);
        // The announcement is trimmed of the blanks the grid cell carries.
        S.AnnonceSeq[n] = cellule(l, ColAnnonces).trimmed();
        S.FCSeq[n] = cellule(l, ColFrequence);
        S.LibelleSeq[n] = QString();
        if (S.TypeSeq[n] == kAnnonceVocale)
            S.DureeSeq[n] = kZero;
    }
    G.NbSequences = n;
    G.DureeSequence = Duree::hms(0, 0, 3);
    if (G.NomSeanceCourante.isEmpty())
        G.NomSeanceCourante = QStringLiteral("Nouvelle Séance d'Essais");
    const QString d = G.DureeRestanteSeance.text();
    k.Label19->setText(QLatin1Char('(') + G.NomSeanceCourante + QStringLiteral(")\r\n(Durée = ") + d
                       + QLatin1Char(')'));
    // For example: "(Nouvelle Séance d'Essais)  =>  (Durée : 01:00:00)". Label19 shows the same
    // two parts on two lines, separated by CR LF.
    const QString titre = QLatin1Char('(') + G.NomSeanceCourante + QStringLiteral(")  =>  (Durée : ") + d
                        + QLatin1Char(')');
    Label8->setText(titre);
    k.MyFrame1->setCaption(titre);
    // The runner's timers are switched on last, once every value above has been set.
    k.Timer4->setEnabled(true);
    k.Timer9->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Cycle mode

void CreerCycle::BasculerModeCycle()
{
    Timer1->setEnabled(false);
    Combo1->hide();
    Label9->setText(QStringLiteral("Création d'un Cycle d'Entraînement"));
    // The choice follows MyButton3's caption. Any other caption runs only the steps after the
    // branches.
    if (MyButton3->Caption() == QStringLiteral("Créer un Cycle")) {
        MyButton3->setCaption(QStringLiteral("Annuler ce Cycle"));
        MyButton4->setCaption(QStringLiteral("Ajouter une Séance"));
        // Widths are in twips, and twipsVersPixels converts the grid's total width.
        ListView1->setLargeurColonne(ColCycle, 1700);
        // When the window is maximised, EcartLargeurEcran widens both the grid and the séance
        // column. Otherwise nothing is added.
        const float ecart = estMaximisee() ? EcartLargeurEcran : 0;
        ListView1->resize(twipsVersPixels(14565 + ecart), ListView1->height());
        ListView1->setLargeurColonne(ColSeance, 2400 + ecart);
    } else if (MyButton3->Caption() == QStringLiteral("Annuler ce Cycle")) {
        // Timer4 is stopped before the rows are cleared and CreerSeance rebuilds a fresh séance.
        Timer4->setEnabled(false);
        ListView1->viderLignes();
        MyButton3->setCaption(QStringLiteral("Créer un Cycle"));
        MyButton4->setCaption(QStringLiteral("Ajouter une Séquence"));
        Label9->setText(QStringLiteral("Création d'une Séance d'Entraînement"));
        // A width of 0 hides the cycle and séance columns again.
        ListView1->setLargeurColonne(ColCycle, 0);
        ListView1->setLargeurColonne(ColSeance, 0);
        CreerSeance();
    }
    // Both branches end here, giving the sequence column its width and laying out the columns
    // again.
    ListView1->setLargeurColonne(ColSequence, 1250);
    DisposerColonnes();
}

void CreerCycle::AjouterLigneCycle()
{
    auto &G = g();
    Label9->setText(QStringLiteral("Ajouter une Séquence d'Entraînement"));
    const int n = ListView1->nombreLignes();
    if (n == 0)
        return;
    // This runs before the check below, which reads G.DerniereSequence and G.DerniereDuree.
    LireDerniereLigne();
    const QTreeWidgetItem *derniere = ListView1->ligne(n);
    // An announcement row whose delete cell holds something may be followed even though it has no
    // kind check passed on duration.
    const bool annonceAvecPoignee =
        cellule(derniere, ColSequence) == kAnnonceVocale && !cellule(derniere, ColSupprimer).isEmpty();
    if (!annonceAvecPoignee && (G.DerniereSequence == kVide || G.DerniereDuree == kZero)) {
        Label24->hide();
        Label23->setText(QStringLiteral(
            "Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez d'abord finir celle en cours."));
        MsgBox(QStringLiteral("Vous voulez Ajouter une Nouvelle (Séquence), mais l'Actuelle n'est pas Terminée...!"),
               vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Données Manquantes..."));
        return;
    }
    G.CompteurEditeur += 1;
    // The new row is numbered n + 1 because n counts the header row, and it starts with
    // placeholder texts.
    QTreeWidgetItem *nouvelle = ListView1->ajouterLigne(
        {QString::number(n + 1), QStringLiteral("----------------"), QStringLiteral("Ajouter Séquence =>"), kVide,
         kVide, kVide, kVide, kTirets, kTirets, kZero, QString(), QString(), QString()});
    for (int k = ColSeance; k <= ColSupprimer; ++k)
        ListeRapport::setCouleurCellule(nouvelle, k, QColor(0, 0, 255));
    DisposerColonnes();
    ListView1->montrerLigne(nouvelle);
}

// ---------------------------------------------------------------------------
// Print window

void CreerCycle::LancerImpression()
{
    auto &fenetre = form<ImprimerKR1>();
    fenetre.show();
    fenetre.raise();
    // The window is shown and raised before its Timer1 is switched on.
    fenetre.Timer1->setEnabled(true);
}

} // namespace korbalin
