#pragma once

namespace korbalin {

// The session's screen saver, which a running workout holds off. Holding it
// off is tied to this process: the session lets it go when the program ends,
// however it ends.
class EcranVeille
{
public:
    virtual ~EcranVeille() = default;
    // True when the screen saver may start (it exists and this program does
    // not hold it off).
    virtual bool estActif() = 0;
    // Holds the screen saver off.
    virtual void couper() = 0;
    // Lets the screen saver start again.
    virtual void retablir() = 0;
};

// The screen saver in use: the session's, through D-Bus
// (org.freedesktop.ScreenSaver Inhibit/UnInhibit), which does nothing and
// reports "not active" when the session offers no such service.
EcranVeille &ecranVeille();

// Installs `e` (not owned) in place of the session's; nullptr puts the
// session's back. Returns the one installed before (nullptr: the session's).
EcranVeille *definirEcranVeille(EcranVeille *e);

} // namespace korbalin
