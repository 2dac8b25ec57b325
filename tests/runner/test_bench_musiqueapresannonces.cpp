// Benchmark, not a timed test: the background music around the runner's cues
// on the private sound server (the monitor of a sink of the bench's own),
// every cue on and the music paused around them. How long after the last cue
// of a sequence the music is heard again, for the two ways a piece can end
// there: before the sequence's cues (the next piece opens and plays, then the
// cues hold it) and as they begin (the next piece opens while the cues hold
// the music), KORBALIN_BENCH_N times each (3 by default); then the same, once
// for each phase of the next piece's opening against the cues' hold (opened
// just before it, played a moment and paused at once, or inside it), and the
// worst of them; then the silences between the pieces of the playlist while
// a workout runs, with no cue near. It prints each figure, their median and
// the worst, and fails only when the bench cannot be set up or no music
// comes back.
#include "musiqueannoncesessai.h"

#include "media/filsmedia.h"

#include <QTest>

#include <algorithm>

using namespace korbalin;

namespace {

QString liste(const QList<int> &mesures)
{
    QStringList texte;
    for (int m : mesures)
        texte << QString::number(m);
    return texte.join(QStringLiteral(", "));
}

int mediane(QList<int> mesures)
{
    std::sort(mesures.begin(), mesures.end());
    return mesures[mesures.size() / 2];
}

// From the last cue's end to the music heard, listening long enough to hear
// music that comes back seconds late.
int depuisLaDerniere(test::CasEnchainement cas)
{
    if (!attendreFinDesFilsMedia(60000))
        return -1;
    cas.ecouteMs = 12000;
    const test::Enchainement r = test::enchainerSequence(cas);
    if (!r.erreur.isEmpty() || r.depuisDerniereMs < 0)
        qWarning("%s", qPrintable(r.erreur + r.detail));
    return r.erreur.isEmpty() ? r.depuisDerniereMs : -1;
}

} // namespace

class TestBenchMusiqueApresAnnonces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
    }

    void depuisLaDerniereAnnonce_data()
    {
        QTest::addColumn<int>("resteMs"); // of the first piece at the engine's call; < 0: since its end
        QTest::newRow("piece ending before the cues") << -500;
        QTest::newRow("piece ending as the cues begin") << 1150;
    }
    void depuisLaDerniereAnnonce()
    {
        QFETCH(int, resteMs);
        const int n = qEnvironmentVariableIsSet("KORBALIN_BENCH_N")
                          ? std::max(1, qEnvironmentVariableIntValue("KORBALIN_BENCH_N"))
                          : 3;
        QList<int> mesures;
        for (int i = 0; i < n; ++i) {
            test::CasEnchainement cas;
            cas.resteMs = resteMs;
            mesures << depuisLaDerniere(cas);
            QVERIFY(mesures.last() >= 0);
        }
        qInfo("music heard %s ms after the last cue's end (median %d, worst %d)", qPrintable(liste(mesures)),
              mediane(mesures), *std::max_element(mesures.cbegin(), mesures.cend()));
    }

    void selonLOuverture()
    {
        QList<int> mesures;
        const QList<int> avances{-300, 0, 20, 40, 80, 160, 400};
        for (int avance : avances) {
            test::CasEnchainement cas;
            cas.ouvertureAvantTenueMs = avance;
            mesures << depuisLaDerniere(cas);
            QVERIFY(mesures.last() >= 0);
        }
        qInfo("next piece opened %s ms before the cues' hold: music heard %s ms after the last cue's end "
              "(worst %d)",
              qPrintable(liste(avances)), qPrintable(liste(mesures)),
              *std::max_element(mesures.cbegin(), mesures.cend()));
    }

    void entreDeuxMorceaux()
    {
        QVERIFY(attendreFinDesFilsMedia(60000));
        const test::EntreMorceaux r = test::entreMorceauxPendantUneSeance({2300, 2650, 3000}, 20000);
        QVERIFY2(r.erreur.isEmpty(), qPrintable(r.erreur));
        QVERIFY2(!r.silences.isEmpty(), qPrintable(r.detail));
        qInfo("silences between two pieces during a workout: %s ms (median %d, worst %d)",
              qPrintable(liste(r.silences)), mediane(r.silences),
              *std::max_element(r.silences.cbegin(), r.silences.cend()));
    }
};

QTEST_MAIN(TestBenchMusiqueApresAnnonces)
#include "test_bench_musiqueapresannonces.moc"
