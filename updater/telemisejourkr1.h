#pragma once
#include "common/forms.h"
#include "updater/cdownloaderkr1.h"
#include "common/dossiersur.h"

#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace korbalin {

class MyButton;
class NouveauProgramme;
class VbTimer;

// The address of the program file on the update server named by the setting
// SERVEUR_MAJ: a host name, with a port and a folder when needed
// ("maj.example.org", "127.0.0.1:8443/essai"), or the same written after
// "https://". Always https: an invalid setting, or one that names another
// scheme ("http://..."), a user name, a query, gives an invalid address, and
// `*probleme` says in French what is wrong with it.
QUrl adresseMiseAJour(const QString &serveur, QString *probleme = nullptr);

// The settings of the updater, read from the data folder's adresses.ini
// and the environment (see lireReglage): SERVEUR_MAJ, the update server;
// CLE_MAJ, the public key that signs the updates (base64 of its 32 bytes),
// by default the one this program was built with; CERTIFICATS_MAJ, a PEM file
// of certificates trusted for the server besides the system's.
struct ReglagesMaj
{
    QString serveur;
    QString cle;
    QString certificats;
};
ReglagesMaj lireReglagesMaj(const QString &dossierDonnees);
// The key built into this program (empty: none).
QString cleIntegree();

// The only window of Telvane. On load it fetches the signature of the
// current main program, then downloads the program into pourMAJ, showing the
// progress; the download is checked against the signature before it takes
// the place of the copy in pourMAJ, the signature taking the place of the
// earlier one with it (never one without the other), and only then read:
// when it is a Korbalin program whose version is newer than the installed one
// (compared as numbers), it replaces the installed program, never with an
// older one;
// then it starts the main program and ends. It ends only through finir() (the
// application does not quit with its last window: the window is a tool
// window, and a message box closing must not end it).
class TeleMiseJourKR1 : public Form
{
    Q_OBJECT
public:
    TeleMiseJourKR1();
    ~TeleMiseJourKR1() override;

    // ---- Visible area ----------------------------------------------------
    QLabel *Image2;             // background
    QLabel *Label3;             // status text
    QLabel *Label1;             // progress text (hidden)
    QLabel *Label10;            // countdown in seconds (hidden)
    QProgressBar *ProgressBar1; // download progress in bytes
    MyButton *Command1;         // "Télécharger la Mise à Jour"
    MyButton *Command3;         // "Sortir", over Command1
    QLabel *Image6;             // decoration
    VbTimer *Timer1;            // countdown, 1000 ms

    // ---- Below the visible area --------------------------------------------
    MyButton *Command2;         // "Annuler le transfert"
    QPushButton *Command4;      // "Voir si Mise à Jour"
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;             // "Actuel"
    QLabel *Label8;             // "Dernier"
    QPlainTextEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text3;
    QLabel *Image4;             // hidden

    // The rider's data folder, as the main program finds it (adresses.ini,
    // pourMAJ; see common/dossiers.h), with a trailing "/".
    QString RepApp;
    // The programs' folder: the updater's own, where the main program lies
    // and is replaced, with a trailing "/".
    QString RepProgramme;
    QString VersionActuelle;
    QString VersionDerniere;
    CDownloaderKR1 *moDownloader = nullptr;
    // Fetches the signature beside the program file, first.
    CDownloaderKR1 *moSignature = nullptr;

    // What the window stands on; tests replace them before Form_Load.
    // Starts the main program (no shell); false when it could not.
    std::function<bool(const QString &programme)> lanceur;
    // Ends the updater.
    std::function<void()> terminer;
    // Name of the main program's single-instance lock.
    QString nomVerrou = QStringLiteral("Korbalin");

    // Load. With no folder given, the data folder and the programs' folder
    // of the running updater (as the main program finds its own); a folder
    // alone serves as both, as in a portable copy. Unless another Telvane
    // works in the same folders, what an updater ended outright left behind
    // is removed first (see supprimerRestes).
    void Form_Load(const QString &dossierDonnees = QString(), const QString &dossierProgramme = QString());

    // The end asked from outside (logout, shutdown, Ctrl+C): the window's own
    // way out, without starting anything. The download under way is dropped
    // with its partial file; an installation is never cut half-way (it runs
    // whole inside one handler, before this one can run).
    void arreter(int signal = 0);
    // What the start removed (see Form_Load).
    QStringList restesSupprimes() const { return m_restesSupprimes; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Timer1_Timer();

    void moDownloader_Begin(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength);
    void moDownloader_DataReceived(const QString &vsURL, const QString &vsTarget, qint64 vnContentLength,
                                   qint64 vnStepLength);
    void moDownloader_Error(const QString &vsURL, const QString &vsMessage, int vnCode);
    void moDownloader_Finished(const QString &vsURL, const QString &vsTarget);
    void moDownloader_Echec(const QString &vsURL, const QString &vsTarget, CDownloaderKR1::Raison raison,
                            qint64 recus, const QString &detail, int erreurSysteme);

    void ComparerVersions();
    void InstallMAJ();

    // Sizes in French, as the rest of the window, whatever the system's
    // language ("532 octets", "1,52 ko", "12,30 Mo").
    QString FormatSize(qint64 vnSize) const;
    void pause(int duree);

    // The main program's file and its downloaded copy.
    QString fichierInstalle() const;
    QString fichierTelecharge() const;

    // True once the updater has ended (started the main program or not).
    bool estTermine() const { return m_termine; }
    // True while the installation waits for the rider to quit Korbalin.
    bool attendFermetureKorbalin() const { return m_attenteVerrou.isActive(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void telechargerSignature();
    void signatureRecue();
    void signatureErreur(const QString &vsURL, const QString &vsMessage, int vnCode);
    // The check of the download before it takes its place in pourMAJ: its
    // signature, then its version; false (and the cause kept) when refused.
    // Once both pass, the signature is written beside it under a temporary
    // name, put in place as soon as the download is.
    bool verifierTelechargement(const QByteArray &corps);
    // Removes the earlier signature of pourMAJ, on disk, just before the
    // checked download takes its place; the system's error number, or 0.
    int retirerSignaturePrecedente();
    void placerSignature();
    void signatureEchec(const QString &vsURL, const QString &vsTarget, CDownloaderKR1::Raison raison, qint64 recus,
                        const QString &detail, int erreurSysteme);
    void echecMaj(const QString &raison);
    void echecInstallation(const NouveauProgramme &nouveau);
    void echecMaj(const QString &raison, const QString &conseil);
    void demarrerCompteARebours();
    // The status text, in the largest size up to the window's own that
    // shows it whole (a long folder path in it).
    void ecrireEtat(const QString &texte);
    // Can the main program be replaced in the programs' folder? When not,
    // says so (before anything is fetched) and false.
    bool programmeRemplacable();
    bool korbalinOuvert() const;
    void finir();
    QString listing(const QString &chemin) const;
    // pourMAJ, a real folder of the data folder (never a link), made when
    // `creer` and absent.
    bool ouvrirPourMaj(DossierSur &pourMaj, bool creer) const;

    ReglagesMaj m_reglages;
    // The programs' folder and the data folder, held open for the updater's
    // life with a shared lock: another Telvane starting then leaves the
    // temporary files alone. The second stays closed when both are one.
    DossierSur m_dossierProgramme;
    DossierSur m_dossierDonnees;
    QStringList m_restesSupprimes;
    // The signature fetched; none when the server has none.
    QByteArray m_signature;
    // The signature of a checked download, written in pourMAJ, waiting for
    // the download to take its place; removed when it does not.
    struct SignatureEnAttente;
    std::unique_ptr<SignatureEnAttente> m_signatureEnAttente;
    bool m_sansSignature = false;
    // The download, once its signature has been checked: what is installed.
    QByteArray m_octetsVerifies;
    // Why the last download was refused by verifierTelechargement.
    QString m_causeRefus;
    // The rider cancels: the transfer's end is his.
    bool m_annulation = false;
    qint64 m_recus = 0;
    bool m_termine = false;
    QTimer m_attenteVerrou;
    QTimer m_suiteInstallation;
};

} // namespace korbalin
