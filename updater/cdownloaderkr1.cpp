#include "cdownloaderkr1.h"

#include "updater/dossiersur.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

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

QString texteProxy(const QNetworkProxy &p)
{
    QString t = QStringLiteral("http://");
    if (!p.user().isEmpty()) {
        t += QString::fromUtf8(QUrl::toPercentEncoding(p.user()));
        if (!p.password().isEmpty())
            t += QLatin1Char(':') + QString::fromUtf8(QUrl::toPercentEncoding(p.password()));
        t += QLatin1Char('@');
    }
    return t + p.hostName() + QLatin1Char(':') + QString::number(p.port());
}

// The host of the address is one of the no_proxy list, read as the system's
// proxy library reads it (the host itself, or a domain written ".domain" or
// "*.domain"), and "*" for every host as most programs read it.
bool horsProxy(const QString &hote)
{
    QString liste = qEnvironmentVariable("no_proxy");
    if (liste.isEmpty())
        liste = qEnvironmentVariable("NO_PROXY");
    for (QString e : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e == QLatin1String("*") || hote.compare(e, Qt::CaseInsensitive) == 0)
            return true;
        if (e.startsWith(QLatin1Char('*')))
            e.remove(0, 1);
        if (e.size() > 1 && e.startsWith(QLatin1Char('.')) && hote.endsWith(e, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString GetProxy(const QUrl &url)
{
    if (estLocale(url.host()) || horsProxy(url.host()))
        return {};
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &p : proxies) {
        if (p.type() == QNetworkProxy::HttpProxy && !p.hostName().isEmpty())
            return texteProxy(p);
        if (p.type() == QNetworkProxy::NoProxy || p.type() == QNetworkProxy::DefaultProxy)
            break;
    }
    // A proxy written without its scheme: an HTTP proxy. The variables are
    // taken in the order the system's library takes them.
    QString s;
    for (const char *v : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        s = qEnvironmentVariable(v).trimmed();
        if (!s.isEmpty())
            break;
    }
    if (s.isEmpty() || s.contains(QLatin1String("://")))
        return {};
    const QUrl p(QStringLiteral("http://") + s, QUrl::StrictMode);
    if (!p.isValid() || p.host().isEmpty() || p.port() <= 0)
        return {};
    return QStringLiteral("http://") + s;
}

CDownloaderKR1::CDownloaderKR1(const QString &dossierProgramme, QObject *parent)
    : QObject(parent)
    , m_dossierProgramme(dossierProgramme.isEmpty() ? QCoreApplication::applicationDirPath() : dossierProgramme)
    , m_reseau(new QNetworkAccessManager(this))
{
    bool ok = false;
    const int essai = qEnvironmentVariableIntValue("KORBALIN_ESSAI_FENETRE_DEBIT_MS", &ok);
    if (ok && essai > 0)
        m_fenetreDebit = essai;
    m_controleDebit.setInterval(m_fenetreDebit);
    connect(&m_controleDebit, &QTimer::timeout, this, &CDownloaderKR1::controlerDebit);
}

CDownloaderKR1::~CDownloaderKR1()
{
    if (m_reponse) {
        m_reponse->disconnect(this);
        m_reponse->abort();
    }
}

bool CDownloaderKR1::enCours() const
{
    return !m_reponse.isNull();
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
        cible.dossier = m_dossierProgramme + QStringLiteral("/pourMAJ");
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
    m_redirections = 0;
    m_debutSignale = false;

    m_proxy = GetProxy(url);
    if (m_proxy.isEmpty()) {
        m_reseau->setProxy(QNetworkProxy::NoProxy);
    } else {
        const QUrl p(m_proxy);
        m_reseau->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, p.host(), quint16(p.port()),
                                         p.userName(QUrl::FullyDecoded), p.password(QUrl::FullyDecoded)));
    }

    lancer(url);
    m_controleDebit.start();
    m_horlogeFenetre.start();
    QNetworkReply *r = m_reponse;

    if (!vbbAsynchronous) {
        QEventLoop attente;
        connect(this, &CDownloaderKR1::termine, &attente, &QEventLoop::quit);
        if (m_reponse == r)
            attente.exec();
    }
    return true;
}

void CDownloaderKR1::lancer(const QUrl &url)
{
    m_adresseCourante = url;
    QNetworkRequest requete(url);
    requete.setTransferTimeout(m_delai);
    // Redirections are looked at here, one by one (see redirection()).
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The copy on disk is what counts: no cache, no compression to undo.
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    requete.setRawHeader("Accept-Encoding", "identity");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_certificats.isEmpty() && memeServeur(url, m_serveurCertificats))
        tls.addCaCertificates(m_certificats);
    requete.setSslConfiguration(tls);

    QNetworkReply *r = m_reseau->get(requete);
    m_reponse = r;
    connect(r, &QNetworkReply::metaDataChanged, this, &CDownloaderKR1::debutReponse);
    connect(r, &QIODevice::readyRead, this, &CDownloaderKR1::donnees);
    connect(r, &QNetworkReply::finished, this, &CDownloaderKR1::finReponse);
}

bool CDownloaderKR1::redirection(int code)
{
    if (code != 301 && code != 302 && code != 303 && code != 307 && code != 308)
        return false;
    const QByteArray location = m_reponse->rawHeader("Location");
    if (location.isEmpty())
        return false;
    const QUrl vers = m_adresseCourante.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    if (!vers.isValid() || !memeServeur(vers, m_adresseCourante) || m_redirections >= kRedirectionsMax)
        return false;
    ++m_redirections;
    lacherReponse();
    lancer(vers);
    return true;
}

void CDownloaderKR1::controlerDebit()
{
    if (!m_reponse) {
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

int CDownloaderKR1::statut() const
{
    if (!m_reponse)
        return 0;
    return m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void CDownloaderKR1::debutReponse()
{
    if (m_debutSignale || statut() != 200)
        return;
    m_debutSignale = true;
    bool ok = false;
    const QVariant longueur = m_reponse->header(QNetworkRequest::ContentLengthHeader);
    m_contentLength = longueur.isValid() ? longueur.toLongLong(&ok) : 0;
    if (!ok || m_contentLength < 0)
        m_contentLength = 0;
    if (m_contentLength > m_tailleMax) {
        echouer(Raison::TropGrand, QString());
        return;
    }
    const CheminDecoupe cible = SplitPath(m_target);
    m_dossier = std::make_unique<DossierSur>();
    if (!m_dossier->ouvrirDernier(cible.dossier, true)) {
        echouer(Raison::Ecriture, m_dossier->erreur());
        return;
    }
    m_fichier = std::make_unique<FichierNouveau>();
    if (!m_fichier->creer(*m_dossier, QLatin1Char('.') + cible.nom + cible.extension + QStringLiteral("-"))) {
        echouer(Raison::Ecriture, m_fichier->erreur());
        return;
    }
    Q_EMIT Begin(m_url, m_target, m_contentLength);
}

void CDownloaderKR1::donnees()
{
    if (!m_reponse)
        return;
    if (statut() != 200) {
        m_reponse->readAll(); // an error page: not kept
        return;
    }
    debutReponse();
    while (m_reponse && m_fichier && m_reponse->bytesAvailable() > 0) {
        const QByteArray morceau = m_reponse->read(qMin<qint64>(m_reponse->bytesAvailable(), 1 << 20));
        if (morceau.isEmpty())
            break;
        m_recus += morceau.size();
        if (m_recus > m_tailleMax || (m_contentLength > 0 && m_recus > m_contentLength)) {
            echouer(m_recus > m_tailleMax ? Raison::TropGrand : Raison::Incomplet, QString());
            return;
        }
        if (!m_fichier->ecrire(morceau)) {
            echouer(Raison::Ecriture, m_fichier->erreur());
            return;
        }
        Q_EMIT DataReceived(m_url, m_target, m_contentLength, morceau.size());
    }
}

void CDownloaderKR1::finReponse()
{
    if (!m_reponse)
        return;
    const int code = statut();
    if (code == 200) {
        debutReponse();
        donnees();
        if (!m_reponse)
            return; // failed while reading the last bytes
        if (m_reponse->error() != QNetworkReply::NoError
            || (m_contentLength > 0 && m_recus != m_contentLength)) {
            echouer(Raison::Incomplet, m_reponse->errorString());
            return;
        }
        const auto cible = SplitPath(m_target);
        if (!m_fichier || !m_fichier->remplacer(cible.nom + cible.extension)) {
            echouer(Raison::Ecriture, m_fichier ? m_fichier->erreur() : QString());
            return;
        }
        nettoyer();
        Q_EMIT termine();
        Q_EMIT Finished(m_url, m_target);
    } else if (redirection(code)) {
        return;
    } else if (code > 0) {
        const QString texte = m_reponse->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        nettoyer();
        Q_EMIT termine();
        Q_EMIT Error(m_url, texte, code);
    } else if (m_reponse->error() == QNetworkReply::SslHandshakeFailedError) {
        echouer(Raison::Certificat, m_reponse->errorString());
    } else {
        echouer(Raison::Connexion, m_reponse->errorString());
    }
}

void CDownloaderKR1::echouer(Raison raison, const QString &detail)
{
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Echec(m_url, m_target, raison, m_recus, detail);
}

void CDownloaderKR1::nettoyer()
{
    m_controleDebit.stop();
    m_fichier.reset(); // a file not put in place is removed
    m_dossier.reset();
    lacherReponse();
}

void CDownloaderKR1::lacherReponse()
{
    if (!m_reponse)
        return;
    QNetworkReply *r = m_reponse;
    m_reponse = nullptr;
    r->disconnect(this);
    if (r->isRunning())
        r->abort();
    r->deleteLater();
}

void CDownloaderKR1::Abort()
{
    if (!m_reponse)
        return;
    nettoyer();
    Q_EMIT termine();
    Q_EMIT Error(m_url, QStringLiteral("Aborted by user"), 400);
}

} // namespace korbalin
