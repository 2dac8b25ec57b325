#pragma once
// The second private sound server of the test command (PulseAudio, a unix
// socket only, one null sink), for the tests that stop it with SIGSTOP (for
// good or in bursts) or kill it and start it again: the first server is
// shared by the tests running beside them and is never stopped. The tests
// that use this one hold the CTest resource lock "serveur_son_figeable".
// While an object lives, this process's sounds (PULSE_SERVER, PULSE_SINK)
// and the monitor recorder (KORBALIN_TEST_SINK) go to that server; the
// variables are put back at the end. A stopped server is resumed by a watchdog after kGardeMs whatever the
// test does, and always when the object goes; a killed one is started again
// when the object goes, for the tests after.
#include "testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace korbalin::test {

class ServeurSonArretable
{
public:
    static constexpr int kGardeMs = 15000;

    ServeurSonArretable()
        : m_adresse(qgetenv("KORBALIN_TEST_SERVEUR_FIGEABLE"))
        , m_puits(qgetenv("KORBALIN_TEST_PUITS_FIGEABLE"))
        , m_pid(pidCourant())
    {
        if (!ok())
            return;
        garder("PULSE_SERVER", m_adresse);
        garder("PULSE_SINK", m_puits);
        garder("KORBALIN_TEST_SINK", m_puits);
    }
    ~ServeurSonArretable()
    {
        if (m_tue)
            relancer();
        reprendre();
        for (auto it = m_avant.crbegin(); it != m_avant.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }
    ServeurSonArretable(const ServeurSonArretable &) = delete;
    ServeurSonArretable &operator=(const ServeurSonArretable &) = delete;

    bool ok() const { return !m_adresse.isEmpty() && !m_puits.isEmpty() && m_pid > 1; }
    QString adresse() const { return QString::fromLocal8Bit(m_adresse); }
    QString puits() const { return QString::fromLocal8Bit(m_puits); }
    int pid() const { return m_pid; }

    // The PID of the server running now: its pid file's (it changes when a
    // test starts it again), else the one the test command started.
    static int pidCourant()
    {
        QFile f(qEnvironmentVariable("KORBALIN_TEST_SERVEUR_FIGEABLE_PIDFILE"));
        if (f.open(QIODevice::ReadOnly)) {
            bool lu = false;
            const int pid = f.readAll().trimmed().toInt(&lu);
            if (lu && pid > 1)
                return pid;
        }
        return qEnvironmentVariableIntValue("KORBALIN_TEST_SERVEUR_FIGEABLE_PID");
    }

    // Whether the test command says how to start the server again.
    bool relancable() const { return ok() && !qEnvironmentVariable("KORBALIN_TEST_SERVEUR_FIGEABLE_RELANCE").isEmpty(); }

    // Kills the server (SIGKILL), as a crash would.
    void tuer()
    {
        reprendre();
        ::kill(pid_t(m_pid), SIGKILL);
        m_tue = true;
    }
    // Starts it again as the test command did (the same socket and sink);
    // true once it runs.
    bool relancer()
    {
        QProcess p;
        p.start(QStringLiteral("sh"), {qEnvironmentVariable("KORBALIN_TEST_SERVEUR_FIGEABLE_RELANCE")});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return false;
        bool lu = false;
        const int pid = p.readAllStandardOutput().trimmed().toInt(&lu);
        if (!lu || pid <= 1)
            return false;
        m_pid = pid;
        m_tue = false;
        return true;
    }

    void arreter()
    {
        reprendre();
        ::kill(pid_t(m_pid), SIGSTOP);
        m_arrete = true;
        m_garde = std::thread([this] {
            std::unique_lock v(m_m);
            m_cv.wait_for(v, std::chrono::milliseconds(kGardeMs), [this] { return !m_arrete; });
            ::kill(pid_t(m_pid), SIGCONT);
        });
    }
    // Stops the server `arretMs` of every `arretMs + marcheMs` until
    // reprendre(), as a machine too loaded to run it would (the watchdog
    // ends that too).
    void arreterParRafales(int arretMs, int marcheMs)
    {
        reprendre();
        m_arrete = true;
        m_garde = std::thread([this, arretMs, marcheMs] {
            const auto garde = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGardeMs);
            std::unique_lock v(m_m);
            while (m_arrete && std::chrono::steady_clock::now() < garde) {
                ::kill(pid_t(m_pid), SIGSTOP);
                m_cv.wait_for(v, std::chrono::milliseconds(arretMs), [this] { return !m_arrete; });
                ::kill(pid_t(m_pid), SIGCONT);
                m_cv.wait_for(v, std::chrono::milliseconds(marcheMs), [this] { return !m_arrete; });
            }
        });
    }
    void reprendre()
    {
        {
            std::lock_guard v(m_m);
            m_arrete = false;
        }
        m_cv.notify_all();
        if (m_garde.joinable())
            m_garde.join();
        if (ok() && !m_tue)
            ::kill(pid_t(m_pid), SIGCONT);
    }

private:
    void garder(const char *variable, const QByteArray &valeur)
    {
        m_avant.push_back({variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray()});
        qputenv(variable, valeur);
    }

    QByteArray m_adresse;
    QByteArray m_puits;
    int m_pid;
    bool m_tue = false;
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_arrete = false;
    std::thread m_garde;
    std::vector<std::pair<const char *, QByteArray>> m_avant;
};

} // namespace korbalin::test

// Skips (or, under the test command, fails) a test function without a way
// to start the second private sound server again.
#define KORBALIN_EXIGER_SERVEUR_RELANCABLE(s)                                                      \
    do {                                                                                           \
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(s);                                                      \
        if (!(s).relancable()) {                                                                   \
            if (::korbalin::test::sonExige())                                                      \
                QFAIL("the test command gave no way to start the second sound server again");      \
            QSKIP("the second sound server cannot be started again here");                          \
        }                                                                                          \
    } while (false)

// Skips (or, under the test command, fails) a test function without the
// second private sound server.
#define KORBALIN_EXIGER_SERVEUR_ARRETABLE(s)                                                        \
    do {                                                                                           \
        if (!(s).ok()) {                                                                           \
            if (::korbalin::test::sonExige())                                                      \
                QFAIL("the test command gave no second sound server");                             \
            QSKIP("no second private sound server: run the tests through tools/korbalin.sh test");  \
        }                                                                                          \
    } while (false)
