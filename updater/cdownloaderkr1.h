#pragma once
#include "updater/connecteur.h"
#include "updater/reponsehttp.h"
#include "updater/socks5.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSsl>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QAbstractSocket>
#include <functional>
#include <memory>

class QSslSocket;

namespace korbalin {

class DossierSur;
class FichierNouveau;

// The parts of a local path: the folder up to and including its last "/"
// (empty when there is none), the name, and the extension from the name's
// last "." on, dot included (empty when there is no dot). An empty path gives
// three empty parts.
struct CheminDecoupe
{
    QString dossier;
    QString nom;
    QString extension;
};
CheminDecoupe SplitPath(const QString &path);

// The proxy that a request for `url` goes through, as text
// ("http://[user:password@]host:port", "socks5://...", an IPv6 address in
// brackets), or empty text for a direct request. The environment first, as
// the programs of a terminal read it: the first of https_proxy, HTTPS_PROXY,
// all_proxy, ALL_PROXY, http_proxy, HTTP_PROXY that is set and not empty,
// unless no_proxy (or NO_PROXY) names the server (see horsProxy); otherwise
// the desktop's settings as Qt reads them. A proxy written without its scheme
// ("host[:port]") is an HTTP proxy; without a port, an HTTP proxy is asked on
// 8080 and a SOCKS5 one on 1080, as Qt's own reading does. A proxy this
// program cannot use is given as written, and the download refuses it rather
// than going without it: of another kind (https://, socks4://...) or no
// address (ProxyInutilisable), a bare "@" in its account (ProxyArobase), a
// port given but empty, 0 or over 65535 (ProxyPort). An address on the
// machine itself never goes through a proxy.
QString GetProxy(const QUrl &url);

// The no_proxy setting (or NO_PROXY) names the server of `url`, read as
// curl, wget, Python and Go read it: entries separated by commas (blanks
// around them ignored); "*" for every server; a name covers itself and every
// name under it, written "korbalin.essai", ".korbalin.essai" or
// "*.korbalin.essai" alike (a final dot makes no difference); "name:port"
// ("[address]:port" for IPv6) covers that server on that port only; an IP
// address covers itself, and an address range in CIDR form ("10.0.0.0/8",
// "fd00::/8") a server given by an address in it (a name is never looked up
// for this). Case does not count.
bool horsProxy(const QUrl &url);

// Fetches one file over HTTPS into a local file and reports the progress
// through its signals, on the interface thread.
//
// Order of the signals for one download: Begin once (status 200), then
// DataReceived for each chunk, then Finished last; with another status, Error
// only. A download ends with exactly one of Finished, Error and Echec.
//
// The body goes into a new temporary file beside the target, which replaces
// the target (by one rename) only when the response ended with status 200 and
// the whole body arrived (every announced byte; a body without a length only
// when the server announced its end with TLS close_notify, a bare close
// being a cut) and passed the check of setVerification: a failed, cut,
// refused or cancelled download leaves the file that was there before
// untouched (and never leaves an empty one). The body is never held in
// memory as it comes; only the check reads it back whole, once. A body in a
// coding this program did not ask for (Content-Encoding gzip...) is refused.
// Nothing is written through a symbolic link: the target's folder must be a
// real folder (never a link), and a link standing as the target is replaced.
//
// One server: a redirection is followed only to the same host and port over
// https (the server may move a file inside itself); any other one ends the
// download with Error and the redirection's status (301, 302…). The extra
// certificates of setCertificats are trusted for that server only.
//
// It speaks HTTP/1.1 itself over one TLS connection a request, so that every
// byte the server sends is counted: the status line and headers may take at
// most LecteurReponseHttp::kEntetesMax bytes in at most
// LecteurReponseHttp::kNombreEntetesMax headers, and must be complete within
// delaiEntetes() of the request (EntetesTropLongs, EntetesTropNombreux,
// EntetesTropLents); the connection never keeps more than kTamponLecture
// bytes unread. Through a proxy it asks for the tunnel itself (CONNECT, on a
// plain connection to the proxy, with the account of the proxy's address in
// Basic when there is one), reads the proxy's answer within the same bounds
// (the Proxy... reasons), then starts TLS with the server through the tunnel,
// its certificate checked against the server's name. A SOCKS5 proxy
// (socks5://, socks5h://) is spoken to the same way (ClientSocks5), its
// account sent as written (UTF-8), the proxy given the server's name to
// find. A proxy that is set is never gone around.
//
// Bounded time: the connection to the server, or to the proxy, is made by a
// Connecteur, every address of the name tried, each within delaiConnexion()
// (Echec(Connexion), or ProxyInjoignable naming the proxy). A SOCKS5 proxy
// must then open the tunnel within delaiConnexion() too: silent before its
// answer to the request for the server, it does not answer
// (ProxyInjoignable); silent after, it did not reach the server
// (ProxyDelaiServeur), as an HTTP proxy that says nothing to CONNECT within
// delaiEntetes(). Once the body flows, a download that
// receives less than kDebitMin bytes a second over a window of kFenetreDebit
// ms ends in Echec(TropLent). The window can be shortened for the tests only
// with the environment variable KORBALIN_ESSAI_FENETRE_DEBIT_MS
// (milliseconds; the rate stays the same), the time of the connection with
// KORBALIN_ESSAI_DELAI_CONNEXION_MS. A check that comes more than half a
// window late (this program held up) judges nothing and starts a new window.
class CDownloaderKR1 : public QObject
{
    Q_OBJECT
public:
    // `dossierDonnees`: where a target without a folder goes (its "pourMAJ"
    // subfolder); the rider's data folder when empty (see common/dossiers.h).
    explicit CDownloaderKR1(const QString &dossierDonnees = QString(), QObject *parent = nullptr);
    ~CDownloaderKR1() override;

    // Bodies larger than this are refused (the program file is a few MB):
    // the check of setVerification reads the body whole.
    static constexpr qint64 kTailleMax = qint64(64) * 1024 * 1024;
    // The slowest download allowed: kDebitMin bytes a second, measured over
    // each window of kFenetreDebit ms.
    static constexpr qint64 kDebitMin = 1024;
    static constexpr int kFenetreDebit = 30000;
    // Redirections followed one after the other, at most.
    static constexpr int kRedirectionsMax = 5;
    // The status line and headers must be complete this long after the
    // request was sent (ms); KORBALIN_ESSAI_DELAI_ENTETES_MS shortens it for
    // the tests only.
    static constexpr int kDelaiEntetes = 15000;
    // The connection must be made this long after it was asked for (ms);
    // KORBALIN_ESSAI_DELAI_CONNEXION_MS shortens it for the tests only.
    static constexpr int kDelaiConnexion = 15000;
    // Bytes the connection keeps unread at most, and taken at once.
    static constexpr qint64 kTamponLecture = 64 * 1024;

    QString Target() const { return m_target; }
    QString URL() const { return m_url; }
    qint64 ContentLength() const { return m_contentLength; }
    QString Proxy() const { return m_proxy; }
    bool enCours() const;

    // Certificates trusted besides the system's, read from a PEM file, for
    // the connections to `serveur` (its host and port) only; false (and none
    // added) when the file holds none.
    bool setCertificats(const QString &fichierPem, const QUrl &serveur);
    // Bodies larger than this are refused (TropGrand), kTailleMax at most.
    void setTailleMax(qint64 octets) { m_tailleMax = qMin(octets, kTailleMax); }
    qint64 tailleMax() const { return m_tailleMax; }
    // A check the whole body must pass before it replaces the target: given
    // the body read back from the new file (at most tailleMax() bytes);
    // false refuses it (Echec(Refuse)), the target untouched. None by default.
    void setVerification(std::function<bool(const QByteArray &corps)> verification)
    {
        m_verification = std::move(verification);
    }
    // Called once the download has passed that check, just before it takes
    // the target's place: the system's error number of a failure, which
    // leaves the target as it is (Echec(Ecriture)), 0 to go on. None by
    // default.
    void setAvantMiseEnPlace(std::function<int()> avant) { m_avantMiseEnPlace = std::move(avant); }
    // The window of the rate check in force (ms).
    int fenetreDebit() const { return m_fenetreDebit; }
    // The time the headers are given (ms).
    void setDelaiEntetes(int ms) { m_delaiEntetes = ms; }
    int delaiEntetes() const { return m_delaiEntetes; }
    // The time the connection is given (ms).
    void setDelaiConnexion(int ms) { m_delaiConnexion = ms; }
    int delaiConnexion() const { return m_delaiConnexion; }
    // False: a download that arrived whole and passed the check is not put
    // in place; the target stays as it was, and the body is the check's
    // alone (a signature kept until its file has been checked too). True by
    // default.
    void setMiseEnPlace(bool miseEnPlace) { m_miseEnPlace = miseEnPlace; }
    // Bytes taken from the server for the download under way, or the last
    // one: status lines, headers and body as they came.
    qint64 octetsLus() const { return m_octetsLus; }

    // Starts fetching `vsURL` (https only) into `vsTarget`. An empty folder in
    // `vsTarget` means <data folder>/pourMAJ/, an empty name the last part
    // of the address's path. Returns at once when `vbbAsynchronous`, else when
    // the download has ended, whatever the outcome. An address that is not a
    // valid https address, or whose name cannot be a file name, is refused:
    // false, and no signal follows.
    bool GetFile(const QString &vsURL, const QString &vsTarget, bool vbbAsynchronous);
    // Cancels the download under way: Error("Aborted by user", 400) at once,
    // and nothing more for it. Without a download under way it does nothing.
    void Abort();

    // Why a download failed without an HTTP status to tell.
    enum class Raison {
        Connexion,  // no answer: no connection, refused, timed out
        Certificat, // the server's certificate was refused (unknown, or several faults)
        Incomplet,  // status 200, but the body stopped before its end (or its end was not announced)
        TropGrand,  // the body is larger than tailleMax()
        Ecriture,   // the target could not be written (or its folder is a link)
        TropLent,   // less than kDebitMin bytes a second over a window
        EntetesTropLongs,    // status line and headers over LecteurReponseHttp::kEntetesMax
        EntetesTropLents,    // status line and headers not complete within delaiEntetes()
        ReponseInvalide,     // no HTTP/1.x response, or one that breaks its own framing
        CertificatExpire,    // the certificate would do, but its end date has passed
        CertificatClient,    // the server asks this program for a certificate, which it has not
        SecuriteRefusee,     // the server broke off the secure connection (a TLS alert)
        EntetesTropNombreux, // more than LecteurReponseHttp::kNombreEntetesMax headers
        Codage,              // the body comes compressed (or coded) unasked; detail: the codings
        Refuse,              // the body failed the check of setVerification
        PasTls,              // what answers on the server's port speaks no TLS (plain http...)
        CertificatAutreNom,  // the certificate would do, but names another server
        // The proxy's own failures; `detail` is the proxy as "host:port"
        // (followed, for ProxyRefus, by a blank, its status and its text, or
        // "SOCKS5" and the reason a SOCKS5 proxy gave).
        ProxyInjoignable,         // no connection to the proxy, or no answer from it
        ProxyMotDePasse,          // 407 or 401, and the proxy's address gives no account
        ProxyMotDePasseRefuse,    // 407 or 401 to the account the proxy's address gives
        ProxyRefus,               // another status than 2xx, or a SOCKS5 refusal: no tunnel
        ProxyEntetesTropLongs,    // its answer's headers over LecteurReponseHttp::kEntetesMax
        ProxyEntetesTropNombreux, // more than LecteurReponseHttp::kNombreEntetesMax headers
        ProxyEntetesTropLents,    // its answer not complete within delaiEntetes()
        ProxyReponseInvalide,     // no HTTP/1.x answer, or bytes of its own after it
        ProxyTunnelFerme,         // the tunnel opened, then closed before the server said a word
        ProxyPasSocks5,           // what answers at a SOCKS5 proxy's address speaks no SOCKS5
        ProxyInutilisable,        // a kind of proxy this program cannot use; detail: as written, without its account
        ProxyArobase,             // a bare "@" in the proxy's account (written %40); detail: as ProxyInutilisable's
        ProxyPort,                // the proxy's port given, but empty, 0 or over 65535; detail: as ProxyInutilisable's
        ProxyDelaiServeur,        // the proxy answered, but not with the tunnel within its time; the seconds follow
        ProxyCompteTropLong,      // a SOCKS5 account whose name or password is over 255 bytes: never sent
    };
    Q_ENUM(Raison)

Q_SIGNALS:
    void Error(const QString &vsURL, const QString &vsMessage, int vnCode);
    void Finished(const QString &vsURL, const QString &vsTarget);
    void Begin(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength);
    void DataReceived(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength, qint64 vnStepLength);
    // The download failed without an HTTP status other than 200 to tell:
    // `recus` bytes of the body had arrived; `detail` is the system's text,
    // or for CertificatExpire the date the certificate ended (ISO 8601,
    // UTC); `erreurSysteme` is the system's error number for Ecriture (0
    // otherwise).
    void Echec(const QString &vsURL, const QString &vsTarget, korbalin::CDownloaderKR1::Raison raison, qint64 recus,
               const QString &detail, int erreurSysteme);

    // Internal: the download under way has ended (any outcome).
    void termine();

private:
    // Where the connection stands: the proxy's answer to CONNECT awaited,
    // the SOCKS5 proxy's handshake, the secure connection being set up, the
    // HTTP exchange.
    enum class Phase { Proxy, Socks5, Securite, Http };
    // The proxy of the download: none, an HTTP proxy (the tunnel asked for
    // here), a SOCKS5 one (spoken here too), one that cannot be used.
    enum class TypeProxy { Aucun, Http, Socks5, Inutilisable };

    void lancer(const QUrl &url);
    // A socket set up for the server of `url` (TLS checked against its
    // name), not connected.
    QSslSocket *nouvelleConnexion(const QUrl &url) const;
    void connexionFaite(QSslSocket *socket);
    void connexionImpossible(const QString &detail);
    // Fails with `raison` once GetFile has returned: nothing is connected.
    void echouerPlusTard(Raison raison, const QString &detail);
    void connexionTropLongue();
    void demanderTunnel();
    void demanderSocks5();
    // Takes one block of the SOCKS5 proxy's answers; false once the
    // download has ended or the tunnel is open (TLS starting).
    bool traiterSocks5(const QByteArray &bloc);
    // The proxy's answer opened the tunnel: TLS starts through it, unless
    // the proxy sent bytes of its own after its answer (`octetsApres`:
    // `siOctetsApres`) or closed the tunnel already.
    void ouvrirTunnel(qsizetype octetsApres, Raison siOctetsApres);
    void envoyerRequete();
    void lireConnexion();
    // Takes one block of the proxy's answer; false once the download has
    // ended or the tunnel is open (TLS starting).
    bool traiterProxy(const QByteArray &bloc);
    void erreurProxy(QAbstractSocket::SocketError erreur);
    // The SOCKS5 proxy's connection failed before the tunnel was open.
    void erreurSocks5(QAbstractSocket::SocketError erreur);
    void echouerProxy(Raison raison, const QString &suite = QString());
    // Takes one block from the connection; false once the download has ended
    // (or moved on to a redirection).
    bool traiter(const QByteArray &bloc);
    // The status line and headers are complete: false once the download has
    // ended (another status) or moved on.
    bool reponseCommencee();
    bool debutReponse();
    bool ecrireCorps(const QByteArray &corps);
    void terminerReponse();
    void erreurConnexion(QAbstractSocket::SocketError erreur);
    // The connection ended through a proxy's tunnel before the server said
    // a word (the secure connection not set up): the proxy closed it.
    bool tunnelSansReponse() const;
    void finConnexion();
    void delaiDepasse(bool entetes);
    bool redirection(int code);
    void controlerDebit();
    void echouer(Raison raison, const QString &detail, int erreurSysteme = 0);
    // Why the secure connection failed, from the certificate's faults and
    // the alert the server sent.
    void echecSecurite(const QString &detail);
    void nettoyer();
    // Lets the current connection go: no more of its signals, closed.
    void lacherConnexion();

    QString m_dossierDonnees;
    QString m_url;
    QString m_target;
    QString m_proxy;
    TypeProxy m_typeProxy = TypeProxy::Aucun;
    Raison m_causeProxy = Raison::ProxyInutilisable; // why it cannot be used
    QString m_proxyHote;
    quint16 m_proxyPort = 0;
    bool m_proxyAvecCompte = false; // a name or a password given (either may be empty)
    QString m_proxyCompte;
    QString m_proxyMotDePasse;
    Phase m_phase = Phase::Http;
    bool m_actif = false;  // a download under way (connecting, or connected)
    int m_generation = 0; // one more each connection started
    Connecteur m_connecteur;
    std::unique_ptr<ClientSocks5> m_socks5;
    qint64 m_contentLength = 0;
    qint64 m_recus = 0;
    qint64 m_octetsLus = 0;
    bool m_debutSignale = false;
    const int m_delai = 60000; // a transfer that receives nothing for this long fails (ms)
    int m_delaiEntetes = kDelaiEntetes;
    int m_delaiConnexion = kDelaiConnexion;
    bool m_miseEnPlace = true;
    qint64 m_tailleMax = kTailleMax;
    int m_fenetreDebit = kFenetreDebit;
    qint64 m_recusFenetre = 0;
    int m_redirections = 0;
    QUrl m_adresseCourante;
    QTimer m_controleDebit;
    QTimer m_inactivite;
    QTimer m_attenteEntetes;
    QTimer m_attenteConnexion; // the SOCKS5 proxy's tunnel
    QElapsedTimer m_horlogeFenetre;
    QList<QSslCertificate> m_certificats;
    QUrl m_serveurCertificats;
    QSslSocket *m_socket = nullptr;
    LecteurReponseHttp m_lecteur;
    LecteurReponseHttp m_lecteurProxy{LecteurReponseHttp::Demande::Connect};
    std::function<bool(const QByteArray &)> m_verification;
    std::function<int()> m_avantMiseEnPlace;
    QList<QSslError> m_erreursTls;
    bool m_alerteRecue = false;
    bool m_finAnnoncee = false; // the server's close_notify came
    QSsl::AlertType m_alerte = QSsl::AlertType::UnknownAlertMessage;
    std::unique_ptr<DossierSur> m_dossier;
    std::unique_ptr<FichierNouveau> m_fichier; // after m_dossier: goes first
};

} // namespace korbalin
