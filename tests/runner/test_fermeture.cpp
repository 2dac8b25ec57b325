// Closing a window from the desktop (its close button, Alt+F4, the session's
// end): the close comes through the window system, as the window manager
// sends it. The main window runs the program's Quit, which stops a run at
// once; the editor goes back to the main window as its own
// "Quitter/Retour" does.
#include "deroulementessai.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/attente.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "platform/ecranveille.h"
#include "runner/finprogramme.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace korbalin;

namespace {

// Closes `w`'s window as the window system does: the platform's close,
// delivered as a spontaneous close event.
void fermerParLeBureau(QWidget &w)
{
    QVERIFY(w.windowHandle());
    w.windowHandle()->close();
}

class EcranVeilleCompte : public EcranVeille
{
public:
    EcranVeilleCompte() : m_avant(definirEcranVeille(this)) {}
    ~EcranVeilleCompte() override { definirEcranVeille(m_avant); }
    bool estActif() override { return false; }
    void couper() override {}
    void retablir() override { ++retablissements; }
    int retablissements = 0;

private:
    EcranVeille *m_avant;
};

} // namespace

class TestFermeture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        signalerFermeture(false);
    }

    void principaleFermeeParLeBureau()
    {
        test::SonsEnregistres sons;
        EcranVeilleCompte ecran;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        g().EcranVeilleCoupe = QStringLiteral("oui");
        bool musiqueArretee = false;
        connect(form<LectMCI>().Timer3, &VbTimer::Timer, &k, [&] { musiqueArretee = true; });
        QList<int> fins;
        const FinProgramme avant = definirFinProgramme([&](int code) { fins << code; });
        auto remettre = qScopeGuard([&] { definirFinProgramme(avant); });

        fermerParLeBureau(k);

        // Quit ran: the music stopped during its wait, the screen saver is
        // back, the program ends with 0.
        QCOMPARE(fins, QList<int>({0}));
        QVERIFY(musiqueArretee);
        QCOMPARE(ecran.retablissements, 1);
        QVERIFY(fermetureSignalee());
    }

    // Closed from the desktop in the middle of a run, the music interrupted
    // by the cues: during the countdown, inside a wait of the engine, inside
    // the clock's wait at 00:00:00. From the close on no cue is heard, no
    // tick, countdown step or engine step runs (none inside Quit's own
    // wait), and the program ends, its screen saver let go.
    void fermeeEnPleineSeance_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("countdown") << "countdown";
        QTest::newRow("engine's wait") << "engine";
        QTest::newRow("clock's wait at 00:00:00") << "clock";
    }
    void fermeeEnPleineSeance()
    {
        QFETCH(QString, moment);
        test::DeroulementEnregistre sons;
        test::EcranVeilleFactice ecran;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        test::reglerAnnonces(k, true, true, sons);
        test::confierSeance(k, {test::sequence("00:00:03"), test::sequence("00:00:03")});
        k.choisirCombo5(QStringLiteral("3"));
        g().EcranVeilleCoupe = QStringLiteral("oui");
        QList<int> fins;
        const FinProgramme avant = definirFinProgramme([&](int code) { fins << code; });
        auto remettre = qScopeGuard([&] {
            definirFinProgramme(avant);
            definirEchelleTemps(0.001);
        });

        // What the run did from the close on.
        bool fermee = false;
        qsizetype sonsALaFermeture = -1;
        int sequenceALaFermeture = -1;
        int pasApres = 0;
        int retablissements = -1;
        const auto fermer = [&] {
            QTimer::singleShot(0, &k, [&] {
                fermee = true;
                retablissements = ecran.retablissements;
                sonsALaFermeture = sons.joues.size();
                sequenceALaFermeture = g().NumSequence;
                fermerParLeBureau(k);
            });
        };
        // Each tick of the countdown and of the clock, counted when it starts
        // after the close.
        disconnect(k.Timer2, &VbTimer::Timer, &k, &Korbal::Timer2_Timer);
        connect(k.Timer2, &VbTimer::Timer, &k, [&] {
            pasApres += fermee;
            k.Timer2_Timer();
        });
        disconnect(k.Timer1, &VbTimer::Timer, &k, &Korbal::Timer1_Timer);
        connect(k.Timer1, &VbTimer::Timer, &k, [&] {
            pasApres += fermee;
            // This tick shows 00:00:00 and waits.
            if (moment == QLatin1String("clock") && !fermee && g().NumSequence == 1 &&
                k.Label6->text() == QLatin1String("01"))
                fermer();
            k.Timer1_Timer();
        });
        if (moment == QLatin1String("countdown")) {
            sons.pendantSon = [&](int n) {
                if (n == numeroDuSon(QStringLiteral("topdepartentrainement.wav")))
                    fermer();
            };
        } else if (moment == QLatin1String("engine")) {
            // The sequence-number cue; the kind cue's pause of the music
            // follows.
            sons.pendantSon = [&](int n) {
                if (n == numeroDuSon(QStringLiteral("seq1.wav")))
                    fermer();
            };
        }

        definirEchelleTemps(0.01); // one second of the clock: 10 ms
        k.Timer4_Timer();
        k.MyButton3_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!fins.isEmpty(), 30000);
        // Many seconds of the clock more.
        QTest::qWait(150);

        QVERIFY(fermee);
        QCOMPARE(fins, QList<int>({0}));
        QCOMPARE(sons.joues.size(), sonsALaFermeture);
        QCOMPARE(pasApres, 0);
        QCOMPARE(g().NumSequence, sequenceALaFermeture);
        QVERIFY(!k.Timer1->isRunning());
        QVERIFY(!k.Timer2->isRunning());
        QCOMPARE(ecran.retablissements, retablissements + 1);
    }

    void editeurFermeParLeBureau_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::newRow("idle") << "Pause";
        QTest::newRow("paused") << "REPRENDRE";
    }

    void editeurFermeParLeBureau()
    {
        QFETCH(QString, commande);
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.show();
        k.Command7->setCaption(commande);
        k.MyButton3->setEnabled(false);
        k.mnCreat_Click();
        CreerCycle &editeur = form<CreerCycle>();
        QVERIFY(QTest::qWaitForWindowExposed(&editeur));
        QVERIFY(!k.isVisible());
        QList<int> fins;
        const FinProgramme avant = definirFinProgramme([&](int code) { fins << code; });
        auto remettre = qScopeGuard([&] { definirFinProgramme(avant); });

        fermerParLeBureau(editeur);

        // Back to the main window, as the editor's own return does; the
        // editor stays loaded (the same one comes back) and nothing ended.
        QVERIFY(!editeur.isVisible());
        QVERIFY(k.isVisible());
        QVERIFY(k.MyFrame2->isHidden());
        QVERIFY(k.MyButton3->isEnabled());
        const bool enPause = commande == QLatin1String("REPRENDRE");
        QCOMPARE(k.Label6->isVisibleTo(&k), enPause);
        QCOMPARE(k.Image7->isVisibleTo(&k), !enPause);
        QCoreApplication::processEvents();
        QVERIFY(formLoaded<CreerCycle>());
        QCOMPARE(&form<CreerCycle>(), &editeur);
        QVERIFY(fins.isEmpty());

        // Opened again and closed again the same way.
        k.mnCreat_Click();
        QVERIFY(QTest::qWaitForWindowExposed(&editeur));
        fermerParLeBureau(editeur);
        QVERIFY(!editeur.isVisible());
        QVERIFY(k.isVisible());
    }

    // Quit while music is being imported into the library: the copy is
    // abandoned and, by the time the program ends, nothing of it is left in
    // the library folder, neither the partial copy under its hidden name
    // nor the piece under its own. The copying thread removes its partial
    // copy itself when it goes on; when its source holds it (a slow disk, a
    // network folder), Quit removes it.
    void quitterPendantUneImportation_data()
    {
        QTest::addColumn<bool>("retenue");
        QTest::newRow("the copy goes on") << false;
        QTest::newRow("the copy is held by its source") << true;
    }
    void quitterPendantUneImportation()
    {
        QFETCH(bool, retenue);
        test::SonsEnregistres sons;
        EcranVeilleCompte ecran;
        const QString dossier = test::dossierTemporaire();
        Korbal &k = test::demarrerKorbal(dossier);
        const QString ambiances = dossier + QStringLiteral("/ambiances");
        const auto contenu = [&] {
            return QDir(ambiances).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs
                                             | QDir::NoDotAndDotDot);
        };
        QTemporaryDir source;
        const QString chemin = source.filePath(QStringLiteral("Col du Galibier.mp3"));
        {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(8 * 65536, 'x')) == 8 * 65536);
        }
        // Each block waits for the test's leave; the first one tells that
        // the copy has begun. The thread may outlive the test: it shares
        // what it waits on.
        const auto commencee = std::make_shared<QSemaphore>();
        const auto blocs = std::make_shared<QSemaphore>();
        EnrUneAnnonce::attenteCopieEssais = [commencee, blocs] {
            commencee->release();
            blocs->tryAcquire(1, 60000);
        };
        auto remettreAttente = qScopeGuard([blocs] {
            blocs->release(1000);
            EnrUneAnnonce::attenteCopieEssais = nullptr;
        });
        test::DialogueFichierRecorder dialogue({chemin});
        form<EnrUneAnnonce>().MyButton4->click();
        QVERIFY(commencee->tryAcquire(1, 30000));
        QCOMPARE(contenu().size(), 1); // the partial copy, under its hidden name
        QVERIFY(contenu().constFirst().startsWith(QStringLiteral(".korbalin-copie-")));

        // Unless held, the copy goes on once Quit has begun (during its
        // wait, as the music is stopped).
        if (!retenue)
            connect(form<LectMCI>().Timer3, &VbTimer::Timer, &k, [blocs] { blocs->release(1000); });
        QList<QStringList> aLaFin;
        const FinProgramme avant = definirFinProgramme([&](int) { aLaFin << contenu(); });
        auto remettre = qScopeGuard([&] {
            definirFinProgramme(avant);
            definirEchelleTemps(0.001);
        });
        // Quit's wait as long as the rider's: the time a copy that goes on
        // has to see that it is abandoned.
        definirEchelleTemps(1);
        k.Command4_Click();
        QCOMPARE(aLaFin, QList<QStringList>{QStringList{}});
    }
};

QTEST_MAIN(TestFermeture)
#include "test_fermeture.moc"
