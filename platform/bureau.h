#pragma once
#include <QString>

namespace korbalin {

// The desktop's programs: opening a document with its default program and
// starting the desktop's sound settings.
class Bureau
{
public:
    virtual ~Bureau() = default;
    // Opens a file with its default program; returns at once. False when the
    // desktop refused it.
    virtual bool ouvrir(const QString &chemin) = 0;
    // Starts the desktop's sound settings as a program of its own and
    // returns at once. False when no such program is installed.
    virtual bool lancerReglagesSon() = 0;
};

// The desktop in use: QDesktopServices for documents; for the sound settings
// the first installed of pavucontrol, pavucontrol-qt and
// "gnome-control-center sound", started without a shell.
Bureau &bureau();

// Installs `b` (not owned) in place of the desktop; nullptr puts the desktop
// back. Returns the one installed before (nullptr: the desktop).
Bureau *definirBureau(Bureau *b);

} // namespace korbalin
