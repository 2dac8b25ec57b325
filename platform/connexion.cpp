/*
 * Decides whether the machine is online from Qt's network reachability when a backend loads,
 * falling back on a scan of the network interfaces when reachability is unknown or no backend
 * answers. The system's checker is made on first use through ServiceRemplacable and can be
 * replaced by a double. connecteSelon and interfaceReseauActive are free functions, so the rule
 * and the scan can be tested on their own.
 */
#include "connexion.h"

#include "remplacable.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace korbalin {

namespace {

class ConnexionSysteme : public EtatConnexion
{
public:
    bool estConnecte() override
    {
        QNetworkInformation *ni = information();
        const auto r = ni ? ni->reachability() : QNetworkInformation::Reachability::Unknown;
        // The interface scan runs only for Unknown, because && skips it in every other state. So a
        // Local or Site answer gives false even with an interface up.
        return connecteSelon(r, r == QNetworkInformation::Reachability::Unknown && interfaceReseauActive());
    }

private:
    static QNetworkInformation *information()
    {
        // Loaded once; the backend then follows the system's changes itself.
        static const bool charge = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend() ||
                                   QNetworkInformation::loadBackendByFeatures(
                                       QNetworkInformation::Feature::Reachability);
        return charge ? QNetworkInformation::instance() : nullptr;
    }
};

using Service = ServiceRemplacable<EtatConnexion, ConnexionSysteme>;

} // namespace

bool connecteSelon(QNetworkInformation::Reachability r, bool interfaceActive)
{
    switch (r) {
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Unknown:
        return interfaceActive;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        break;
    }
    return false;
}

bool interfaceReseauActive()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
            (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &a : i.addressEntries()) {
            const QHostAddress ip = a.ip();
            // A link-local address (169.254/16, fe80::/10) alone does not count, since it reaches
            // only the local link.
            if (!ip.isNull() && !ip.isLoopback() && !ip.isLinkLocal())
                return true;
        }
    }
    return false;
}

EtatConnexion &etatConnexion()
{
    return Service::actuel();
}

EtatConnexion *definirEtatConnexion(EtatConnexion *e)
{
    return Service::definir(e);
}

} // namespace korbalin
