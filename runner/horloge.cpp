/*
 * A pausable clock for sequences: it adds up the running time of each start/stop pair in
 * m_cumulNs, reads time from an installed test source or else from a monotonic timer, and arms a
 * single-shot precise QTimer that emits Rappel at the next whole second, whose length is scaled by
 * echelleTemps.
 */
#include "horloge.h"

#include "common/vbtimer.h"

#include <QElapsedTimer>

#include <cmath>

namespace korbalin {

namespace {

SourceTemps &sourceInstallee()
{
    static SourceTemps s;
    return s;
}

qint64 maintenantNs()
{
    if (sourceInstallee())
        return sourceInstallee()();
    // Started on the first call, so times count from the clock's first use.
    static QElapsedTimer depart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return depart.nsecsElapsed();
}

// One second at the time scale, in ns.
qint64 secondeNs()
{
    // At least 1 ns, so the divisions by it can never be by zero.
    return std::max<qint64>(1, std::llround(1e9 * echelleTemps()));
}

} // namespace

SourceTemps definirSourceTemps(SourceTemps source)
{
    SourceTemps avant = std::move(sourceInstallee());
    sourceInstallee() = std::move(source);
    return avant;
}

HorlogeSequence::HorlogeSequence(QObject *parent)
    : QObject(parent)
{
    m_rappel.setSingleShot(true);
    m_rappel.setTimerType(Qt::PreciseTimer);
    connect(&m_rappel, &QTimer::timeout, this, &HorlogeSequence::Rappel);
}

void HorlogeSequence::demarrer()
{
    if (m_enMarche)
        return;
    m_enMarche = true;
    m_debutNs = maintenantNs();
    planifier();
}

void HorlogeSequence::arreter()
{
    if (!m_enMarche)
        return;
    // Added before stopping, so ecouleNs keeps the time that ran.
    m_cumulNs += maintenantNs() - m_debutNs;
    m_enMarche = false;
    m_rappel.stop();
}

void HorlogeSequence::remettreAZero()
{
    m_cumulNs = 0;
    m_comptees = 0;
    if (m_enMarche) {
        m_debutNs = maintenantNs();
        planifier();
    }
}

qint64 HorlogeSequence::ecouleNs() const
{
    return m_cumulNs + (m_enMarche ? maintenantNs() - m_debutNs : 0);
}

qint64 HorlogeSequence::secondesEcoulees() const
{
    // A tick a hair before the second (the window timer and this clock are
    // not started at the very same instant) counts it.
    const qint64 s = secondeNs();
    // At scale 1, s / 50 is 20 ms, so 980 ms already counts as one second.
    return (ecouleNs() + s / 50) / s;
}

void HorlogeSequence::planifier()
{
    if (!m_enMarche) {
        m_rappel.stop();
        return;
    }
    qint64 resteNs = 0;
    if (!secondeEnAttente())
        resteNs = std::max<qint64>(0, (m_comptees + 1) * secondeNs() - ecouleNs());
    // Rounds up to whole milliseconds so the timer never fires early: 600,000,001 ns gives 601 ms.
    m_rappel.start(int((resteNs + 999'999) / 1'000'000));
}

} // namespace korbalin
