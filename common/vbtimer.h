#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace korbalin {

// The process-wide time scale: every timer interval and every wait is
// multiplied by it. Read once from KORBALIN_TIME_SCALE (default 1), so that a
// test or a demo can run a whole workout in a fraction of the time with the
// real order of events. Tests may also set it directly.
double echelleTemps();
void definirEchelleTemps(double scale);
// An interval or a wait in ms, scaled (at least 1 ms when ms > 0).
int msEchelle(int ms);

// A window timer: Interval in ms, Enabled. Switching it on starts it,
// switching it off stops it, changing the interval of a running timer restarts
// it. An interval of 0 never ticks. Each tick emits Timer().
class VbTimer : public QObject
{
    Q_OBJECT
public:
    explicit VbTimer(QObject *parent = nullptr, int intervalMs = 0, bool enabled = false);

    int Interval() const { return m_interval; }
    void setInterval(int ms);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);

    // True while the timer is counting (enabled with an interval).
    bool isRunning() const { return m_grille ? m_compte : m_timer.isActive(); }

    // A clock on a grid: its ticks fall on whole intervals from the moment it
    // was switched on (or set again with recaler()), however late a tick was
    // run. At most one tick is owed, as with a desktop timer: a tick that
    // falls while the thread is busy, or while the clock is held (retenir),
    // runs once as soon as the thread is free and the hold has ended, and the
    // next one keeps the grid. Nothing is made up beyond that one tick.
    void setGrille(bool on);
    // The grid starts again from now; a tick owed is dropped.
    void recaler();
    // Held: the ticks that fall meanwhile are owed (one at most), not run.
    // Holds nest. When the last one ends, the tick owed runs after the
    // handler that was running has returned (never inside it, nor inside a
    // wait it makes).
    void retenir();
    void relacher();
    // The grid's own clock: nanoseconds since its start, now, and at the
    // moment the tick being run was found due. What a listener measures
    // against the grid is read here, not on a clock of its own, which starts
    // at another moment and reads later than the timer did.
    qint64 nsSurGrille() const { return m_origine.isValid() ? m_origine.nsecsElapsed() : -1; }
    qint64 nsDuTic() const { return m_nsDuTic; }

    // A timer whose ticks can only matter while its window is shown (pointer
    // tracking) is held back while the window is hidden: Enabled keeps its
    // value, the ticks stop, and they start again when it is released.
    void setSuspendu(bool suspendu);
    bool suspendu() const { return m_suspendu; }

Q_SIGNALS:
    void Timer();
    // Enabled changed to `on`; emitted before the underlying timer starts or
    // stops, so that a listener timing the ticks starts its clock first.
    void EnabledChanged(bool on);

private:
    void apply();
    // The grid: how many whole intervals have passed since its start, the
    // wake-up at the next one, a wake-up, and the tick owed.
    qint64 pointsEchus() const;
    qint64 pointsEchusA(qint64 ns) const;
    void armer();
    void echeance();
    void livrer();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_suspendu = false;

    bool m_grille = false;
    bool m_compte = false;      // the grid clock counts
    QElapsedTimer m_origine;    // the grid's start
    qint64 m_rendu = 0;         // the last point whose tick has run (or was dropped)
    qint64 m_nsDuTic = -1;      // when the tick last run was found due, on the grid's clock
    int m_retenue = 0;
    bool m_livraisonPrevue = false;
};

} // namespace korbalin
