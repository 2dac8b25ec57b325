// The sequence clock: the time left in the sequence and in the workout, the
// half-way cue, the end of a sequence, the heart-rate line, and real time:
// late ticks that catch up, ticks held back while a tick or the engine runs,
// paused time left out.
#include "deroulementessai.h"

#include "runner/horloge.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace korbalin;

namespace {

const QString kNonDefinie = QStringLiteral("\r\nFréquence de Travail NON Définie");

QString chiffres(const Korbal &k)
{
    return k.Label4->text() + ':' + k.Label5->text() + ':' + k.Label6->text();
}

} // namespace

class TestHorloge : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DeroulementEnregistre> d;
    Korbal *k = nullptr;

    // Sequence 1 loaded and its clock switched on, as the engine leaves it,
    // in a workout with `restant` left; a long second sequence follows, which
    // the engine loads when the clock ends the first.
    void lancer(const test::LigneSeance &ligne, const QString &restant = QStringLiteral("01:00:00"),
                int alternance = 0, bool seule = false)
    {
        QList<test::LigneSeance> lignes{ligne};
        if (!seule)
            lignes << test::sequence(QStringLiteral("00:10:00"));
        test::confierSeance(*k, lignes);
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);
        auto &G = g();
        G.DureeRestanteSeance = Duree::fromText(restant);
        k->Label40->setText(restant);
        k->Label44->setText(kNonDefinie);
        G.AlternanceFC = alternance;
        G.NumSequence = 1;
        G.TempsEcoule = Duree();
        k->horloge().remettreAZero();
        G.DureeSequence = Duree::fromText(ligne.duree);
        k->Timer1->setEnabled(true);
    }

private Q_SLOTS:
    void init()
    {
        d = std::make_unique<test::DeroulementEnregistre>();
        k = &test::demarrerKorbal(test::dossierTemporaire());
        // The half-way warning only: the engine that loads the next sequence
        // speaks nothing.
        test::reglerAnnonces(*k, true, false, *d);
        for (QCheckBox *c : k->casesOptions())
            c->setChecked(c == k->Check8);
    }

    // Whether the engine has loaded the second sequence.
    static bool suivanteChargee() { return g().NumSequence == 2; }

    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        k = nullptr;
        d.reset();
    }

    void moitieDeSequence_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("avertir");
        QTest::addColumn<int>("ticMoitie"); // the tick that speaks the cue, 0: none
        QTest::newRow("60 s") << "00:01:00" << true << 30;
        QTest::newRow("5 s") << "00:00:05" << true << 2;
        QTest::newRow("1 s") << "00:00:01" << true << 0;
        QTest::newRow("60 s, no warning") << "00:01:00" << false << 0;
    }
    void moitieDeSequence()
    {
        QFETCH(QString, duree);
        QFETCH(bool, avertir);
        QFETCH(int, ticMoitie);
        test::TempsFactice temps;
        // The main switch is not what the half-way cue looks at.
        for (QCheckBox *c : {k->Check2, k->Check8}) {
            const QSignalBlocker bloque(c);
            c->setChecked(c == k->Check8 && avertir);
        }
        lancer(test::sequence(duree));
        d->vider();
        const int n = Duree::fromText(duree).seconds();

        for (int t = 1; t <= n; ++t) {
            temps.avancer(1);
            k->Timer1_Timer();
            const QString reste = Duree(n - t).text();
            QCOMPARE(chiffres(*k), reste);
            if (t < n)
                QCOMPARE(k->Label16->text(), QStringLiteral("1/2"));
            QCOMPARE(k->Label40->text(), Duree(3600 - t).text());
            QCOMPARE(d->journal, t >= ticMoitie && ticMoitie > 0 ? QStringList({"190"}) : QStringList());
            if (t == ticMoitie)
                QCOMPARE(g().MoitieSequence, reste);
            QCOMPARE(suivanteChargee(), t == n);
        }
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - n));
        QCOMPARE(g().DureeSequence, Duree::hms(0, 10, 0));
        QVERIFY(k->Timer1->Enabled());
    }

    // With the music interrupted by the cues, the half-way cue pauses it and
    // resumes it.
    void moitieAvecMusique()
    {
        test::TempsFactice temps;
        test::reglerAnnonces(*k, true, true, *d);
        lancer(test::sequence("00:00:04"));
        for (int t = 1; t <= 2; ++t) {
            temps.avancer(1);
            k->Timer1_Timer();
        }
        QCOMPARE(d->journal, QStringList({"non", "190", "oui"}));
        QCOMPARE(g().CommandeLectureMusique, QStringLiteral("oui"));
    }

    // A tick three seconds late runs three seconds' steps: the half-way cue of
    // the second it passed over is spoken, once.
    void ticEnRetard()
    {
        test::TempsFactice temps;
        lancer(test::sequence("00:00:06"));
        temps.avancer(1);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:05"));
        QVERIFY(d->journal.isEmpty());

        temps.avancer(3.4);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:02"));
        QCOMPARE(d->journal, QStringList({"190"}));
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 4));
        QCOMPARE(g().TempsEcoule, Duree(4));
        // A tick in the same second counts nothing twice.
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:02"));
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 4));

        temps.avancer(1.6);
        k->Timer1_Timer();
        QVERIFY(suivanteChargee());
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 6));
        QCOMPARE(d->journal, QStringList({"190"}));
    }

    // A tick that comes while a tick waits (the half-way cue's pause of the
    // music) does nothing; the waiting tick counts the second it brought.
    void ticPendantUnTic()
    {
        test::TempsFactice temps;
        test::reglerAnnonces(*k, true, true, *d);
        lancer(test::sequence("00:00:04"));
        temps.avancer(1);
        k->Timer1_Timer();
        QString vuDedans;
        QTimer::singleShot(0, k, [&] {
            temps.avancer(1);
            k->Timer1_Timer();
            vuDedans = chiffres(*k);
        });
        temps.avancer(1);
        k->Timer1_Timer();
        QCOMPARE(vuDedans, QStringLiteral("00:00:02"));
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:01"));
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 3));
        QCOMPARE(d->journal, QStringList({"non", "190", "oui"}));
        QCOMPARE(g().NumSequence, 1);
    }

    // A tick that comes while the engine runs (here in its wait after the
    // clock's start) does nothing; the next one counts what passed.
    void ticPendantLeMoteur()
    {
        test::TempsFactice temps;
        test::confierSeance(*k, {test::sequence("00:00:02"), test::sequence("00:00:05")});
        QString vuDedans;
        bool premier = true;
        connect(k->Timer1, &VbTimer::EnabledChanged, k, [&](bool on) {
            if (!on || !premier)
                return;
            premier = false;
            QTimer::singleShot(0, k, [&] {
                temps.avancer(2);
                k->Label4->setText("--");
                k->Timer1_Timer();
                vuDedans = chiffres(*k);
            });
        });
        k->choisirCombo5(QStringLiteral("1"));
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
        QCOMPARE(g().NumSequence, 1);
        QCOMPARE(vuDedans, QStringLiteral("--:00:00"));
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:00"));
        QVERIFY(suivanteChargee());
        temps.avancer(1);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:04"));
    }

    // The remaining times never go below 00:00:00.
    void restesJamaisNegatifs()
    {
        test::TempsFactice temps;
        lancer(test::sequence("00:00:05"), QStringLiteral("00:00:02"));
        temps.avancer(5);
        k->Timer1_Timer();
        QCOMPARE(k->Label40->text(), QStringLiteral("00:00:00"));
        QCOMPARE(g().DureeRestanteSeance, Duree());
        QCOMPARE(g().TempsRestant, 0);
        QVERIFY(suivanteChargee());
    }

    // Paused time does not count; what had run before the pause does.
    void pauseExclue()
    {
        test::TempsFactice temps;
        k->Check2->setChecked(false);
        lancer(test::sequence("00:00:10"));
        temps.avancer(2.5);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:08"));
        k->Command7_Click();
        temps.avancer(100);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:08"));
        k->Command7_Click();
        temps.avancer(0.5);
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:07"));
    }

    // An announcement row has no time to count: its first tick ends it at
    // once and leaves the workout's time as it is.
    void ligneAnnonce()
    {
        test::TempsFactice temps;
        test::LigneSeance annonce{QStringLiteral("Annonce Vocale"), QString(), QString(), QString(),
                                  QStringLiteral("00:00:00"), QStringLiteral("bonjour.wav")};
        lancer(annonce, QStringLiteral("00:20:00"));
        for (QLabel *l : {k->Label4, k->Label5, k->Label6})
            l->setText(QStringLiteral("07"));
        temps.avancer(1);
        k->Timer1_Timer();
        QCOMPARE(k->Label40->text(), QStringLiteral("00:20:00"));
        QCOMPARE(g().DureeRestanteSeance, Duree::hms(0, 20, 0));
        QCOMPARE(chiffres(*k), QStringLiteral("07:07:07"));
        QVERIFY(suivanteChargee());
        QVERIFY(d->journal.isEmpty());
    }

    void modesAffichage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fc");
        QTest::addColumn<int>("alternance");
        QTest::addColumn<QStringList>("lignes"); // after ticks 1, 2, 3
        const QString n = kNonDefinie;
        QTest::newRow("1, set") << "1" << "150- 80 %" << 1 << QStringList{"150", "150", "150"};
        QTest::newRow("1, not set") << "1" << "000" << 0 << QStringList{"000", "000", "000"};
        QTest::newRow("2, set") << "2" << "150- 80 %" << 1 << QStringList{" 80 %", " 80 %", " 80 %"};
        QTest::newRow("2, not set") << "2" << "000" << 0 << QStringList{n, n, n};
        QTest::newRow("2, empty") << "2" << "" << 0 << QStringList{n, n, n};
        QTest::newRow("2, short") << "2" << "150-" << 1 << QStringList{n, n, n};
        QTest::newRow("2, blanks") << "2" << "  000  " << 0 << QStringList{n, n, n};
        QTest::newRow("3, set") << "3" << "150-80 %" << 1 << QStringList{"150", "80 %", "150"};
        QTest::newRow("3, not set") << "3" << "---" << 0 << QStringList{n, n, n};
        QTest::newRow("other mode") << "" << "150- 80 %" << 1 << QStringList{n, n, n};
    }
    void modesAffichage()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fc);
        QFETCH(int, alternance);
        QFETCH(QStringList, lignes);
        test::TempsFactice temps;
        g().ModeAffichageFC = mode;
        auto ligne = test::sequence("00:00:10");
        ligne.fc = fc;
        lancer(ligne, QStringLiteral("01:00:00"), alternance);
        QStringList vues;
        for (int t = 0; t < 3; ++t) {
            temps.avancer(1);
            k->Timer1_Timer();
            vues << k->Label44->text();
        }
        QCOMPARE(vues, lignes);
    }

    // Through the window's own timers, at a small time scale, with a cue that
    // holds the thread for a third of a second: every second of the sequence
    // is counted once, the cue comes once, and the sequence never ends early.
    void tempsReel()
    {
        definirEchelleTemps(0.02);
        struct SonLong : test::DeroulementEnregistre
        {
            void jouer(int numero) override
            {
                test::DeroulementEnregistre::jouer(numero);
                QThread::msleep(7);
            }
        } sons;
        // The only sequence: its end is the end of training (cues off).
        {
            const QSignalBlocker bloque(k->Check2);
            k->Check2->setChecked(false);
        }
        lancer(test::sequence("00:00:12"), QStringLiteral("01:00:00"), 0, true);
        QElapsedTimer chrono;
        chrono.start();
        QTRY_COMPARE_WITH_TIMEOUT(g().FinEntrainement, QStringLiteral("terminer"), 5000);
        const double duree = chrono.nsecsElapsed() / 1e6;
        QCOMPARE(sons.journal, QStringList({"190"}));
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 12));
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:00"));
        QVERIFY2(duree >= 12 * 20 - 2, qPrintable(QString::number(duree)));
        definirEchelleTemps(0.001);
    }
};

QTEST_MAIN(TestHorloge)
#include "test_horloge.moc"
