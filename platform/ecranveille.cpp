#include "ecranveille.h"

#include "remplacable.h"
#include "veillex.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace korbalin {

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kChemin[] = "/org/freedesktop/ScreenSaver";
// How long an answer may take before the call counts as refused. The window
// never waits for it: only the next question is held back meanwhile.
constexpr int kDelaiMs = 10000;

// What this program wants (held off or not) and what the service granted are
// kept apart; each answer brings the second towards the first, one call at a
// time.
class EcranVeilleSession : public QObject, public EcranVeille
{
public:
    void preparer() override { sonder(); }

    bool estActif() override
    {
        sonder();
        return !m_voulu && (servicePret() || VeilleX::disponible());
    }

    // The X server's own screen saver is held off with the session's: many
    // desktops (openbox, i3, a bare X session) offer no such service, a
    // service may refuse or answer late, and one that answers may not reach
    // the server's own screen saver and power saving.
    void couper() override
    {
        m_voulu = true;
        sonder();
        synchroniser();
        VeilleX::suspendre(true);
    }

    void retablir() override
    {
        m_voulu = false;
        synchroniser();
        VeilleX::suspendre(false);
    }

    void attendreReponses(int delaiMs) override
    {
        if (regle() || m_boucleFin)
            return;
        QEventLoop boucle;
        m_boucleFin = &boucle;
        QTimer::singleShot(std::max(0, delaiMs), &boucle, &QEventLoop::quit);
        boucle.exec(QEventLoop::ExcludeUserInputEvents);
        m_boucleFin = nullptr;
    }

private:
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    bool servicePret() const { return !m_proprietaire.isEmpty() && m_refusePar != m_proprietaire; }

    // Nothing asked is on its way and the session holds nothing for us that
    // this program no longer wants.
    bool regle() const { return !m_appelEnCours && (m_voulu || m_cookie == 0); }

    void appelTermine()
    {
        m_appelEnCours = false;
        synchroniser();
        if (m_boucleFin && regle())
            m_boucleFin->quit();
    }

    void appeler(const QDBusMessage &m, std::function<void(const QDBusMessage &)> reponse)
    {
        auto *w = new QDBusPendingCallWatcher(bus().asyncCall(m, kDelaiMs), this);
        connect(w, &QDBusPendingCallWatcher::finished, this,
                [w, reponse = std::move(reponse)](QDBusPendingCallWatcher *) {
                    reponse(w->reply());
                    w->deleteLater();
                });
    }

    // Asks the bus (not the service) who owns the service's name; one
    // question at a time.
    void sonder()
    {
        if (m_sondeEnCours || !bus().isConnected())
            return;
        m_sondeEnCours = true;
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
        m << QString::fromLatin1(kService);
        appeler(m, [this](const QDBusMessage &r) {
            m_sondeEnCours = false;
            m_proprietaire = r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()
                                 ? r.arguments().constFirst().toString()
                                 : QString();
            // What a program that left (or gave the name away) granted is gone.
            if (m_cookie != 0 && m_proprietaire != m_cookiePar)
                m_cookie = 0;
            synchroniser();
        });
    }

    void synchroniser()
    {
        if (m_appelEnCours || !bus().isConnected())
            return;
        if (m_voulu && m_cookie == 0 && servicePret()) {
            m_appelEnCours = true;
            QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                            QString::fromLatin1(kChemin),
                                                            QString::fromLatin1(kService), QStringLiteral("Inhibit"));
            m << QStringLiteral("Korbalin") << QStringLiteral("Séance d'entraînement en cours");
            appeler(m, [this](const QDBusMessage &r) {
                // Who answered (a call that timed out has no sender: the
                // owner known last did not answer).
                const QString proprietaire = r.service().isEmpty() ? m_proprietaire : r.service();
                if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
                    m_cookie = r.arguments().constFirst().toUInt();
                    m_cookiePar = proprietaire;
                }
                else if (r.errorName() == QDBusError::errorString(QDBusError::ServiceUnknown))
                    m_proprietaire.clear();
                else
                    m_refusePar = proprietaire; // refused or silent: not asked again
                appelTermine();
            });
        } else if (!m_voulu && m_cookie != 0) {
            QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                            QString::fromLatin1(kChemin),
                                                            QString::fromLatin1(kService), QStringLiteral("UnInhibit"));
            m << m_cookie;
            m_cookie = 0;
            // Its answer only tells that the session has it (see
            // attendreReponses); a failure leaves nothing to do.
            m_appelEnCours = true;
            appeler(m, [this](const QDBusMessage &) { appelTermine(); });
        }
    }

    bool m_voulu = false;          // this program wants the screen saver held off
    uint m_cookie = 0;             // the service holds it off for us under this number
    QString m_cookiePar;           // the owner that gave the number
    bool m_appelEnCours = false;   // an Inhibit or an UnInhibit awaits its answer
    bool m_sondeEnCours = false;   // the bus has been asked who owns the name
    QString m_proprietaire;        // the service's owner on the bus; empty: none (or not known yet)
    QString m_refusePar;           // the owner that refused (or never answered)
    QEventLoop *m_boucleFin = nullptr; // attendreReponses is waiting
};

// Never destroyed: the process's end lets the screen saver go, and answers
// still on their way never reach a destroyed object.
using Service = ServiceRemplacable<EcranVeille, EcranVeilleSession>;

} // namespace

EcranVeille &ecranVeille()
{
    return Service::actuel();
}

EcranVeille *definirEcranVeille(EcranVeille *e)
{
    return Service::definir(e);
}

} // namespace korbalin
