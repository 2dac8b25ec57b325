#include "ecranveille.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace korbalin {

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kChemin[] = "/org/freedesktop/ScreenSaver";
constexpr int kDelaiMs = 2000;

class EcranVeilleSession : public EcranVeille
{
public:
    bool estActif() override { return serviceDisponible() && m_cookie == 0; }

    void couper() override
    {
        if (m_cookie != 0 || !serviceDisponible())
            return;
        QDBusInterface i{QString::fromLatin1(kService), QString::fromLatin1(kChemin), QString::fromLatin1(kService),
                         QDBusConnection::sessionBus()};
        i.setTimeout(kDelaiMs);
        const QDBusReply<uint> r = i.call(QStringLiteral("Inhibit"), QStringLiteral("Korbalin"),
                                          QStringLiteral("Séance d'entraînement en cours"));
        if (r.isValid())
            m_cookie = r.value();
    }

    void retablir() override
    {
        if (m_cookie == 0)
            return;
        const uint cookie = m_cookie;
        m_cookie = 0;
        if (!serviceDisponible())
            return;
        QDBusInterface i{QString::fromLatin1(kService), QString::fromLatin1(kChemin), QString::fromLatin1(kService),
                         QDBusConnection::sessionBus()};
        i.setTimeout(kDelaiMs);
        i.call(QStringLiteral("UnInhibit"), cookie);
    }

private:
    static bool serviceDisponible()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return false;
        const QDBusReply<bool> r = bus.interface()->isServiceRegistered(QLatin1String(kService));
        return r.isValid() && r.value();
    }

    uint m_cookie = 0;
};

EcranVeille *&installe()
{
    static EcranVeille *e = nullptr;
    return e;
}

} // namespace

EcranVeille &ecranVeille()
{
    if (installe())
        return *installe();
    static EcranVeilleSession session;
    return session;
}

EcranVeille *definirEcranVeille(EcranVeille *e)
{
    EcranVeille *avant = installe();
    installe() = e;
    return avant;
}

} // namespace korbalin
