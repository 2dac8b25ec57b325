#pragma once
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace korbalin {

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
// ("http://[user:password@]host:port"), or empty text for a direct request.
// It is the system's configuration as Qt reads it (the environment's
// https_proxy, else http_proxy, and no_proxy; the desktop's settings). One rule of the old
// proxy settings still means something here: a proxy written without its
// scheme ("host:port") is an HTTP proxy, "http://" in front; Qt alone would
// ignore it. An address on the machine itself never goes through a proxy.
QString GetProxy(const QUrl &url);

// Fetches one file over HTTPS into a local file and reports the progress
// through its signals, on the interface thread.
//
// Order of the signals for one download: Begin once (status 200), then
// DataReceived for each chunk, then Finished last; with another status, Error
// only. A download ends with exactly one of Finished, Error and Echec.
//
// The body goes into a temporary file beside the target, which replaces the
// target only when the response ended with status 200 and every announced
// byte arrived: a failed, cut or cancelled download leaves the file that was
// there before untouched (and never leaves an empty one).
class CDownloaderKR1 : public QObject
{
    Q_OBJECT
public:
    // `dossierProgramme`: where a target without a folder goes (its
    // "pourMAJ" subfolder); the program's own folder when empty.
    explicit CDownloaderKR1(const QString &dossierProgramme = QString(), QObject *parent = nullptr);
    ~CDownloaderKR1() override;

    // Bodies larger than this are refused (the program file is a few MB).
    static constexpr qint64 kTailleMax = qint64(256) * 1024 * 1024;

    QString Target() const { return m_target; }
    QString URL() const { return m_url; }
    qint64 ContentLength() const { return m_contentLength; }
    QString Proxy() const { return m_proxy; }
    bool enCours() const;

    // Certificates trusted for the server besides the system's, read from a
    // PEM file; false (and none added) when the file holds none.
    bool setCertificats(const QString &fichierPem);
    // A transfer that receives nothing for this long fails (ms).
    void setDelaiInactivite(int ms) { m_delai = ms; }

    // Starts fetching `vsURL` (https only) into `vsTarget`. An empty folder in
    // `vsTarget` means <program folder>/pourMAJ/, an empty name the last part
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
        Connexion, // no answer: no connection, refused, certificate refused, timed out
        Incomplet, // status 200, but the body stopped before its announced end
        TropGrand, // the body is larger than kTailleMax
        Ecriture,  // the target could not be written
    };
    Q_ENUM(Raison)

Q_SIGNALS:
    void Error(const QString &vsURL, const QString &vsMessage, int vnCode);
    void Finished(const QString &vsURL, const QString &vsTarget);
    void Begin(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength);
    void DataReceived(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength, qint64 vnStepLength);
    // The download failed without an HTTP status other than 200 to tell:
    // `recus` bytes of the body had arrived; `detail` is the system's text.
    void Echec(const QString &vsURL, const QString &vsTarget, korbalin::CDownloaderKR1::Raison raison, qint64 recus,
               const QString &detail);

    // Internal: the download under way has ended (any outcome).
    void termine();

private:
    void debutReponse();
    void donnees();
    void finReponse();
    void echouer(Raison raison, const QString &detail);
    void nettoyer();
    int statut() const;

    QString m_dossierProgramme;
    QString m_url;
    QString m_target;
    QString m_proxy;
    qint64 m_contentLength = 0;
    qint64 m_recus = 0;
    bool m_debutSignale = false;
    int m_delai = 60000;
    QList<QSslCertificate> m_certificats;
    QNetworkAccessManager *m_reseau;
    QPointer<QNetworkReply> m_reponse;
    std::unique_ptr<QSaveFile> m_fichier;
};

} // namespace korbalin
