// Timers, message boxes, the single-instance window registry and the end of
// the application.
#include "common/finapplication.h"
#include "common/forms.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "common/vbtimer.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <cstdio>

using namespace korbalin;

namespace {
int gCrees = 0;
struct FenetreA : Form { FenetreA() { ++gCrees; } };
struct FenetreB : Form {};
// Says, as it goes, whether the application object is still there.
struct FenetreFin : Form
{
    ~FenetreFin() override
    {
        std::printf("FENETRE application %s\n", QApplication::instance() ? "oui" : "non");
        std::fflush(stdout);
    }
};
} // namespace

class TestFenetres : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timerFollowsEnabledAndInterval()
    {
        VbTimer t(nullptr, 20);
        QSignalSpy spy(&t, &VbTimer::Timer);
        QVERIFY(!t.isRunning());
        t.setEnabled(true);
        QVERIFY(t.isRunning());
        QVERIFY(spy.wait(5000));
        t.setEnabled(false);
        QVERIFY(!t.isRunning());
        const int n = spy.count();
        QTest::qWait(60);
        QCOMPARE(spy.count(), n);
        // An interval of 0 never ticks, even when enabled.
        t.setInterval(0);
        t.setEnabled(true);
        QVERIFY(!t.isRunning());
        t.setInterval(15);
        QVERIFY(t.isRunning());
    }

    // Told by the order of the ticks against a reference timer (timers fall
    // due in the order of their deadlines), so that a busy machine holding
    // the test back between two lines changes nothing.
    void changingIntervalRestarts()
    {
        VbTimer t(nullptr, 200, true);
        QSignalSpy spy(&t, &VbTimer::Timer);
        QTimer reference; // due just after t's first tick
        reference.setTimerType(Qt::PreciseTimer);
        reference.setSingleShot(true);
        QList<int> vus; // t's ticks when the reference ticks
        connect(&reference, &QTimer::timeout, [&] { vus << int(spy.count()); });
        reference.start(200);
        QTest::qWait(150);
        t.setInterval(200); // same interval: no restart, t stays due first
        QTRY_COMPARE_WITH_TIMEOUT(vus.size(), 1, 10000);
        QVERIFY2(vus[0] >= 1, "the same interval restarted the timer");

        // Another interval restarts it: the next tick comes a full interval
        // after the change, after a reference started before it and due
        // sooner than that, and later than t's next tick would have been.
        QVERIFY(spy.wait(10000));
        const int avant = int(spy.count());
        reference.start(300);
        t.setInterval(400);
        QTRY_COMPARE_WITH_TIMEOUT(vus.size(), 2, 10000);
        QCOMPARE(vus[1], avant);
        QVERIFY(spy.wait(10000));
    }

    // A clock on a grid (100 ms here). Held by a handler that waits 250 ms
    // (events dispatched) and then holds the thread a while, it runs no tick
    // inside the handler, owes one, runs it once after the handler has
    // returned (no burst of the three that fell), and keeps the grid: no
    // tick ever comes before its point, and no point has two ticks. The
    // thread is held 30 ms (freed before the next point), or 130 ms (freed
    // past it: the tick owed and that point's own wake-up are both waiting
    // then, and find the same point: it runs once). Set again, it owes
    // nothing and its next tick is a whole interval away.
    // Times are read on the timer's own grid clock: the moment each tick was
    // found due and the handler's return. A clock of the test's own starts
    // at another moment and reads later than the timer, and a loaded machine
    // widens both gaps.
    void grilleEtTicDu_data()
    {
        QTest::addColumn<int>("tenuMs"); // the thread held after the hold ends
        QTest::newRow("thread freed before the next point") << 30;
        QTest::newRow("thread freed past the next point") << 130;
    }
    void grilleEtTicDu()
    {
        QFETCH(int, tenuMs);
        constexpr qint64 ms = 1000000;
        constexpr qint64 periode = 100 * ms;
        // A tick may be found due up to a millisecond before its point.
        constexpr qint64 avance = 1 * ms;
        VbTimer t(nullptr, 100);
        t.setGrille(true);
        QList<qint64> tics;
        bool dedans = false;
        bool reentre = false;
        bool tenir = true;
        qint64 retour = -1;
        connect(&t, &VbTimer::Timer, &t, [&] {
            reentre = reentre || dedans;
            tics << t.nsDuTic();
            if (!std::exchange(tenir, false))
                return;
            dedans = true;
            t.retenir();
            QEventLoop boucle;
            QTimer::singleShot(250, Qt::PreciseTimer, &boucle, &QEventLoop::quit);
            boucle.exec();
            t.relacher();
            QThread::msleep(tenuMs);
            dedans = false;
            retour = t.nsSurGrille();
        });
        t.setEnabled(true);
        QVERIFY(t.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(tics.size() >= 4, 5000);
        t.setEnabled(false);
        QVERIFY(!reentre);
        QVERIFY(tics[0] + avance >= periode);
        // The handler held the clock over two points at least.
        QVERIFY(retour >= tics[0] + (250 + tenuMs) * ms);
        // The owed tick runs once, right after the handler; each tick after
        // it keeps the grid: a grid point lies between any two ticks.
        QVERIFY2(tics[1] >= retour, qPrintable(QStringLiteral("%1 before %2").arg(tics[1]).arg(retour)));
        for (int i = 1; i < tics.size(); ++i)
            QVERIFY2((tics[i] + avance) / periode > (tics[i - 1] + avance) / periode,
                     qPrintable(QStringLiteral("tick %1 at %2 ns then %3 ns").arg(i).arg(tics[i - 1]).arg(tics[i])));

        // Set again while a tick is owed: the tick is dropped, the next one
        // is a whole interval after the new start (read on a clock started
        // before it, which can only read more).
        QElapsedTimer depuisRecaler;
        QList<qint64> apres;
        connect(&t, &VbTimer::Timer, &t, [&] { apres << depuisRecaler.nsecsElapsed(); });
        tics.clear();
        t.setEnabled(true);
        t.retenir();
        QThread::msleep(250);
        depuisRecaler.start();
        t.recaler();
        t.relacher();
        QTRY_VERIFY_WITH_TIMEOUT(!apres.isEmpty(), 5000);
        t.setEnabled(false);
        QVERIFY2(apres[0] + avance >= periode, qPrintable(QString::number(apres[0])));
    }

    void timeScaleShortensIntervals()
    {
        const double old = echelleTemps();
        definirEchelleTemps(0.01);
        QCOMPARE(msEchelle(1000), 10);
        QCOMPARE(msEchelle(10), 1); // never 0 for a running timer
        QCOMPARE(msEchelle(0), 0);
        definirEchelleTemps(old);
    }

    void messageBoxesGoThroughTheHandler()
    {
        test::MessageBoxRecorder rec(vbNo);
        const int r = MsgBox("Ligne 1\r\nLigne 2", vbYesNo + vbQuestion + vbSystemModal, "Titre...");
        QCOMPARE(r, int(vbNo));
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].title, QStringLiteral("Titre..."));
        QCOMPARE(rec.shown[0].text, QStringLiteral("Ligne 1\r\nLigne 2"));
        QCOMPARE(rec.shown[0].buttons(), int(vbYesNo));
        QCOMPARE(rec.shown[0].icon(), int(vbQuestion));
        QVERIFY(rec.shown[0].systemModal());
    }

    // The real box shows its text as typed: the texts carry file and
    // workout names, and a name holding markup is not read as markup (a tag
    // would make the box take the whole text for rich text, draw "<b>" as
    // bold and fetch an image for "<img>").
    void boiteEnTexteSimple_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::newRow("bold") << QStringLiteral("La Séance (<b>Col</b> du Galibier) est Incomplète...!");
        QTest::newRow("image") << QStringLiteral("Cette Musique (<img src=\"/tmp/x.png\" width=\"400\">.mp3) "
                                                 "n'a pas pu être Copiée...");
        QTest::newRow("two lines, a link")
            << QStringLiteral("L'Annonce (<a href=\"https://example.org\">Sprint</a>)\r\nexiste déjà.");
    }
    void boiteEnTexteSimple()
    {
        QFETCH(QString, texte);
        int format = -1;
        QString montre;
        bool vue = false;
        // Answered by the first event after the box is shown, as a rider's
        // click would.
        QTimer regard;
        regard.setInterval(10);
        connect(&regard, &QTimer::timeout, this, [&] {
            auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!boite)
                return;
            vue = true;
            format = int(boite->textFormat());
            if (auto *l = boite->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                montre = l->text();
            boite->buttons().constFirst()->click();
        });
        regard.start();
        MsgBox(texte, vbOKOnly | vbExclamation, QStringLiteral("Essai..."));
        regard.stop();
        QVERIFY(vue);
        QCOMPARE(format, int(Qt::PlainText));
        QString attendu = texte;
        attendu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(montre, attendu);
    }

    void singleInstances()
    {
        gCrees = 0;
        QVERIFY(!formLoaded<FenetreA>());
        FenetreA &a = form<FenetreA>();
        QVERIFY(!a.isVisible()); // created hidden
        QCOMPARE(&form<FenetreA>(), &a);
        QCOMPARE(gCrees, 1);
        QVERIFY(static_cast<Form *>(&form<FenetreB>()) != static_cast<Form *>(&a));
        a.drag.DeplacementEnCours = true;
        a.Unload();
        QVERIFY(!formLoaded<FenetreA>());
        FenetreA &b = form<FenetreA>(); // loaded anew, fresh state
        QCOMPARE(gCrees, 2);
        QVERIFY(!b.drag.DeplacementEnCours);
        QTest::qWait(1); // the unloaded window goes once control returns
        FormRegistry::instance().unloadAll();
        QVERIFY(!formLoaded<FenetreB>());
    }

    // The end of the application: the windows first (those unloaded whose
    // deletion still waits too), then the steps, the last added first, each
    // once; a step added by a step runs in the same end.
    void finDeLApplication()
    {
        QPointer<FenetreA> restee = &form<FenetreA>();
        QPointer<FenetreB> dechargee = &form<FenetreB>();
        dechargee->Unload();
        QVERIFY(dechargee); // its deletion waits for the event loop
        QStringList vu;
        const auto etat = [&](const char *nom) {
            vu << QString::fromLatin1(nom) + (restee || dechargee ? QStringLiteral(" fenetres") : QString());
        };
        avantFinApplication([&] { etat("premiere"); });
        avantFinApplication([&] {
            etat("seconde");
            avantFinApplication([&] { etat("ajoutee"); });
        });
        finirApplication();
        QCOMPARE(vu, (QStringList{"seconde", "ajoutee", "premiere"}));
        QVERIFY(!restee && !dechargee);
        finirApplication();
        QCOMPARE(vu.size(), 3);
    }

    // It runs by itself as the application object starts going, before
    // anything of it has gone, once a window has been made: a child of this
    // test makes one, which says, as it goes after its test is over, whether
    // the application object is still there.
    void finAvantLObjetApplication()
    {
        if (!test::enfantEssai().isEmpty()) {
            form<FenetreFin>();
            return;
        }
        QByteArray sortie;
        QVERIFY2(test::relancerDansEnfant(QStringLiteral("fin"), &sortie), sortie.constData());
        const qsizetype fin = sortie.indexOf("Finished testing");
        QVERIFY2(fin >= 0 && sortie.indexOf("FENETRE application oui\n", fin) > fin, sortie.constData());
    }

    void twips()
    {
        QCOMPARE(twipsVersPixels(11685), 779);
        QCOMPARE(twipsVersPixels(7), 0);
        QCOMPARE(twipsVersPixels(8), 1);
        QCOMPARE(pixelsVersTwips(3), 45.0f);
        QCOMPARE(rectTwips(3480, 3000, 150, 300), QRect(232, 200, 10, 20));
        Form f;
        f.Move(1500, 3000);
        QCOMPARE(f.Left(), 1500.0f);
        QCOMPARE(f.Top(), 3000.0f);
    }
};

QTEST_MAIN(TestFenetres)
#include "test_fenetres.moc"
