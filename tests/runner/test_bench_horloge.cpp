// Benchmark, not a timed test: a workout of three 10-second sequences with
// every cue on, run in real time by the engine and the clock with the real
// cue player, into a null sink of its own on the private sound server; once
// without music, once with a music file playing through the music engine and
// the music interrupted by the cues (Check10).
// For each sequence it prints the engine's own time (its chain of cues), the
// time from the engine's return to the clock's first tick (one second on the
// grid), from that return to the engine's next call (ten ticks, then the
// one-second wait at 00:00:00: 11 s), and, for the whole run, the shortest
// time any value of the clock stayed on screen. It fails only when the run
// does not complete.
#include "deroulementessai.h"
#include "mp3essai.h"
#include "puitprive.h"

#include "platform/sortieaudio.h"

#include <QElapsedTimer>
#include <QTest>

using namespace korbalin;

class BenchHorloge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void troisSequencesDeDixSecondes_data()
    {
        QTest::addColumn<bool>("musique");
        QTest::newRow("without music") << false;
        QTest::newRow("music playing, interrupted by the cues") << true;
    }
    void troisSequencesDeDixSecondes()
    {
        QFETCH(bool, musique);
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
            if (formLoaded<LectMCI>())
                form<LectMCI>().Command2_Click();
            definirSortieAudio(avant);
            FormRegistry::instance().unloadAll();
        });

        const QString dossier = test::dossierTemporaire();
        Korbal &k = test::demarrerKorbal(dossier);
        definirEchelleTemps(1);
        k.Check2->setChecked(true);
        for (QCheckBox *c : k.casesOptions())
            c->setChecked(true);
        k.Check10->setChecked(musique);
        k.Check11->setChecked(false);
        auto &lecteur = form<LectMCI>();
        if (musique) {
            const QString piece = dossier + QStringLiteral("/ambiance.mp3");
            QVERIFY(test::ecrireMp3(piece, 90000));
            lecteur.Text1->setText(piece);
            lecteur.Timer2->setEnabled(true);
            QTRY_VERIFY_WITH_TIMEOUT(lecteur.MediaOuvert, 20000);
            QVERIFY(!lecteur.OuvertureEchouee);
        } else {
            lecteur.Text1->clear();
        }

        QElapsedTimer chrono;
        chrono.start();
        const auto maintenant = [&] { return double(chrono.nsecsElapsed()) / 1e9; };

        // Each call of the engine: when it was called and when it returned,
        // and the clock's first tick after it. Each change of the clock's
        // digits: when it came.
        struct Appel
        {
            double debut = -1;
            double fin = -1;
            double premierTic = -1;
            double appelSuivant = -1;
        };
        QList<Appel> appels;
        QList<double> changements;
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
            if (!on && !appels.isEmpty() && appels.last().premierTic >= 0) {
                appels.last().appelSuivant = maintenant();
                appels.append(Appel{appels.last().appelSuivant});
            }
        });
        // The engine returns inside the tick that called it.
        const auto finDuMoteur = [&](qsizetype avantTic) {
            if (appels.size() > avantTic)
                appels.last().fin = maintenant();
        };
        disconnect(k.Timer2, &VbTimer::Timer, &k, &Korbal::Timer2_Timer);
        connect(k.Timer2, &VbTimer::Timer, &k, [&] {
            const qsizetype avantTic = appels.size();
            k.Timer2_Timer();
            finDuMoteur(avantTic);
        });
        disconnect(k.Timer1, &VbTimer::Timer, &k, &Korbal::Timer1_Timer);
        connect(k.Timer1, &VbTimer::Timer, &k, [&] {
            const double quand = maintenant();
            const qsizetype avantTic = appels.size();
            const QString vu = chiffres();
            if (!appels.isEmpty() && appels.last().fin >= 0 && appels.last().premierTic < 0)
                appels.last().premierTic = quand;
            k.Timer1_Timer();
            if (chiffres() != vu)
                changements << quand;
            finDuMoteur(avantTic);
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
        const char *conditions = musique ? "music playing, interrupted by the cues" : "without music";
        for (int i = 0; i < 3; ++i) {
            const Appel &a = appels[i];
            qInfo().noquote() << QStringLiteral("%1, sequence %2: engine %3 s (its cues); return to first tick "
                                                "%4 s (target 1 s +- 20 ms); return to next engine call %5 s "
                                                "(target 11 s +- 50 ms)")
                                     .arg(QLatin1String(conditions))
                                     .arg(i + 1)
                                     .arg(a.fin - a.debut, 0, 'f', 3)
                                     .arg(a.premierTic - a.fin, 0, 'f', 3)
                                     .arg(a.appelSuivant - a.fin, 0, 'f', 3);
        }
        // A value shows from the tick that writes it to the next change (the
        // next tick, or the next sequence's first tick after the engine).
        double plusCourt = 1e9;
        for (qsizetype i = 1; i < changements.size(); ++i)
            plusCourt = std::min(plusCourt, changements[i] - changements[i - 1]);
        qInfo().noquote() << QStringLiteral("%1: shortest time a value of the clock stayed on screen %2 s "
                                            "(target at least 0.5 s); end of training: engine %3 s")
                                 .arg(QLatin1String(conditions))
                                 .arg(plusCourt, 0, 'f', 3)
                                 .arg(appels[3].fin - appels[3].debut, 0, 'f', 3);
        QCOMPARE(changements.size(), 30);
        QCOMPARE(g().DureeRestanteSeance, Duree());
    }
};

QTEST_MAIN(BenchHorloge)
#include "test_bench_horloge.moc"
