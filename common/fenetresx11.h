#pragma once
// What the windows need from the desktop they run on (X11 through xcb):
// their true place on the screen, and the frame a window manager draws
// around a fixed tool window.
#include <QPoint>

class QWidget;

namespace korbalin {

// Keeps Qt's idea of where each top-level window stands equal to where it
// really is. A window manager moves a window by moving the frame it wraps
// the window in; when it maps a window again at the place the window asked
// for, it sends no new position, and the position Qt read while the frame
// was still being laid out stays: the window is shown elsewhere than Qt
// believes. Every placement that starts from a window's position (popups,
// in-place lists, menus, drags) then lands offset. Once installed, each time
// a window is mapped, reparented or configured, its true position is read
// from the X server and, when it differs, given to Qt as the window manager
// should have. Installed once, by the first window; nothing happens outside X11.
void suivrePositionsFenetres();

// The true position of a top-level window's client area on the screen, read
// from the X server and given in Qt's logical pixels, as pos() and the mouse
// events give theirs, whatever the screen's scaling (Qt's own position
// elsewhere than X11).
QPoint positionReelle(const QWidget *fenetre);

// How far the X server's place of a top-level window's client area lies from
// the place Qt believes, in logical pixels: not zero only for a moment after
// the window manager has moved or mapped the window, before its last
// notification is handled. Zero elsewhere than X11.
QPoint ecartPositionReelle(const QWidget *fenetre);

// A fixed tool window with no control box: the window manager draws a
// title bar and a border, and offers no resize, no maximise and no minimise
// (Motif hints: title and border only; move and close only; the smallest
// and largest sizes equal the window's size; a toolbar, then a utility
// window, as its type, for the window managers that keep a minimise button
// on a utility window). Closing from the desktop still reaches the
// window's closeEvent. Applied now if the
// window is already created, and again each time it is shown.
void cadreFixeSansBoutons(QWidget *fenetre);

} // namespace korbalin
