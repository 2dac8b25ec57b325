#include "veillex.h"

#ifdef KORBALIN_AVEC_XSS
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After Qt's headers: Xlib's macros (Bool, None, Status) would clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace korbalin {

#ifdef KORBALIN_AVEC_XSS
namespace {
Display *affichageX()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Whether this program holds a suspend: the server counts them per
// connection, so each one is asked once and given back once.
bool &suspendu()
{
    static bool s = false;
    return s;
}
} // namespace

bool VeilleX::disponible()
{
    Display *d = affichageX();
    if (!d)
        return false;
    static const bool offert = [d] {
        int evenement = 0, erreur = 0, majeure = 0, mineure = 0;
        return XScreenSaverQueryExtension(d, &evenement, &erreur) && XScreenSaverQueryVersion(d, &majeure, &mineure)
            && (majeure > 1 || (majeure == 1 && mineure >= 1));
    }();
    return offert;
}

void VeilleX::suspendre(bool oui)
{
    if (suspendu() == oui || !disponible())
        return;
    Display *d = affichageX();
    XScreenSaverSuspend(d, oui ? True : False);
    XFlush(d);
    suspendu() = oui;
}
#else
bool VeilleX::disponible()
{
    return false;
}

void VeilleX::suspendre(bool)
{
}
#endif

} // namespace korbalin
