/*
 * Races TCP connections to the addresses of one host. connecter() either queues a literal address
 * or starts a name lookup bounded by m_borneRecherche; adressesTrouvees orders the results, and
 * essayerSuivante opens one socket per address, starting the next every kDelaiEssaiSuivant ms
 * through m_suivante. Each attempt lives in m_essais under an id, so signals from a socket already
 * dropped find nothing and are ignored. essaiEchoue keeps the most telling reason, gagnant hands
 * over the first socket to connect, and both outcomes go through abandonner first, so at most one
 * signal ends each connecter().
 */
#include "connecteur.h"

#include <QSslSocket>

namespace korbalin {

QList<QHostAddress> ordreDesEssais(const QList<QHostAddress> &adresses)
{
    QList<QHostAddress> premiere, autre;
    for (const QHostAddress &a : adresses) {
        // Null addresses and repeats are skipped here, before either family list sees them.
        if (a.isNull() || premiere.contains(a) || autre.contains(a))
            continue;
        // The first kept address fixes the leading family: [v6a, v4a, v6b, v4b, v4c] gives
        // premiere [v6a, v6b] and autre [v4a, v4b, v4c].
        if (premiere.isEmpty() || a.protocol() == premiere.first().protocol())
            premiere << a;
        else
            autre << a;
    }
    QList<QHostAddress> ordre;
    // Takes the two lists in turns until both run out: the example above gives v6a, v4a, v6b, v4b,
    // v4c.
    for (qsizetype i = 0; i < qMax(premiere.size(), autre.size()); ++i) {
        if (i < premiere.size())
            ordre << premiere[i];
        if (i < autre.size())
            ordre << autre[i];
    }
    return ordre;
}

Connecteur::Connecteur(QObject *parent)
    : QObject(parent)
{
    m_borneRecherche.setSingleShot(true);
    // Bounds the lookup only; adressesTrouvees stops this timer once addresses arrive.
    connect(&m_borneRecherche, &QTimer::timeout, this, [this] {
        QHostInfo::abortHostLookup(m_recherche);
        m_recherche = -1;
        echouer(QStringLiteral("no address found within %1 ms").arg(m_delai));
    });
    m_suivante.setSingleShot(true);
    connect(&m_suivante, &QTimer::timeout, this, &Connecteur::essayerSuivante);
}

Connecteur::~Connecteur()
{
    abandonner();
}

void Connecteur::connecter(const QString &hote, quint16 port, int delai, std::function<QSslSocket *()> fabrique)
{
    abandonner();
    m_actif = true;
    m_port = port;
    m_delai = delai;
    m_fabrique = std::move(fabrique);
    m_essayees.clear();
    m_raison.clear();
    m_cause = Cause::Autre;
    // A literal address parses to a non-null QHostAddress and skips the lookup; a name gives a
    // null one.
    const QHostAddress adresse(hote);
    if (!adresse.isNull()) {
        m_adresses = {adresse};
        // Tried once connecter() has returned, as a name would be.
        m_suivante.start(0);
        return;
    }
    m_borneRecherche.start(m_delai);
    m_recherche = QHostInfo::lookupHost(hote, this, SLOT(adressesTrouvees(QHostInfo)));
}

void Connecteur::abandonner()
{
    m_actif = false;
    m_borneRecherche.stop();
    m_suivante.stop();
    if (m_recherche >= 0)
        QHostInfo::abortHostLookup(m_recherche);
    m_recherche = -1;
    m_adresses.clear();
    const QList<Essai> essais = std::exchange(m_essais, {});
    for (const Essai &e : essais)
        lacher(e.socket);
}

void Connecteur::adressesTrouvees(const QHostInfo &info)
{
    // A result from an abandoned or older lookup carries another id and is ignored.
    if (!m_actif || info.lookupId() != m_recherche)
        return;
    m_recherche = -1;
    m_borneRecherche.stop();
    m_adresses = ordreDesEssais(info.addresses());
    if (info.error() != QHostInfo::NoError || m_adresses.isEmpty()) {
        echouer(info.error() != QHostInfo::NoError ? info.errorString() : QStringLiteral("Host not found"));
        return;
    }
    essayerSuivante();
}

void Connecteur::essayerSuivante()
{
    // This runs from the stagger timer and directly after a failure; stopping the timer first
    // keeps a pending timeout from starting one more attempt on top of this one.
    m_suivante.stop();
    if (!m_actif || m_adresses.isEmpty())
        return;
    const QHostAddress adresse = m_adresses.takeFirst();
    m_essayees << adresse;
    // Parented to this, so any attempt still under way is destroyed with the Connecteur.
    QSslSocket *s = m_fabrique();
    s->setParent(this);
    // Ids are never reused, not even across connecter() calls, so a late signal cannot be taken
    // for a newer attempt.
    const int id = m_prochainId++;
    m_essais << Essai{id, s};
    connect(s, &QAbstractSocket::connected, this, [this, id] { gagnant(id); });
    connect(s, &QAbstractSocket::errorOccurred, this, [this, id, s](QAbstractSocket::SocketError erreur) {
        essaiEchoue(id, s->errorString(),
                    erreur == QAbstractSocket::ConnectionRefusedError ? Cause::Refus : Cause::Autre);
    });
    // This address's own bound, never cut short (a coarse timer may come
    // early).
    QTimer::singleShot(m_delai, Qt::PreciseTimer, this, [this, id] {
        essaiEchoue(id, QStringLiteral("no connection within %1 ms").arg(m_delai), Cause::Silence);
    });
    if (!m_adresses.isEmpty())
        m_suivante.start(kDelaiEssaiSuivant);
    // Started only once its signals and its own bound are connected.
    s->connectToHost(adresse, m_port);
}

void Connecteur::essaiEchoue(int id, const QString &raison, Cause cause)
{
    const auto it = std::find_if(m_essais.begin(), m_essais.end(), [id](const Essai &e) { return e.id == id; });
    // Also reached by the bound of an attempt that already ended, which is no longer in m_essais.
    if (!m_actif || it == m_essais.end())
        return;
    QSslSocket *s = it->socket;
    m_essais.erase(it);
    lacher(s);
    // The comparison is >= so the latest reason of the same rank wins; a silence after a refusal
    // leaves the refusal.
    if (cause >= m_cause) {
        m_cause = cause;
        m_raison = raison;
    }
    if (!m_adresses.isEmpty()) {
        // No need to wait: the next one at once.
        essayerSuivante();
        return;
    }
    // Other attempts still under way may yet connect; the last one to fail reports.
    if (m_essais.isEmpty())
        echouer(m_raison);
}

void Connecteur::gagnant(int id)
{
    const auto it = std::find_if(m_essais.begin(), m_essais.end(), [id](const Essai &e) { return e.id == id; });
    if (!m_actif || it == m_essais.end())
        return;
    QSslSocket *s = it->socket;
    m_essais.erase(it);
    // Removed from m_essais and disconnected before abandonner, so that abandonner's lacher pass
    // does not abort the winner.
    s->disconnect(this);
    abandonner();
    // Without a parent, the socket is not deleted with this object; the receiver owns it.
    s->setParent(nullptr);
    Q_EMIT connecte(s);
}

void Connecteur::lacher(QSslSocket *s)
{
    // Disconnecting first keeps the error that abort() may raise from coming back into
    // essaiEchoue; deleteLater because this can run inside the socket's own signal.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void Connecteur::echouer(const QString &detail)
{
    // State is reset before the signal, so a receiver may call connecter() again from its slot.
    abandonner();
    Q_EMIT echec(detail);
}

} // namespace korbalin
