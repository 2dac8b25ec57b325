// End to end: a three-sequence workout entered in the editor and handed
// over by its Start, counted down and run in fast time by the window's own
// timers, with the real cue player into a null sink of its own on the private
// sound server. Every cue the chain calls for is heard on the sink's monitor,
// in order, and nothing else.
#include "../editor/saisie.h"
#include "puitprive.h"
#include "deroulementessai.h"

#include "platform/sortieaudio.h"

#include <QTest>

using namespace korbalin;

class TestBoutEnBout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void troisSequencesEntendues()
    {
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        test::PuitPrive puit(QStringLiteral("korbalin_bout_en_bout"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        test::EcranVeilleFactice ecran;
        auto remettre = qScopeGuard([avant] {
            FormRegistry::instance().unloadAll();
            definirSortieAudio(avant);
        });

        Korbal *k = nullptr;
        {
            // Start-up's and the settings' own cues are not part of the run.
            test::SonsEnregistres muet;
            k = &test::demarrerKorbal(test::dossierTemporaire());
            k->Check2->setChecked(true);
            for (QCheckBox *c : k->casesOptions())
                c->setChecked(true);
        }
        g().DureeChronoDepart = QStringLiteral("3");
        // One second of the clock is a tenth of a second here; the cues keep
        // their own length.
        constexpr double kEchelle = 0.1;
        definirEchelleTemps(kEchelle);
        auto echelle = qScopeGuard([] { definirEchelleTemps(0.001); });

        // The chain: the countdown's start and end; for each sequence its
        // pass (first only), number, kind, cadence, chainring and gear, then
        // the half-way cue, at the clock's fifth tick after the engine (the
        // one that shows 00:00:05); the closing words.
        const QList<int> chaine = {191, 189,                          //
                                   166, 141, 130, 117, 282, 210, 190, // Plat, 90, 50, 17
                                   142, 140, 123, 165, 162, 190,      // Sprint, 120, Grand Plateau, Petit Braquet
                                   143, 134, 112, 266, 246, 190,      // Montée, 60 à 70, 34, 20
                                   187, 188};

        test::EnregistreurMoniteur moniteur;
        QString erreur;
        QVERIFY2(moniteur.start(&erreur), qPrintable(erreur));
        QTest::qWait(300);

        auto &editeur = form<CreerCycle>();
        editeur.MyButton9_Click();
        QVERIFY(test::saisirSeance(editeur, {{"Plat", "90", "50", "17", "00:00:10"},
                                            {"Sprint", "120", "Grand Plateau", "Petit Braquet", "00:00:10"},
                                            {"Montée", "60 à 70", "34", "20", "00:00:10"}}));
        editeur.CalculerDureeTotale();
        editeur.DemarrerSeance();
        QCOMPARE(g().NbSequences, 3);
        QTRY_COMPARE(k->MyButton1->Caption(), QStringLiteral("Stop"));
        k->MyButton3_Click();
        QTRY_COMPARE_WITH_TIMEOUT(k->MyButton1->Caption(), QStringLiteral("Start"), 60000);
        QCOMPARE(k->Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
        QTest::qWait(300);
        const QByteArray son = moniteur.stop();

        QList<double> correlations;
        const QList<double> debuts = test::retrouverEnregistrements(son, chaine, &correlations);
        QString detail;
        for (double r : std::as_const(correlations))
            detail += QString::number(r, 'f', 2) + QLatin1Char(' ');
        qInfo().noquote() << QStringLiteral("%1 of %2 cues heard in order; match of each: %3")
                                 .arg(debuts.size())
                                 .arg(chaine.size())
                                 .arg(detail);
        QCOMPARE(debuts.size(), chaine.size());
        // The half-way cue comes at its own tick: the clock counts from the
        // first tick after the engine, one step a tick, so at least three
        // whole ticks pass between the gear cue's end and the half-way cue,
        // never a burst straight after the gear cue.
        const double tic = 1000 * kEchelle;
        for (int i = 1; i < chaine.size(); ++i) {
            if (chaine[i] != 190)
                continue;
            const double finVitesse = debuts[i - 1] + test::dureeEnregistrementMs(chaine[i - 1]);
            const double ecart = debuts[i] - finVitesse;
            QVERIFY2(ecart >= 2.5 * tic,
                     qPrintable(QStringLiteral("half-way cue %1 ms after the gear cue's end").arg(ecart)));
        }
        // Nothing is heard after the last one.
        const double finDerniere = debuts.last() + test::dureeEnregistrementMs(chaine.last());
        QVERIFY2(test::finDuSon(son) <= finDerniere + 30,
                 qPrintable(QStringLiteral("sound until %1 ms, the last cue ends at %2 ms")
                                .arg(test::finDuSon(son))
                                .arg(finDerniere)));
    }
};

QTEST_MAIN(TestBoutEnBout)
#include "test_bout_en_bout.moc"
