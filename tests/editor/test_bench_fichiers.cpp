// Benchmark, not a timed test: saving and loading a workout of 500 sequence
// rows. It prints, as the median of several runs, the time of the file's
// bytes alone (written, read) and of the editor's own commands (the save
// with its new workout after it; the load with its rows appended, the
// one-second wait of the load shortened by the time scale and not counted).
// It fails only when the workout does not come back whole.
#include "grille.h"

#include "common/attente.h"
#include "editor/fichierseance.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace korbalin;
using namespace korbalin::test;

namespace {

constexpr int kLignes = 500;
constexpr int kEssais = 7;

QList<QStringList> seance500()
{
    QList<QStringList> l{ligneEntete("Longue", "Non", "0", "00:00:00")};
    const QStringList genres{"Echauffement", "Récupération", "Sprint", "Augmentation Progressive", "Plat"};
    for (int i = 2; i <= kLignes + 1; ++i)
        l << ligneOrdinaire(i, genres[i % genres.size()], QStringLiteral("00:00:%1").arg(i % 50 + 10), "150- 80 %");
    return l;
}

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

class BenchFichiers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        preparerDossiers();
        g().RepSeances = g().RepApp + QStringLiteral("chronodat/");
        QVERIFY(QDir().mkpath(g().RepSeances));
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        definirEchelleTemps(1);
    }

    void cinqCentsLignes()
    {
        const QString chemin = QDir(g().RepSeances).filePath(QStringLiteral("Longue.tq2"));
        QList<double> sauver, charger, ecrire, lire;
        for (int essai = 0; essai < kEssais; ++essai) {
            auto &c = editeur(seance500());
            QElapsedTimer t;
            {
                DialogueFichierRecorder dialogue({chemin});
                MessageBoxRecorder boites(vbOK);
                t.start();
                c.Command6_Click();
                sauver << t.nsecsElapsed() / 1e6;
            }
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray octets = f.readAll();
            QCOMPARE(octets.size(), (kLignes + 1) * kLongueurEnregistrement);

            {
                DialogueFichierRecorder dialogue({chemin});
                MessageBoxRecorder boites(vbOK);
                // The load's wait is scaled to 1 ms and taken off the figure;
                // the window's own timers keep their pace.
                definirEchelleTemps(0.001);
                t.start();
                c.AjouterSeanceEnregistree();
                charger << t.nsecsElapsed() / 1e6 - 1.0;
                definirEchelleTemps(1);
                QVERIFY(boites.shown.isEmpty());
            }
            QCOMPARE(c.ListView1->nombreLignes(), kLignes + 1);

            t.start();
            const LectureSeance l = lireSeance(octets);
            lire << t.nsecsElapsed() / 1e6;
            QCOMPARE(l.sequences.size(), kLignes);
            t.start();
            const QByteArray reecrit = ecrireSeance(l.repeter, QString::number(l.fois), l.sequences);
            ecrire << t.nsecsElapsed() / 1e6;
            QCOMPARE(reecrit.size(), octets.size());
            FormRegistry::instance().unloadAll();
        }
        std::printf("workout of %d rows, median of %d runs:\n", kLignes, kEssais);
        std::printf("  save  (editor command, file written, new workout): %7.2f ms\n", mediane(sauver));
        std::printf("  load  (editor command, rows appended, wait not counted): %7.2f ms\n", mediane(charger));
        std::printf("  bytes written alone: %7.2f ms\n", mediane(ecrire));
        std::printf("  bytes read alone:    %7.2f ms\n", mediane(lire));
        std::fflush(stdout);
    }
};

KORBALIN_TEST_MAIN_ECRAN(BenchFichiers)
#include "test_bench_fichiers.moc"
