/*
 * Implements the process-wide time scale and VbTimer's two ways of ticking. In the plain way a
 * repeating QTimer emits Timer() at each timeout. In the grid way the QTimer is single-shot and is
 * re-armed at each wake-up for the next whole interval counted from m_origine. apply() decides
 * from Enabled, Interval and the suspension whether the timer counts. A wake-up (echeance) re-arms
 * first and then calls livrer(), which emits only for a grid point later than the last one
 * delivered. retenir/relacher count nested holds, and releasing the last one queues at most one
 * delivery.
 */
#include "vbtimer.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace korbalin {

namespace {
double lireEchelle()
{
    bool ok = false;
    // A value that does not parse, or is zero or negative, falls back to 1.0.
    const double v = qEnvironmentVariable("KORBALIN_TIME_SCALE").toDouble(&ok);
    return ok && v > 0 ? v : 1.0;
}
std::atomic<double> &echelle()
{
    // A function-local static, so the variable is read once, on first use; atomic so that tests
    // can change the scale while timers read it.
    static std::atomic<double> e(lireEchelle());
    return e;
}
} // namespace

double echelleTemps()
{
    return echelle().load();
}

void definirEchelleTemps(double scale)
{
    echelle().store(scale > 0 ? scale : 1.0);
}

int msEchelle(int ms)
{
    if (ms <= 0)
        return 0;
    // Rounded to whole ms, then raised to at least 1: at scale 0.001 a 200 ms interval gives 0.2,
    // then 0, then 1 ms, so a positive interval never becomes a 0 ms timer.
    const double v = std::llround(ms * echelleTemps());
    return int(std::max(1.0, v));
}

VbTimer::VbTimer(QObject *parent, int intervalMs, bool enabled)
    : QObject(parent)
    , m_interval(intervalMs)
    , m_enabled(enabled)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_grille)
            echeance();
        else
            Q_EMIT Timer();
    });
    apply();
}

void VbTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    m_timer.stop();
    // Clearing m_compte makes apply() start the grid again from now, at the new interval.
    m_compte = false;
    apply();
}

void VbTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT EnabledChanged(on);
    apply();
}

void VbTimer::setSuspendu(bool suspendu)
{
    if (suspendu == m_suspendu)
        return;
    m_suspendu = suspendu;
    apply();
}

void VbTimer::apply()
{
    const bool compter = m_enabled && m_interval > 0 && !m_suspendu;
    if (m_grille) {
        // Only a change into counting restarts the grid; a timer that keeps counting keeps its
        // grid.
        if (compter && !m_compte) {
            m_compte = true;
            recaler();
        } else if (!compter) {
            m_compte = false;
            m_timer.stop();
        }
        return;
    }
    if (compter) {
        // A timer already running is left alone, so its phase is not reset.
        if (!m_timer.isActive())
            m_timer.start(msEchelle(m_interval));
    } else {
        m_timer.stop();
    }
}

void VbTimer::setGrille(bool on)
{
    if (on == m_grille)
        return;
    m_timer.stop();
    m_compte = false;
    m_grille = on;
    // On the grid each wake-up is computed by armer(), so the QTimer must fire once per start.
    m_timer.setSingleShot(on);
    apply();
}

void VbTimer::recaler()
{
    if (!m_grille || !m_compte)
        return;
    m_origine.start();
    m_rendu = 0;
    armer();
}

qint64 VbTimer::pointsEchus() const
{
    return pointsEchusA(m_origine.nsecsElapsed());
}

qint64 VbTimer::pointsEchusA(qint64 ns) const
{
    const qint64 periode = qint64(msEchelle(m_interval)) * 1000000;
    if (periode <= 0)
        return 0;
    // A wake-up can come a fraction of a millisecond before its point (the
    // timers count whole milliseconds): it counts as on time.
    const qint64 tolerance = std::min<qint64>(1000000, periode / 8);
    // Example: a 100 ms interval gives a period of 1e8 ns and a tolerance of min(1e6, 1.25e7) =
    // 1e6 ns; at 99.5 ms, (99.5e6 + 1e6) / 1e8 = 1, so point 1 counts as reached.
    return (ns + tolerance) / periode;
}

void VbTimer::armer()
{
    const qint64 periode = qint64(msEchelle(m_interval)) * 1000000;
    // The time left until the point after the last one reached, rounded up to whole ms and never
    // negative.
    const qint64 reste = (pointsEchus() + 1) * periode - m_origine.nsecsElapsed();
    m_timer.start(int(std::max<qint64>(0, (reste + 999999) / 1000000)));
}

void VbTimer::echeance()
{
    if (!m_compte)
        return;
    // Re-arming before delivering keeps the next wake-up on the grid however long the listener's
    // handler runs.
    armer();
    livrer();
}

void VbTimer::livrer()
{
    m_livraisonPrevue = false;
    // While held, nothing is emitted and m_rendu stays put, so the point owed stays pending until
    // relacher().
    if (!m_compte || m_retenue > 0)
        return;
    const qint64 maintenant = m_origine.nsecsElapsed();
    const qint64 n = pointsEchusA(maintenant);
    // Several points passed at once still give one emission, because m_rendu jumps straight to n.
    if (n <= m_rendu)
        return;
    m_rendu = n;
    m_nsDuTic = maintenant;
    Q_EMIT Timer();
}

void VbTimer::retenir()
{
    ++m_retenue;
}

void VbTimer::relacher()
{
    // A release with no hold is ignored; a release that leaves holds only counts down.
    if (m_retenue == 0 || --m_retenue > 0)
        return;
    if (!m_compte || m_livraisonPrevue || pointsEchus() <= m_rendu)
        return;
    m_livraisonPrevue = true;
    // Queued, so the owed tick runs after the running handler has returned, and m_livraisonPrevue
    // keeps more than one from being queued.
    QMetaObject::invokeMethod(this, &VbTimer::livrer, Qt::QueuedConnection);
}

} // namespace korbalin
