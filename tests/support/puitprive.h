#pragma once
// Sinks of the test's own on the private sound server, so that what a test
// hears is its own sound only and what it does to a sink touches no other
// test (the tests run in parallel and share the server's main sink, which is
// never suspended). Loaded with pactl, unloaded at the end.
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korbalin::test {

class PuitPrive
{
public:
    explicit PuitPrive(const QString &prefixe)
        : m_nom(QStringLiteral("%1_%2").arg(prefixe).arg(QCoreApplication::applicationPid()))
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + m_nom, QStringLiteral("rate=44100")});
        if (p.waitForFinished(5000) && p.exitCode() == 0)
            m_module = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        else
            m_erreur = QString::fromUtf8(p.readAllStandardError()).trimmed() + p.errorString();
    }
    ~PuitPrive() { decharger(); }

    // Plays silence into the sink until it is removed (pacat reading
    // /dev/zero): an idle sink gives its monitor nothing, so that a recording
    // of it would start with the first sound and could not tell when that
    // sound came.
    bool occuper()
    {
        m_silence = std::make_unique<QProcess>();
        m_silence->start(QStringLiteral("pacat"),
                         {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                          QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), m_nom,
                          QStringLiteral("/dev/zero")});
        return m_silence->waitForStarted(5000);
    }
    // Removes the sink now (the test's own module only), and gives the
    // process back the sinks it had before rendreParDefaut().
    void decharger()
    {
        if (m_silence) {
            m_silence->kill();
            m_silence->waitForFinished(5000);
            m_silence.reset();
        }
        if (!m_module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
        m_module.clear();
        if (m_defaut) {
            remettre("KORBALIN_TEST_SINK", m_avantTest);
            remettre("PULSE_SINK", m_avantPulse);
            m_defaut = false;
        }
    }
    bool ok() const { return !m_module.isEmpty(); }
    QString erreur() const { return m_erreur; }
    QString nom() const { return m_nom; }

    // The streams playing on the sink now (their sink-input indexes).
    QStringList entrees() const
    {
        const auto pactl = [](const QStringList &args) {
            QProcess p;
            p.start(QStringLiteral("pactl"), args);
            p.waitForFinished(5000);
            return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        };
        QString index;
        for (const QString &l : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}))
            if (l.section(QLatin1Char('\t'), 1, 1) == m_nom)
                index = l.section(QLatin1Char('\t'), 0, 0);
        QStringList entrees;
        for (const QString &l : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}))
            if (!index.isEmpty() && l.section(QLatin1Char('\t'), 1, 1) == index)
                entrees << l.section(QLatin1Char('\t'), 0, 0);
        return entrees;
    }

    // Suspends the sink, as a tool that takes the sound card does, or
    // resumes it; true once the server has done it. Callable from any
    // thread.
    bool suspendre(bool oui) const
    {
        return QProcess::execute(QStringLiteral("pactl"),
                                 {QStringLiteral("suspend-sink"), m_nom, oui ? QStringLiteral("1") : QStringLiteral("0")})
            == 0;
    }

    // Makes this sink the one the monitor recorder reads and, for the program's
    // own output opened after this call, the default sink of this process.
    // (The media player's outputs follow PULSE_SINK too.)
    void rendreParDefaut()
    {
        if (!m_defaut) {
            m_avantTest = qEnvironmentVariableIsSet("KORBALIN_TEST_SINK") ? qgetenv("KORBALIN_TEST_SINK") : QByteArray();
            m_avantPulse = qEnvironmentVariableIsSet("PULSE_SINK") ? qgetenv("PULSE_SINK") : QByteArray();
            m_defaut = true;
        }
        qputenv("KORBALIN_TEST_SINK", m_nom.toUtf8());
        qputenv("PULSE_SINK", m_nom.toUtf8());
    }

private:
    static void remettre(const char *variable, const QByteArray &valeur)
    {
        if (valeur.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, valeur);
    }

    bool m_defaut = false;
    QByteArray m_avantTest;
    QByteArray m_avantPulse;
    QString m_nom;
    QString m_module;
    QString m_erreur;
    std::unique_ptr<QProcess> m_silence;
};

// A sink of the test's own on the private sound server whose clock stands
// still until its sound is read, as a hung device's does: module-pipe-sink
// writing into a pipe (a FIFO in the test's temporary folder). While nothing
// reads the pipe, the sink fills it and stops. lire() reads it on a thread of
// its own at the pace of a sound card (44100 Hz, stereo, 16 bits), keeping
// the loudest sample read. Unloaded at the end.
class PuitTuyau
{
public:
    static constexpr int kTaux = 44100;

    explicit PuitTuyau(const QString &prefixe)
        : m_nom(QStringLiteral("%1_%2").arg(prefixe).arg(QCoreApplication::applicationPid()))
        , m_tuyau(dossierTemporaire() + QLatin1Char('/') + m_nom + QStringLiteral(".fifo"))
    {
        if (::mkfifo(QFile::encodeName(m_tuyau).constData(), 0600) != 0) {
            m_erreur = QStringLiteral("mkfifo ") + m_tuyau;
            return;
        }
        QProcess p;
        p.start(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-pipe-sink"), QStringLiteral("sink_name=") + m_nom,
                 QStringLiteral("file=") + m_tuyau, QStringLiteral("format=s16le"),
                 QStringLiteral("rate=%1").arg(kTaux), QStringLiteral("channels=2")});
        if (p.waitForFinished(5000) && p.exitCode() == 0)
            m_module = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        else
            m_erreur = QString::fromUtf8(p.readAllStandardError()).trimmed() + p.errorString();
    }
    ~PuitTuyau()
    {
        arreterLecture();
        if (!m_module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
        QFile::remove(m_tuyau);
    }
    PuitTuyau(const PuitTuyau &) = delete;
    PuitTuyau &operator=(const PuitTuyau &) = delete;

    bool ok() const { return !m_module.isEmpty(); }
    QString erreur() const { return m_erreur; }
    QString nom() const { return m_nom; }

    // Starts reading the pipe at a sound card's pace: the sink's clock moves.
    bool lire()
    {
        arreterLecture();
        const int fd = ::open(QFile::encodeName(m_tuyau).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        m_crete = 0;
        m_lus = 0;
        m_lecture = true;
        m_lecteur = std::thread([this, fd] {
            constexpr qint64 kOctetsSeconde = qint64(kTaux) * 4;
            QElapsedTimer t;
            t.start();
            qint64 lus = 0;
            char tampon[4096];
            while (m_lecture) {
                const qint64 permis = std::min<qint64>(t.nsecsElapsed() * kOctetsSeconde / 1000000000 - lus,
                                                       qint64(sizeof tampon)) / 4 * 4;
                const ssize_t n = permis > 0 ? ::read(fd, tampon, size_t(permis)) : 0;
                if (n > 0) {
                    lus += n;
                    m_lus = lus;
                    int crete = m_crete;
                    for (ssize_t i = 0; i + 1 < n; i += 2) {
                        qint16 v;
                        std::memcpy(&v, tampon + i, 2);
                        crete = std::max(crete, std::abs(int(v)));
                    }
                    m_crete = crete;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            ::close(fd);
        });
        return true;
    }
    // Stops reading: the sink fills the pipe and its clock stands still.
    void arreterLecture()
    {
        m_lecture = false;
        if (m_lecteur.joinable())
            m_lecteur.join();
    }
    // The loudest sample read since lire() (0 to 32768).
    int crete() const { return m_crete; }
    // Bytes read since lire().
    qint64 lus() const { return m_lus; }

private:
    QString m_nom;
    QString m_tuyau;
    QString m_module;
    QString m_erreur;
    std::thread m_lecteur;
    std::atomic<bool> m_lecture{false};
    std::atomic<int> m_crete{0};
    std::atomic<qint64> m_lus{0};
};

// A sink of the test's own that the test stops: a null sink to suspend
// (made the one the monitor recorder reads and this process's default), or a
// sink whose clock stands still while its pipe is not read.
class PuitArretable
{
public:
    PuitArretable(const QString &prefixe, bool suspendu)
    {
        if (suspendu) {
            nul.emplace(prefixe);
            if (nul->ok())
                nul->rendreParDefaut();
        } else {
            tuyau.emplace(prefixe);
        }
    }
    bool ok() const { return nul ? nul->ok() : tuyau->ok(); }
    QString erreur() const { return nul ? nul->erreur() : tuyau->erreur(); }
    QString nom() const { return nul ? nul->nom() : tuyau->nom(); }

    std::optional<PuitPrive> nul;
    std::optional<PuitTuyau> tuyau;
};

} // namespace korbalin::test
