#pragma once
#include <QUrl>

namespace korbalin {

// Opens a web page or a document with the desktop's default program.
class OuvreurBureau
{
public:
    virtual ~OuvreurBureau() = default;
    // Asks the desktop to open `url`; false when it refused at once. Nothing
    // waits for the program that opens it.
    virtual bool ouvrir(const QUrl &url) = 0;
};

// The opener in use: the desktop's (QDesktopServices::openUrl).
OuvreurBureau &ouvreurBureau();

// Installs `o` (not owned) in place of the desktop's; nullptr puts the
// desktop's back. Returns the one installed before (nullptr: the desktop's).
OuvreurBureau *definirOuvreurBureau(OuvreurBureau *o);

// True for an absolute http or https address with a host: the only web
// addresses the program hands to the desktop.
bool estAdresseWeb(const QUrl &url);

} // namespace korbalin
