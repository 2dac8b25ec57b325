#pragma once
#include <QUrl>

#include <functional>

namespace korbalin {

// Opens a web page or a document with the desktop's default program.
class OuvreurBureau
{
public:
    // What the desktop's opener said in the end: true when it opened the
    // document, false when it could not (no program for it, a program that
    // failed).
    using Resultat = std::function<void(bool ouvert)>;

    virtual ~OuvreurBureau() = default;
    // Asks the desktop to open `url`; false when it refused at once. Nothing
    // waits for the program that opens it: when the desktop's opener ends
    // (later, on the interface thread), `resultat` is told how it went. An
    // opener that cannot tell never calls it.
    virtual bool ouvrir(const QUrl &url, Resultat resultat) = 0;
    bool ouvrir(const QUrl &url) { return ouvrir(url, {}); }
};

// The opener in use: the desktop's. A local file goes to xdg-open, whose
// status says whether the desktop had a program for it; anything else, or
// with no xdg-open, goes to QDesktopServices::openUrl.
OuvreurBureau &ouvreurBureau();

// Installs `o` (not owned) in place of the desktop's; nullptr puts the
// desktop's back. Returns the one installed before (nullptr: the desktop's).
OuvreurBureau *definirOuvreurBureau(OuvreurBureau *o);

// True for an absolute http or https address with a host: the only web
// addresses the program hands to the desktop.
bool estAdresseWeb(const QUrl &url);

} // namespace korbalin
