/*
 * Runs the updater window. It checks the settings, fetches the detached signature, and then
 * fetches the program. The program is checked against that signature with the configured key
 * before it may take its place in pourMAJ, and it is installed only when its version is newer than
 * the installed one. Two CDownloaderKR1 objects share the work: moSignature only keeps its bytes
 * in m_signature, while moDownloader calls verifierTelechargement before its file takes its place
 * and retirerSignaturePrecedente just before that. m_signatureEnAttente carries the checked
 * signature file from the check until placerSignature renames it beside the program. finir sets
 * m_termine, after which the transfer handlers return at once, and it ends the application through
 * terminer.
 */
#include "telemisejourkr1.h"

#include "common/attente.h"
#include "common/dossiers.h"
#include "common/etiquette.h"
#include "common/messagebox.h"
#include "common/modfileinfo.h"
#include "common/polices.h"
#include "common/twips.h"
#include "common/vbtimer.h"
#include "common/vbval.h"
#include "platform/adresses.h"
#include "platform/instanceunique.h"
#include "updater/causes.h"
#include "common/dossiersur.h"
#include "updater/installation.h"
#include "updater/restes.h"
#include "updater/verification.h"
#include "widgets/mybutton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include <cerrno>
#include <unistd.h>

#ifndef KORBALIN_CLE_MAJ
// Used only when the build defines no key; cleIntegree then gives a key that Command1_Click
// reports as undefined before anything is fetched.
#define KORBALIN_CLE_MAJ ""
#endif

namespace korbalin {

namespace {

// Line breaks of the window's texts; ecrireEtat turns them into \n only to measure the font.
const QString kCRLF = QStringLiteral("\r\n");
const QColor kMarine(0, 0, 128); // &H800000
// Command2_Click compares Label3 with this text to tell whether the transfer had already finished
// before it appends its retry advice.
const QString kTermineTexte = QStringLiteral("Mise à Jour Terminée");
const QString kProgramme = QStringLiteral("Korbalin");
// Appended by adresseMiseAJour to the configured host; the signature's address is this address
// plus ".sig".
const QString kCheminServeur = QStringLiteral("/pourMAJ/Korbalin");
const QString kDossierMaj = QStringLiteral("pourMAJ");
// A detached signature is 64 bytes; anything much larger is no signature.
constexpr qint64 kTailleMaxSignature = 4096;

// Every label of the window is placed in twips and drawn in navy through this helper. The defaults
// are a 9-point sans font, centred.
QLabel *creerLabel(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h,
                   const QFont &f = policeSans(9), Qt::Alignment align = Qt::AlignCenter)
{
    auto *lb = nommer(etiquetteTexte(parent, texte), nom);
    lb->setFont(f);
    lb->setAlignment(align);
    placerTwips(lb, l, t, w, h);
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, kMarine);
    lb->setPalette(p);
    return lb;
}

// The download or its signature could not be written in pourMAJ, with the
// system's reason when there is one.
QString pourMajNonEnregistre(int erreurSysteme)
{
    return QStringLiteral("Impossible d'Enregistrer le Fichier dans le Dossier pourMAJ")
           + (erreurSysteme != 0 ? QStringLiteral(": ") + causeSysteme(erreurSysteme) : QString()) + QLatin1Char('.');
}

QString aJour(const QString &version)
{
    return QStringLiteral("Vous Disposez de la Dernière Version de Korbalin") + kCRLF + QStringLiteral("Korbalin Version ")
           + kCRLF + version;
}

// A vertical gradient from light to darker blue, drawn at the label's own size so that it fills
// the whole window.
QPixmap fond(QSize taille)
{
    QPixmap pm(taille);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, taille.height());
    g.setColorAt(0, QColor(236, 242, 252));
    g.setColorAt(1, QColor(196, 212, 238));
    p.fillRect(pm.rect(), g);
    return pm;
}

// A downward arrow into a tray: the picture of a download.
QPixmap fleche(QSize taille)
{
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is a fraction of the pixmap's size, so the arrow scales with the label; c
    // is the vertical centre line.
    const qreal w = taille.width(), h = taille.height(), c = w / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kMarine);
    p.drawRect(QRectF(c - w * 0.08, h * 0.08, w * 0.16, h * 0.42));
    p.drawPolygon(QPolygonF({QPointF(c - w * 0.26, h * 0.46), QPointF(c + w * 0.26, h * 0.46), QPointF(c, h * 0.74)}));
    // The tray's outline is at least two pixels wide, however small the image.
    p.setPen(QPen(kMarine, qMax<qreal>(2, h * 0.07)));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(w * 0.12, h * 0.66), QPointF(w * 0.12, h * 0.9), QPointF(w * 0.88, h * 0.9),
                              QPointF(w * 0.88, h * 0.66)}));
    return pm;
}

} // namespace

QUrl adresseMiseAJour(const QString &serveur, QString *probleme)
{
    // Fills probleme when given and returns an invalid QUrl, which callers test with isValid.
    const auto refus = [probleme](const QString &quoi) {
        if (probleme)
            *probleme = QStringLiteral("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) ") + quoi;
        return QUrl();
    };
    QString s = serveur.trimmed();
    const qsizetype schema = s.indexOf(QLatin1String("://"));
    if (schema >= 0) {
        if (s.left(schema).compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return refus(QStringLiteral("doit Commencer par https://"));
        s = s.mid(schema + 3);
    }
    // Trailing slashes go so that kCheminServeur is appended without a doubled '/'.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    if (s.isEmpty())
        return refus(QStringLiteral("est Vide."));
    // With no '/', indexOf gives -1 and left(-1) returns the whole string, so autorite is always
    // everything before the first '/'.
    const QString autorite = s.left(s.indexOf(QLatin1Char('/')));
    if (autorite.contains(QLatin1Char('@')))
        return refus(QStringLiteral("ne doit pas Contenir de Nom d'Utilisateur ni de Mot de Passe (avant @)."));
    if (s.contains(QLatin1Char('?')) || s.contains(QLatin1Char('#')))
        return refus(QStringLiteral("ne doit pas Contenir de ? ni de #."));
    // Any whitespace or control character refuses the address outright, rather than letting QUrl
    // encode or drop it.
    for (const QChar c : std::as_const(s))
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return refus(QStringLiteral("ne doit pas Contenir d'Espace."));
    // The port: what follows the last ":" of the host part (after "]" for
    // an IPv6 address).
    const qsizetype crochet = autorite.lastIndexOf(QLatin1Char(']'));
    // A ':' after the last ']' starts a port. For "[::1]:8443", crochet is 4 and deuxPoints is 5,
    // so "8443" is checked; for "[::1]" the last ':' lies inside the brackets and no port is read;
    // for "host:443", crochet is -1 and deuxPoints is 4.
    const qsizetype deuxPoints = autorite.lastIndexOf(QLatin1Char(':'));
    if (deuxPoints > crochet) {
        bool ok = false;
        const int port = autorite.mid(deuxPoints + 1).toInt(&ok);
        // An empty port ("host:") fails toInt, so front() is never reached on an empty string. The
        // leading-digit test turns away signed forms such as "+443" that toInt would still accept.
        if (!ok || port < 1 || port > 65535 || !autorite.mid(deuxPoints + 1).front().isDigit())
            return refus(QStringLiteral("a un Numéro de Port Invalide (de 1 à 65535)."));
    }
    // StrictMode refuses malformed percent-encodings and invalid characters instead of mending
    // them. The checks after it reject any text that parsed but left no host, gained user info, a
    // query or a fragment, or no longer ends with the server path.
    const QUrl url(QStringLiteral("https://") + s + kCheminServeur, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !url.path().endsWith(kCheminServeur))
        return refus(QStringLiteral("n'est pas une Adresse Valide (Nom de Serveur ou Chemin Incorrect)."));
    if (probleme)
        probleme->clear();
    return url;
}

QString cleIntegree()
{
    return QStringLiteral(KORBALIN_CLE_MAJ);
}

// Each setting is read from the data folder's settings. An empty SERVEUR_MAJ falls back to a
// built-in host and an empty CLE_MAJ to the compiled-in key. CERTIFICATS_MAJ stays empty when
// unset, and Command1_Click then sets no certificates.
ReglagesMaj lireReglagesMaj(const QString &dossierDonnees)
{
    ReglagesMaj r;
    r.serveur = lireReglage(dossierDonnees, QStringLiteral("SERVEUR_MAJ"));
    if (r.serveur.isEmpty())
        r.serveur = QStringLiteral("maj.korbalin.example");
    r.cle = lireReglage(dossierDonnees, QStringLiteral("CLE_MAJ"));
    if (r.cle.isEmpty())
        r.cle = cleIntegree();
    r.certificats = lireReglage(dossierDonnees, QStringLiteral("CERTIFICATS_MAJ"));
    return r;
}

// The checked signature, written to a temporary file in pourMAJ and held until placerSignature
// renames it there, or dropped when the download fails or the window ends.
struct TeleMiseJourKR1::SignatureEnAttente
{
    DossierSur pourMaj;
    FichierNouveau fichier; // after pourMaj: goes first
};

TeleMiseJourKR1::TeleMiseJourKR1()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TeleMiseJourKR1"));
    setWindowTitle(QStringLiteral("Mise à Jour de Korbalin..."));
    setFixedSize(twipsVersPixels(7200), twipsVersPixels(3360));
    cadreFixe();
    setFont(policeSans(9));

    Image2 = nommer(new QLabel(this), "Image2");
    // The background covers the whole window and is created first, so the widgets created after it
    // are stacked above it.
    placerTwips(Image2, 0, 0, 7200, 3360);
    Image2->setPixmap(fond(Image2->size()));

    // The main message area; ecrireEtat shrinks its font when a long failure text would not fit.
    Label3 = creerLabel(this, "Label3", QString(), 120, 60, 6960, 1800, policeSans(12));
    Label3->setWordWrap(true);

    ProgressBar1 = nommer(new QProgressBar(this), "ProgressBar1");
    placerTwips(ProgressBar1, 240, 1920, 6720, 240);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    // Shows the received size during a transfer; hidden until moDownloader_Begin shows it.
    Label1 = creerLabel(this, "Label1", QStringLiteral("0"), 1800, 2220, 5160, 330);
    Label1->hide();

    // The countdown. Timer1_Timer takes one off its text on each tick, so this initial "5" is the
    // number of ticks before Sortir runs.
    Label10 = creerLabel(this, "Label10", QStringLiteral("5"), 120, 2190, 1560, 1170, policeSans(48));
    Label10->hide();

    Image6 = nommer(new QLabel(this), "Image6");
    placerTwips(Image6, 2040, 2700, 600, 540);
    Image6->setAlignment(Qt::AlignCenter);
    Image6->setPixmap(fleche(Image6->size()));

    Command1 = nommer(new MyButton(this, QStringLiteral("Télécharger la Mise à Jour")), "Command1");
    Command1->setFont(policeSans(9, true));
    placerTwips(Command1, 3480, 2700, 3480, 540);

    Command3 = nommer(new MyButton(this, QStringLiteral("Sortir")), "Command3");
    Command3->setFont(policeSans(9, true));
    Command3->setToolTipTitle(QStringLiteral("Mise à Jour:"));
    Command3->setToolTipText(QStringLiteral("Cliquez pour Sortir, n'oubliez pas de Vérifier la Mise à Jour (dans le "
                                            "Menu) de la Page Principale du programme..."));
    // Command3 is created after Command1 at the same place, so whenever it is shown it covers
    // Command1.
    placerTwips(Command3, 3480, 2700, 3480, 540);

    // Ticks every 1000 ms into Timer1_Timer; demarrerCompteARebours and the up-to-date paths
    // enable it.
    Timer1 = nommer(new VbTimer(this, 1000, false), "Timer1");

    // Below the visible area: never seen.
    Command2 = nommer(new MyButton(this, QStringLiteral("Annuler le transfert")), "Command2");
    placerTwips(Command2, 240, 3600, 2400, 420);
    Command4 = nommer(new QPushButton(QStringLiteral("Voir si Mise à Jour"), this), "Command4");
    placerTwips(Command4, 2760, 3600, 2400, 420);
    Label2 = creerLabel(this, "Label2", QString(), 240, 4140, 6720, 300);
    Label4 = creerLabel(this, "Label4", QString(), 240, 4500, 1800, 300);
    Label5 = creerLabel(this, "Label5", QString(), 2160, 4500, 1800, 300);
    Label6 = creerLabel(this, "Label6", QString(), 4080, 4500, 2880, 300);
    Label7 = creerLabel(this, "Label7", QStringLiteral("Actuel"), 240, 4860, 1800, 300);
    Label8 = creerLabel(this, "Label8", QStringLiteral("Dernier"), 2160, 4860, 1800, 300);
    Text1 = nommer(new QPlainTextEdit(this), "Text1");
    placerTwips(Text1, 240, 5220, 6720, 2400);
    Text2 = nommer(new QLineEdit(this), "Text2");
    placerTwips(Text2, 240, 7740, 6720, 300);
    Text3 = nommer(new QLineEdit(this), "Text3");
    placerTwips(Text3, 240, 8100, 6720, 300);
    Image4 = nommer(new QLabel(this), "Image4");
    placerTwips(Image4, 240, 8460, 480, 480);
    Image4->hide();

    connect(Command1, &MyButton::Click, this, &TeleMiseJourKR1::Command1_Click);
    connect(Command2, &MyButton::Click, this, &TeleMiseJourKR1::Command2_Click);
    connect(Command3, &MyButton::Click, this, &TeleMiseJourKR1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &TeleMiseJourKR1::Command4_Click);
    connect(Timer1, &VbTimer::Timer, this, &TeleMiseJourKR1::Timer1_Timer);

    // While the main program holds its lock, InstallMAJ is retried every half second; the timer
    // stops itself once the lock is free.
    m_attenteVerrou.setInterval(500);
    connect(&m_attenteVerrou, &QTimer::timeout, this, [this] {
        if (!korbalinOuvert()) {
            m_attenteVerrou.stop();
            InstallMAJ();
        }
    });
    // InstallMAJ starts this after a success, so Sortir runs after a pause, outside the handler
    // that installed.
    m_suiteInstallation.setSingleShot(true);
    connect(&m_suiteInstallation, &QTimer::timeout, this, &TeleMiseJourKR1::Command3_Click);

    // A replaceable hook that starts the installed program detached, with the data folder as
    // working directory. A file that is not executable is not started, and false is returned.
    lanceur = [this](const QString &programme) {
        if (!QFileInfo(programme).isExecutable())
            return false;
        return QProcess::startDetached(programme, {}, RepApp);
    };
    // The last step of finir: it leaves the event loop with status 0.
    terminer = [] { QCoreApplication::exit(0); };
}

TeleMiseJourKR1::~TeleMiseJourKR1() = default;

// RepProgramme ends with '/' once Form_Load has run, so the program's name is appended directly.
QString TeleMiseJourKR1::fichierInstalle() const
{
    return RepProgramme + kProgramme;
}

QString TeleMiseJourKR1::fichierTelecharge() const
{
    return RepApp + QStringLiteral("pourMAJ/") + kProgramme;
}

void TeleMiseJourKR1::Form_Load(const QString &dossierDonnees, const QString &dossierProgramme)
{
    // The window is a tool window, which never counts as the last window:
    // closing a message box must not end the updater. It ends where it says
    // so (finir).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A '/' is added after sansSeparateurFinal, and the path concatenations in this file rely on
    // that separator.
    const auto avecSeparateur = [](const QString &d) { return sansSeparateurFinal(d) + QLatin1Char('/'); };
    const QString d = dossierDonnees.isEmpty() ? korbalin::dossierDonnees() : dossierDonnees;
    RepApp = avecSeparateur(d);
    // The program folder comes from the argument, else the data folder given, else the
    // executable's folder.
    RepProgramme = avecSeparateur(!dossierProgramme.isEmpty() ? dossierProgramme
                                  : !dossierDonnees.isEmpty() ? dossierDonnees
                                                              : dossierExecutable());
    // Only the one Telvane of these folders may take the temporary files it
    // finds for leftovers: another one may be writing them.
    if (m_dossierProgramme.ouvrir(RepProgramme)) {
        // Canonical paths compare the two folders once links are resolved. canonicalFilePath is
        // empty for a folder that does not exist, and an empty path is never taken as the same
        // folder.
        const QString canonique = QFileInfo(RepApp).canonicalFilePath();
        const bool unSeul = !canonique.isEmpty() && canonique == QFileInfo(RepProgramme).canonicalFilePath();
        const bool donnees = unSeul || m_dossierDonnees.ouvrir(RepApp);
        // Leftovers are removed only when every folder involved is open and locked. When both are
        // one folder, only its lock is taken, and the same handle is passed twice.
        if (donnees && m_dossierProgramme.verrouiller(true) && (unSeul || m_dossierDonnees.verrouiller(true)))
            m_restesSupprimes = supprimerRestes(m_dossierProgramme, unSeul ? m_dossierProgramme : m_dossierDonnees);
        // Unlocked whatever happened above; the data folder is unlocked only when it was opened.
        m_dossierProgramme.verrouiller(false);
        if (m_dossierDonnees.estOuvert())
            m_dossierDonnees.verrouiller(false);
    }
    Text2->setText(fichierInstalle());
    Label3->setText(QStringLiteral("Mise à Jour Prête"));

    moDownloader = new CDownloaderKR1(d, this);
    connect(moDownloader, &CDownloaderKR1::Begin, this, &TeleMiseJourKR1::moDownloader_Begin);
    connect(moDownloader, &CDownloaderKR1::DataReceived, this, &TeleMiseJourKR1::moDownloader_DataReceived);
    connect(moDownloader, &CDownloaderKR1::Error, this, &TeleMiseJourKR1::moDownloader_Error);
    connect(moDownloader, &CDownloaderKR1::Finished, this, &TeleMiseJourKR1::moDownloader_Finished);
    connect(moDownloader, &CDownloaderKR1::Echec, this, &TeleMiseJourKR1::moDownloader_Echec);
    moDownloader->setVerification([this](const QByteArray &corps) { return verifierTelechargement(corps); });
    moDownloader->setAvantMiseEnPlace([this] { return retirerSignaturePrecedente(); });

    // The signature downloader keeps its bytes in m_signature and accepts them unconditionally.
    // They are judged only together with the program, in verifierTelechargement.
    moSignature = new CDownloaderKR1(d, this);
    // A larger body reaches signatureEchec as Raison::TropGrand.
    moSignature->setTailleMax(kTailleMaxSignature);
    // Kept here, not put in place: the earlier signature stays beside the
    // earlier download until the new one has been checked.
    moSignature->setMiseEnPlace(false);
    moSignature->setVerification([this](const QByteArray &corps) {
        m_signature = corps;
        return true;
    });
    connect(moSignature, &CDownloaderKR1::Finished, this, &TeleMiseJourKR1::signatureRecue);
    connect(moSignature, &CDownloaderKR1::Error, this, &TeleMiseJourKR1::signatureErreur);
    connect(moSignature, &CDownloaderKR1::Echec, this, &TeleMiseJourKR1::signatureEchec);

    // The update starts as soon as the window is loaded.
    Command1_Click();
}

void TeleMiseJourKR1::Command1_Click()
{
    if (m_termine)
        return;
    // A retry from a waiting state stops the lock polling and the pending Sortir, so neither fires
    // during the new attempt.
    m_attenteVerrou.stop();
    m_suiteInstallation.stop();
    ProgressBar1->show();
    Command3->hide();
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Label3->setFont(policeSans(12));
    Label3->setText(QStringLiteral("Début de la Mise à Jour en Cours...") + kCRLF + QStringLiteral("Un instant SVP..."));

    // Nothing is fetched that could not be installed.
    if (!programmeRemplacable())
        return;
    // Settings are reread on each attempt, so a corrected settings file takes effect without
    // restarting.
    m_reglages = lireReglagesMaj(RepApp);
    const QString corrigerReglage =
        QStringLiteral("Corrigez ce Réglage dans le Fichier ") + fichierReglages(RepApp) + QStringLiteral("...");
    // Results of an earlier attempt are dropped, so nothing checked then can be installed now.
    m_signature.clear();
    m_signatureEnAttente.reset();
    m_octetsVerifies.clear();
    VersionDerniere.clear();
    QString probleme;
    const QUrl url = adresseMiseAJour(m_reglages.serveur, &probleme);
    if (!url.isValid()) {
        // Code fetched over a channel nobody authenticates is never run.
        echecMaj(probleme, corrigerReglage);
        return;
    }
    // Without a key nothing downloaded can be installed: said before fetching.
    if (m_reglages.cle.trimmed().isEmpty()) {
        echecMaj(QStringLiteral("Aucune Clé de Vérification des Mises à Jour (CLE_MAJ) n'est Définie."),
                 corrigerReglage);
        return;
    }
    // A key text that cleDepuisTexte cannot turn into a key is refused here, rather than making
    // every signature fail later.
    if (cleDepuisTexte(m_reglages.cle).isEmpty()) {
        echecMaj(QStringLiteral("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide."),
                 corrigerReglage);
        return;
    }
    // Both downloaders get the same certificates because the signature and the program come from
    // the same host. A failure on either one stops the update.
    if (!m_reglages.certificats.isEmpty()
        && (!moDownloader->setCertificats(m_reglages.certificats, url)
            || !moSignature->setCertificats(m_reglages.certificats, url))) {
        echecMaj(QStringLiteral("Le Fichier de Certificats (CERTIFICATS_MAJ) est Illisible."), corrigerReglage);
        return;
    }
    // pourMAJ must be a folder of the program folder: never a link that
    // would carry the download elsewhere.
    DossierSur pourMaj;
    // Passing true creates pourMAJ when it is missing. This handle is not kept; each later step
    // opens pourMAJ again through ouvrirPourMaj.
    if (!ouvrirPourMaj(pourMaj, true)) {
        if (pourMaj.refus() == DossierSur::Refus::Lien || pourMaj.refus() == DossierSur::Refus::PasUnDossier)
            echecMaj(QStringLiteral("Le Dossier pourMAJ n'est pas un Vrai Dossier du Programme (Lien ou Fichier)."),
                     QStringLiteral("Supprimez-le puis Relancez la Mise à Jour..."));
        else
            echecMaj(pourMajNonEnregistre(0));
        return;
    }
    // m_recus counts the program's bytes for the progress display; moDownloader_Begin resets it
    // again.
    m_recus = 0;
    telechargerSignature();
}

void TeleMiseJourKR1::telechargerSignature()
{
    // The signature first, so that the download is checked before it takes
    // the place of the copy in pourMAJ. It lies beside the program file on
    // the server.
    m_sansSignature = false;
    // The address was already validated in Command1_Click, so no problem text is asked for here.
    const QUrl url = adresseMiseAJour(m_reglages.serveur);
    // FullyEncoded keeps the percent-encoding when the URL becomes text. ".sig" is appended both
    // to the address and to the local name. A false return ends the update with the "not found"
    // text.
    if (!moSignature->GetFile(url.toString(QUrl::FullyEncoded) + QStringLiteral(".sig"),
                              fichierTelecharge() + QStringLiteral(".sig"), true))
        echecMaj(QStringLiteral("La Signature de la Mise à Jour est Introuvable."));
}

void TeleMiseJourKR1::moDownloader_Begin(const QString &, const QString &, qint64 vnContentLength)
{
    if (m_termine)
        return;
    m_recus = 0;
    // The bar's range is an int. A length that is unknown (0 or less) or above INT_MAX hides the
    // bar, and its (0, 0) range makes DataReceived show the size only.
    const bool connue = vnContentLength > 0 && vnContentLength <= std::numeric_limits<int>::max();
    ProgressBar1->setRange(0, connue ? int(vnContentLength) : 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(connue);
    Label1->setText(QString());
    Label1->show();
}

void TeleMiseJourKR1::moDownloader_DataReceived(const QString &, const QString &, qint64 vnContentLength,
                                                qint64 vnStepLength)
{
    if (m_termine)
        return;
    Label3->setText(QStringLiteral("Mise à Jour en Cours"));
    m_recus += vnStepLength;
    if (vnContentLength <= 0 || ProgressBar1->maximum() <= 0) {
        // No length announced: the size received only.
        Label1->setText(FormatSize(m_recus));
        return;
    }
    ProgressBar1->setValue(int(qMin(m_recus, vnContentLength)));
    // The percentage is taken from qint64 values: 3 MiB received of 12 MiB gives 3145728 × 100 /
    // 12582912 = 25.
    const int pourcent = int(m_recus * 100 / vnContentLength);
    Label1->setText(FormatSize(m_recus) + QStringLiteral(" / ") + FormatSize(vnContentLength) + QStringLiteral(" (")
                    + QString::number(pourcent) + QStringLiteral("%)"));
}

void TeleMiseJourKR1::moDownloader_Error(const QString &, const QString &vsMessage, int vnCode)
{
    // The pending signature is dropped before the m_termine test, so it never outlives a failed
    // transfer.
    m_signatureEnAttente.reset();
    if (m_termine)
        return;
    ProgressBar1->hide();
    Label1->hide();
    Label3->setText(QStringLiteral("Mise à Jour Intérompue") + kCRLF + QStringLiteral("erreur ")
                    + QString::number(vnCode) + QStringLiteral(": ") + vsMessage + kCRLF
                    + QStringLiteral("Mise à Jour Annulée") + kCRLF
                    + QStringLiteral("Le Site n'est pas Accéssible Actuellement.") + kCRLF
                    + QStringLiteral("Réessayez Ultérieurement..."));
    demarrerCompteARebours();
}

void TeleMiseJourKR1::moDownloader_Echec(const QString &, const QString &, CDownloaderKR1::Raison raison, qint64,
                                         const QString &detail, int erreurSysteme)
{
    // The download did not take its place: its signature does not either.
    m_signatureEnAttente.reset();
    if (m_termine)
        return;
    // No answer to tell: the rider is told why and "Sortir" is offered.
    const auto sansReponse = [this](const QString &texte) {
        ecrireEtat(texte);
        ProgressBar1->hide();
        Label1->hide();
        Command1->hide();
        Command3->setEnabled(true);
        Command3->show();
    };
    const QString identite = QStringLiteral("L'Identité du Serveur de Mise à Jour n'a pas pu être Vérifiée...");
    const QString verifierServeur =
        QStringLiteral("Vérifiez le Réglage SERVEUR_MAJ du Fichier ") + fichierReglages(RepApp) + QLatin1Char('.');
    const QString refusee = QStringLiteral("la Mise à Jour est Refusée par Sécurité.");
    const QString cliquez = QStringLiteral("Cliquez sur Sortir...");
    const auto date = [&detail] {
        return QDateTime::fromString(detail, Qt::ISODate).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    };
    // The proxy's failures name it ("host:port" first in the detail).
    const QString proxy = detail.section(QLatin1Char(' '), 0, 0);
    const QString reglagesProxy = QStringLiteral("Vérifiez les Réglages du Proxy de cet Ordinateur.");
    // delaiEntetes is in milliseconds, and qMax keeps at least one second in the text: 500 ms
    // gives 0, shown as 1.
    const int secondes = qMax(1, moDownloader->delaiEntetes() / 1000);
    const int maxEntetes = int(LecteurReponseHttp::kNombreEntetesMax);
    const int koEntetes = int(LecteurReponseHttp::kEntetesMax / 1024);
    // Connection, certificate and proxy-setting failures wait for the rider, with Sortir offered.
    // The remaining reasons go through echecMaj and its countdown.
    switch (raison) {
    case CDownloaderKR1::Raison::Connexion:
        sansReponse(QStringLiteral("Vous n'êtes pas Connecté à Internet...") + kCRLF
                    + QStringLiteral("La Mise à Jour ne peut donc pas s'éffectuer...") + kCRLF
                    + QStringLiteral("Essayez de Résoudre le Problème de Connexion, puis Essayez de nouveau...") + kCRLF
                    + cliquez);
        return;
    case CDownloaderKR1::Raison::Certificat:
        sansReponse(identite + kCRLF + QStringLiteral("Son Certificat n'est pas Reconnu: ") + refusee + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::CertificatExpire:
        sansReponse(identite + kCRLF + QStringLiteral("Son Certificat a Expiré le ") + date()
                    + QStringLiteral(" (ou la Date de cet Ordinateur est Fausse): ") + refusee + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::CertificatClient:
        sansReponse(QStringLiteral("Le Serveur de Mise à Jour Exige un Certificat Client, que Telvane n'a pas...")
                    + kCRLF + verifierServeur + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::SecuriteRefusee:
        sansReponse(QStringLiteral("Le Serveur de Mise à Jour a Refusé la Connexion Sécurisée...") + kCRLF
                    + verifierServeur + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::TropLent:
        echecMaj(QStringLiteral("Le Téléchargement est Trop Lent (moins de 1 ko/s)."));
        return;
    case CDownloaderKR1::Raison::Incomplet:
        echecMaj(QStringLiteral("Le Fichier Téléchargé est Incomplet."));
        return;
    case CDownloaderKR1::Raison::TropGrand:
        echecMaj(QStringLiteral("Le Fichier Téléchargé est Trop Volumineux (plus de %1 Mo).")
                     .arg(CDownloaderKR1::kTailleMax / (1024 * 1024)));
        return;
    case CDownloaderKR1::Raison::EntetesTropLongs:
        echecMaj(QStringLiteral("La Réponse du Serveur est Invalide: ses En-têtes Dépassent %1 ko.").arg(koEntetes));
        return;
    case CDownloaderKR1::Raison::EntetesTropNombreux:
        echecMaj(QStringLiteral("La Réponse du Serveur est Invalide: elle a Plus de %1 En-têtes.").arg(maxEntetes));
        return;
    case CDownloaderKR1::Raison::EntetesTropLents:
        echecMaj(QStringLiteral("Le Serveur n'a pas Envoyé sa Réponse Complète en %1 Secondes.").arg(secondes));
        return;
    case CDownloaderKR1::Raison::Codage:
        echecMaj(QStringLiteral("Le Serveur a Envoyé le Fichier Compressé (%1), ce que Telvane ne Demande pas.")
                     .arg(detail));
        return;
    case CDownloaderKR1::Raison::Refuse:
        // verifierTelechargement set m_causeRefus when it turned the file down.
        echecMaj(m_causeRefus);
        return;
    case CDownloaderKR1::Raison::PasTls:
        sansReponse(QStringLiteral("Le Serveur de Mise à Jour ne Répond pas en https sur ce Port (peut-être en "
                                   "http)...")
                    + kCRLF + verifierServeur + kCRLF
                    + cliquez);
        return;
    case CDownloaderKR1::Raison::CertificatAutreNom:
        sansReponse(identite + kCRLF + QStringLiteral("Son Certificat est Fait pour un autre Nom que ")
                    + adresseMiseAJour(m_reglages.serveur).host() + QStringLiteral(": ") + refusee + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyInjoignable:
        sansReponse(QStringLiteral("Le Proxy %1 ne Répond pas...").arg(proxy) + kCRLF + reglagesProxy + kCRLF
                    + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyMotDePasse:
        sansReponse(QStringLiteral("Le Proxy %1 Demande un Nom d'Utilisateur et un Mot de Passe...").arg(proxy) + kCRLF
                    + QStringLiteral("Donnez-les dans les Réglages du Proxy de cet Ordinateur.") + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyMotDePasseRefuse:
        sansReponse(QStringLiteral("Le Proxy %1 a Refusé le Nom d'Utilisateur ou le Mot de Passe...").arg(proxy)
                    + kCRLF + QStringLiteral("Corrigez-les dans les Réglages du Proxy de cet Ordinateur.") + kCRLF
                    + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyTunnelFerme:
        sansReponse(QStringLiteral("Le Proxy %1 a Fermé la Connexion vers le Serveur de Mise à Jour...").arg(proxy)
                    + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyPasSocks5:
        sansReponse(QStringLiteral("Le Proxy %1 ne Répond pas en SOCKS5 (peut-être un Proxy http)...").arg(proxy)
                    + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyInutilisable:
        sansReponse(QStringLiteral("Telvane ne sait pas Passer par le Proxy %1...").arg(detail) + kCRLF
                    + QStringLiteral("Seuls les Proxys http:// et socks5:// sont Pris en Charge: ") + reglagesProxy
                    + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyArobase:
        // Joined, not arg(): "%40" is the text's own.
        sansReponse(QStringLiteral("Le Nom d'Utilisateur ou le Mot de Passe du Proxy ") + detail
                    + QStringLiteral(" Contient un @, qui s'y Écrit %40...") + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyPort:
        sansReponse(QStringLiteral("Le Numéro de Port du Proxy %1 est Invalide (de 1 à 65535)...").arg(detail) + kCRLF
                    + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyCompteTropLong:
        sansReponse(QStringLiteral("Le Nom d'Utilisateur ou le Mot de Passe du Proxy %1 Dépasse 255 Octets, ce que "
                                   "SOCKS5 ne Permet pas...")
                        .arg(proxy)
                    + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyDelaiServeur:
        // The detail's second space-separated field holds the seconds here. For ProxyRefus below,
        // it holds the proxy's code, and everything after the second space is the proxy's text.
        sansReponse(QStringLiteral("Le Proxy %1 n'a pas Joint le Serveur de Mise à Jour en %2 Secondes...")
                        .arg(proxy, detail.section(QLatin1Char(' '), 1, 1))
                    + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyRefus:
        sansReponse(QStringLiteral("Le Proxy %1 n'a pas Joint le Serveur de Mise à Jour (erreur %2: %3)...")
                        .arg(proxy, detail.section(QLatin1Char(' '), 1, 1), detail.section(QLatin1Char(' '), 2))
                    + kCRLF + reglagesProxy + kCRLF + cliquez);
        return;
    case CDownloaderKR1::Raison::ProxyEntetesTropLongs:
        echecMaj(QStringLiteral("La Réponse du Proxy %1 est Invalide: ses En-têtes Dépassent %2 ko.")
                     .arg(proxy, QString::number(koEntetes)));
        return;
    case CDownloaderKR1::Raison::ProxyEntetesTropNombreux:
        echecMaj(QStringLiteral("La Réponse du Proxy %1 est Invalide: elle a Plus de %2 En-têtes.")
                     .arg(proxy, QString::number(maxEntetes)));
        return;
    case CDownloaderKR1::Raison::ProxyEntetesTropLents:
        echecMaj(QStringLiteral("Le Proxy %1 n'a pas Envoyé sa Réponse Complète en %2 Secondes.")
                     .arg(proxy, QString::number(secondes)));
        return;
    case CDownloaderKR1::Raison::ProxyReponseInvalide:
        echecMaj(QStringLiteral("La Réponse du Proxy %1 n'est pas une Réponse HTTP Valide.").arg(proxy));
        return;
    case CDownloaderKR1::Raison::ReponseInvalide:
        echecMaj(QStringLiteral("La Réponse du Serveur n'est pas une Réponse HTTP Valide."));
        return;
    case CDownloaderKR1::Raison::Ecriture:
        // The system error number gives both the reason and the advice shown.
        echecMaj(pourMajNonEnregistre(erreurSysteme), conseilSysteme(erreurSysteme));
        return;
    }
}

void TeleMiseJourKR1::moDownloader_Finished(const QString &, const QString &vsTarget)
{
    // Runs before the m_termine test. After finir it finds nothing to place, because finir has
    // already dropped the pending signature.
    placerSignature();
    if (m_termine)
        return;
    Label2->setText(vsTarget);
    ProgressBar1->show();
    Label1->hide();
    Label3->setText(kTermineTexte);
    Command3->show();
    Command2->setEnabled(false);
    ComparerVersions();
}

void TeleMiseJourKR1::ComparerVersions()
{
    VersionActuelle.clear();
    if (m_octetsVerifies.isEmpty()) {
        // Nothing downloaded: nothing to compare, the installed version is
        // the latest.
        Label3->setText(aJour(VersionDerniere));
        Timer1->setEnabled(true);
        return;
    }
    // The download's version was read once its signature was checked
    // (verifierTelechargement).
    const QString installe = fichierInstalle();
    // A missing installed file gives an empty version. estVersion rejects it, so the download is
    // then installed.
    VersionActuelle = QFileInfo::exists(installe) ? GetFileInfo(installe).FileVersion : QString();
    // Never backwards: only a newer version replaces the installed one. An
    // older one (a stale or hostile server) or the same one leaves it as it
    // is, and the rider has the latest. An installed program without a
    // readable version (missing, damaged) is replaced.
    if (estVersion(VersionActuelle) && comparerVersions(VersionDerniere, VersionActuelle) <= 0) {
        // The checked bytes are dropped, so a later InstallMAJ, which returns on empty bytes,
        // installs nothing. A download of the very same version compares as 0 and ends here.
        m_octetsVerifies.clear();
        Label3->setText(aJour(VersionActuelle));
        Timer1->setEnabled(true);
        return;
    }
    InstallMAJ();
}

void TeleMiseJourKR1::signatureErreur(const QString &vsURL, const QString &vsMessage, int vnCode)
{
    if (m_termine)
        return;
    // A cancel aborts moSignature with m_annulation set. The error it reports is then shown as a
    // transfer error, instead of fetching the program.
    if (m_annulation) {
        moDownloader_Error(vsURL, vsMessage, vnCode);
        return;
    }
    // No signature on the server: the program is fetched all the same, so
    // that a server without the file says so with its own status; a file
    // without a signature is refused before it takes its place.
    m_signature.clear();
    // The program is still fetched. verifierTelechargement sees m_sansSignature and refuses the
    // file before it takes its place.
    m_sansSignature = true;
    moDownloader->GetFile(adresseMiseAJour(m_reglages.serveur).toString(QUrl::FullyEncoded), QString(), true);
}

void TeleMiseJourKR1::signatureEchec(const QString &vsURL, const QString &vsTarget, CDownloaderKR1::Raison raison,
                                     qint64 recus, const QString &detail, int erreurSysteme)
{
    if (m_termine)
        return;
    // Only the size limit gets a text of its own; the other failures read as those of the
    // program's transfer.
    if (raison == CDownloaderKR1::Raison::TropGrand) {
        echecMaj(QStringLiteral("La Signature de la Mise à Jour est Trop Volumineuse."));
        return;
    }
    moDownloader_Echec(vsURL, vsTarget, raison, recus, detail, erreurSysteme);
}

void TeleMiseJourKR1::signatureRecue()
{
    if (m_termine)
        return;
    // The signature is now in m_signature, so the program is fetched only once its signature is at
    // hand.
    moDownloader->GetFile(adresseMiseAJour(m_reglages.serveur).toString(QUrl::FullyEncoded), QString(), true);
}

bool TeleMiseJourKR1::verifierTelechargement(const QByteArray &corps)
{
    m_octetsVerifies.clear();
    VersionDerniere.clear();
    // The signature first: nothing of the download is parsed before it is
    // known to be the maker's.
    if (m_sansSignature) {
        m_causeRefus = QStringLiteral("La Signature de la Mise à Jour est Introuvable.");
        return false;
    }
    // The key text was already turned into a valid key in Command1_Click, before anything was
    // fetched.
    if (!signatureValide(corps, m_signature, cleDepuisTexte(m_reglages.cle))) {
        m_causeRefus = QStringLiteral("La Signature de la Mise à Jour est Incorrecte.");
        return false;
    }
    // Signed: now it may be read. Only the main program is installed as the
    // main program, and only with a version.
    const QString version = versionDeKorbalin(corps);
    if (!estVersion(version)) {
        m_causeRefus = QStringLiteral("Le Fichier Téléchargé n'est pas un Programme Korbalin Valide.");
        return false;
    }
    // Its signature goes beside it, and takes the place of the earlier one
    // only with it.
    auto signature = std::make_unique<SignatureEnAttente>();
    // The signature goes to a temporary ".Korbalin.sig-" file in pourMAJ. estResteTelechargement
    // recognises such names, so supprimerRestes removes one left by an interrupted run.
    if (!ouvrirPourMaj(signature->pourMaj, false)
        || !signature->fichier.creer(signature->pourMaj, QLatin1Char('.') + kProgramme + QStringLiteral(".sig-"))
        || !signature->fichier.ecrire(m_signature) || !signature->fichier.terminer()) {
        // The file's own system error is preferred, then the folder's. With neither, the text
        // carries no reason.
        m_causeRefus = pourMajNonEnregistre(signature->fichier.erreurSysteme() != 0
                                                ? signature->fichier.erreurSysteme()
                                                : signature->pourMaj.erreurSysteme());
        return false;
    }
    // Kept for retirerSignaturePrecedente, which reuses its folder, and for placerSignature, which
    // renames the file.
    m_signatureEnAttente = std::move(signature);
    // From here on these checked bytes are used, never the download again.
    VersionDerniere = version;
    m_octetsVerifies = corps;
    return true;
}

int TeleMiseJourKR1::retirerSignaturePrecedente()
{
    // The download is about to take its place: the earlier signature goes
    // first, and is gone on disk before that rename. Ended at any point
    // (killed, the power cut), pourMAJ then holds the earlier pair, a
    // program without a signature, or the new pair; never the new program
    // beside the earlier signature.
    DossierSur ouvert;
    // The folder held with the pending signature is reused. Without a pending signature, pourMAJ
    // is opened here.
    const DossierSur *pourMaj = m_signatureEnAttente ? &m_signatureEnAttente->pourMaj : &ouvert;
    if (!m_signatureEnAttente && !ouvrirPourMaj(ouvert, false))
        return ouvert.erreurSysteme() != 0 ? ouvert.erreurSysteme() : EIO;
    // When there is no earlier signature, nothing needs removing, and 0 reports success.
    if (!pourMaj->existe(kProgramme + QStringLiteral(".sig")))
        return 0;
    if (!pourMaj->supprimer(kProgramme + QStringLiteral(".sig")))
        return errno != 0 ? errno : EIO;
    ::fsync(pourMaj->fd());
    return 0;
}

void TeleMiseJourKR1::placerSignature()
{
    if (!m_signatureEnAttente)
        return;
    // The download has just taken its place, without a signature: its own
    // follows. Should that fail, none at all.
    m_signatureEnAttente->fichier.remplacer(kProgramme + QStringLiteral(".sig"));
    m_signatureEnAttente.reset();
}

void TeleMiseJourKR1::InstallMAJ()
{
    if (m_termine || m_octetsVerifies.isEmpty())
        return;
    NouveauProgramme nouveau;
    // The new file is written before the lock is asked for. When the lock is busy, the retry from
    // m_attenteVerrou calls this method again and writes the file again.
    if (!nouveau.ecrire(RepProgramme.chopped(1), m_octetsVerifies)) {
        echecInstallation(nouveau);
        return;
    }

    // Korbalin running: nothing is replaced until the rider quits it; the
    // lock is held meanwhile, so that it cannot start half-way.
    InstanceUnique verrou(nomVerrou);
    // acquerir fails while the main program holds the lock named nomVerrou.
    if (!verrou.acquerir()) {
        ProgressBar1->hide();
        Label1->hide();
        Label3->setText(QStringLiteral("Korbalin est Ouvert...") + kCRLF
                        + QStringLiteral("Quittez Korbalin pour Terminer la Mise à Jour,") + kCRLF
                        + QStringLiteral("elle se Poursuivra d'elle-même.") + kCRLF
                        + QStringLiteral("Ou Cliquez sur Sortir pour l'Abandonner..."));
        Command3->setEnabled(true);
        Command3->show();
        m_attenteVerrou.start();
        return;
    }
    // The lock is still held across installer, so the main program cannot start while its file is
    // being replaced.
    if (!nouveau.installer(kProgramme)) {
        echecInstallation(nouveau);
        return;
    }
    verrou.liberer();
    // Cleared so that a second call, from the lock timer or elsewhere, installs nothing more.
    m_octetsVerifies.clear();

    Text2->setText(fichierInstalle());
    const FileInfo installe = GetFileInfo(fichierInstalle());
    Text1->setPlainText(installe.ExistFile ? installe.FileVersion : QString());
    Label4->setText(installe.FileVersion);
    Label3->setText(aJour(installe.FileVersion));
    // The message stays five seconds, then the installation goes on: a
    // timer, rather than a wait nested in this handler.
    m_suiteInstallation.start(msEchelle(5000));
}

void TeleMiseJourKR1::echecInstallation(const NouveauProgramme &nouveau)
{
    // The system's reason, and what the rider can do about it; the installed
    // program is untouched whatever failed.
    const int err = nouveau.erreurSysteme();
    QString cause = err != 0 ? causeSysteme(err) : QString();
    QString conseil = err != 0 ? conseilSysteme(err) : QString();
    // EISDIR at the backup step means a folder holds the backup's name, and that case gets its own
    // cause and advice.
    if (nouveau.etapeEchouee() == NouveauProgramme::Etape::Sauvegarde && err == EISDIR) {
        cause = QStringLiteral("Korbalin.old est un Dossier");
        conseil = QStringLiteral("Déplacez le Dossier Korbalin.old, puis Relancez la Mise à Jour...");
    }
    // At Etape::Place the system cause and advice are not used: a folder occupies the program's
    // name.
    if (nouveau.etapeEchouee() == NouveauProgramme::Etape::Place) {
        // No program there to keep: the folder is left as it is.
        echecMaj(QStringLiteral("Impossible d'Installer le Programme Principal: un Dossier Nommé Korbalin Occupe sa "
                                "Place."),
                 QStringLiteral("Déplacez ce Dossier, puis Relancez la Mise à Jour..."));
        return;
    }
    const QString conservee = QStringLiteral("L'Ancienne Version est Conservée.");
    echecMaj(QStringLiteral("Impossible de Remplacer le Programme Principal (Korbalin)")
                 + (cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + cause + QLatin1Char('.')),
             conseil.isEmpty() ? conservee : conservee + QLatin1Char(' ') + conseil);
}

void TeleMiseJourKR1::echecMaj(const QString &raison)
{
    echecMaj(raison, QStringLiteral("Réessayez Ultérieurement..."));
}

// Hides the progress display, writes the interruption, the reason and the advice, then starts the
// countdown that ends in Sortir.
void TeleMiseJourKR1::echecMaj(const QString &raison, const QString &conseil)
{
    ProgressBar1->hide();
    Label1->hide();
    ecrireEtat(QStringLiteral("Mise à Jour Intérompue") + kCRLF + raison + kCRLF + QStringLiteral("Mise à Jour Annulée")
               + kCRLF + conseil);
    demarrerCompteARebours();
}

void TeleMiseJourKR1::ecrireEtat(const QString &texte)
{
    QString lignes = texte;
    // The font is measured on lines split at \n, so CRLF is converted only for measuring; the
    // label keeps the original text.
    lignes.replace(kCRLF, QStringLiteral("\n"));
    Label3->setFont(policeQuiTientDans(policeSans(12), lignes, Label3->size(), 7));
    Label3->setText(texte);
}

bool TeleMiseJourKR1::programmeRemplacable()
{
    // The new program is written beside the installed one and renamed over
    // it: the folder must be the rider's to write.
    const QString dossier = RepProgramme.chopped(1);
    // Creating a file in the folder and renaming it over another entry needs both write and search
    // permission on the folder.
    if (::access(QFile::encodeName(dossier).constData(), W_OK | X_OK) == 0)
        return true;
    const int err = errno;
    const QString impossible = QStringLiteral("Impossible de Remplacer le Programme Principal (Korbalin)");
    // Permission errors get the system-wide installation advice; any other error uses the system's
    // own cause and advice.
    if (err == EACCES || err == EPERM)
        echecMaj(impossible + QStringLiteral(": son Dossier ") + dossier
                     + QStringLiteral(" n'est pas Modifiable par vous (Installation pour tout le Système)."),
                 QStringLiteral("Demandez la Mise à Jour à l'Administrateur de cet Ordinateur..."));
    else
        echecMaj(impossible + QStringLiteral(": ") + causeSysteme(err) + QLatin1Char('.'), conseilSysteme(err));
    return false;
}

void TeleMiseJourKR1::demarrerCompteARebours()
{
    Label10->show();
    Timer1->setEnabled(true);
}

void TeleMiseJourKR1::Timer1_Timer()
{
    ProgressBar1->hide();
    // Val reads Label10's text. Starting from "5", the ticks show 4, 3, 2, 1 and 0, and at 0
    // Sortir runs. The up-to-date paths enable Timer1 directly, and the first tick shows the
    // label.
    const int reste = int(Val(Label10->text())) - 1;
    Label10->setText(QString::number(reste));
    Label10->show();
    if (reste > 0)
        return;
    // Off first: a tick falling inside the box of "Sortir" must not run it
    // a second time.
    Timer1->setEnabled(false);
    Label10->hide();
    Command3_Click();
}

// True when the lock named nomVerrou cannot be acquired, meaning the main program holds it.
bool TeleMiseJourKR1::korbalinOuvert() const
{
    InstanceUnique verrou(nomVerrou);
    return !verrou.acquerir();
}

void TeleMiseJourKR1::Command3_Click()
{
    if (m_termine)
        return;
    // It already runs, so nothing new is started.
    if (korbalinOuvert()) {
        // It already runs: nothing new is started.
        finir();
        return;
    }
    const QFileInfo installe(fichierInstalle());
    if (installe.isFile()) {
        // lanceur's result is not checked: finir follows either way.
        lanceur(fichierInstalle());
        finir();
        return;
    }
    if (installe.isDir()) {
        // Not gone: a folder stands in its place, which a new download
        // cannot mend (the window has said so). Nothing to start.
        finir();
        return;
    }
    // The timer is stopped before the modal box, so that no tick runs Sortir again meanwhile. Then
    // the update starts over.
    Timer1->setEnabled(false);
    MsgBox(QStringLiteral("Le programme Principal (Korbalin) a Disparu...") + kCRLF
               + QStringLiteral("Un autre programme ou une personne malveillante l'a Supprimé...") + kCRLF
               + QStringLiteral("Ne Réinstallez surtout le Logiciel, une MAJ est Indispensable.") + kCRLF
               + QStringLiteral("Faites cette Mise à Jour pour Régler ce problème, et tout rentrera dans l'ordre."),
           vbSystemModal + vbCritical + vbOKOnly, QStringLiteral("Korbalin a Disparu..."));
    Command1_Click();
}

// The argument is not used, and any call after finir does nothing.
void TeleMiseJourKR1::arreter(int)
{
    if (m_termine)
        return;
    finir();
}

void TeleMiseJourKR1::finir()
{
    // Set first, so that any handler running after this point returns at once.
    m_termine = true;
    m_attenteVerrou.stop();
    m_suiteInstallation.stop();
    Timer1->setEnabled(false);
    // The pending signature file is dropped before the transfers are aborted.
    m_signatureEnAttente.reset();
    if (moDownloader)
        moDownloader->Abort();
    if (moSignature)
        moSignature->Abort();
    hide();
    if (terminer)
        terminer();
}

void TeleMiseJourKR1::Command2_Click()
{
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    // Whichever transfer is under way, the signature's or the program's.
    m_annulation = true;
    if (moSignature)
        moSignature->Abort();
    if (moDownloader)
        moDownloader->Abort();
    m_annulation = false;
    // The retry advice is appended only when the transfer had not already finished.
    if (Label3->text() != kTermineTexte)
        Label3->setText(Label3->text() + QStringLiteral(" - Réessayez Ultérieurement..."));
    // The partial download goes; removed inside pourMAJ only, a link never
    // followed.
    DossierSur pourMaj;
    if (ouvrirPourMaj(pourMaj, false))
        pourMaj.supprimer(kProgramme);
}

// RepApp is opened first, and pourMAJ is then opened under that handle. creer says whether a
// missing pourMAJ is made.
bool TeleMiseJourKR1::ouvrirPourMaj(DossierSur &pourMaj, bool creer) const
{
    DossierSur programme;
    programme.ouvrir(RepApp);
    return pourMaj.ouvrirSousDossier(programme, kDossierMaj, creer);
}

// One "label<TAB>value" line per property, joined with CRLF; the details are listed only when the
// file exists.
QString TeleMiseJourKR1::listing(const QString &chemin) const
{
    const FileInfo fi = GetFileInfo(chemin);
    auto ligne = [](const char *libelle, const QString &valeur) {
        return QLatin1String(libelle) + QLatin1Char('\t') + valeur;
    };
    QStringList l;
    l << ligne("FullPathName: ", fi.FullPathName) << ligne("FileName: ", fi.FileName)
      << ligne("Extension: ", fi.Extension)
      << QStringLiteral("ExistFile: \t\t") + (fi.ExistFile ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
    if (fi.ExistFile) {
        l << ligne("FileSize (0ctets): ", fi.FileSize) << ligne("CompanyName: ", fi.CompanyName)
          << ligne("FileDescription: ", fi.FileDescription) << ligne("FileVersion: ", fi.FileVersion)
          << ligne("InternalName: ", fi.InternalName) << ligne("LegalCopyright: ", fi.LegalCopyright)
          << ligne("OriginalFileName: ", fi.OriginalFileName) << ligne("ProductName: ", fi.ProductName)
          << ligne("ProductVersion: ", fi.ProductVersion) << ligne("CreationTime: ", fi.CreationTime)
          << ligne("LastAccessTime: ", fi.LastAccessTime) << ligne("LastWriteTime: ", fi.LastWriteTime)
          << ligne("FileAttribute: ", fi.FileAttribute);
    }
    return l.join(kCRLF);
}

// Text1 ends up showing the downloaded file's listing, since the second listing replaces the
// first. Label6 comes from a plain string comparison of the two version texts.
void TeleMiseJourKR1::Command4_Click()
{
    Text2->setText(fichierInstalle());
    Text1->setPlainText(listing(Text2->text()));
    Label4->setText(GetFileInfo(Text2->text()).FileVersion);
    Text2->setText(fichierTelecharge());
    Text1->setPlainText(listing(Text2->text()));
    Label5->setText(GetFileInfo(Text2->text()).FileVersion);
    Label6->setText(QString::compare(Label5->text(), Label4->text()) > 0 ? QStringLiteral("Mise à Jour Disponible")
                                                                          : QStringLiteral("Mise à Jour Non Disponible"));
}

QString TeleMiseJourKR1::FormatSize(qint64 vnSize) const
{
    // French as the rest of the window, whatever the system's language.
    static const QLocale francais(QLocale::French, QLocale::France);
    // The French locale is used whatever the system's language, with two decimals and traditional
    // powers-of-1024 units.
    return francais.formattedDataSize(vnSize, 2, QLocale::DataSizeTraditionalFormat);
}

void TeleMiseJourKR1::pause(int duree)
{
    korbalin::pause(duree);
}

void TeleMiseJourKR1::closeEvent(QCloseEvent *e)
{
    if (m_termine) {
        e->accept();
        return;
    }
    // A close is ignored until m_termine is set: Sortir or finir decides how the updater ends, and
    // finir's own hide goes through unhindered.
    e->ignore();
    // As "Sortir" when the main program can be started; otherwise the
    // updater simply ends.
    if (!korbalinOuvert() && QFileInfo(fichierInstalle()).isFile())
        Command3_Click();
    else
        finir();
}

void TeleMiseJourKR1::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through closeEvent, like the window's close button.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    Form::keyPressEvent(e);
}

} // namespace korbalin
