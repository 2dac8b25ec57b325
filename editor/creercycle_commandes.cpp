// The editor's commands: a new workout, adding and inserting rows, going back
// to the main window, the help panel with its hints, and the first-start
// panel.
#include "creercycle.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "widgets/listefichiers.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "common/dossiers.h"
#include "platform/reglagesson.h"
#include "runner/aidekr.h"
#include "runner/korbal.h"
#include "runner/sons.h"
#include "runner/videosaide.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

namespace korbalin {

namespace {

const QString kVide = QStringLiteral(" ");
const QString kTirets = QStringLiteral("-----");
const QString kZero = QStringLiteral("00:00:00");
const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");

// Colours of the new rows: the header row, the first sequence row, a row
// just added.
const QColor kCouleurEntete(0, 60, 116); // &H743C00
const QColor kCouleurPremiere(0, 0, 255); // &HFF0000
const QColor kCouleurAjoutee(255, 0, 0); // 255

} // namespace

// ---------------------------------------------------------------------------
// Rows

void CreerCycle::PrologueEditeur()
{
    FermerEditeurs();
    ArreterMediaEtVolume();
}

void CreerCycle::ArreterMediaEtVolume()
{
    auto &lecteur = form<LectMCI>();
    if (!lecteur.Text1->text().isEmpty())
        lecteur.Timer3->setEnabled(true);
    // Asking loads the window, hidden, when it is not loaded.
    auto &volume = form<VolumeGeneral>();
    if (volume.isVisible())
        volume.Unload();
}

void CreerCycle::LireDerniereLigne()
{
    auto &G = g();
    QTreeWidgetItem *l = ListView1->ligne(ListView1->nombreLignes());
    G.DerniereSequence = cellule(l, ColSequence);
    G.DerniereCadence = cellule(l, ColCadence);
    G.DernierPlateau = cellule(l, ColPlateau);
    G.DernierBraquet = cellule(l, ColBraquet);
    G.DerniereDuree = cellule(l, ColDuree);
}

void CreerCycle::CreerSeance()
{
    auto &G = g();
    auto &principale = form<Korbal>();
    PrologueEditeur();
    Label8->setText(QStringLiteral("Aucune Séance Programmée"));
    principale.MyFrame1->setCaption(QStringLiteral("Aucune Séance Programmée"));
    DisposerColonnes();
    Label7->setText(kZero);

    if (ListView1->nombreLignes() >= 1) {
        if (MyButton3->Caption() == QStringLiteral("Annuler ce Cycle")) {
            ListView1->setLargeurColonne(ColCycle, 1700);
            MyButton3->setCaption(QStringLiteral("Créer un Cycle"));
        } else if (MyButton3->Caption() == QStringLiteral("Créer un Cycle")) {
            ListView1->setLargeurColonne(ColCycle, 0);
        }
        LireDerniereLigne();
        if (G.DerniereSequence == kVide || (G.DerniereDuree == kZero && ListView1->nombreLignes() > 1)) {
            MsgBox(QStringLiteral("Vous voulez Créer une Nouvelle (Séance), mais l'Actuelle n'est pas Terminée...!"),
                   vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Vous devez finir celle en cours..."));
            return;
        }
    }

    Timer1->setEnabled(false);
    Combo1->hide();
    Label9->setText(QStringLiteral("Création d'une Séance d'Entraînement"));
    G.CompteurEditeur = 0;

    ListView1->viderLignes();
    creerColonnes();
    ListView1->setLargeurColonne(ColCycle, modeCycle() ? 1700 : 0);
    File2->Refresh();

    QTreeWidgetItem *entete = ListView1->ajouterLigne(
        {QStringLiteral("1"), QStringLiteral("Nouveau Cycle "), QStringLiteral("Nouvelle Séance"), kTirets, kTirets,
         kTirets, kTirets, QStringLiteral("Non"), QStringLiteral("0"), kZero, kTirets, QStringLiteral("--"),
         QStringLiteral("Fréq./Card.")});
    for (int k = ColCycle; k <= ColDuree; ++k) {
        ListeRapport::setCouleurCellule(entete, k, kCouleurEntete);
        ListView1->setGrasCellule(entete, k, true);
    }
    QTreeWidgetItem *premiere = ListView1->ajouterLigne(
        {QStringLiteral("2"), kTirets, QStringLiteral("Ajouter Séquence =>"), kVide, kVide, kVide, kVide, kTirets,
         kTirets, kZero, kTirets, QStringLiteral("x"), QStringLiteral("000")});
    for (int k = ColSeance; k <= ColSupprimer; ++k)
        ListeRapport::setCouleurCellule(premiere, k, kCouleurPremiere);

    Timer3->setEnabled(false);
    Picture2->hide();
    LigneReference = ListView1->reference(ListView1->ligne(1));
    DisposerColonnes();

    const QString total = cellule(entete, ColDuree);
    const QString nom = G.NomSeanceCourante.isEmpty() ? QStringLiteral("Aucune Séance Programmée")
                                                      : G.NomSeanceCourante;
    const QString titre = QLatin1Char('(') + nom + QStringLiteral(")  =>  (Durée : ") + total + QLatin1Char(')');
    Label8->setText(titre);
    principale.MyFrame1->setCaption(titre);
}

void CreerCycle::AjouterSequence()
{
    auto &G = g();
    PrologueEditeur();
    DisposerColonnes();
    Label7->setText(kZero);
    Label9->setText(QStringLiteral("Ajouter une Séquence d'Entraînement"));
    // The new workout and the loading always leave a header row; an empty
    // grid has nothing to add to.
    const int n = ListView1->nombreLignes();
    if (n == 0)
        return;
    LireDerniereLigne();

    QTreeWidgetItem *derniere = ListView1->ligne(n);
    const QString genre = cellule(derniere, ColSequence);
    if (genre == kAnnonceVocale && cellule(derniere, ColAnnonces) == kVide) {
        astuce(QStringLiteral("Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez d'abord finir celle en "
                              "cours, il vous reste à choisir l'annonce en question..."));
        return;
    }
    if (genre != kAnnonceVocale && (G.DerniereSequence == kVide || (G.DerniereDuree == kZero && n > 1))) {
        astuce(QStringLiteral(
            "Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez d'abord finir celle en cours."));
        MsgBox(QStringLiteral("Vous voulez Ajouter une Nouvelle (Séquence), mais l'Actuelle n'est pas Terminée...!"),
               vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Données Manquantes..."));
        return;
    }

    int sequences = 0;
    for (int i = 2; i <= n; ++i)
        if (!estSeparateur(ListView1->ligne(i)))
            ++sequences;
    G.CompteurEditeur = sequences;
    if (G.CompteurEditeur > 0) {
        G.NomSeanceCourante = QStringLiteral("Nouvelle Séance d'Essais");
        Label8->setText(G.NomSeanceCourante);
        form<Korbal>().MyFrame1->setCaption(QStringLiteral("Korbalin"));
    }

    QTreeWidgetItem *nouvelle = ListView1->ajouterLigne(
        {QString::number(n + 1), QStringLiteral("----------------"), QStringLiteral("Ajouter Séquence =>"), kVide,
         kVide, kVide, kVide, kTirets, kTirets, kZero, kTirets, QStringLiteral("x"), QStringLiteral("000")});
    for (int k = ColSeance; k <= ColSupprimer; ++k) {
        ListeRapport::setCouleurCellule(nouvelle, k, kCouleurAjoutee);
        ListView1->setGrasCellule(nouvelle, k, true);
    }
    // The layout follows the new row count.
    DisposerColonnes();
    ListView1->montrerLigne(nouvelle);
    ListView1->selectionnerLigne(nouvelle);
    ListView1->setFocus();
}

void CreerCycle::InsererLigneApres()
{
    QTreeWidgetItem *cible = ligneSelectionnee();
    if (!cible)
        return;
    const int s = ListView1->numeroLigne(cible);
    const int p = s + 1;
    const int c = ListView1->nombreLignes();

    // Where the list stands: the adding shows its new row at the list's end.
    const int defilement = ListView1->verticalScrollBar()->value();
    AjouterSequence();
    QTreeWidgetItem *nouvelle = ListView1->nombreLignes() == c + 1 ? ListView1->ligne(c + 1) : nullptr;

    // The right press that opened the menu selected the row under the
    // pointer: the clicked row is the selected one. When it was the last
    // row, the new one already stands after it, in view.
    if (s + 1 == ListView1->nombreLignes())
        return;

    // Otherwise the rows that followed the target go behind the new row, in
    // their order, with their texts (not their colours or weights), each
    // numbered by its former position.
    for (int i = p; i <= c; ++i) {
        QStringList cellules{QString::number(i)};
        QTreeWidgetItem *l = ListView1->ligne(i);
        for (int k = ColCycle; k <= NbColonnes; ++k)
            cellules << cellule(l, k);
        ListView1->ajouterLigne(cellules);
    }
    for (int n = 0; n < c - p + 1; ++n)
        ListView1->supprimerLigne(p);
    // The list back where the rider had it, the new row (now after the
    // clicked one) in view: the rider's next click lands on the row it aims
    // at.
    if (nouvelle) {
        ListView1->verticalScrollBar()->setValue(defilement);
        ListView1->montrerLigne(nouvelle);
    }
}

// ---------------------------------------------------------------------------
// Back to the main window

void CreerCycle::RetourSansVider()
{
    PrologueEditeur();
    RetourPagePrincipale(true);
}

void CreerCycle::closeEvent(QCloseEvent *e)
{
    // The window stays loaded; it goes back as its own return button does.
    e->ignore();
    RetourSansVider();
}

namespace {

// What the runner is doing, as the main window holds it.
enum class Course {
    Repos,          // no workout under way: idle, ended or cancelled
    EnAttente,      // a workout handed over, its frame open on "Démarrer Chrono"
    CompteARebours, // the countdown before the first sequence
    EnCourse,       // a sequence running, or the engine loading the next one
    EnPause,        // a workout paused ("REPRENDRE")
};

Course lireCourse(const Korbal &k)
{
    const auto &G = g();
    if (k.Command7->Caption() == QStringLiteral("REPRENDRE"))
        return Course::EnPause;
    if (k.Timer2->Enabled() && G.NbSequences != 0)
        return Course::CompteARebours;
    // Between two sequences the clock stands still while the engine speaks
    // and waits; the sequence counter is past 0 until the workout ends or is
    // cancelled.
    if (k.Timer1->Enabled() || G.NumSequence > 0)
        return Course::EnCourse;
    // The frame is the only record of a workout waiting for its countdown:
    // "Annuler et Retour" hides it and leaves the rest as a waiting workout
    // has it.
    if (G.NbSequences != 0 && k.MyButton1->Caption() == QStringLiteral("Stop") && k.MyFrame2->isVisibleTo(&k)
        && k.MyButton3->isEnabled())
        return Course::EnAttente;
    return Course::Repos;
}

} // namespace

void CreerCycle::RetourPagePrincipale(bool horloge)
{
    auto &k = form<Korbal>();
    const Course course = lireCourse(k);
    hide();

    // The countdown frame stays while it serves the run: counting down, or
    // open on the "Démarrer Chrono" of a workout handed over. Otherwise it
    // goes (a countdown that "Direct Séance" stopped would stay frozen at its
    // digit over the window).
    const bool cadre = course == Course::CompteARebours || course == Course::EnAttente;
    k.MyFrame2->setVisible(cadre);
    k.show();
    // "Démarrer Chrono" is made ready on a hidden frame (every way that shows
    // the frame sets it again); on a frame that stays it keeps the run's
    // state: enabled during the countdown, it would start the countdown
    // again over the run.
    if (!cadre)
        k.MyButton3->setEnabled(true);

    // "Quitter/Retour" sets the clock's look: the digits of a paused workout,
    // the pictures of a window ready for a workout. While the workout counts
    // down or runs, its digits are on screen or about to be (the countdown
    // shows them when it starts, nothing shows them again during the ride):
    // they stay as they are.
    if (horloge && course != Course::CompteARebours && course != Course::EnCourse) {
        const bool enPause = course == Course::EnPause;
        for (QLabel *l : {k.Label4, k.Label5, k.Label6})
            l->setVisible(enPause);
        k.Image4->setVisible(!enPause);
        k.Image7->setVisible(!enPause);
    }
}

// ---------------------------------------------------------------------------
// Help panel and hints

void CreerCycle::Image2_Click()
{
    // The panel comes and goes; a media loaded (an announcement being
    // previewed) stops, and the volume window closes, either way.
    ArreterMediaEtVolume();
    if (Picture3->isVisible()) {
        Picture3->hide();
    } else {
        Picture3->show();
        Picture3->raise();
        MyFrame4->raise();
    }
}

void CreerCycle::Image6_Click()
{
    // The help-video window, on its own; the panels stay as they are.
    auto &aide = form<AideKR>();
    aide.show();
    aide.raise();
    aide.activateWindow();
}

void CreerCycle::Combo6_Click()
{
    // Opened with its default program; the rider is told when the desktop
    // cannot open it.
    ouvrirVideoAide(cheminVideo(g().RepApp, Combo6->currentText()));
}

void CreerCycle::Image1_MouseMove()
{
    astuce(QStringLiteral("Si vous avez besoin d'Aide Visuellement, Cliquez ici et consultez les Vidéos..."));
}

void CreerCycle::Label25_MouseMove()
{
    astuce(QStringLiteral(
        "Vous pouvez me Déplacer en restant (Cliqué-Gauche), de cette façon vous pourrez avoir de l'information sans "
        "vous géner, au fur et à mesure de votre Création..."));
}

void CreerCycle::Picture3_MouseMove()
{
    Label25_MouseMove();
}

void CreerCycle::MyButton11_Click()
{
    PrologueEditeur();
    // The panel tells about the red rows whatever it held: the button may be
    // clicked with no pointer motion over it first (a pointer that jumps
    // there, a tap, the keyboard), so its hover hint is given here too.
    MyButton11_MouseMove();
    Picture3->show();
    Picture3->raise();
    MyFrame4->raise();
}

void CreerCycle::MyButton12_Click()
{
    Picture3->hide();
}

void CreerCycle::MyButton1_MouseMove()
{
    astuce(QStringLiteral(
        "Ajouter une Séquence (Nouvelle Ligne) à la Séance d'Entrainement en cours de Réalisation."));
}

void CreerCycle::MyButton2_MouseMove()
{
    astuce(QStringLiteral("Efface Complètement la Liste Actuelle, pour Créer une Nouvelle Séance.\r\n"));
}

void CreerCycle::MyButton4_MouseMove()
{
    Label24->hide();
}

void CreerCycle::MyButton5_MouseMove()
{
    astuce(QStringLiteral(
        "Démarrer la Séance d'Entrainement que vous venez de Réaliser ou que vous venez de Charger."));
}

void CreerCycle::MyButton6_MouseMove()
{
    astuce(QStringLiteral("Aller à la Page Principale, sans Vider la Liste Actuelle."));
}

void CreerCycle::MyButton7_MouseMove()
{
    astuce(QStringLiteral(
        "Cliquez ici pour Mettre en Mode Normal ou Total, pratique pour les Séances d'Entrainement comportant "
        "beaucoup de Séquences..."));
}

void CreerCycle::MyButton11_MouseMove()
{
    Label23->setText(kTexteLignesRouges);
    Label24->show();
}

void CreerCycle::Command4_MouseMove()
{
    astuce(QStringLiteral("Vider la Liste, signifie que la Liste Actuellement en Cours sera complètement éffacée, "
                          "ainsi vous serez prêt à en Créer une autre"));
}

void CreerCycle::Command5_MouseMove()
{
    astuce(QStringLiteral("Charger ou Ajouter une Séance d'Entrainement déjà Réalisée et Enregistrée."));
}

void CreerCycle::Command6_MouseMove()
{
    astuce(QStringLiteral("Enregistrer la Séance d'Entrainement de la Liste en lui donnant le (Nom) de votre choix."));
}

void CreerCycle::Command35_MouseMove()
{
    astuce(QStringLiteral("Imprimer la Séance d'Entrainement Actuellement Affichée."));
}

// ---------------------------------------------------------------------------
// First-start panel

void CreerCycle::MyButton8_Click()
{
    // The last cue of the program, heard again; nothing before any cue.
    JouerSon();
}

void CreerCycle::MyButton9_Click()
{
    MyFrame4->hide();
}

void CreerCycle::MyButton10_Click()
{
    // Started on its own, not waited for; with none installed nothing opens,
    // as from the main window's menu.
    ouvrirReglagesSon();
}

void CreerCycle::MyButton13_Click()
{
    afficherVolumeACote();
}

void CreerCycle::MyButton24_Click()
{
    RetourSansVider();
    form<Korbal>().Timer8->setEnabled(true);
}

void CreerCycle::afficherVolumeACote()
{
    // The two windows side by side, centred across the screen, the volume
    // window against the editor's right edge and centred on it; a maximised
    // editor stays. The volume window is shown first: a window takes its
    // size when first shown, and its outer size (title bar included) counts.
    auto &volume = form<VolumeGeneral>();
    volume.show();
    if (estMaximisee())
        return;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect ecran = s->geometry();
    const float largeurVolume = pixelsVersTwips(volume.frameGeometry().width());
    const float hauteurVolume = pixelsVersTwips(volume.frameGeometry().height());
    setLeft(pixelsVersTwips(ecran.x()) + (pixelsVersTwips(ecran.width()) - Width() - largeurVolume) / 2);
    volume.setLeft(Left() + Width());
    volume.setTop(Top() + (Height() - hauteurVolume) / 2);
}

void CreerCycle::Timer8_Timer()
{
    Image7->setHidden(!Image7->isHidden());
}

} // namespace korbalin
