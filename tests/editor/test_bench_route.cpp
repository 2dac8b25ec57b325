// Benchmark, not a timed test: a workout of 200 sequences handed over by the
// editor's Start and run in fast time by the main window (cues into the cue
// double). It prints the hand-off's time and the program's resident memory
// before the hand-off, early in the run, at its end, and after a second
// run of the same workout, with the growth per sequence. It fails only when
// a run does not reach its end.
#include "../runner/korbalessai.h"
#include "deroulementdouble.h"
#include "grille.h"

#include "runner/korbal.h"
#include "widgets/mybutton.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <cstdio>
#include <unistd.h>

using namespace korbalin;
using namespace korbalin::test;

namespace {

constexpr int kSequences = 200;

// Resident memory of the program, in KiB.
long memoireKio()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> champs = f.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

class BenchRoute : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void deuxCentsSequences()
    {
        EcranVeilleFactice ecran;
        DeroulementEnregistre d;
        Korbal &k = demarrerKorbal(dossierTemporaire());
        k.Check2->setChecked(true);
        for (QCheckBox *c : k.casesOptions())
            c->setChecked(true);
        k.choisirCombo5(QStringLiteral("1"));

        auto &c = form<CreerCycle>();
        c.ListView1->viderLignes();
        c.ListView1->ajouterLigne(ligneEntete("Longue", "Non", "0", "00:00:00"));
        const QStringList genres = CreerCycle::TypesSequence();
        for (int i = 0; i < kSequences; ++i) {
            QString genre = genres[i % genres.size()];
            if (genre == QLatin1String("Annonce Vocale"))
                genre = QStringLiteral("Plat");
            c.ListView1->ajouterLigne(ligneOrdinaire(i + 2, genre, "00:00:01", "150- 80 %"));
        }
        c.CalculerDureeTotale();

        QList<double> remises;
        QList<long> memoire{memoireKio()};
        long auDixieme = 0;
        for (int passage = 1; passage <= 2; ++passage) {
            c.show();
            d.vider();
            QElapsedTimer t;
            t.start();
            c.DemarrerSeance();
            remises << t.nsecsElapsed() / 1e6;
            QCOMPARE(g().NbSequences, kSequences);
            QTRY_COMPARE(k.MyButton1->Caption(), QStringLiteral("Stop"));
            k.MyButton3_Click();
            if (passage == 1) {
                QTRY_VERIFY_WITH_TIMEOUT(g().NumSequence >= 10, 60000);
                auDixieme = memoireKio();
            }
            QTRY_COMPARE_WITH_TIMEOUT(k.MyButton1->Caption(), QStringLiteral("Start"), 300000);
            QCOMPARE(k.Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
            QVERIFY(d.joues.size() > kSequences);
            QCOMPARE(d.joues.mid(d.joues.size() - 2), (QList<int>{187, 188})); // the closing words
            memoire << memoireKio();
        }
        std::printf("workout of %d sequences handed over and run in fast time:\n", kSequences);
        std::printf("  hand-off: %.2f ms (first), %.2f ms (second)\n", remises[0], remises[1]);
        std::printf("  resident memory: %ld KiB before, %ld KiB at sequence 10, %ld KiB at the end,"
                    " %ld KiB after a second run\n",
                    memoire[0], auDixieme, memoire[1], memoire[2]);
        std::printf("  growth from sequence 10 to the end: %.2f KiB a sequence; second run: %+ld KiB\n",
                    double(memoire[1] - auDixieme) / (kSequences - 10), memoire[2] - memoire[1]);
        std::fflush(stdout);
    }
};

QTEST_MAIN(BenchRoute)
#include "test_bench_route.moc"
