#pragma once
// The second private sound server of the test command (PulseAudio, a unix
// socket only, one null sink), for the tests that stop it with SIGSTOP: the
// first server is shared by the tests running beside them and is never
// stopped. The tests that use this one hold the CTest resource lock
// "serveur_son_figeable". While an object lives, this process's sounds
// (PULSE_SERVER, PULSE_SINK) and the monitor recorder (KORBALIN_TEST_SINK)
// go to that server; the variables are put back at the end. A stopped server
// is resumed by a watchdog after kGardeMs whatever the test does, and always
// when the object goes.
#include "testsupport.h"

#include <QByteArray>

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
        , m_pid(qEnvironmentVariableIntValue("KORBALIN_TEST_SERVEUR_FIGEABLE_PID"))
    {
        if (!ok())
            return;
        garder("PULSE_SERVER", m_adresse);
        garder("PULSE_SINK", m_puits);
        garder("KORBALIN_TEST_SINK", m_puits);
    }
    ~ServeurSonArretable()
    {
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
    void reprendre()
    {
        {
            std::lock_guard v(m_m);
            m_arrete = false;
        }
        m_cv.notify_all();
        if (m_garde.joinable())
            m_garde.join();
        if (ok())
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
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_arrete = false;
    std::thread m_garde;
    std::vector<std::pair<const char *, QByteArray>> m_avant;
};

} // namespace korbalin::test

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
