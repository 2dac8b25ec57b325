// Benchmark, not a timed test: the processor time of the built program as a
// whole process (every thread of it), started as a rider starts it on an X
// server of its own (Xvfb) with the private sound server (a null sink of its
// own): once idle after start-up, once while the music engine plays an mp3
// and once a wav file (the program asked to play them at start, as the
// editor's announcement preview asks). Prints, for each, the share of one
// core over KORBALIN_BENCH_S seconds (20 by default), split between the main
// thread and the others (GStreamer's decoding and output, the sound server's
// client), with the machine's load, and the share the sound server took
// meanwhile. When the test command gives its second private server (which no
// other test plays on), the program and the monitor use that one, so that
// the server's own figure is the program's alone; the server is measured
// with no client too. It fails only when the program does not start or the
// music is not heard.
#include "dossierconstruction.h"
#include "puitprive.h"
#include "serveursonarretable.h"
#include "xvfbprive.h"
#include "../runner/korbalessai.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <vector>

using namespace korbalin;

namespace {

QString programme()
{
    return test::dossierConstruction() + "/runner/Korbalin";
}

// Processor time (s) of each thread of process `pid`, by thread name.
QMap<QString, double> tempsParFil(qint64 pid)
{
    QMap<QString, double> r;
    const double tic = double(sysconf(_SC_CLK_TCK));
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &t : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(base + QLatin1Char('/') + t + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = f.readAll();
        const int ouvre = s.indexOf('(');
        const int ferme = s.lastIndexOf(')');
        if (ouvre < 0 || ferme < ouvre)
            continue;
        QString nom = QString::fromUtf8(s.mid(ouvre + 1, ferme - ouvre - 1));
        if (t == QString::number(pid))
            nom = QStringLiteral("(main)");
        // After the name: state is field 3; utime and stime fields 14, 15.
        const QList<QByteArray> champs = s.mid(ferme + 2).split(' ');
        if (champs.size() < 13)
            continue;
        r[nom] += (champs[11].toDouble() + champs[12].toDouble()) / tic;
    }
    return r;
}

double total(const QMap<QString, double> &m)
{
    double t = 0;
    for (double v : m)
        t += v;
    return t;
}

QString chargeMachine()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

struct Mesure
{
    double part = -1;          // share of one core, whole process (%)
    QMap<QString, double> fils; // share of one core by thread name (%)
    QString charge;            // the machine's load average after the window
    int crete = -1;            // peak heard on the sink's monitor
    double serveur = -1;       // share of one core taken by the sound server (%)
};

// The sound server's process, when the test command says which it is.
qint64 pidServeur()
{
    return test::ServeurSonArretable::pidCourant();
}

// A stereo mp3 at 44100 Hz, as music comes: a 440 Hz tone.
bool ecrireMp3Stereo(const QString &chemin, int secondes)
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

    QByteArray m_affichage;

    // Starts the program (playing `musique` when not empty), lets it settle,
    // then measures it for `s` seconds.
    Mesure mesurer(const QString &musique, int s)
    {
        Mesure m;
        const QString dossier = test::dossierTemporaire();
        if (!test::ecrireFichier(dossier + "/par.tq3", test::enregistrementParDefaut()))
            return m;
        QDir().mkpath(dossier + "/ambiances");
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORBALIN_HOME", dossier);
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("DISPLAY", QString::fromLatin1(m_affichage));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("KORBALIN_TIME_SCALE");
        env.remove("KORBALIN_MESURE_DEMARRAGE");
        if (!musique.isEmpty())
            env.insert("KORBALIN_MESURE_MUSIQUE", musique);
        QProcess korbalin;
        korbalin.setProcessEnvironment(env);
        korbalin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        korbalin.start(programme(), {});
        if (!korbalin.waitForStarted(5000))
            return m;
        // Start-up speaks its cue and loads every window; the music starts
        // after it. Idle, the cue output closes its stream a few seconds
        // after that cue: the measure starts once it has.
        QTest::qWait(musique.isEmpty() ? 12000 : 6000);
        if (korbalin.state() != QProcess::Running)
            return m;
        // The music heard, on the monitor, before the measure: a recording
        // of the monitor keeps the sink and the server at work.
        if (!musique.isEmpty()) {
            test::EnregistreurMoniteur moniteur;
            if (moniteur.start()) {
                QTest::qWait(2000);
                m.crete = test::crete(moniteur.stop());
            }
        }
        const auto avant = tempsParFil(korbalin.processId());
        const double serveurAvant = pidServeur() > 0 ? total(tempsParFil(pidServeur())) : 0;
        QElapsedTimer t;
        t.start();
        QTest::qWait(s * 1000);
        const auto apres = tempsParFil(korbalin.processId());
        const double ecoule = t.elapsed() / 1000.0;
        if (pidServeur() > 0)
            m.serveur = 100.0 * (total(tempsParFil(pidServeur())) - serveurAvant) / ecoule;
        m.charge = chargeMachine();
        m.part = 100.0 * (total(apres) - total(avant)) / ecoule;
        for (auto i = apres.cbegin(); i != apres.cend(); ++i) {
            const double d = 100.0 * (i.value() - avant.value(i.key())) / ecoule;
            if (d > 0)
                m.fils[i.key()] = d;
        }
        korbalin.terminate();
        if (!korbalin.waitForFinished(5000))
            korbalin.kill();
        return m;
    }

    static QString texte(const char *quoi, const Mesure &m, int s)
    {
        QString fils;
        for (auto i = m.fils.cbegin(); i != m.fils.cend(); ++i)
            fils += QStringLiteral(" %1 %2 %;").arg(i.key()).arg(i.value(), 0, 'f', 3);
        return QStringLiteral("%1: %2 % of one core over %3 s (load %4; by thread:%5); sound server beside it: %6 %")
            .arg(QLatin1String(quoi))
            .arg(m.part, 0, 'f', 3)
            .arg(s)
            .arg(m.charge, fils)
            .arg(m.serveur, 0, 'f', 3);
    }

private Q_SLOTS:
    void processeur()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        QVERIFY(QFileInfo(programme()).isExecutable());
        const int s = qEnvironmentVariableIntValue("KORBALIN_BENCH_S") > 0
                          ? qEnvironmentVariableIntValue("KORBALIN_BENCH_S")
                          : 20;

        test::XvfbPrive x;
        QVERIFY2(x.ok(), "Xvfb did not start");
        m_affichage = x.affichage();

        // The second server, alone: the program's own sink there, read by
        // the monitor; else a sink of this test's own on the shared one.
        std::unique_ptr<test::PuitPrive> puit;
        const QByteArray serveurSeul = qgetenv("KORBALIN_TEST_SERVEUR_FIGEABLE");
        const QByteArray adresseAvant = qgetenv("PULSE_SERVER");
        const QByteArray puitAvant = qgetenv("KORBALIN_TEST_SINK");
        const auto remettre = qScopeGuard([&] {
            qputenv("PULSE_SERVER", adresseAvant);
            qputenv("KORBALIN_TEST_SINK", puitAvant);
        });
        if (pidServeur() > 0 && !serveurSeul.isEmpty()) {
            qputenv("PULSE_SERVER", serveurSeul);
            qputenv("KORBALIN_TEST_SINK", qgetenv("KORBALIN_TEST_PUITS_FIGEABLE"));
            qunsetenv("PULSE_SINK");
        } else {
            puit = std::make_unique<test::PuitPrive>(QStringLiteral("korbalin_bench_moteur"));
            QVERIFY2(puit->ok(), qPrintable(puit->erreur()));
            puit->rendreParDefaut();
        }

        QTemporaryDir d;
        const QString mp3 = d.filePath(QStringLiteral("bench.mp3"));
        QVERIFY(ecrireMp3Stereo(mp3, s + 15));
        const QString wav = d.filePath(QStringLiteral("bench.wav"));
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "11025", "-b", "8", "-c", "1", wav, "synth",
                                                         QString::number(s + 15), "sine", "440", "vol", "0.5"}),
                 0);

        if (pidServeur() > 0) {
            const double avant = total(tempsParFil(pidServeur()));
            QElapsedTimer t;
            t.start();
            QTest::qWait(s * 1000);
            qInfo().noquote() << QStringLiteral("sound server with no client: %1 % of one core over %2 s (load %3)")
                                     .arg(100.0 * (total(tempsParFil(pidServeur())) - avant) / (t.elapsed() / 1000.0),
                                          0, 'f', 3)
                                     .arg(s)
                                     .arg(chargeMachine());
        }
        const Mesure repos = mesurer(QString(), s);
        const Mesure lectureMp3 = mesurer(mp3, s);
        const Mesure lectureWav = mesurer(wav, s);
        qInfo().noquote() << texte("idle", repos, s);
        qInfo().noquote() << texte("mp3 playing", lectureMp3, s);
        qInfo().noquote() << texte("wav playing", lectureWav, s);
        QVERIFY2(repos.part >= 0 && lectureMp3.part >= 0 && lectureWav.part >= 0, "the program did not run");
        QVERIFY2(lectureMp3.crete > 20, qPrintable(QString::number(lectureMp3.crete)));
        QVERIFY2(lectureWav.crete > 20, qPrintable(QString::number(lectureWav.crete)));
    }
};

QTEST_MAIN(BenchMoteur)
#include "test_bench_moteur.moc"
