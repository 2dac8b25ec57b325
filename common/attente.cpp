#include "attente.h"

#include "vbtimer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace korbalin {

namespace {
bool g_fermeture = false;
// The waits running now, innermost last (a handler run inside a wait may wait
// in its turn).
QList<QPointer<QEventLoop>> g_attentes;
} // namespace

void pause(int duree)
{
    if (duree <= 0 || g_fermeture)
        return;
    const auto ms = qint64(std::llround(double(duree) * 1000.0 * echelleTemps()));
    const QDeadlineTimer fin(std::max<qint64>(ms, 1), Qt::PreciseTimer);

    QEventLoop boucle;
    QTimer reveil;
    reveil.setSingleShot(true);
    reveil.setTimerType(Qt::PreciseTimer);
    QObject::connect(&reveil, &QTimer::timeout, &boucle, &QEventLoop::quit);
    g_attentes.append(&boucle);
    // The timer ends the loop when the time is up; a wait nested inside this
    // one (a handler that waits too) can make it end later, never sooner.
    // Events pending are dispatched at least once, even when the time was
    // already up on a slow machine.
    do {
        reveil.start(int(std::clamp<qint64>(fin.remainingTime(), 0, 24 * 3600 * 1000)));
        boucle.exec();
    } while (!fin.hasExpired() && !g_fermeture);
    g_attentes.removeAll(&boucle);
}

void signalerFermeture(bool enCours)
{
    g_fermeture = enCours;
    if (enCours) {
        for (const QPointer<QEventLoop> &b : std::as_const(g_attentes))
            if (b)
                b->quit();
    }
}

bool fermetureSignalee()
{
    return g_fermeture;
}

} // namespace korbalin
