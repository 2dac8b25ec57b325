// Benchmark, not a timed test: a workout of three 10-second sequences with
// every cue on (and the music interrupted by them), run in real time with the
// real cue player into a null sink of its own on the private sound server.
// For each sequence it prints the real time from the start of its clock to
// the engine's next call, which should be the programmed 10 s. It fails only
// when the run does not complete.
#include "../platform/puitprive.h"
#include "deroulementessai.h"

#include "platform/sortieaudio.h"
#include "common/attente.h"
#include "runner/sons.h"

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

        // Stands in for the next-sequence engine: it loads the next sequence,
        // speaks its number, starts the clock, then speaks the kind, cadence,
        // chainring and gear with a second's wait before the gear, as the
        // engine does.
        int appels = 0;
        QElapsedTimer chrono;
        chrono.start();
        QList<qint64> appelsNs;
        k.moteurSequence = [&] {
            appelsNs << chrono.nsecsElapsed();
            auto &G = g();
            if (++appels > G.NbSequences)
                return;
            auto dire = [](const QString &nom) {
                NomSon = ValeurSon(nom);
                NumeroSon();
                JouerSon();
            };
            ++G.NumSequence;
            G.TempsEcoule = Duree();
            k.horloge().remettreAZero();
            G.DureeSequence = Duree::fromText(G.SequencesSeance.DureeSeq.value(G.NumSequence));
            G.AlternanceFC = 1;
            korbalin::pause(1);
            dire(QStringLiteral("seq%1.wav").arg(G.NumSequence));
            k.Timer1->setEnabled(true);
            dire(QStringLiteral("Plat.wav"));
            dire(QStringLiteral("90.wav"));
            dire(QStringLiteral("P50.wav"));
            korbalin::pause(1);
            dire(QStringLiteral("B17.wav"));
        };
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
        QTRY_COMPARE_WITH_TIMEOUT(appels, 4, 120000);

        QCOMPARE(departsNs.size(), 3);
        QVERIFY(arretsNs.size() >= 3);
        QString ligne;
        for (int i = 0; i < 3; ++i) {
            const double s = double(appelsNs[i + 1] - departsNs[i]) / 1e9;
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
