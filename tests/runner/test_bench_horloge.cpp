// Benchmark, not a timed test: a workout of three 10-second sequences with
// every cue on (and the music interrupted by them), run in real time by the
// engine and the clock with the real cue player, into a null sink of its own
// on the private sound server.
// For each sequence it prints what the clock shows at its first tick after
// the engine (the duration minus one second), the time from that tick to the
// engine's next call (d - 1 ticks, then the one-second wait: d seconds), and
// the engine's own time (its chain of cues), so that the whole length of a
// sequence as the rider lives it shows. It fails only when the run does not
// complete.
#include "puitprive.h"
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
        const auto maintenant = [&] { return double(chrono.nsecsElapsed()) / 1e9; };

        // Each call of the engine: when it was called and when it returned;
        // the first tick the clock handled after it, and what it showed.
        struct Appel
        {
            double debut = -1;
            double fin = -1;
            double premierTic = -1;
            QString affiche;
        };
        QList<Appel> appels;
        const auto chiffres = [&] {
            return k.Label4->text() + ':' + k.Label5->text() + ':' + k.Label6->text();
        };
        // The countdown's tick and the clock's tick switch their timer off
        // right before they call the engine.
        connect(k.Timer2, &VbTimer::EnabledChanged, &k, [&](bool on) {
            if (!on && appels.isEmpty())
                appels.append(Appel{maintenant()});
        });
        connect(k.Timer1, &VbTimer::EnabledChanged, &k, [&](bool on) {
            if (!on && !appels.isEmpty() && appels.last().premierTic >= 0)
                appels.append(Appel{maintenant()});
        });
        // The engine returns with the tick that called it.
        const auto finDuMoteur = [&](qsizetype avant) {
            if (appels.size() > avant)
                appels.last().fin = maintenant();
        };
        disconnect(k.Timer2, &VbTimer::Timer, &k, &Korbal::Timer2_Timer);
        connect(k.Timer2, &VbTimer::Timer, &k, [&] {
            const qsizetype avant = appels.size();
            k.Timer2_Timer();
            finDuMoteur(avant);
        });
        disconnect(k.Timer1, &VbTimer::Timer, &k, &Korbal::Timer1_Timer);
        connect(k.Timer1, &VbTimer::Timer, &k, [&] {
            const double quand = maintenant();
            const qsizetype avant = appels.size();
            const bool premier = !appels.isEmpty() && appels.last().fin >= 0 && appels.last().premierTic < 0;
            k.Timer1_Timer();
            if (premier) {
                appels[avant - 1].premierTic = quand;
                appels[avant - 1].affiche = chiffres();
            }
            finDuMoteur(avant);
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

        // Three sequences loaded, then the end of training.
        QCOMPARE(appels.size(), 4);
        for (int i = 0; i < 3; ++i) {
            const Appel &a = appels[i];
            const double sequence = appels[i + 1].debut - a.premierTic;
            qInfo().noquote() << QStringLiteral("sequence %1: engine %2 s (its cues); first tick shows %3 "
                                                "(expected 00:00:09); first tick to the next engine call %4 s "
                                                "(programmed 10 s, %5 ms off)")
                                     .arg(i + 1)
                                     .arg(a.fin - a.debut, 0, 'f', 3)
                                     .arg(a.affiche)
                                     .arg(sequence, 0, 'f', 3)
                                     .arg((sequence - 10) * 1000, 0, 'f', 0);
        }
        qInfo().noquote() << QStringLiteral("end of training: engine %1 s").arg(appels[3].fin - appels[3].debut, 0,
                                                                                  'f', 3);
        QCOMPARE(g().DureeRestanteSeance, Duree());
    }
};

QTEST_MAIN(BenchHorloge)
#include "test_bench_horloge.moc"
