#pragma once
#include <QApplication>

#include <memory>

namespace korbalin {

// Makes a program's application object on the session's graphical display,
// X11 where the session offers it (the windows are moved by code, which
// Wayland forbids), and registers the faces the windows are drawn in.
//
// Without a display to open (none named, or the one named does not answer)
// Qt would print its own English advice and abort: instead one French line
// says that `programme` needs a graphical display, and the process ends with
// status 1 (nothing else has run: no window, no file). Qt's own warnings
// during that start are held back, and written as usual once it succeeded.
std::unique_ptr<QApplication> ouvrirApplication(int &argc, char **argv, const QString &programme);

// The line written when no display can be opened.
QString messageSansAffichage(const QString &programme, const QString &affichage);

} // namespace korbalin
