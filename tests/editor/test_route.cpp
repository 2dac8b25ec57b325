// The whole road of a workout, on the program's own windows: a new workout
// entered through the grid's handlers, saved, the list emptied, the file
// loaded back, Start; the main window counts down and runs every sequence in
// fast time; the cues asked for, by number, from the cue double; the window
// back at rest at the end. Then the same workout once at real speed with the
// real cue player on the private sound server: every cue heard on the
// monitor, in order.
#include "puitprive.h"
#include "../runner/korbalessai.h"
#include "deroulementdouble.h"
#include "saisie.h"

#include "platform/sortieaudio.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QFile>
#include <QLabel>

using namespace korbalin;
using namespace korbalin::test;

namespace {

const QList<Saisie> kSeance = {{"Plat", "90", "50", "17", "00:00:03"},
                               {"Sprint", "120", "Grand Plateau", "Petit Braquet", "00:00:03"},
                               {"Montée", "60 à 70", "34", "20", "00:00:03"}};

// The countdown's start and end; for each sequence its pass (first only),
// number, kind, cadence, chainring and gear, then half-way; the closing
// words.
const QList<int> kChaine = {191, 189,                          //
                            166, 141, 130, 117, 282, 210, 190, // Plat, 90, 50, 17
                            142, 140, 123, 165, 162, 190,      // Sprint, 120, Grand Plateau, Petit Braquet
                            143, 134, 112, 266, 246, 190,      // Montée, 60 à 70, 34, 20
                            187, 188};

void toutesLesAnnonces(Korbal &k)
{
    k.Check2->setChecked(true);
    for (QCheckBox *c : k.casesOptions())
        c->setChecked(true);
    k.choisirCombo5(QStringLiteral("3"));
}

} // namespace

class TestRoute : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void nouvelleSeanceJusquALaFin()
    {
        EcranVeilleFactice ecran;
        DeroulementEnregistre d;
        Korbal &k = demarrerKorbal(dossierTemporaire());
        toutesLesAnnonces(k);

        // The editor from the main window's menu; a new workout in it.
        k.mnCreat_Click();
        auto &c = form<CreerCycle>();
        QVERIFY(c.isVisible());
        c.MyButton9_Click();
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QVERIFY(saisirSeance(c, kSeance));
        QTRY_COMPARE(CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColDuree), QStringLiteral("00:00:09"));

        // Saved, the list emptied, the file loaded back.
        const QString fichier = g().RepSeances + QStringLiteral("Route.tq2");
        {
            DialogueFichierRecorder dialogue({fichier});
            MessageBoxRecorder boites;
            QTRY_VERIFY(c.Command6->isVisible());
            QTest::mouseClick(c.Command6, Qt::LeftButton);
            QVERIFY(boites.shown.isEmpty());
        }
        QFile f(fichier);
        QCOMPARE(f.size(), 4 * 150);
        QTest::mouseClick(c.Command4, Qt::LeftButton);
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        {
            DialogueFichierRecorder dialogue({fichier});
            MessageBoxRecorder boites;
            QTest::mouseClick(c.Command5, Qt::LeftButton);
            QVERIFY(boites.shown.isEmpty());
        }
        QCOMPARE(c.ListView1->nombreLignes(), 4);
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColDuree), QStringLiteral("00:00:09"));

        // Start: the main window takes the workout and opens its countdown.
        d.vider();
        QTRY_VERIFY(c.MyButton5->isVisible());
        QTest::mouseClick(c.MyButton5, Qt::LeftButton);
        QVERIFY(!c.isVisible());
        QVERIFY(k.isVisible());
        QCOMPARE(g().NbSequences, 3);
        QCOMPARE(k.MyFrame1->Caption(), QStringLiteral("(Route)  =>  (Durée : 00:00:09)"));
        QTRY_COMPARE(k.MyButton1->Caption(), QStringLiteral("Stop"));
        QTest::mouseClick(k.MyButton3, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(k.MyButton1->Caption(), QStringLiteral("Start"), 60000);
        QCOMPARE(k.Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));

        QCOMPARE(d.joues, kChaine);
    }

    void memeSeanceEntendueEnTempsReel()
    {
        if (adresseServeurSon().isEmpty()) {
            if (sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        PuitPrive puit(QStringLiteral("korbalin_route"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        EcranVeilleFactice ecran;
        auto remettre = qScopeGuard([avant] {
            FormRegistry::instance().unloadAll();
            definirSortieAudio(avant);
            definirEchelleTemps(1);
        });

        Korbal *k = nullptr;
        {
            // Start-up's and the settings' own cues are not part of the run.
            SonsEnregistres muet;
            k = &demarrerKorbal(dossierTemporaire());
            toutesLesAnnonces(*k);
        }
        auto &c = form<CreerCycle>();
        c.MyButton9_Click();
        QVERIFY(saisirSeance(c, kSeance));
        c.CalculerDureeTotale();
        definirEchelleTemps(1);

        EnregistreurMoniteur moniteur;
        QString erreur;
        QVERIFY2(moniteur.start(&erreur), qPrintable(erreur));
        QTest::qWait(300);
        c.DemarrerSeance();
        QCOMPARE(g().NbSequences, 3);
        QTRY_COMPARE_WITH_TIMEOUT(k->MyButton1->Caption(), QStringLiteral("Stop"), 60000);
        k->MyButton3_Click();
        QTRY_COMPARE_WITH_TIMEOUT(k->MyButton1->Caption(), QStringLiteral("Start"), 180000);
        QCOMPARE(k->Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
        QTest::qWait(300);
        const QByteArray son = moniteur.stop();

        QList<double> correlations;
        const QList<double> debuts = retrouverEnregistrements(son, kChaine, &correlations);
        QString detail;
        for (double r : std::as_const(correlations))
            detail += QString::number(r, 'f', 2) + QLatin1Char(' ');
        qInfo().noquote() << QStringLiteral("%1 of %2 cues heard in order; match of each: %3")
                                 .arg(debuts.size())
                                 .arg(kChaine.size())
                                 .arg(detail);
        QCOMPARE(debuts.size(), kChaine.size());
        const double finDerniere = debuts.last() + dureeEnregistrementMs(kChaine.last());
        QVERIFY2(finDuSon(son) <= finDerniere + 30,
                 qPrintable(QStringLiteral("sound until %1 ms, the last cue ends at %2 ms")
                                .arg(finDuSon(son))
                                .arg(finDerniere)));
    }
};

QTEST_MAIN(TestRoute)
#include "test_route.moc"
