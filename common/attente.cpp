#include "attente.h"

#include "vbtimer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace korbalin {

namespace {
bool g_fermeture = false;
bool g_sonsCoupes = false;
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
    g_sonsCoupes = enCours;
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

void peindreMaintenant()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // What update() asked of a window is done by its update request: its
    // changed parts are painted and put on the screen, synchronously.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->windowHandle())
            continue;
        QEvent demande(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w, &demande);
    }
}

void couperLesSons()
{
    g_sonsCoupes = true;
}

bool sonsCoupes()
{
    return g_sonsCoupes; // a close signalled cuts them too
}

} // namespace korbalin
