// The ambiance playlist: plays the ticked rows of the music selection list one
// after another through the music engine, optionally over and over; the
// player row, the one-second watcher that starts the next piece at the end of
// one, and the one-shot requests of the main window.
#include "enruneannonce.h"

#include "common/attente.h"
#include "common/globales.h"
#include "media/lectmci.h"
#include "runner/korbal.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>

namespace korbalin {

namespace {
const QString kAucuneMusique = QStringLiteral("Actuellement Aucune Ambiance Musicale Choisie");
} // namespace

void EnrUneAnnonce::DemarrerListeMusique()
{
    auto &G = g();
    G.ModeListeMusique = QStringLiteral("oui");
    G.SelectionMusique.clear();
    G.NbMusiquesJouees = 0;
    // A new playlist starts with no failed open counted, whatever the last
    // one left (a run of unreadable pieces ends only with a good open).
    form<LectMCI>().EchecsListe = 0;
    Timer4->setEnabled(true);
    G.DebutRecherche = 1;
    JouerMusiqueSuivante();
    auto &k = form<Korbal>();
    k.MyButton19->hide();
    k.MyButton21->show();
}

void EnrUneAnnonce::JouerMusiqueSuivante()
{
    auto &G = g();
    if (G.NbMusiquesCochees == 0) {
        Timer4->setEnabled(false);
        return;
    }
    const int n = ListView1->topLevelItemCount();
    if (n == 0)
        return;
    int p = 0;
    for (;;) {
        const int debut = std::max(1, G.DebutRecherche);
        for (int i = debut; i <= n && p == 0; ++i)
            if (ListView1->topLevelItem(i - 1)->checkState(0) == Qt::Checked)
                p = i;
        if (p != 0)
            break;
        // Nothing ticked from here on: the run is over without repeat, and
        // also when this search already went through the whole list (the
        // count says some rows are ticked, but none is).
        if (valeurCase(Check2) == 0 || debut == 1) {
            Timer4->setEnabled(false);
            return;
        }
        G.DebutRecherche = 1;
    }
    G.RangMusique = p;
    const QString titre = ListView1->topLevelItem(p - 1)->text(0);
    auto &l = form<LectMCI>();
    l.Text1->setText(dossierAmbiances() + titre);
    l.Timer2->setEnabled(true);
    ++G.NbMusiquesJouees;
    G.DebutRecherche = p + 1;

    Label6->setText(titre);
    Label26->setText(titre);
    Label23->setText(titre);
    AjusterEtiquette();
    Label23->show();
}

void EnrUneAnnonce::SurveillerFinMusique()
{
    auto &G = g();
    MyButton *rangee[] = {Command9, Command10, Command11, Command12, Command13};
    if (Label6->text() == kAucuneMusique) {
        Label5->hide();
        Label7->hide();
        for (MyButton *b : rangee)
            b->setEnabled(false);
    } else {
        Label5->show();
        Label6->show();
        Label7->show();
        for (MyButton *b : rangee)
            b->setEnabled(true);
        // The engine's position text has reached the length text: the piece
        // has played to its end.
        if (Label5->text() == G.DureeMusique)
            JouerMusiqueSuivante();
    }
    if (G.NbMusiquesJouees == G.NbMusiquesCochees)
        Command13->setEnabled(false);
}

void EnrUneAnnonce::Check2_Click()
{
    auto &G = g();
    const int n = ListView1->topLevelItemCount();
    G.NbMusiquesCochees = 0;
    for (int i = 0; i < n; ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++G.NbMusiquesCochees;
    fixerCase(Check2, G.NbMusiquesCochees == 0 ? 0 : G.NbMusiquesCochees < n ? 2 : 1);
}

// ---- The player row -----------------------------------------------------------

void EnrUneAnnonce::Command10_Click()
{
    Command10->setEnabled(false);
    // Plays the piece chosen last from its start, at once whatever the
    // run's cues held.
    form<LectMCI>().libererMusique();
    form<LectMCI>().Timer2->setEnabled(true);
    if (Label6->text() != kAucuneMusique) {
        if (VScroll1->value() <= 2)
            VScroll1->setValue(2);
        Timer4->setEnabled(true);
    }
    Command9->setEnabled(true);
}

void EnrUneAnnonce::Command9_Click()
{
    Command9->setEnabled(false);
    form<LectMCI>().Timer4->setEnabled(true);
}

void EnrUneAnnonce::Command11_Click()
{
    // Stop and close only: running "<-Début" after the stop would ask the
    // engine for the previous file of its own list, which would then start
    // playing whenever a library file was selected there. The
    // position reads zero at once, so that the watcher cannot take the stop
    // for the end of the piece.
    auto &l = form<LectMCI>();
    l.Timer3->setEnabled(true);
    Command9->setEnabled(false);
    Label5->setText(LectMCI::FormatTemps(0));
}

void EnrUneAnnonce::Command12_Click()
{
    auto &l = form<LectMCI>();
    l.libererMusique();
    l.Timer5->setEnabled(true);
    Label5->setText(l.Label1->text());
    Command9->setEnabled(true);
}

void EnrUneAnnonce::Command13_Click()
{
    auto &l = form<LectMCI>();
    l.libererMusique();
    l.Timer6->setEnabled(true);
    Label5->setText(l.Label1->text());
    Command13->setEnabled(false);
    Command9->setEnabled(false);
}

// ---- Requests of the main window ------------------------------------------------

void EnrUneAnnonce::Timer12_Timer()
{
    Timer12->setEnabled(false);
    DemarrerListeMusique();
}

void EnrUneAnnonce::Timer13_Timer()
{
    auto &G = g();
    // The runner will pause the music around its cues.
    form<Korbal>().Check10->setChecked(true);
    Timer13->setEnabled(false);
    // The rider's "Jouer ma Musique" plays at once, whatever a run's cues
    // held before.
    form<LectMCI>().libererMusique();
    if (G.NbMusiquesCochees == 0 || G.NbMusiquesCochees == File1->count()) {
        G.NbMusiquesCochees = File1->count();
        OuvrirListeMusiques();
        fixerCase(Check1, 1);
        fixerCase(Check2, 1);
        // Window events go on meanwhile; the library's quit may unload this
        // window during the wait.
        const QPointer<EnrUneAnnonce> moi(this);
        pause(1);
        if (!moi)
            return;
    }
    DemarrerListeMusique();
}

void EnrUneAnnonce::Timer14_Timer()
{
    Timer14->setEnabled(false);
    OuvrirListeMusiques();
}

} // namespace korbalin
