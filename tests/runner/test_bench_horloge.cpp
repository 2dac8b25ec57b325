// Benchmark, not a timed test: a workout of three 10-second sequences with
// every cue on (and the music interrupted by them), run in real time by the
// engine and the clock with the real cue player, into a null sink of its own
// on the private sound server.
// For each sequence it prints the real time from the start of its clock to
// the engine's next call, which should be the programmed 10 s. It fails only
// when the run does not complete.
#include "../platform/puitprive.h"
#include "deroulementessai.h"

#include "platform/sortieaudio.h"

#include <QElapsedTimer>
#include <QTest>

using namespace korbalin;

class BenchHorloge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void troisSequencesDeDixSecondes()
    {
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        test::PuitPrive puit(QStringLiteral("korbalin_bench_horloge"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        auto remettre = qScopeGuard([avant] {
            definirSortieAudio(avant);
            FormRegistry::instance().unloadAll();
        });

        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        definirEchelleTemps(1);
        k.Check2->setChecked(true);
        for (QCheckBox *c : k.casesOptions())
            c->setChecked(true);
        k.Check10->setChecked(true);
        form<LectMCI>().Text1->setText(QStringLiteral("/musique/ambiance.mp3"));

        QElapsedTimer chrono;
        chrono.start();
        QList<qint64> departsNs;
        QList<qint64> arretsNs;
        connect(k.Timer1, &VbTimer::EnabledChanged, &k, [&](bool on) {
            (on ? departsNs : arretsNs) << chrono.nsecsElapsed();
        });

        QList<test::LigneSeance> lignes;
        for (int i = 0; i < 3; ++i) {
            lignes << test::sequence(QStringLiteral("00:00:10"));
            lignes.last().fc = QStringLiteral("150- 80 %");
        }
        g().ModeAffichageFC = QStringLiteral("3");
        test::confierSeance(k, lignes);
        k.choisirCombo5(QStringLiteral("1"));
        QTRY_COMPARE(k.MyButton1->Caption(), QStringLiteral("Stop"));
        k.MyButton3_Click();
        QTRY_COMPARE_WITH_TIMEOUT(k.MyButton1->Caption(), QStringLiteral("Start"), 120000);

        // The tick switches the clock off right before it calls the engine.
        QCOMPARE(departsNs.size(), 3);
        QCOMPARE(arretsNs.size(), 3);
        QString ligne;
        for (int i = 0; i < 3; ++i) {
            const double s = double(arretsNs[i] - departsNs[i]) / 1e9;
            ligne += QStringLiteral("%1 s  ").arg(s, 0, 'f', 3);
        }
        qInfo().noquote() << QStringLiteral("clock start to the engine's next call, sequences 1 to 3 "
                                            "(programmed 10 s each): %1")
                                 .arg(ligne);
        QCOMPARE(g().DureeRestanteSeance, Duree());
    }
};

QTEST_MAIN(BenchHorloge)
#include "test_bench_horloge.moc"
