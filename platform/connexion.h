#pragma once
#include <QNetworkInformation>

namespace korbalin {

// Whether the computer reaches the Internet, as the system knows it.
class EtatConnexion
{
public:
    virtual ~EtatConnexion() = default;
    virtual bool estConnecte() = 0;
};

// The system's state: Qt's network information (the NetworkManager backend,
// else any backend that reports reachability, e.g. GLib's network monitor).
// When no backend answers, or it answers "unknown", a network interface that
// is up and running with a routable address counts as connected.
EtatConnexion &etatConnexion();

// Installs `e` (not owned) in place of the system's; nullptr puts the
// system's back. Returns the one installed before (nullptr: the system's).
EtatConnexion *definirEtatConnexion(EtatConnexion *e);

// The rule above: only "online" is connected; "unknown" defers to the
// network interfaces.
bool connecteSelon(QNetworkInformation::Reachability r, bool interfaceActive);

// True when some interface other than the loopback is up and running with an
// address that is neither loopback nor link-local.
bool interfaceReseauActive();

} // namespace korbalin
