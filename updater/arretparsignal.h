#pragma once
#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace korbalin {

// Turns the requests to end that a session or a terminal sends (SIGTERM at
// logout and shutdown, SIGHUP when the terminal goes, SIGINT for Ctrl+C) into
// a Qt signal on the interface thread, so that the program ends its own way.
// The handler only writes the signal's number into a pipe (nothing else is
// safe there), read through a QSocketNotifier. A second request ends the
// program at once, killed by that signal, even before the first one has been
// read (the handler itself sees to it); once the first has been read, the
// former handlers are put back. One object at a time in a process; the
// former handlers come back when it goes.
class ArretParSignal : public QObject
{
    Q_OBJECT
public:
    explicit ArretParSignal(QObject *parent = nullptr);
    ~ArretParSignal() override;
    ArretParSignal(const ArretParSignal &) = delete;
    ArretParSignal &operator=(const ArretParSignal &) = delete;

    // False when the handlers could not be put in place.
    bool estActif() const { return m_actif; }
    // The signal that came (0: none yet).
    int signalRecu() const { return m_signal; }

Q_SIGNALS:
    void arret(int signal);

private:
    void lire();
    void retablir();

    static constexpr int kSignaux[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction m_anciens[3] = {};
    bool m_actif = false;
    bool m_retabli = false;
    int m_signal = 0;
    QSocketNotifier *m_notificateur = nullptr;
};

} // namespace korbalin
