#include "arretparsignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korbalin {

namespace {

// The pipe of the object in place; -1 when none.
volatile sig_atomic_t g_ecriture = -1;
int g_lecture = -1;
// A request has come already. Set and read in one step: two signals may be
// handled at once, on two threads of the process.
std::atomic<int> g_demande{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

extern "C" void surSignal(int signal)
{
    const int garde = errno;
    if (g_demande.exchange(1) != 0) {
        // The second request ends the program at once, as the signal ends
        // any program, whether the first one has been seen to or not (the
        // interface thread may be held up): the default action, the signal
        // sent again, delivered as this handler returns.
        struct sigaction sa = {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(signal, &sa, nullptr);
        ::raise(signal);
        errno = garde;
        return;
    }
    const int fd = g_ecriture;
    if (fd >= 0) {
        const unsigned char n = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t r = ::write(fd, &n, 1);
    }
    errno = garde;
}

} // namespace

ArretParSignal::ArretParSignal(QObject *parent)
    : QObject(parent)
{
    if (g_lecture >= 0)
        return; // another one is in place
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_lecture = tube[0];
    g_ecriture = tube[1];
    g_demande = 0;
    m_notificateur = new QSocketNotifier(tube[0], QSocketNotifier::Read, this);
    connect(m_notificateur, &QSocketNotifier::activated, this, &ArretParSignal::lire);
    struct sigaction sa = {};
    sa.sa_handler = surSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignaux[i], &sa, &m_anciens[i]);
    m_actif = true;
}

ArretParSignal::~ArretParSignal()
{
    if (!m_actif)
        return;
    retablir();
    delete m_notificateur;
    // g_demande stays: a handler already under way on another thread, run
    // late, still sees that a request has come and ends the program.
    const int ecriture = g_ecriture;
    g_ecriture = -1;
    ::close(ecriture);
    ::close(g_lecture);
    g_lecture = -1;
}

void ArretParSignal::retablir()
{
    if (m_retabli)
        return;
    m_retabli = true;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignaux[i], &m_anciens[i], nullptr);
}

void ArretParSignal::lire()
{
    unsigned char n = 0;
    int recu = 0;
    while (::read(g_lecture, &n, 1) == 1)
        recu = n;
    if (recu == 0 || m_signal != 0)
        return;
    m_signal = recu;
    retablir();
    Q_EMIT arret(recu);
}

} // namespace korbalin
