#include "finapplication.h"

#include "forms.h"

#include <QCoreApplication>
#include <QEvent>

#include <vector>

namespace korbalin {

namespace {

std::vector<std::function<void()>> &etapes()
{
    static std::vector<std::function<void()>> e;
    return e;
}

// Qt runs its post routines once each, then forgets them: the flag tells
// whether the next end still has to be registered.
bool g_inscrite = false;

void finParQt()
{
    g_inscrite = false;
    finirApplication();
}

} // namespace

void inscrireFinApplication()
{
    if (g_inscrite)
        return;
    g_inscrite = true;
    qAddPostRoutine(&finParQt);
}

void avantFinApplication(std::function<void()> etape)
{
    etapes().push_back(std::move(etape));
    inscrireFinApplication();
}

void finirApplication()
{
    for (;;) {
        // The windows first, and those unloaded whose deletion still waits
        // for the event loop (it will not turn again).
        FormRegistry::instance().unloadAll();
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (etapes().empty())
            return;
        const std::function<void()> etape = std::move(etapes().back());
        etapes().pop_back();
        etape();
    }
}

} // namespace korbalin
