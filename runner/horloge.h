#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

namespace korbalin {

// The monotonic time the sequence clock reads, in nanoseconds. Tests install
// a source of their own (an empty function puts the monotonic clock back);
// returns the one installed before.
using SourceTemps = std::function<qint64()>;
SourceTemps definirSourceTemps(SourceTemps source);

// The sequence clock's real time: the seconds the clock has run since it was
// last set to zero, paused time excluded, each second as long as the time
// scale makes it. The tick counts them one by one, so that a tick that comes
// late (a cue held the thread, the engine was running) runs one step for each
// second that passed, and none is lost or counted twice.
class HorlogeSequence : public QObject
{
    Q_OBJECT
public:
    explicit HorlogeSequence(QObject *parent = nullptr);

    // The clock runs (its timer switched on) or stops (switched off); the
    // time run so far is kept across a stop.
    void demarrer();
    void arreter();
    bool enMarche() const { return m_enMarche; }
    // No time run and no second counted; a running clock goes on from here.
    void remettreAZero();

    // Whole seconds run since the last zero.
    qint64 secondesEcoulees() const;
    // Seconds run that have not been counted yet.
    bool secondeEnAttente() const { return m_comptees < secondesEcoulees(); }
    qint64 secondesComptees() const { return m_comptees; }
    void compterSeconde() { ++m_comptees; }

    // While the clock runs: asks for a tick (Rappel) at the next whole second
    // of running time, or at once when a second is already waiting, so that
    // every second is counted on time whatever the phase of the window timer.
    void planifier();

Q_SIGNALS:
    void Rappel();

private:
    qint64 ecouleNs() const;

    qint64 m_cumulNs = 0; // time run before the current run
    qint64 m_debutNs = 0; // start of the current run
    bool m_enMarche = false;
    qint64 m_comptees = 0;
    QTimer m_rappel;
};

} // namespace korbalin
