#include "vbtimer.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace korbalin {

namespace {
double lireEchelle()
{
    bool ok = false;
    const double v = qEnvironmentVariable("KORBALIN_TIME_SCALE").toDouble(&ok);
    return ok && v > 0 ? v : 1.0;
}
std::atomic<double> &echelle()
{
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
    const double v = std::llround(ms * echelleTemps());
    return int(std::max(1.0, v));
}

VbTimer::VbTimer(QObject *parent, int intervalMs, bool enabled)
    : QObject(parent)
    , m_interval(intervalMs)
    , m_enabled(enabled)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VbTimer::Timer);
    apply();
}

void VbTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    m_timer.stop();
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
    if (m_enabled && m_interval > 0 && !m_suspendu) {
        if (!m_timer.isActive())
            m_timer.start(msEchelle(m_interval));
    } else {
        m_timer.stop();
    }
}

} // namespace korbalin
