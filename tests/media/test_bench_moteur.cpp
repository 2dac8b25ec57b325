// Benchmark, not a timed test: the processor time of the whole program (the
// main window loaded with every window it loads, at the real time scale)
// while the music engine is idle, then while it plays an mp3 and a wav file
// on the private sound server. Prints the share of one core over
// KORBALIN_BENCH_S seconds (3 by default) for each. It fails only when the
// music does not play.
#include "../runner/korbalessai.h"
#include "common/globales.h"
#include "media/lectmci.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

using namespace korbalin;

namespace {

double secondesProcesseur()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The share of one core the program takes while events run for `s` seconds.
double mesurer(int s)
{
    const double avant = secondesProcesseur();
    QElapsedTimer t;
    t.start();
    QTest::qWait(s * 1000);
    return 100.0 * (secondesProcesseur() - avant) / (t.elapsed() / 1000.0);
}

bool ecrireMp3(const QString &chemin, int secondes)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE *f = sf_open(QFile::encodeName(chemin).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int n = info.samplerate * secondes;
    std::vector<short> s(static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i)
        s[size_t(2 * i)] = s[size_t(2 * i + 1)] = short(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
    const bool ok = sf_writef_short(f, s.data(), n) == n;
    sf_close(f);
    return ok;
}

} // namespace

class BenchMoteur : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processeur()
    {
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        const int s = std::max(1, qEnvironmentVariableIntValue("KORBALIN_BENCH_S") > 0
                                      ? qEnvironmentVariableIntValue("KORBALIN_BENCH_S")
                                      : 3);
        const QString dossier = test::dossierTemporaire();
        FormRegistry::instance().unloadAll();
        g() = Globales{};
        qputenv("KORBALIN_HOME", dossier.toLocal8Bit());
        definirEchelleTemps(1);
        auto &k = form<Korbal>();
        k.Form_Load();
        k.show();
        auto &l = form<LectMCI>();
        QTest::qWait(1000);

        const double repos = mesurer(s);

        const QString mp3 = g().RepApp + QStringLiteral("/ambiances/bench.mp3");
        QVERIFY(ecrireMp3(mp3, s + 5));
        g().ModeListeMusique = QStringLiteral("oui");
        l.Text1->setText(mp3);
        l.Timer2->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(l.MediaOuvert && l.Label2->text() != QStringLiteral("0:00:00.000"), 10000);
        const double mp3Lecture = mesurer(s);
        const QString positionMp3 = l.Label2->text();
        l.Timer3->setEnabled(true);
        QTRY_VERIFY(!l.MediaOuvert);

        const QString wav = g().RepAnnonces + QStringLiteral("bench.wav");
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "11025", "-b", "8", "-c", "1", wav, "synth",
                                                         QString::number(s + 5), "sine", "440", "vol", "0.5"}),
                 0);
        l.Text1->setText(wav);
        l.Timer2->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(l.MediaOuvert && l.Label2->text() != QStringLiteral("0:00:00.000"), 10000);
        const double wavLecture = mesurer(s);
        const QString positionWav = l.Label2->text();
        l.Timer3->setEnabled(true);
        QTRY_VERIFY(!l.MediaOuvert);

        qInfo().noquote() << QStringLiteral("processor share of one core over %1 s: idle %2 %, mp3 playing %3 % "
                                            "(at %4), wav playing %5 % (at %6)")
                                 .arg(s)
                                 .arg(repos, 0, 'f', 3)
                                 .arg(mp3Lecture, 0, 'f', 3)
                                 .arg(positionMp3)
                                 .arg(wavLecture, 0, 'f', 3)
                                 .arg(positionWav);
        QVERIFY(positionMp3 > QStringLiteral("0:00:00.900"));
        QVERIFY(positionWav > QStringLiteral("0:00:00.900"));
        FormRegistry::instance().unloadAll();
        definirEchelleTemps(0.001);
    }
};

QTEST_MAIN(BenchMoteur)
#include "test_bench_moteur.moc"
