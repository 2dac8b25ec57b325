#pragma once

namespace korbalin {

// The session's screen saver, which a running workout holds off. Holding it
// off is tied to this process: the session lets it go when the program ends,
// however it ends.
class EcranVeille
{
public:
    virtual ~EcranVeille() = default;
    // Starts finding out what the session offers, so that the first question
    // below can be answered (the guard calls it when it is switched on).
    virtual void preparer() {}
    // True when the screen saver may start and this program could hold it off
    // (a screen saver exists, this program does not hold it off, and it has
    // not refused to be held off).
    virtual bool estActif() = 0;
    // Holds the screen saver off.
    virtual void couper() = 0;
    // Lets the screen saver start again.
    virtual void retablir() = 0;
    // The program is about to end: waits at most `delaiMs` for the session
    // to have received what was asked of it (a release asked just before, or
    // a hold whose answer is still on its way and must be released), so that
    // nothing asked is lost with the process. Clicks are not handled
    // meanwhile.
    virtual void attendreReponses(int delaiMs) { (void)delaiMs; }
};

// The screen saver in use: the session's, through D-Bus
// (org.freedesktop.ScreenSaver Inhibit/UnInhibit), and on X11 the X server's
// own as well (the screen-saver extension's suspend, which also holds off
// the server's power saving; platform/veillex.h). Every D-Bus call is
// asynchronous (but for attendreReponses, bounded): a service that never
// answers costs the window nothing. A service that refused (or did not
// answer) is not asked again until another program takes the service's
// name. With neither the service nor the X server's suspend (Wayland without
// the service, no display) it does nothing and reports "not active".
EcranVeille &ecranVeille();

// Installs `e` (not owned) in place of the session's; nullptr puts the
// session's back. Returns the one installed before (nullptr: the session's).
EcranVeille *definirEcranVeille(EcranVeille *e);

} // namespace korbalin
