// Benchmark, not a timed test: how long after the last cue of a sequence the
// background music is heard again, on the private sound server (the monitor
// of a sink of the bench's own), every cue on and the music paused around
// them, for the two ways a piece can end there: before the sequence's cues
// (the next piece opens and plays, then the cues hold it) and as they begin
// (the next piece opens while the cues hold the music). KORBALIN_BENCH_N runs
// each (3 by default). It prints each figure, their median and the worst, and
// fails only when the bench cannot be set up or no music comes back.
#include "musiqueannoncesessai.h"

#include "media/filsmedia.h"

#include <QTest>

#include <algorithm>

using namespace korbalin;

class TestBenchMusiqueApresAnnonces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void depuisLaDerniereAnnonce_data()
    {
        QTest::addColumn<int>("resteMs"); // of the first piece at the engine's call; < 0: since its end
        QTest::newRow("piece ending before the cues") << -500;
        QTest::newRow("piece ending as the cues begin") << 1150;
    }
    void depuisLaDerniereAnnonce()
    {
        QFETCH(int, resteMs);
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        const int n = qEnvironmentVariableIsSet("KORBALIN_BENCH_N")
                          ? std::max(1, qEnvironmentVariableIntValue("KORBALIN_BENCH_N"))
                          : 3;
        QList<int> mesures;
        for (int i = 0; i < n; ++i) {
            QVERIFY(attendreFinDesFilsMedia(60000));
            // Long enough to hear music that comes back seconds late.
            const test::Enchainement r = test::enchainerSequence(resteMs, 12000);
            QVERIFY2(r.erreur.isEmpty(), qPrintable(r.erreur));
            QVERIFY2(r.depuisDerniereMs >= 0, qPrintable(r.detail));
            mesures << r.depuisDerniereMs;
        }
        QList<int> tri = mesures;
        std::sort(tri.begin(), tri.end());
        QStringList texte;
        for (int m : std::as_const(mesures))
            texte << QString::number(m);
        qInfo("music heard %s ms after the last cue's end (median %d, worst %d)",
              qPrintable(texte.join(QStringLiteral(", "))), tri[tri.size() / 2], tri.last());
    }
};

QTEST_MAIN(TestBenchMusiqueApresAnnonces)
#include "test_bench_musiqueapresannonces.moc"
