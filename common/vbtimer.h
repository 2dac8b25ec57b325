#pragma once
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

    // True while the underlying timer is counting (enabled with an interval).
    bool isRunning() const { return m_timer.isActive(); }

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

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_suspendu = false;
};

} // namespace korbalin
