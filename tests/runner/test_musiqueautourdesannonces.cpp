// The background music around a sequence's cues, whatever the phase of a
// piece's end against them, for real: the private sound server, the music
// engine's GStreamer players and the real cue player on a sink of the test's
// own, the monitor telling the music (a tone) from the cues (speech). The
// piece's end is swept across the chain's start, from well before the first
// cue to well inside the chain, and inside the rider's announcement, with
// mp3 files of every kind the library takes. Whatever the phase, no cue is
// spoken over the music, the music comes back as soon as the cues let it go
// and then plays on without a gap, and what was heard is what the engine
// played: a piece paused under the cues goes on from where it stood, never
// from its start, never skipped. A piece that played a moment just before
// the cues and was paused at once used to stay silent after them for as
// long as they had held it. A piece in its last moments when the cues hold
// the music plays out to its end and the next one is opened under the
// cues, however late the player's positions come: paused in its last
// moments, a piece now and then never played again nor ended, and the music
// stayed silent after the cues.
#include "musiqueannoncesessai.h"

#include "media/filsmedia.h"
#include "media/lecteurgst.h"

#include <QTest>

using namespace korbalin;

namespace {

// The run in fast time: a second of the runner's and of the music's timers
// is 750 ms here, still longer than a piece stopped in its last moments
// plays on (the events keep their order); the cues keep their own length.
constexpr double kEchelle = 0.75;
// The chain's first sound comes three of the runner's seconds after the
// engine is called: the pass step's, the second of music, the sequence
// number's (or the announcement's).
constexpr int kPremierSonMs = int(3000 * kEchelle);
// Longest silence of the music that is no cue's.
constexpr int kSilenceMaxMs = 1500;
// How late the player's positions come in the rows of a thread kept off
// the processor.
constexpr int kRetardMs = 700;
// What the monitor heard against what the engine played: a piece played
// twice over would be heard longer; a machine too busy to feed the sound
// server drops some of it.
constexpr int kEnTropMaxMs = 500;
constexpr int kPerduMaxMs = 1000;

} // namespace

class TestMusiqueAutourDesAnnonces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void phaseDeLaFin_data()
    {
        QTest::addColumn<int>("phaseMs");   // of piece a's end, unpaused, from the chain's first sound
        QTest::addColumn<int>("annonceMs"); // > 0: the chain is the rider's announcement, this long
        QTest::addColumn<int>("sorte");     // of the pieces, in test::sortesMp3()
        QTest::addColumn<int>("retardMs");  // the player's positions published that late
        const int n = int(test::sortesMp3().size());
        int i = 0;
        for (int phase = -1500; phase <= 1500; phase += 200, ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 ms from the first cue, %2")
                                         .arg(phase)
                                         .arg(QLatin1String(test::sortesMp3()[i % n].nom))))
                << phase << 0 << i % n << 0;
        for (int phase : {-300, 500, 1500}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 ms from the announcement's start, %2")
                                         .arg(phase)
                                         .arg(QLatin1String(test::sortesMp3()[i % n].nom))))
                << phase << 3000 << i % n << 0;
            ++i;
        }
        // The end in the hold's first moments, the player's thread kept off
        // the processor: what the engine reads at the pause is late.
        for (int phase : {-1500, -1300, -1100}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 ms from the first cue, positions %2 ms late, %3")
                                         .arg(phase)
                                         .arg(kRetardMs)
                                         .arg(QLatin1String(test::sortesMp3()[i % n].nom))))
                << phase << 0 << i % n << kRetardMs;
            ++i;
        }
    }
    void phaseDeLaFin()
    {
        QFETCH(int, phaseMs);
        QFETCH(int, annonceMs);
        QFETCH(int, sorte);
        QFETCH(int, retardMs);
        test::CasEnchainement cas;
        cas.resteMs = kPremierSonMs + phaseMs;
        cas.annonceMs = annonceMs;
        cas.retardPositionsMs = retardMs;
        // What is left of piece a when the sequence number's hold begins
        // (a plays the pass step's second of music before it): in its last
        // moments, it plays out and the next piece is opened under the cues.
        const int resteALaTenue = kPremierSonMs + phaseMs - int(1000 * kEchelle);
        verifier(cas, sorte, annonceMs == 0 && resteALaTenue <= LecteurGst::kFinProcheMs - 100);
    }

    // The phase that matters most: the next piece opened just before the
    // cues hold the music (as the playlist's watcher, on its own second,
    // may open it) plays a moment, or not even that, and is paused at once;
    // once the cues let it go, it is heard at once from where it stood. It
    // used to be heard 0.1 to 0.2 s, then nothing for as long as the cues
    // had held it. Opened inside the hold, it waits at its start.
    void ouvertureAvantLaTenue_data()
    {
        QTest::addColumn<int>("avanceMs");  // of the opening on the hold's start; < 0: inside it
        QTest::addColumn<int>("annonceMs"); // > 0: the hold is the rider's announcement, this long
        QTest::addColumn<int>("sorte");
        const int n = int(test::sortesMp3().size());
        int i = 0;
        const auto ligne = [&](int avance, int annonce) {
            QTest::newRow(qPrintable(QStringLiteral("%1 ms before the %2, %3")
                                         .arg(avance)
                                         .arg(annonce > 0 ? QStringLiteral("announcement") : QStringLiteral("cues"))
                                         .arg(QLatin1String(test::sortesMp3()[i % n].nom))))
                << avance << annonce << i % n;
            ++i;
        };
        for (int avance : {-300, 0, 20, 40, 80, 160, 400})
            ligne(avance, 0);
        for (int avance : {0, 40})
            ligne(avance, 3000);
    }
    void ouvertureAvantLaTenue()
    {
        QFETCH(int, avanceMs);
        QFETCH(int, annonceMs);
        QFETCH(int, sorte);
        test::CasEnchainement cas;
        cas.ouvertureAvantTenueMs = avanceMs;
        cas.annonceMs = annonceMs;
        verifier(cas, sorte);
    }

private:
    static void verifier(test::CasEnchainement cas, int sorte, bool suivanteSousLesCues = false)
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(attendreFinDesFilsMedia(60000));
        cas.echelle = kEchelle;
        cas.sorte = test::sortesMp3()[sorte].sorte;
        const test::Enchainement r = test::enchainerSequence(cas);
        QVERIFY2(r.erreur.isEmpty(), qPrintable(r.erreur));
        qInfo("music back %d ms after the last cue, longest silence then %d ms, heard %d ms of %d ms played",
              r.depuisDerniereMs, r.silence.finMs - r.silence.debutMs, r.entenduMs, r.joueMs);
        QVERIFY2(r.musiqueSousAnnonces.isEmpty(), qPrintable(r.detail));
        QVERIFY2(r.depuisDerniereMs >= 0, qPrintable(r.detail));
        QVERIFY2(r.depuisDerniereMs <= kSilenceMaxMs, qPrintable(r.detail));
        QVERIFY2(r.silence.finMs - r.silence.debutMs <= kSilenceMaxMs, qPrintable(r.detail));
        QVERIFY2(r.entenduMs <= r.joueMs + kEnTropMaxMs, qPrintable(r.detail));
        QVERIFY2(r.entenduMs >= r.joueMs - kPerduMaxMs, qPrintable(r.detail));
        if (suivanteSousLesCues)
            QVERIFY2(r.ouvertureSuivanteMs >= 0 && r.ouvertureSuivanteMs < r.finDerniereMs, qPrintable(r.detail));
    }
};

QTEST_MAIN(TestMusiqueAutourDesAnnonces)
#include "test_musiqueautourdesannonces.moc"
