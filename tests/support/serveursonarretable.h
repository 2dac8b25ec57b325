#pragma once
// A sound server of the test's own (PulseAudio, a unix socket in a private
// folder, one null sink), for the tests that stop it with SIGSTOP: the test
// command's server is shared by the tests running beside it and must never
// be stopped. While it lives, this process's sounds (PULSE_SERVER,
// PULSE_SINK) and the monitor recorder (KORBALIN_TEST_SINK) go to it; the
// variables are put back and the server is stopped by its PID at the end.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

namespace korbalin::test {

class ServeurSonArretable
{
public:
    static constexpr const char *kPuits = "korbalin_arretable";

    ServeurSonArretable()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() || !m_dossier.isValid())
            return;
        const QString rt = m_dossier.path();
        const QString prise = rt + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), rt);
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), rt + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("HOME"), rt);
        env.remove(QStringLiteral("PULSE_SERVER"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pulseaudio"),
                {QStringLiteral("-n"), QStringLiteral("--daemon"), QStringLiteral("--use-pid-file=yes"),
                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                 QStringLiteral("--log-target=file:") + rt + QStringLiteral("/pulseaudio.log"),
                 QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(prise),
                 QStringLiteral("--load=module-null-sink sink_name=%1 rate=44100").arg(QLatin1String(kPuits))});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return;
        for (int i = 0; i < 100 && m_pid <= 0; ++i) {
            QFile f(rt + QStringLiteral("/pulse/pid"));
            if (QFile::exists(prise) && f.open(QIODevice::ReadOnly))
                m_pid = f.readAll().trimmed().toLongLong();
            if (m_pid <= 0)
                QThread::msleep(100);
        }
        if (m_pid <= 0)
            return;
        garder("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(prise));
        garder("PULSE_SINK", kPuits);
        garder("KORBALIN_TEST_SINK", kPuits);
    }
    ~ServeurSonArretable()
    {
        if (m_pid > 0) {
            ::kill(pid_t(m_pid), SIGCONT);
            ::kill(pid_t(m_pid), SIGTERM);
            for (int i = 0; i < 50 && ::kill(pid_t(m_pid), 0) == 0; ++i)
                QThread::msleep(100);
            if (::kill(pid_t(m_pid), 0) == 0)
                ::kill(pid_t(m_pid), SIGKILL);
        }
        for (auto it = m_avant.crbegin(); it != m_avant.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }
    ServeurSonArretable(const ServeurSonArretable &) = delete;
    ServeurSonArretable &operator=(const ServeurSonArretable &) = delete;

    bool ok() const { return m_pid > 0; }
    void arreter() { ::kill(pid_t(m_pid), SIGSTOP); }
    void reprendre() { ::kill(pid_t(m_pid), SIGCONT); }

private:
    void garder(const char *variable, const QByteArray &valeur)
    {
        m_avant.push_back({variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray()});
        qputenv(variable, valeur);
    }

    QTemporaryDir m_dossier{QDir::tempPath() + QStringLiteral("/korbalin-son-XXXXXX")};
    qint64 m_pid = -1;
    std::vector<std::pair<const char *, QByteArray>> m_avant;
};

} // namespace korbalin::test
