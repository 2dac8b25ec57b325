// Start in the editor: the workout handed to the runner from the grid (rows
// kept and left, announcement rows, repeats, unreadable durations), the
// runner's values and captions, the paused runner left alone, a grid with
// nothing to hand over, every way back to the main window in every state of
// the runner; then the cycle mode and its add-row button.
#include "../runner/deroulementessai.h"
#include "sonsdouble.h"
#include "grille.h"

#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "runner/tablesons.h"
#include "runner/korbal.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWindow>

#include <optional>

using namespace korbalin;
using namespace korbalin::test;

namespace {

QStringList separateur(int numero)
{
    return {QString::number(numero), "-----", "-----Répète--(2)", "-----", "-----", "-----", "-----", "-----", "-----",
            "-----", "-----", "x", "000"};
}

QStringList ligne(int numero, const QString &genre, const QString &duree, const QString &fc = "000")
{
    return ligneOrdinaire(numero, genre, duree, fc);
}

// The run arrays as rows "kind|cadence|chainring|gear|duration|announcement|heart rate",
// elements 1 on, then their size.
QStringList tableaux()
{
    const auto &S = g().SequencesSeance;
    QStringList l;
    for (int i = 1; i < S.TypeSeq.size(); ++i)
        l << QStringList{S.TypeSeq[i], S.CadenceSeq[i], S.PlateauSeq[i], S.BraquetSeq[i], S.DureeSeq[i],
                         S.AnnonceSeq[i], S.FCSeq[i]}
                 .join('|');
    return l;
}

const QString kOrdinaire = QStringLiteral("|90 à 100|Petit Plateau|Grand Braquet|");

// The states of the runner a rider can leave for the editor.
enum class Course {
    Repos,
    Confiee,
    CompteARebours,
    EnCourse,
    EntreDeuxSequences, // the engine loading the next sequence, the clock stopped
    EnPause,
    Terminee,
    Annulee,
    AnnuleeAvantDepart, // "Annuler et Retour" on a workout waiting for its countdown
};

// The editor's ways back to the main window.
enum class Retour {
    DemarrerSansRien,  // Start with nothing to hand over
    QuitterRetour,     // "Quitter/Retour"
    FermeeParLeBureau, // the window closed from the desktop
    MenuSortir,        // the hidden menu's "Retour Page Principale"
    ParametresSonores, // the first-start panel's "Voir les Paramètres Sonores"
    DemarrerEnPause,   // Start over a paused workout
};

// What the run holds and shows at one moment: the run values, the clocks and
// counters, the captions, what is shown of the main window, its timers and
// the music engine's requests.
QString etatCourse(Korbal &k)
{
    const auto &G = g();
    const auto vu = [&k](const QWidget *w) { return w->isVisibleTo(&k) ? QStringLiteral("+") : QStringLiteral("-"); };
    auto &lecteur = form<LectMCI>();
    QStringList l;
    l << QStringLiteral("sequence %1/%2 pass %3/%4 %5")
             .arg(G.NumSequence)
             .arg(G.NbSequences)
             .arg(G.NumPassage)
             .arg(G.NbFois)
             .arg(G.SonPassage);
    l << QStringLiteral("left %1 sequence %2 elapsed %3")
             .arg(G.DureeRestanteSeance.text(), G.DureeSequence.text(), G.TempsEcoule.text());
    // The countdown's digit as the rider sees it: on its frame, shown (each
    // hand-off writes it before the frame shows).
    l << QStringLiteral("clock %1 %2 %3 countdown %4 of %5")
             .arg(k.Label4->text(), k.Label5->text(), k.Label6->text(),
                  k.MyFrame2->isVisibleTo(&k) ? k.Label9->text() : QStringLiteral("-"), k.Combo5->currentText());
    l << QStringLiteral("shown %1/%2 left %3 %4").arg(k.Label16->text(), k.Label17->text(), k.Label40->text(),
                                                     k.Label18->text());
    // "Démarrer Chrono" as the rider can press it: on its frame, shown.
    l << QStringLiteral("%1 %2 %3%4").arg(k.MyButton1->Caption(), k.Command7->Caption(), k.MyButton3->Caption(),
                                          k.MyButton3->isVisibleTo(&k) && k.MyButton3->isEnabled()
                                              ? QStringLiteral(" enabled")
                                              : QString());
    l << QStringLiteral("frame%1 band%2 clock%3 picture%4 music%5%6")
             .arg(vu(k.MyFrame2), vu(k.Picture6), vu(k.Label4), vu(k.Image7), vu(k.MyButton19), vu(k.MyButton21));
    l << QStringLiteral("timers %1%2%3 music %4 %5")
             .arg(k.Timer1->Enabled() ? "1" : "-", k.Timer2->Enabled() ? "2" : "-", k.Timer4->Enabled() ? "4" : "-",
                  lecteur.Timer3->Enabled() ? QStringLiteral("stop asked") : QStringLiteral("playing"),
                  lecteur.Text1->text());
    return l.join(QStringLiteral(" | "));
}

// What the main window shows of the run: the countdown frame, its "Démarrer
// Chrono" as the rider can press it, the clock's digits, the bike's picture.
QString vueCourse(Korbal &k)
{
    const auto vu = [&k](const QWidget *w) { return w->isVisibleTo(&k) ? QStringLiteral("+") : QStringLiteral("-"); };
    return QStringLiteral("frame%1 start%2 clock%3 picture%4")
        .arg(vu(k.MyFrame2), k.MyButton3->isEnabled() ? vu(k.MyButton3) : QStringLiteral("-"), vu(k.Label4),
             vu(k.Image7));
}

// The next thing that happens to the run: the runner's own ticks, and the
// rider's press on "Démarrer Chrono" of a workout handed over or on
// "REPRENDRE" of a paused one; false when nothing is left to happen.
bool etapeSuivante(Korbal &k)
{
    if (k.Timer4->Enabled())
        k.Timer4_Timer();
    else if (k.Command7->Caption() == QStringLiteral("REPRENDRE"))
        k.Command7_Click();
    else if (k.Timer2->Enabled())
        k.Timer2_Timer();
    else if (k.Timer1->Enabled())
        k.Timer1_Timer();
    else if (g().NbSequences != 0 && k.MyFrame2->isVisibleTo(&k) && k.MyButton3->isEnabled())
        k.MyButton3_Click();
    else
        return false;
    k.Timer3_Timer();
    return true;
}

} // namespace

class TestDemarrer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The main window loaded (its countdown list filled, its start-up
        // cue into the cue double), then a fresh program state; waits at
        // their real length.
        {
            SonsEnregistres muet;
            demarrerKorbal(dossierTemporaire());
        }
        definirEchelleTemps(1);
        preparerDossiers();
    }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void handOff_data()
    {
        QTest::addColumn<QList<QStringList>>("lignes");
        QTest::addColumn<int>("nbSequences");
        QTest::addColumn<int>("nbFois");
        QTest::addColumn<QStringList>("attendus"); // elements 1 to R - 1
        const QList<QStringList> trois{ligne(2, "Plat", "00:10:00"), ligne(3, "Sprint", "00:20:00", "150-80 %"),
                                       ligne(4, "Repos", "00:05:30")};
        const QStringList troisAttendus{"Plat" + kOrdinaire + "00:10:00|-----|000",
                                        "Sprint" + kOrdinaire + "00:20:00|-----|150-80 %",
                                        "Repos" + kOrdinaire + "00:05:30|-----|000"};
        QTest::newRow("three rows, no repeat") << (QList<QStringList>{ligneEntete("T", "Non", "0", "00:35:30")} + trois)
                                               << 3 << 1 << troisAttendus;
        QTest::newRow("Fois 1") << (QList<QStringList>{ligneEntete("T", "Oui", "1", "00:35:30")} + trois) << 3 << 1
                                << troisAttendus;
        QTest::newRow("Fois 3") << (QList<QStringList>{ligneEntete("T", "Oui", "3", "01:46:30")} + trois) << 3 << 3
                                << troisAttendus;
        QTest::newRow("separator, announcement, zero duration")
            << QList<QStringList>{ligneEntete("T", "Oui", "3", "00:30:00"), ligne(2, "Plat", "00:10:00"), separateur(3),
                                  ligneAnnonce(4, QStringLiteral("bip.wav").leftJustified(50)),
                                  ligne(5, "Sprint", "00:00:00")}
            << 2 << 3
            << QStringList{"Plat" + kOrdinaire + "00:10:00|-----|000",
                           "Annonce Vocale|-----|-----|-----|00:00:00|bip.wav|-----", "||||||", "||||||"};
        QTest::newRow("zero duration moves the rest up")
            << QList<QStringList>{ligneEntete(), ligne(2, "Plat", "00:00:00"), ligne(3, "Sprint", "00:01:00")} << 1 << 1
            << QStringList{"Sprint" + kOrdinaire + "00:01:00|-----|000", "||||||"};
        QTest::newRow("unreadable durations are not handed over")
            << QList<QStringList>{ligneEntete(), ligne(2, "Plat", ""), ligne(3, "Plat", "99:99:99"),
                                  ligne(4, "Plat", "n'importe"), ligne(5, "Sprint", "00:01:00")}
            << 1 << 1 << QStringList{"Sprint" + kOrdinaire + "00:01:00|-----|000", "||||||", "||||||", "||||||"};
    }
    void handOff()
    {
        QFETCH(QList<QStringList>, lignes);
        QFETCH(int, nbSequences);
        QFETCH(int, nbFois);
        QFETCH(QStringList, attendus);
        auto &c = editeur(lignes);
        auto &k = form<Korbal>();
        auto &G = g();
        G.NumSequence = 5;
        G.NumPassage = 2;
        G.SonPassage = QStringLiteral("passage2.wav");
        G.NomSeanceCourante = QStringLiteral("Tour");
        G.DureeChronoDepart = QStringLiteral("20");
        k.MyButton1->setCaption(QStringLiteral("Stop"));
        MessageBoxRecorder boites;
        QTest::mouseClick(c.MyButton5, Qt::LeftButton);
        QVERIFY(boites.shown.isEmpty());

        QCOMPARE(G.NbSequences, nbSequences);
        QCOMPARE(G.NbFois, nbFois);
        QCOMPARE(tableaux(), attendus);
        QCOMPARE(G.SequencesSeance.LibelleSeq.size(), int(lignes.size()));
        QCOMPARE(G.NumSequence, 0);
        QCOMPARE(G.NumPassage, 0);
        QVERIFY(G.SonPassage.isEmpty());
        QCOMPARE(G.DureeSequence, Duree(3));
        const QString total = lignes[0][9];
        QCOMPARE(G.DureeRestanteSeance.text(), total);
        QCOMPARE(k.MyButton1->Caption(), QStringLiteral("Start"));
        QCOMPARE(k.Command7->Caption(), QStringLiteral("Pause"));
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("20"));
        QVERIFY(k.Timer4->Enabled());
        QVERIFY(k.Timer9->Enabled());
        QVERIFY(c.isHidden());
        QVERIFY(k.isVisible());
        const QString titre = QStringLiteral("(Tour)  =>  (Durée : ") + total + QLatin1Char(')');
        QCOMPARE(k.Label19->text(), QStringLiteral("(Tour)\r\n(Durée = ") + total + QLatin1Char(')'));
        QCOMPARE(c.Label8->text(), titre);
        QCOMPARE(k.MyFrame1->Caption(), titre);
        for (QLabel *l : {k.Label4, k.Label5, k.Label6})
            QVERIFY(l->isVisible());
    }

    // Nothing to hand over (only the header row, only separators, no row at
    // all): the main window shows with the workout it had, the arrays keep
    // what they had, no timer starts and no title changes. It comes back as it was
    // when the rider left it for the editor, idle after an earlier run or
    // in a fresh session: never with the countdown frame that the way to
    // the editor showed, frozen where an earlier run left it or ready to
    // count down nothing.
    void nothingToHandOver_data()
    {
        QTest::addColumn<QList<QStringList>>("lignes");
        QTest::addColumn<bool>("courseAvant"); // a run counted down before
        const QList<QStringList> entete{ligneEntete("T", "Non", "0", "00:00:00")};
        const QList<QStringList> separateurs{ligneEntete(), separateur(2), separateur(3)};
        QTest::newRow("header only, fresh session") << entete << false;
        QTest::newRow("header only, after a run") << entete << true;
        QTest::newRow("separators only, fresh session") << separateurs << false;
        QTest::newRow("separators only, after a run") << separateurs << true;
        QTest::newRow("no row, after a run") << QList<QStringList>{} << true;
    }
    void nothingToHandOver()
    {
        QFETCH(QList<QStringList>, lignes);
        QFETCH(bool, courseAvant);
        auto &k = form<Korbal>();
        k.show();
        if (courseAvant) {
            // An earlier run's countdown, cancelled at "2" and reset.
            k.Label19->setText(QStringLiteral("(Court)\r\n(Durée = 00:00:14)"));
            k.Label9->setText(QStringLiteral("2"));
            k.MyButton3->setEnabled(false);
            k.MyButton4_Click();
        }
        const auto vu = [&k] {
            QStringList l;
            for (QWidget *w : std::initializer_list<QWidget *>{k.MyFrame2, k.Label4, k.Label5, k.Label6, k.Image4,
                                                               k.Image7, k.Label18})
                l << w->objectName() + (w->isVisibleTo(&k) ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
            return l;
        };
        const QStringList avant = vu();
        QVERIFY(avant.contains(QStringLiteral("MyFrame2 hidden")));
        const QString titre = k.Label19->text();
        // The rider's way to the editor: the main window's menu.
        k.mnCreat_Click();
        auto &c = editeur(lignes);
        auto &S = g().SequencesSeance;
        S.dimensionner(1);
        S.TypeSeq[1] = QStringLiteral("Plat");
        g().NbSequences = 1;
        c.DemarrerSeance();
        QCOMPARE(g().NbSequences, 1);
        QCOMPARE(S.TypeSeq, (QStringList{"", "Plat"}));
        QVERIFY(!k.Timer4->Enabled());
        QVERIFY(!k.Timer9->Enabled());
        QVERIFY(!k.Timer2->Enabled());
        QCOMPARE(k.Label19->text(), titre);
        QVERIFY(c.isHidden());
        QVERIFY(k.isVisible());
        QCOMPARE(vu(), avant);
    }

    // Every way back from the editor leaves the run as it is, whatever the
    // runner is doing: a workout of three sequences is handed over by the
    // editor's Start and brought to a state of the runner, then the rider
    // opens the editor from the main window's menu and goes back by one of
    // its ways: Start with nothing to hand over (the three rows deleted),
    // "Quitter/Retour", the window closed from the desktop, the hidden menu's
    // "Retour Page Principale", the first-start panel's "Voir les Paramètres
    // Sonores", or Start over a paused workout. The run goes on to its normal
    // end (its sequences, clocks, time left, countdown frame, cues and end of
    // training) exactly as it does without that detour; an idle runner,
    // ended or cancelled, stays as it was. The main window shows on return
    // what the run has: a countdown in its frame, a workout waiting for
    // "Démarrer Chrono", the clock of a ride, a window ready for a workout.
    // Start with nothing and the hidden menu leave the music playing; the
    // other ways stop it, as every command of the editor does (its prologue,
    // or the hand-off's first step): no music plays in their rows.
    void wayBackLeavesTheRun_data()
    {
        QTest::addColumn<Course>("course");
        QTest::addColumn<Retour>("retour");
        QTest::addColumn<QString>("vue"); // what the main window shows when left and on return
        const struct
        {
            Course course;
            const char *nom;
            const char *vue;
        } courses[] = {
            {Course::Repos, "idle", "frame- start- clock- picture+"},
            {Course::Confiee, "handed over", "frame+ start+ clock- picture+"},
            {Course::CompteARebours, "counting down", "frame+ start- clock+ picture-"},
            {Course::EnCourse, "riding", "frame- start- clock+ picture-"},
            {Course::EntreDeuxSequences, "between two sequences", "frame- start- clock+ picture-"},
            {Course::EnPause, "paused", "frame- start- clock+ picture-"},
            {Course::Terminee, "after the end", "frame- start- clock- picture+"},
            {Course::Annulee, "after a cancel", "frame- start- clock- picture+"},
            {Course::AnnuleeAvantDepart, "cancelled before its countdown", "frame- start- clock- picture+"},
        };
        const struct
        {
            Retour retour;
            const char *nom;
        } retours[] = {
            {Retour::DemarrerSansRien, "Start with nothing"},
            {Retour::QuitterRetour, "Quitter/Retour"},
            {Retour::FermeeParLeBureau, "closed from the desktop"},
            {Retour::MenuSortir, "Retour Page Principale"},
            {Retour::ParametresSonores, "Voir les Paramètres Sonores"},
            {Retour::DemarrerEnPause, "Start over it"},
        };
        for (const auto &c : courses)
            for (const auto &r : retours) {
                // Start with rows hands them over unless a workout is paused.
                if (r.retour == Retour::DemarrerEnPause && c.course != Course::EnPause)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c.nom), QString::fromUtf8(r.nom))))
                    << c.course << r.retour << QString::fromLatin1(c.vue);
            }
    }
    void wayBackLeavesTheRun()
    {
        QFETCH(Course, course);
        QFETCH(Retour, retour);
        QFETCH(QString, vue);
        const bool musique = retour == Retour::DemarrerSansRien || retour == Retour::MenuSortir;
        QStringList vues; // what the main window showed when left, then on return
        const auto parcours = [&](bool detour) {
            BancDeroulement banc;
            Korbal &k = banc.k;
            // The runner steps here only: each of its ticks is run by hand,
            // and the music engine's timers keep what is asked of them
            // without acting on it.
            for (QObject *f : std::initializer_list<QObject *>{&k, &form<LectMCI>(), &form<EnrUneAnnonce>()})
                for (VbTimer *t : f->findChildren<VbTimer *>())
                    t->setSuspendu(true);
            reglerAnnonces(k, true, false, banc.d);
            g().DureeChronoDepart = QStringLiteral("3");
            QStringList trace;
            const auto noter = [&] { trace << etatCourse(k); };

            auto &c = form<CreerCycle>();
            const QList<QStringList> trois{ligneEntete("Trois", "Non", "0", "00:00:09"), ligne(2, "Plat", "00:00:03"),
                                           ligne(3, "Sprint", "00:00:02"), ligne(4, "Repos", "00:00:04")};
            const auto remplir = [&c](const QList<QStringList> &lignes) {
                c.ListView1->viderLignes();
                for (const QStringList &l : lignes)
                    c.ListView1->ajouterLigne(l);
                c.LigneReference = c.ListView1->reference(c.ListView1->ligne(1));
            };
            remplir(trois);
            if (course != Course::Repos) {
                c.DemarrerSeance();
                k.Timer4_Timer();
                const int avant = course == Course::Confiee || course == Course::AnnuleeAvantDepart ? 0
                                  : course == Course::CompteARebours                                ? 2
                                  : course == Course::Terminee                                      ? 1000
                                                                                                     : 6;
                for (int i = 0; i < avant && etapeSuivante(k); ++i)
                    noter();
                if (course == Course::EnPause)
                    k.Command7_Click();
                if (course == Course::Annulee)
                    k.MyButton4_Click();
                if (course == Course::AnnuleeAvantDepart)
                    k.MyButton2_Click();
            }
            if (musique) {
                // The rider's music plays (the hand-off's request to stop
                // what the engine held was served).
                form<LectMCI>().Timer3->setEnabled(false);
                form<LectMCI>().Text1->setText(QStringLiteral("/musique/ambiance.mp3"));
            }
            noter();
            banc.d.vider();

            // The menu's "Création ou Liste de (Séances d'Entraînement)", then
            // back by the row's way; what went wrong, if anything.
            const auto detourner = [&]() -> QString {
                vues << vueCourse(k);
                k.mnCreat_Click();
                if (!c.isVisible() || k.isVisible())
                    return QStringLiteral("the editor did not open");
                MessageBoxRecorder boites;
                if (retour != Retour::ParametresSonores)
                    c.MyButton9_Click(); // the first-start panel dismissed
                switch (retour) {
                case Retour::DemarrerSansRien:
                    remplir(trois);
                    for (int i = 0; i < 3; ++i) {
                        c.ListView1->selectionnerLigne(c.ListView1->ligne(2));
                        c.SupprimerLigne();
                    }
                    if (c.ListView1->nombreLignes() != 1)
                        return QStringLiteral("the rows were not deleted");
                    c.DemarrerSeance();
                    break;
                case Retour::QuitterRetour:
                    QTest::mouseClick(c.MyButton6, Qt::LeftButton);
                    break;
                case Retour::FermeeParLeBureau:
                    c.windowHandle()->close();
                    break;
                case Retour::MenuSortir:
                    c.mnSortir->trigger();
                    break;
                case Retour::ParametresSonores:
                    if (!c.MyButton24->isVisible())
                        return QStringLiteral("no first-start panel");
                    QTest::mouseClick(c.MyButton24, Qt::LeftButton);
                    break;
                case Retour::DemarrerEnPause:
                    remplir(trois);
                    c.DemarrerSeance();
                    break;
                }
                if (!boites.shown.isEmpty())
                    return QStringLiteral("a message box: ") + boites.shown[0].text;
                if (c.isVisible() || !k.isVisible())
                    return QStringLiteral("the main window did not come back");
                vues << vueCourse(k);
                return {};
            };

            // Between two sequences, the rider comes back while the engine
            // loads the second one: the clock stops at the end of the first,
            // and the engine's first wait is the next turn of the event loop.
            std::optional<QString> entreDeux;
            QMetaObject::Connection arret;
            if (detour && course == Course::EntreDeuxSequences)
                arret = QObject::connect(k.Timer1, &VbTimer::EnabledChanged, &k, [&](bool on) {
                    if (on)
                        return;
                    QObject::disconnect(arret);
                    QTimer::singleShot(0, &k, [&] {
                        entreDeux = g().NumSequence == 2 && !k.Timer1->Enabled() && !k.Timer2->Enabled()
                                      ? detourner()
                                      : QStringLiteral("the detour did not come between two sequences");
                    });
                });
            else if (detour) {
                const QString ennui = detourner();
                if (!ennui.isEmpty())
                    return QStringList{ennui};
            }
            noter();
            int etapes = 0;
            while (etapeSuivante(k)) {
                noter();
                if (++etapes > 200)
                    return trace << QStringLiteral("no end");
            }
            if (detour && course == Course::EntreDeuxSequences && entreDeux.value_or(QStringLiteral("no detour")) != QString())
                return QStringList{entreDeux.value_or(QStringLiteral("no detour"))};
            trace << banc.d.journal.join(QLatin1Char(' '));
            return trace;
        };
        const QStringList sans = parcours(false);
        const QStringList avec = parcours(true);
        // The run did what it had to: it ended, or it stayed as it was.
        QVERIFY2(sans.size() > 2, qPrintable(sans.join('\n')));
        if (course != Course::Repos && course != Course::Terminee && course != Course::Annulee
            && course != Course::AnnuleeAvantDepart) {
            QVERIFY(sans.at(sans.size() - 2).startsWith(QStringLiteral("sequence 0/3")));
            int fin = 0;
            for (const EntreeSon &e : TableSons())
                if (e.nom == QStringLiteral("finentrainement.wav"))
                    fin = e.numero;
            QVERIFY2(sans.last().split(QLatin1Char(' ')).contains(QString::number(fin)), qPrintable(sans.last()));
        }
        QVERIFY2(avec.size() > 1, qPrintable(avec.join('\n')));
        // The main window showed the state, and shows it again on return.
        QCOMPARE(vues, (QStringList{vue, vue}));
        for (int i = 0; i < std::max(sans.size(), avec.size()); ++i)
            QVERIFY2(sans.value(i) == avec.value(i),
                     qPrintable(QStringLiteral("step %1:\n  without the detour through the editor: %2\n  with it:                               %3")
                                    .arg(i)
                                    .arg(sans.value(i), avec.value(i))));
    }

    void unnamedWorkout()
    {
        auto &c = editeur({ligneEntete("T", "Non", "0", "00:10:00"), ligne(2, "Plat", "00:10:00")});
        g().NomSeanceCourante.clear();
        c.DemarrerSeance();
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Nouvelle Séance d'Essais"));
        QCOMPARE(form<Korbal>().Label19->text(), QStringLiteral("(Nouvelle Séance d'Essais)\r\n(Durée = 00:10:00)"));
        QCOMPARE(c.Label8->text(), QStringLiteral("(Nouvelle Séance d'Essais)  =>  (Durée : 00:10:00)"));
    }

    // A paused runner keeps its workout: Start only goes back to it; the
    // countdown length, the music button and the volume window are seen to
    // all the same.
    void pausedRunner()
    {
        auto &c = editeur({ligneEntete(), ligne(2, "Plat", "00:10:00")});
        auto &k = form<Korbal>();
        k.Command7->setCaption(QStringLiteral("REPRENDRE"));
        k.MyFrame2->show();
        k.MyButton3->setEnabled(false);
        auto &S = g().SequencesSeance;
        S.dimensionner(2);
        S.TypeSeq[1] = QStringLiteral("Sprint");
        g().NbSequences = 2;
        g().DureeChronoDepart.clear();
        form<EnrUneAnnonce>().File1->addItem(QStringLiteral("ambiance.mp3"));
        form<VolumeGeneral>().show();
        c.DemarrerSeance();
        QCOMPARE(g().NbSequences, 2);
        QCOMPARE(S.TypeSeq[1], QStringLiteral("Sprint"));
        QVERIFY(!k.Timer4->Enabled());
        QVERIFY(k.MyFrame2->isHidden());
        QVERIFY(k.MyButton3->isEnabled());
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("16"));
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("16"));
        QVERIFY(!k.MyButton19->isHidden());
        QVERIFY(!formLoaded<VolumeGeneral>() || !form<VolumeGeneral>().isVisible());
        QVERIFY(c.isHidden());
    }

    void musicButtonFollowsTheLibrary()
    {
        auto &c = editeur({ligneEntete(), ligne(2, "Plat", "00:10:00")});
        auto &k = form<Korbal>();
        c.DemarrerSeance();
        QVERIFY(k.MyButton19->isHidden());
        form<EnrUneAnnonce>().File1->addItem(QStringLiteral("ambiance.mp3"));
        c.show();
        c.DemarrerSeance();
        QVERIFY(!k.MyButton19->isHidden());
    }

    // ---- Cycle mode ---------------------------------------------------------------

    void cycleModeInAndOut()
    {
        auto &c = editeur({ligneEntete(), ligne(2, "Plat", "00:10:00")});
        c.MyButton3_Click();
        QCOMPARE(c.MyButton3->Caption(), QStringLiteral("Annuler ce Cycle"));
        QCOMPARE(c.MyButton4->Caption(), QStringLiteral("Ajouter une Séance"));
        QCOMPARE(c.Label9->text(), QStringLiteral("Création d'un Cycle d'Entraînement"));
        QCOMPARE(c.ListView1->nombreLignes(), 2); // rows untouched
        QVERIFY(c.ListView1->largeurColonne(CreerCycle::ColCycle) > 0);

        MessageBoxRecorder boites;
        c.MyButton3_Click();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(c.MyButton3->Caption(), QStringLiteral("Créer un Cycle"));
        QCOMPARE(c.MyButton4->Caption(), QStringLiteral("Ajouter une Séquence"));
        QCOMPARE(c.Label9->text(), QStringLiteral("Création d'une Séance d'Entraînement"));
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QCOMPARE(cellules(c, 1), ligneEntete());
        QCOMPARE(c.ListView1->largeurColonne(CreerCycle::ColCycle), 0.f);

        // "Ajouter une Séquence" now adds a row instead of loading a file:
        // refused while the last row is unfinished, then done.
        DialogueFichierRecorder dialogue;
        c.MyButton4_Click();
        QVERIFY(dialogue.demandes.isEmpty());
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Données Manquantes..."));
        QCOMPARE(boites.shown[0].style, 4144);
        QCOMPARE(c.Label23->text(), QStringLiteral("Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez "
                                                   "d'abord finir celle en cours."));
        QCOMPARE(c.ListView1->nombreLignes(), 2);

        CreerCycle::setCellule(c.ListView1->ligne(2), CreerCycle::ColSequence, QStringLiteral("Plat"));
        CreerCycle::setCellule(c.ListView1->ligne(2), CreerCycle::ColDuree, QStringLiteral("00:01:00"));
        g().CompteurEditeur = 1;
        c.MyButton4_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(c.ListView1->nombreLignes(), 3);
        QCOMPARE(cellules(c, 3), (QStringList{"3", "----------------", "Ajouter Séquence =>", " ", " ", " ", " ",
                                              "-----", "-----", "00:00:00", "", "", ""}));
        QCOMPARE(g().CompteurEditeur, 2);
        QCOMPARE(c.Label9->text(), QStringLiteral("Ajouter une Séquence d'Entraînement"));
    }

    void cycleModeMaximised()
    {
        auto &c = editeur({ligneEntete(), ligne(2, "Plat", "00:10:00")});
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        QVERIFY(c.EcartLargeurEcran > 0);
        c.MyButton3_Click();
        QCOMPARE(c.ListView1->largeurColonne(CreerCycle::ColSeance), 2400 + c.EcartLargeurEcran);
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestDemarrer)
#include "test_demarrer.moc"
