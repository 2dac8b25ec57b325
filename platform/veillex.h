#pragma once

namespace korbalin {

// The X server's own screen saver and power saving (DPMS), held off through
// the screen-saver extension's suspend on the application's connection to
// the server. The server keeps a suspend for as long as the connection that
// asked it stays open: however the program ends, the screen saver comes back.
class VeilleX
{
public:
    // True on an X11 display whose server offers the suspend (the extension,
    // version 1.1 or later). Asked once.
    static bool disponible();
    // Suspends the X server's screen saver (true) or lets it run again
    // (false); sent at once. Nothing elsewhere than X11.
    static void suspendre(bool oui);
};

} // namespace korbalin
