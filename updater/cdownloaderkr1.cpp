#include "cdownloaderkr1.h"

#include "common/dossiers.h"
#include "common/dossiersur.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cerrno>
#include <cstring>

namespace korbalin {

CheminDecoupe SplitPath(const QString &path)
{
    CheminDecoupe d;
    if (path.isEmpty())
        return d;
    const qsizetype barre = path.lastIndexOf(QLatin1Char('/'));
    d.dossier = path.left(barre + 1);
    const QString reste = path.mid(barre + 1);
    const qsizetype point = reste.lastIndexOf(QLatin1Char('.'));
    if (point < 0) {
        d.nom = reste;
    } else {
        d.nom = reste.left(point);
        d.extension = reste.mid(point);
    }
    return d;
}

namespace {

// Same server: https on both sides, the same host, the same port.
bool memeServeur(const QUrl &a, const QUrl &b)
{
    return a.scheme() == QLatin1String("https") && b.scheme() == QLatin1String("https") && !a.host().isEmpty()
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

bool estLocale(const QString &hote)
{
    if (hote.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(hote);
    return !a.isNull() && a.isLoopback();
}

// The host and port of an address as a request names them
// ("maj.example:8443", "[::1]:443"); the port only when the address gives
// one, unless `port`.
QByteArray autorite(const QUrl &url, bool port)
{
    QByteArray hote = url.host(QUrl::FullyEncoded).toLatin1();
    if (hote.contains(':'))
        hote = '[' + hote + ']';
    if (port || url.port() > 0)
        hote += ':' + QByteArray::number(url.port(443));
    return hote;
}

// A text from the other side, as it is shown: printable and short.
QString affichable(const QByteArray &octets, int max)
{
    QString texte = QString::fromLatin1(octets.left(max));
    for (QChar &c : texte)
        if (!c.isPrint())
            c = QLatin1Char(' ');
    return texte;
}

bool estSocks5(const QString &schema)
{
    // "socks" as Qt's reading of the desktop's settings takes it.
    return schema == QLatin1String("socks5") || schema == QLatin1String("socks5h")
           || schema == QLatin1String("socks");
}

// A proxy as text, on the port its kind takes when none is given (8080 for
// HTTP, 1080 for SOCKS5, as Qt's own reading of the settings).
QString texteProxy(const QString &schema, const QString &hote, int port, const QString &compte,
                   const QString &motDePasse)
{
    QUrl u;
    u.setScheme(schema);
    u.setHost(hote);
    if (port <= 0)
        port = schema == QLatin1String("http") ? 8080 : estSocks5(schema) ? 1080 : -1;
    u.setPort(port);
    u.setUserName(compte);
    u.setPassword(motDePasse);
    return u.toString(QUrl::FullyEncoded);
}

// Where the host part of a proxy's text lies: after its scheme, up to its
// path.
struct Autorite
{
    qsizetype debut;
    qsizetype fin;
};
Autorite autoriteProxy(const QString &texte)
{
    const qsizetype schema = texte.indexOf(QLatin1String("://"));
    Autorite a{schema < 0 ? 0 : schema + 3, texte.size()};
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = texte.indexOf(c, a.debut);
        if (i >= 0)
            a.fin = qMin(a.fin, i);
    }
    return a;
}

// What the text of a proxy gives, or why it cannot be used.
struct ProxyLu
{
    enum class Defaut {
        Aucun,
        Genre,   // a kind this program cannot use
        Adresse, // no address
        Arobase, // a bare "@" in the account
        Port,    // a port given, but empty, 0 or over 65535
    };
    Defaut defaut = Defaut::Aucun;
    QString schema;
    QString hote;  // an IPv6 address without brackets
    int port = -1; // -1: none given
    bool avecCompte = false;
    QString compte;
    QString motDePasse;
};

// "scheme://[user:password@]host[:port]" or "host[:port]" (an HTTP proxy).
ProxyLu lireTexteProxy(const QString &texte)
{
    ProxyLu l;
    const Autorite a = autoriteProxy(texte);
    l.schema = a.debut == 0 ? QStringLiteral("http") : texte.left(a.debut - 3).toLower();
    if (l.schema != QLatin1String("http") && !estSocks5(l.schema)) {
        l.defaut = ProxyLu::Defaut::Genre;
        return l;
    }
    const QString autorite = texte.mid(a.debut, a.fin - a.debut);
    // An "@" of the account must be written %40: a second one is one that
    // was not, whichever part it belongs to.
    if (autorite.count(QLatin1Char('@')) > 1) {
        l.defaut = ProxyLu::Defaut::Arobase;
        return l;
    }
    const QString hotePort = autorite.mid(autorite.indexOf(QLatin1Char('@')) + 1);
    qsizetype deuxPoints = -1;
    if (hotePort.startsWith(QLatin1Char('['))) {
        const qsizetype crochet = hotePort.indexOf(QLatin1Char(']'));
        if (crochet >= 0 && crochet + 1 < hotePort.size() && hotePort[crochet + 1] == QLatin1Char(':'))
            deuxPoints = crochet + 1;
    } else if (hotePort.count(QLatin1Char(':')) == 1) {
        deuxPoints = hotePort.indexOf(QLatin1Char(':'));
    }
    if (deuxPoints >= 0) {
        const QString port = hotePort.mid(deuxPoints + 1);
        bool ok = !port.isEmpty() && port.size() <= 5;
        for (const QChar c : port)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int n = ok ? port.toInt() : 0;
        if (n < 1 || n > 65535) {
            l.defaut = ProxyLu::Defaut::Port;
            return l;
        }
    }
    const QUrl p(l.schema + QLatin1String("://") + texte.mid(a.debut), QUrl::StrictMode);
    if (!p.isValid() || p.host().isEmpty()) {
        l.defaut = ProxyLu::Defaut::Adresse;
        return l;
    }
    l.hote = p.host(QUrl::FullyDecoded);
    l.port = p.port();
    l.compte = p.userName(QUrl::FullyDecoded);
    l.motDePasse = p.password(QUrl::FullyDecoded);
    // "http://:secret@proxy" gives a password with an empty name: an
    // account, sent as written, through either kind of proxy.
    l.avecCompte = !l.compte.isEmpty() || !l.motDePasse.isEmpty();
    return l;
}

// A proxy as the environment gives it, on the port of its kind when none is
// given; what cannot be used is given back as written.
QString lireProxy(const QString &texte)
{
    const ProxyLu l = lireTexteProxy(texte);
    if (l.defaut != ProxyLu::Defaut::Aucun)
        return texte;
    return texteProxy(l.schema, l.hote, l.port, l.compte, l.motDePasse);
}

// A proxy's text as a message names it: as written, without its account
// (up to the last "@" of its host part) nor what follows its host and port.
QString proxySansCompte(const QString &texte)
{
    const Autorite a = autoriteProxy(texte);
    const QString autorite = texte.mid(a.debut, a.fin - a.debut);
    return texte.left(a.debut) + autorite.mid(autorite.lastIndexOf(QLatin1Char('@')) + 1);
}

// A name without its final dot, in lower case.
QString nomCompare(QString nom)
{
    if (nom.endsWith(QLatin1Char('.')))
        nom.chop(1);
    return nom.toLower();
}

// Seconds of a bound given in ms, as a text names them.
QString secondes(int ms)
{
    return QString::number(qMax(1, (ms + 500) / 1000));
}

} // namespace

bool horsProxy(const QUrl &url)
{
    QString liste = qEnvironmentVariable("no_proxy");
    if (liste.isEmpty())
        liste = qEnvironmentVariable("NO_PROXY");
    const QString hote = nomCompare(url.host(QUrl::FullyDecoded));
    const QHostAddress adresse(hote);
    const int port = url.port(443);
    for (QString e : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e == QLatin1String("*"))
            return true;
        // The port, when the entry gives one.
        QString nom = e;
        QString portEntree;
        if (e.startsWith(QLatin1Char('['))) {
            const qsizetype crochet = e.indexOf(QLatin1Char(']'));
            if (crochet < 0)
                continue;
            nom = e.mid(1, crochet - 1);
            const QString apres = e.mid(crochet + 1);
            if (apres.startsWith(QLatin1Char(':')))
                portEntree = apres.mid(1);
            else if (!apres.isEmpty() && !apres.startsWith(QLatin1Char('/')))
                continue;
            else
                nom += apres; // "[fd00::]/8"
        } else if (e.count(QLatin1Char(':')) == 1) {
            nom = e.section(QLatin1Char(':'), 0, 0);
            portEntree = e.section(QLatin1Char(':'), 1);
        }
        if (!portEntree.isNull()) {
            bool ok = false;
            if (portEntree.toInt(&ok) != port || !ok)
                continue;
        }
        if (nom.contains(QLatin1Char('/'))) {
            // An address range: for a server given by its address.
            const QPair<QHostAddress, int> plage = QHostAddress::parseSubnet(nom);
            if (!adresse.isNull() && !plage.first.isNull() && adresse.isInSubnet(plage))
                return true;
            continue;
        }
        const QHostAddress adresseEntree(nom);
        if (!adresseEntree.isNull()) {
            if (adresseEntree.isEqual(adresse))
                return true;
            continue;
        }
        if (nom.startsWith(QLatin1Char('*')))
            nom.remove(0, 1);
        if (nom.startsWith(QLatin1Char('.')))
            nom.remove(0, 1);
        nom = nomCompare(nom);
        if (!nom.isEmpty() && (hote == nom || hote.endsWith(QLatin1Char('.') + nom)))
            return true;
    }
    return false;
}

QString GetProxy(const QUrl &url)
{
    if (estLocale(url.host()) || horsProxy(url))
        return {};
    // Read here rather than by Qt: its reading drops, without a word, what
    // it cannot use (https://, socks5h://, all_proxy, a proxy without its
    // scheme), and the download would then go around the proxy.
    for (const char *v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const QString s = qEnvironmentVariable(v).trimmed();
        if (!s.isEmpty())
            return lireProxy(s);
    }
    // The desktop's settings.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &p : proxies) {
        if (p.hostName().isEmpty())
            break;
        if (p.type() == QNetworkProxy::HttpProxy)
            return texteProxy(QStringLiteral("http"), p.hostName(), p.port(), p.user(), p.password());
        if (p.type() == QNetworkProxy::Socks5Proxy)
            return texteProxy(QStringLiteral("socks5"), p.hostName(), p.port(), p.user(), p.password());
    }
    return {};
}

CDownloaderKR1::CDownloaderKR1(const QString &dossierDonnees, QObject *parent)
    : QObject(parent)
    , m_dossierDonnees(dossierDonnees.isEmpty() ? korbalin::dossierDonnees() : dossierDonnees)
{
    bool ok = false;
    const int essai = qEnvironmentVariableIntValue("KORBALIN_ESSAI_FENETRE_DEBIT_MS", &ok);
    if (ok && essai > 0)
        m_fenetreDebit = essai;
    const int essaiEntetes = qEnvironmentVariableIntValue("KORBALIN_ESSAI_DELAI_ENTETES_MS", &ok);
    if (ok && essaiEntetes > 0)
        m_delaiEntetes = essaiEntetes;
    const int essaiConnexion = qEnvironmentVariableIntValue("KORBALIN_ESSAI_DELAI_CONNEXION_MS", &ok);
    if (ok && essaiConnexion > 0)
        m_delaiConnexion = essaiConnexion;
    m_controleDebit.setInterval(m_fenetreDebit);
    connect(&m_controleDebit, &QTimer::timeout, this, &CDownloaderKR1::controlerDebit);
    m_inactivite.setSingleShot(true);
    connect(&m_inactivite, &QTimer::timeout, this, [this] { delaiDepasse(false); });
    m_attenteEntetes.setSingleShot(true);
    connect(&m_attenteEntetes, &QTimer::timeout, this, [this] { delaiDepasse(true); });
    m_attenteConnexion.setSingleShot(true);
    connect(&m_attenteConnexion, &QTimer::timeout, this, &CDownloaderKR1::connexionTropLongue);
    connect(&m_connecteur, &Connecteur::connecte, this, &CDownloaderKR1::connexionFaite);
    connect(&m_connecteur, &Connecteur::echec, this, &CDownloaderKR1::connexionImpossible);
}

CDownloaderKR1::~CDownloaderKR1()
{
    lacherConnexion();
}

bool CDownloaderKR1::enCours() const
{
    return m_actif;
}

bool CDownloaderKR1::setCertificats(const QString &fichierPem, const QUrl &serveur)
{
    const QList<QSslCertificate> c = QSslCertificate::fromPath(fichierPem, QSsl::Pem);
    if (c.isEmpty())
        return false;
    m_certificats = c;
    m_serveurCertificats = serveur;
    return true;
}

bool CDownloaderKR1::GetFile(const QString &vsURL, const QString &vsTarget, bool vbbAsynchronous)
{
    const QUrl url = QUrl(vsURL.trimmed(), QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;

    CheminDecoupe cible = SplitPath(vsTarget);
    if (cible.dossier.isEmpty())
        cible.dossier = m_dossierDonnees + QStringLiteral("/pourMAJ");
    if (!cible.dossier.endsWith(QLatin1Char('/')))
        cible.dossier += QLatin1Char('/');
    if (cible.nom.isEmpty()) {
        // The name the server gives the file; never one that leaves the folder.
        const QString nom = url.fileName(QUrl::FullyDecoded);
        if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String("..") || nom.contains(QLatin1Char('/'))
            || nom.contains(QChar(0)))
            return false;
        cible.nom = nom;
        cible.extension.clear();
    }

    // A new download replaces the one under way, silently.
    nettoyer();

    m_url = url.toString(QUrl::FullyEncoded);
    m_target = cible.dossier + cible.nom + cible.extension;
    m_contentLength = 0;
    m_recus = 0;
    m_recusFenetre = 0;
    m_octetsLus = 0;
    m_redirections = 0;
    m_debutSignale = false;

    m_proxy = GetProxy(url);
    const ProxyLu proxy = lireTexteProxy(m_proxy);
    m_proxyHote = proxy.hote;
    m_proxyPort = quint16(qMax(0, proxy.port));
    m_proxyAvecCompte = proxy.avecCompte;
    m_proxyCompte = proxy.compte;
    m_proxyMotDePasse = proxy.motDePasse;
    m_typeProxy = TypeProxy::Aucun;
    if (!m_proxy.isEmpty()) {
        using D = ProxyLu::Defaut;
        m_typeProxy = TypeProxy::Inutilisable;
        m_causeProxy = proxy.defaut == D::Arobase ? Raison::ProxyArobase
                       : proxy.defaut == D::Port  ? Raison::ProxyPort
                                                  : Raison::ProxyInutilisable;
        if (proxy.defaut == D::Aucun && m_proxyPort != 0)
            m_typeProxy = proxy.schema == QLatin1String("http") ? TypeProxy::Http : TypeProxy::Socks5;
    }

    lancer(url);

    if (!vbbAsynchronous && m_actif) {
        QEventLoop attente;
        connect(this, &CDownloaderKR1::termine, &attente, &QEventLoop::quit);
        attente.exec();
    }
    return true;
}

void CDownloaderKR1::lancer(const QUrl &url)
{
    m_adresseCourante = url;
    m_lecteur = LecteurReponseHttp();
    m_lecteurProxy = LecteurReponseHttp(LecteurReponseHttp::Demande::Connect);
    m_erreursTls.clear();
    m_alerteRecue = false;
    m_finAnnoncee = false;
    m_socks5.reset();
    m_phase = m_typeProxy == TypeProxy::Http     ? Phase::Proxy
              : m_typeProxy == TypeProxy::Socks5 ? Phase::Socks5
                                                 : Phase::Securite;
    m_actif = true;
    ++m_generation;
    if (m_typeProxy == TypeProxy::Inutilisable) {
        // Refused, never gone around.
        echouerPlusTard(m_causeProxy, affichable(proxySansCompte(m_proxy).toUtf8(), 120));
        return;
    }
    if (m_typeProxy == TypeProxy::Socks5) {
        m_socks5 = std::make_unique<ClientSocks5>(url.host(QUrl::FullyDecoded), quint16(url.port(443)),
                                                  m_proxyAvecCompte, m_proxyCompte, m_proxyMotDePasse);
        // An account cut short would be another one: never sent.
        if (!m_socks5->compteTransmissible()) {
            echouerPlusTard(Raison::ProxyCompteTropLong, QString());
            return;
        }
    }
    // The proxy's address, or the server's: every address its name has.
    const bool direct = m_typeProxy == TypeProxy::Aucun;
    m_connecteur.connecter(direct ? url.host(QUrl::FullyDecoded) : m_proxyHote,
                           direct ? quint16(url.port(443)) : m_proxyPort, m_delaiConnexion,
                           [this, url] { return nouvelleConnexion(url); });
}

void CDownloaderKR1::echouerPlusTard(Raison raison, const QString &detail)
{
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, raison, detail] {
        if (!m_actif || m_generation != generation)
            return;
        if (raison == Raison::ProxyCompteTropLong)
            echouerProxy(raison);
        else
            echouer(raison, detail);
    });
}

QSslSocket *CDownloaderKR1::nouvelleConnexion(const QUrl &url) const
{
    auto *s = new QSslSocket;
    // Never more than this unread: a server sending faster than the bytes
    // are looked at waits.
    s->setReadBufferSize(kTamponLecture);
    // Never Qt's own proxies: this program speaks to them, within bounds.
    s->setProxy(QNetworkProxy::NoProxy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!m_certificats.isEmpty() && memeServeur(url, m_serveurCertificats))
        tls.addCaCertificates(m_certificats);
    s->setSslConfiguration(tls);
    // The certificate must name the server (who is told its name), whatever
    // the connection goes through.
    s->setPeerVerifyName(url.host(QUrl::FullyDecoded));
    return s;
}

void CDownloaderKR1::connexionFaite(QSslSocket *s)
{
    if (!m_actif) {
        s->abort();
        s->deleteLater();
        return;
    }
    m_socket = s;
    s->setParent(this);
    connect(s, &QSslSocket::encrypted, this, &CDownloaderKR1::envoyerRequete);
    connect(s, &QIODevice::readyRead, this, &CDownloaderKR1::lireConnexion);
    connect(s, &QAbstractSocket::errorOccurred, this, &CDownloaderKR1::erreurConnexion);
    connect(s, &QAbstractSocket::disconnected, this, [this] { erreurConnexion(QAbstractSocket::RemoteHostClosedError); });
    connect(s, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &e) { m_erreursTls = e; });
    connect(s, &QSslSocket::alertReceived, this, [this](QSsl::AlertLevel niveau, QSsl::AlertType type, const QString &) {
        // The server's announced end of the connection: what came before it
        // is all it sent.
        if (type == QSsl::AlertType::CloseNotify)
            m_finAnnoncee = true;
        if (niveau == QSsl::AlertLevel::Fatal) {
            m_alerteRecue = true;
            m_alerte = type;
        }
    });
    m_inactivite.start(m_delai);
    switch (m_phase) {
    case Phase::Proxy:
        demanderTunnel();
        break;
    case Phase::Socks5:
        demanderSocks5();
        break;
    default:
        s->startClientEncryption();
        break;
    }
}

void CDownloaderKR1::connexionImpossible(const QString &detail)
{
    if (!m_actif)
        return;
    // Nothing answered (a firewall that drops, a name without an address):
    // the proxy, when there is one, is the one that did not.
    if (m_typeProxy == TypeProxy::Aucun)
        echouer(Raison::Connexion, detail);
    else
        echouerProxy(Raison::ProxyInjoignable);
}

void CDownloaderKR1::connexionTropLongue()
{
    if (!m_socket || m_phase != Phase::Socks5)
        return;
    // Silent before it was asked for the server: it does not answer; after,
    // it could not reach the server in time.
    if (m_socks5->etat() == ClientSocks5::Etat::Demande)
        echouerProxy(Raison::ProxyDelaiServeur, secondes(m_delaiConnexion));
    else
        echouerProxy(Raison::ProxyInjoignable);
}

void CDownloaderKR1::demanderTunnel()
{
    if (!m_socket || m_phase != Phase::Proxy)
        return;
    const QByteArray cible = autorite(m_adresseCourante, true);
    QByteArray demande = "CONNECT " + cible + " HTTP/1.1\r\nHost: " + cible + "\r\nUser-Agent: Telvane\r\n";
    if (m_proxyAvecCompte) {
        const QByteArray compte = (m_proxyCompte + QLatin1Char(':') + m_proxyMotDePasse).toUtf8();
        demande += "Proxy-Authorization: Basic " + compte.toBase64() + "\r\n";
    }
    m_socket->write(demande + "\r\n");
    // The proxy's answer has the time the server's headers have.
    m_attenteEntetes.start(m_delaiEntetes);
}

void CDownloaderKR1::demanderSocks5()
{
    if (!m_socket || m_phase != Phase::Socks5)
        return;
    if (!m_socks5->hoteTransmissible()) {
        echouerProxy(Raison::ProxyRefus, QStringLiteral("SOCKS5 Host name too long"));
        return;
    }
    m_socket->write(m_socks5->salut());
    // The whole handshake, the proxy's own connection to the server included.
    m_attenteConnexion.start(m_delaiConnexion);
}

bool CDownloaderKR1::traiterSocks5(const QByteArray &bloc)
{
    QByteArray aEnvoyer;
    switch (m_socks5->lire(bloc, &aEnvoyer)) {
    case ClientSocks5::Etat::Salut:
    case ClientSocks5::Etat::Compte:
    case ClientSocks5::Etat::Demande:
        if (!aEnvoyer.isEmpty())
            m_socket->write(aEnvoyer);
        return true;
    case ClientSocks5::Etat::PasSocks5:
        echouerProxy(Raison::ProxyPasSocks5);
        return false;
    case ClientSocks5::Etat::CompteExige:
        echouerProxy(Raison::ProxyMotDePasse);
        return false;
    case ClientSocks5::Etat::CompteRefuse:
        echouerProxy(Raison::ProxyMotDePasseRefuse);
        return false;
    case ClientSocks5::Etat::Refus:
        echouerProxy(Raison::ProxyRefus, QStringLiteral("SOCKS5 ") + ClientSocks5::texteRefus(m_socks5->codeRefus()));
        return false;
    case ClientSocks5::Etat::Tunnel:
        break;
    }
    m_attenteConnexion.stop();
    ouvrirTunnel(m_socks5->octetsApresFin(), Raison::ProxyPasSocks5);
    return false;
}

void CDownloaderKR1::ouvrirTunnel(qsizetype octetsApres, Raison siOctetsApres)
{
    // The server speaks only once spoken to: anything after the answer is
    // the proxy's own.
    if (octetsApres > 0 || m_socket->bytesAvailable() > 0) {
        echouerProxy(siOctetsApres);
        return;
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        // The tunnel closed as soon as opened: nobody answers through it.
        echouerProxy(Raison::ProxyTunnelFerme);
        return;
    }
    m_phase = Phase::Securite;
    m_socket->startClientEncryption();
}

bool CDownloaderKR1::traiterProxy(const QByteArray &bloc)
{
    QByteArray corps;
    switch (m_lecteurProxy.lire(bloc, &corps)) {
    case LecteurReponseHttp::Etat::Entetes:
        return true;
    case LecteurReponseHttp::Etat::TropLong:
        echouerProxy(Raison::ProxyEntetesTropLongs);
        return false;
    case LecteurReponseHttp::Etat::TropNombreux:
        echouerProxy(Raison::ProxyEntetesTropNombreux);
        return false;
    case LecteurReponseHttp::Etat::Invalide:
        echouerProxy(Raison::ProxyReponseInvalide);
        return false;
    default:
        break;
    }
    m_attenteEntetes.stop();
    const int code = m_lecteurProxy.statut();
    // Some proxies (tinyproxy) refuse an account with 401 rather than 407.
    if (code == 407 || code == 401) {
        echouerProxy(m_proxyAvecCompte ? Raison::ProxyMotDePasseRefuse : Raison::ProxyMotDePasse);
        return false;
    }
    if (code < 200 || code > 299) {
        echouerProxy(Raison::ProxyRefus,
                     QString::number(code) + QLatin1Char(' ') + affichable(m_lecteurProxy.raison(), 80));
        return false;
    }
    ouvrirTunnel(m_lecteurProxy.octetsApresFin(), Raison::ProxyReponseInvalide);
    return false;
}

void CDownloaderKR1::erreurProxy(QAbstractSocket::SocketError erreur)
{
    if (erreur == QAbstractSocket::RemoteHostClosedError) {
        // What arrived before the end is read first.
        lireConnexion();
        if (!m_socket || m_phase != Phase::Proxy)
            return;
        echouerProxy(m_lecteurProxy.octetsEntetes() > 0 ? Raison::ProxyReponseInvalide : Raison::ProxyInjoignable);
        return;
    }
    echouerProxy(Raison::ProxyInjoignable);
}

void CDownloaderKR1::erreurSocks5(QAbstractSocket::SocketError erreur)
{
    if (erreur == QAbstractSocket::RemoteHostClosedError) {
        // What arrived before the end is read first.
        lireConnexion();
        if (!m_socket || m_phase != Phase::Socks5)
            return;
    }
    // Gone half-way through an answer: no SOCKS5. Gone before answering:
    // the greeting (nobody there), the account (refused), the request for
    // the server (the tunnel closed).
    if (m_socks5->octetsEnAttente() > 0) {
        echouerProxy(Raison::ProxyPasSocks5);
        return;
    }
    switch (m_socks5->etat()) {
    case ClientSocks5::Etat::Compte:
        echouerProxy(Raison::ProxyMotDePasseRefuse);
        return;
    case ClientSocks5::Etat::Demande:
        echouerProxy(Raison::ProxyTunnelFerme);
        return;
    default:
        echouerProxy(Raison::ProxyInjoignable);
        return;
    }
}

void CDownloaderKR1::echouerProxy(Raison raison, const QString &suite)
{
    QString proxy = m_proxyHote.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_proxyHote + QLatin1Char(']')
                                                            : m_proxyHote;
    proxy += QLatin1Char(':') + QString::number(m_proxyPort);
    echouer(raison, suite.isEmpty() ? proxy : proxy + QLatin1Char(' ') + suite);
}

void CDownloaderKR1::envoyerRequete()
{
    if (!m_socket)
        return;
    m_phase = Phase::Http;
    const QByteArray hote = autorite(m_adresseCourante, false);
    QByteArray chemin = m_adresseCourante.path(QUrl::FullyEncoded).toLatin1();
    if (chemin.isEmpty())
        chemin = "/";
    if (m_adresseCourante.hasQuery())
        chemin += '?' + m_adresseCourante.query(QUrl::FullyEncoded).toLatin1();
    // The copy on disk is what counts: no compression to undo, one request.
    m_socket->write("GET " + chemin + " HTTP/1.1\r\nHost: " + hote
                    + "\r\nUser-Agent: Telvane\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    m_attenteEntetes.start(m_delaiEntetes);
}

void CDownloaderKR1::lireConnexion()
{
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray bloc = m_socket->read(qMin(m_socket->bytesAvailable(), kTamponLecture));
        if (bloc.isEmpty())
            break;
        m_octetsLus += bloc.size();
        m_inactivite.start(m_delai);
        const bool suite = m_phase == Phase::Proxy    ? traiterProxy(bloc)
                           : m_phase == Phase::Socks5 ? traiterSocks5(bloc)
                                                      : traiter(bloc);
        if (!suite)
            return;
    }
}

bool CDownloaderKR1::traiter(const QByteArray &bloc)
{
    const bool avant = m_lecteur.entetesComplets();
    QByteArray corps;
    const LecteurReponseHttp::Etat etat = m_lecteur.lire(bloc, &corps);
    if (!avant && m_lecteur.entetesComplets()) {
        m_attenteEntetes.stop();
        if (!reponseCommencee())
            return false;
    }
    if (!corps.isEmpty() && !ecrireCorps(corps))
        return false;
    switch (etat) {
    case LecteurReponseHttp::Etat::TropLong:
        echouer(m_lecteur.entetesComplets() ? Raison::ReponseInvalide : Raison::EntetesTropLongs,
                QString::fromLatin1(m_lecteur.probleme()));
        return false;
    case LecteurReponseHttp::Etat::TropNombreux:
        echouer(Raison::EntetesTropNombreux, QString::fromLatin1(m_lecteur.probleme()));
        return false;
    case LecteurReponseHttp::Etat::Invalide:
        echouer(Raison::ReponseInvalide, QString::fromLatin1(m_lecteur.probleme()));
        return false;
    case LecteurReponseHttp::Etat::Fini:
        terminerReponse();
        return false;
    default:
        return true;
    }
}

bool CDownloaderKR1::reponseCommencee()
{
    const int code = m_lecteur.statut();
    if (code == 200) {
        // Only the file's own bytes, as asked ("Accept-Encoding: identity"
        // and no transfer coding but chunked): a coded body would never
        // verify, and is no cut or forged file.
        QByteArrayList codages;
        for (const QByteArray &c : m_lecteur.codagesContenu())
            if (c != "identity")
                codages << c;
        for (const QByteArray &c : m_lecteur.codagesTransfert())
            if (c != "chunked" && c != "identity")
                codages << c;
        if (!codages.isEmpty()) {
            echouer(Raison::Codage, affichable(codages.join(", "), 40));
            return false;
        }
        return debutReponse();
    }
    if (redirection(code))
        return false;
    const QString texte = affichable(m_lecteur.raison(), 80);
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Error(m_url, texte, code);
    return false;
}

bool CDownloaderKR1::redirection(int code)
{
    if (code != 301 && code != 302 && code != 303 && code != 307 && code != 308)
        return false;
    const QByteArray location = m_lecteur.entete("Location");
    if (location.isEmpty())
        return false;
    const QUrl vers = m_adresseCourante.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    if (!vers.isValid() || !memeServeur(vers, m_adresseCourante) || m_redirections >= kRedirectionsMax)
        return false;
    ++m_redirections;
    lacherConnexion();
    lancer(vers);
    return true;
}

void CDownloaderKR1::controlerDebit()
{
    if (!m_socket) {
        m_controleDebit.stop();
        return;
    }
    // A check that comes much later than due means this program was held
    // up (a loaded machine), and bytes may wait unread: not the server's
    // fault, the window starts again.
    const bool enRetard = m_horlogeFenetre.elapsed() > qint64(m_fenetreDebit) * 3 / 2;
    if (!enRetard && m_recus - m_recusFenetre < kDebitMin * m_fenetreDebit / 1000) {
        echouer(Raison::TropLent, QString());
        return;
    }
    m_recusFenetre = m_recus;
    m_horlogeFenetre.start();
}

bool CDownloaderKR1::debutReponse()
{
    m_debutSignale = true;
    // The rate is judged from here on, once the body flows.
    m_recusFenetre = m_recus;
    m_horlogeFenetre.start();
    m_controleDebit.start();
    const qint64 longueur = m_lecteur.longueur();
    m_contentLength = longueur > 0 ? longueur : 0;
    if (m_contentLength > m_tailleMax) {
        echouer(Raison::TropGrand, QString());
        return false;
    }
    const CheminDecoupe cible = SplitPath(m_target);
    m_dossier = std::make_unique<DossierSur>();
    if (!m_dossier->ouvrirDernier(cible.dossier, true)) {
        echouer(Raison::Ecriture, m_dossier->erreur(), m_dossier->erreurSysteme());
        return false;
    }
    m_fichier = std::make_unique<FichierNouveau>();
    if (!m_fichier->creer(*m_dossier, QLatin1Char('.') + cible.nom + cible.extension + QStringLiteral("-"))) {
        echouer(Raison::Ecriture, m_fichier->erreur(), m_fichier->erreurSysteme());
        return false;
    }
    Q_EMIT Begin(m_url, m_target, m_contentLength);
    return m_socket != nullptr;
}

bool CDownloaderKR1::ecrireCorps(const QByteArray &corps)
{
    if (!m_fichier)
        return false;
    m_recus += corps.size();
    if (m_recus > m_tailleMax) {
        echouer(Raison::TropGrand, QString());
        return false;
    }
    if (!m_fichier->ecrire(corps)) {
        echouer(Raison::Ecriture, m_fichier->erreur(), m_fichier->erreurSysteme());
        return false;
    }
    Q_EMIT DataReceived(m_url, m_target, m_contentLength, corps.size());
    return m_socket != nullptr;
}

void CDownloaderKR1::terminerReponse()
{
    if (!m_socket || !m_fichier)
        return;
    if (m_contentLength > 0 && m_recus != m_contentLength) {
        echouer(Raison::Incomplet, QString());
        return;
    }
    if (m_verification) {
        QByteArray corps;
        if (!m_fichier->terminer() || !m_dossier->lire(m_fichier->nomTemporaire(), m_tailleMax, &corps)) {
            const int err = m_fichier->erreurSysteme() != 0 ? m_fichier->erreurSysteme() : EIO;
            echouer(Raison::Ecriture, QString::fromLocal8Bit(std::strerror(err)), err);
            return;
        }
        if (!m_verification(corps)) {
            echouer(Raison::Refuse, QString());
            return;
        }
        if (!m_socket)
            return;
    }
    if (!m_miseEnPlace) {
        nettoyer();
        Q_EMIT termine();
        Q_EMIT Finished(m_url, m_target);
        return;
    }
    if (m_avantMiseEnPlace) {
        const int err = m_avantMiseEnPlace();
        if (err != 0) {
            echouer(Raison::Ecriture, QString::fromLocal8Bit(std::strerror(err)), err);
            return;
        }
        if (!m_socket)
            return;
    }
    const auto cible = SplitPath(m_target);
    if (!m_fichier->remplacer(cible.nom + cible.extension)) {
        echouer(Raison::Ecriture, m_fichier->erreur(), m_fichier->erreurSysteme());
        return;
    }
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Finished(m_url, m_target);
}

void CDownloaderKR1::erreurConnexion(QAbstractSocket::SocketError erreur)
{
    if (!m_socket)
        return;
    if (m_phase == Phase::Socks5) {
        erreurSocks5(erreur);
        return;
    }
    if (m_phase == Phase::Proxy) {
        erreurProxy(erreur);
        return;
    }
    if (erreur == QAbstractSocket::RemoteHostClosedError) {
        // What arrived before the end is read first.
        lireConnexion();
        if (m_socket)
            finConnexion();
        return;
    }
    const QString detail = m_socket->errorString();
    if (m_lecteur.entetesComplets()) {
        echouer(Raison::Incomplet, detail);
        return;
    }
    if (erreur == QAbstractSocket::SslHandshakeFailedError || m_alerteRecue) {
        echecSecurite(detail);
        return;
    }
    if (tunnelSansReponse()) {
        echouerProxy(Raison::ProxyTunnelFerme);
        return;
    }
    echouer(Raison::Connexion, detail);
}

bool CDownloaderKR1::tunnelSansReponse() const
{
    return m_typeProxy != TypeProxy::Aucun && m_phase == Phase::Securite;
}

void CDownloaderKR1::finConnexion()
{
    const LecteurReponseHttp::Etat etat = m_lecteur.finDeConnexion(m_finAnnoncee);
    if (etat == LecteurReponseHttp::Etat::Fini) {
        terminerReponse();
        return;
    }
    if (m_lecteur.entetesComplets())
        echouer(Raison::Incomplet, QString::fromLatin1(m_lecteur.probleme()));
    else if (m_alerteRecue)
        echecSecurite(QString::fromLatin1(m_lecteur.probleme()));
    else if (m_lecteur.octetsEntetes() > 0)
        echouer(Raison::ReponseInvalide, QString::fromLatin1(m_lecteur.probleme()));
    else if (tunnelSansReponse())
        echouerProxy(Raison::ProxyTunnelFerme);
    else
        echouer(Raison::Connexion, QStringLiteral("connection closed without a response"));
}

void CDownloaderKR1::delaiDepasse(bool entetes)
{
    if (!m_socket)
        return;
    if (m_phase == Phase::Proxy && entetes && m_lecteurProxy.octetsEntetes() == 0)
        // Not a byte: the proxy is still trying to reach the server.
        echouerProxy(Raison::ProxyDelaiServeur, secondes(m_delaiEntetes));
    else if (m_phase == Phase::Proxy)
        echouerProxy(Raison::ProxyEntetesTropLents);
    else if (entetes)
        echouer(Raison::EntetesTropLents, QString());
    else
        echouer(m_lecteur.entetesComplets() ? Raison::Incomplet : Raison::Connexion,
                QStringLiteral("no data for %1 ms").arg(m_delai));
}

void CDownloaderKR1::echecSecurite(const QString &detail)
{
    // A server that wants a certificate from this program says so with its
    // own alert in TLS 1.3; in TLS 1.2 it breaks off the handshake once past
    // its hello (the version agreed tells it), after asking for one.
    if (m_alerteRecue
        && (m_alerte == QSsl::AlertType::CertificateRequired
            || (m_alerte == QSsl::AlertType::HandshakeFailure && m_socket->sessionProtocol() == QSsl::TlsV1_2))) {
        echouer(Raison::CertificatClient, detail);
        return;
    }
    // A certificate that would do but for one fault is told with it: its
    // end date (the server's fault, or this machine's clock), or the name it
    // is made for; any other fault, or several, as unknown.
    bool expire = false, autreNom = false, autre = false;
    QSslCertificate certificat;
    for (const QSslError &e : std::as_const(m_erreursTls)) {
        if (e.error() == QSslError::CertificateExpired) {
            expire = true;
            certificat = e.certificate();
        } else if (e.error() == QSslError::HostNameMismatch) {
            autreNom = true;
        } else {
            autre = true;
        }
    }
    if (m_erreursTls.isEmpty() && m_alerteRecue)
        echouer(Raison::SecuriteRefusee, detail);
    else if (m_erreursTls.isEmpty())
        // Not refused, not even begun: what answers there speaks no TLS.
        echouer(Raison::PasTls, detail);
    else if (expire && !autre && !autreNom)
        echouer(Raison::CertificatExpire, certificat.expiryDate().toUTC().toString(Qt::ISODate));
    else if (autreNom && !autre && !expire)
        echouer(Raison::CertificatAutreNom, detail);
    else
        echouer(Raison::Certificat, detail);
}

void CDownloaderKR1::echouer(Raison raison, const QString &detail, int erreurSysteme)
{
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Echec(m_url, m_target, raison, m_recus, detail, erreurSysteme);
}

void CDownloaderKR1::nettoyer()
{
    m_controleDebit.stop();
    m_fichier.reset(); // a file not put in place is removed
    m_dossier.reset();
    lacherConnexion();
}

void CDownloaderKR1::lacherConnexion()
{
    m_actif = false;
    m_connecteur.abandonner();
    m_inactivite.stop();
    m_attenteEntetes.stop();
    m_attenteConnexion.stop();
    if (!m_socket)
        return;
    QSslSocket *s = m_socket;
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void CDownloaderKR1::Abort()
{
    if (!m_actif)
        return;
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Error(m_url, QStringLiteral("Aborted by user"), 400);
}

} // namespace korbalin
