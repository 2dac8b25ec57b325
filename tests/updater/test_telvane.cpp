// The update window against the test command's HTTPS server: programs that
// stand in for Korbalin (tests/updater/doublures), a key pair made for the
// run, the program folder a temporary one whose name holds a blank and
// quotes.
#include "common/vbtimer.h"
#include "platform/instanceunique.h"
#include "cleessai.h"
#include "memoirecrete.h"
#include "nomsdoublepile.h"
#include "serveuressai.h"
#include "testsupport.h"
#include "common/modfileinfo.h"
#include "updater/arretparsignal.h"
#include "updater/restes.h"
#include "updater/telemisejourkr1.h"
#include "updater/verification.h"
#include "widgets/mybutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QTcpServer>
#include <QProcess>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardPaths>
#include <QDirIterator>
#include <QtTest>

#include <openssl/evp.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace korbalin;
using test::Cle;

namespace {
// While set, hard links fail as on a file system without them (FAT, exFAT:
// EPERM). This program's own definition takes the place of the system's
// for the updater's code linked into it.
std::atomic<bool> g_sansLienDur{false};
} // namespace

extern "C" int linkat(int ancienDossier, const char *ancien, int nouveauDossier, const char *nouveau, int drapeaux)
{
    if (g_sansLienDur) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_linkat, ancienDossier, ancien, nouveauDossier, nouveau, drapeaux));
}

namespace {
// The point where this program kills itself outright (SIGKILL, as a power
// cut ends a program), for the runs of it that coupureBrutale makes: from
// KORBALIN_ESSAI_COUPURE, "<call> <folder> <name> <avant|après>", the call
// being "renameat" (to that name) or "unlinkat" (of that name), in the
// folder "pourMAJ" or "programmes" (any other), before it is made or after.
// The updater's calls come to these definitions of this program.
bool coupureIci(const char *appel, int dossier, const char *nom, bool apres)
{
    static const char *const coupureVoulue = std::getenv("KORBALIN_ESSAI_COUPURE");
    if (!coupureVoulue || !*coupureVoulue)
        return false;
    char chemin[64];
    std::snprintf(chemin, sizeof chemin, "/proc/self/fd/%d", dossier);
    char lien[4096];
    const ssize_t n = ::readlink(chemin, lien, sizeof lien - 1);
    lien[n > 0 ? n : 0] = '\0';
    const bool pourMaj = n > 8 && std::strcmp(lien + n - 8, "/pourMAJ") == 0;
    char attendu[512];
    std::snprintf(attendu, sizeof attendu, "%s %s %s %s", appel, pourMaj ? "pourMAJ" : "programmes", nom,
                  apres ? "après" : "avant");
    return std::strcmp(coupureVoulue, attendu) == 0;
}

void couper()
{
    static const char marque[] = "coupure atteinte\n";
    (void)!::write(1, marque, sizeof marque - 1);
    ::kill(::getpid(), SIGKILL);
}
} // namespace

extern "C" int renameat(int ancienDossier, const char *ancien, int nouveauDossier, const char *nouveau)
{
    using Systeme = int (*)(int, const char *, int, const char *);
    static const auto systeme = reinterpret_cast<Systeme>(::dlsym(RTLD_NEXT, "renameat"));
    if (coupureIci("renameat", nouveauDossier, nouveau, false))
        couper();
    const int r = systeme(ancienDossier, ancien, nouveauDossier, nouveau);
    if (r == 0 && coupureIci("renameat", nouveauDossier, nouveau, true))
        couper();
    return r;
}

extern "C" int unlinkat(int dossier, const char *nom, int drapeaux)
{
    using Systeme = int (*)(int, const char *, int);
    static const auto systeme = reinterpret_cast<Systeme>(::dlsym(RTLD_NEXT, "unlinkat"));
    if (coupureIci("unlinkat", dossier, nom, false))
        couper();
    const int r = systeme(dossier, nom, drapeaux);
    if (r == 0 && coupureIci("unlinkat", dossier, nom, true))
        couper();
    return r;
}

namespace {

const QString CRLF = QStringLiteral("\r\n");

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ino_t inode(const QString &chemin)
{
    struct stat st;
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_ino : 0;
}

QString aJour(const QString &version)
{
    return QStringLiteral("Vous Disposez de la Dernière Version de Korbalin") + CRLF + QStringLiteral("Korbalin Version ")
           + CRLF + version;
}

QString texteRefus(const QString &raison, const QString &conseil = QStringLiteral("Réessayez Ultérieurement..."))
{
    return QStringLiteral("Mise à Jour Intérompue") + CRLF + raison + CRLF + QStringLiteral("Mise à Jour Annulée") + CRLF
           + conseil;
}

QString erreurHttp(const QString &codeEtTexte)
{
    return QStringLiteral("Mise à Jour Intérompue") + CRLF + QStringLiteral("erreur ") + codeEtTexte + CRLF
           + QStringLiteral("Mise à Jour Annulée") + CRLF + QStringLiteral("Le Site n'est pas Accéssible Actuellement.")
           + CRLF + QStringLiteral("Réessayez Ultérieurement...");
}

const QString kPasConnecte =
    QStringLiteral("Vous n'êtes pas Connecté à Internet...\r\nLa Mise à Jour ne peut donc pas s'éffectuer...\r\n"
                   "Essayez de Résoudre le Problème de Connexion, puis Essayez de nouveau...\r\nCliquez sur Sortir...");

const QString kCertificatRefuse =
    QStringLiteral("L'Identité du Serveur de Mise à Jour n'a pas pu être Vérifiée...\r\nSon Certificat n'est pas "
                   "Reconnu: la Mise à Jour est Refusée par Sécurité.\r\nCliquez sur Sortir...");

// The test command's expired certificate ended on 2 January 2020 at 00:00
// UTC: that day, or the one before, in this machine's time zone.
const QString kCertificatExpire =
    QStringLiteral("L'Identité du Serveur de Mise à Jour n'a pas pu être Vérifiée...\r\nSon Certificat a Expiré le ")
    + QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))
    + QStringLiteral(" (ou la Date de cet Ordinateur est Fausse): la Mise à Jour est Refusée par Sécurité.\r\nCliquez "
                     "sur Sortir...");

// "{reglages}": the whole path of the settings file (Banc::avecReglages).
const QString kCertificatClient =
    QStringLiteral("Le Serveur de Mise à Jour Exige un Certificat Client, que Telvane n'a pas...\r\nVérifiez le "
                   "Réglage SERVEUR_MAJ du Fichier {reglages}.\r\nCliquez sur Sortir...");

const QString kInvalide = QStringLiteral("Le Fichier Téléchargé n'est pas un Programme Korbalin Valide.");
// The programs' folder (%1) is not the rider's to write.
const QString kSysteme = QStringLiteral("Impossible de Remplacer le Programme Principal (Korbalin): son Dossier %1 "
                                        "n'est pas Modifiable par vous (Installation pour tout le Système).");
const QString kDemandez = QStringLiteral("Demandez la Mise à Jour à l'Administrateur de cet Ordinateur...");
const QString kCorriger = QStringLiteral("Corrigez ce Réglage dans le Fichier {reglages}...");

QString serveurMaj(const QString &quoi)
{
    return QStringLiteral("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) ") + quoi;
}

// A program built for the tests (tests/updater/doublures) or one of the
// project's, by its place in the build folder.
QString construit(const QString &chemin)
{
    return qEnvironmentVariable("KORBALIN_BUILD_DIR") + QLatin1Char('/') + chemin;
}

QString doublure(const QString &nom)
{
    return construit(QStringLiteral("tests/updater/doublures/") + nom);
}

// Every file under a folder with its bytes (links as "-> target"), but
// those under the names of `sauf` ("/pourMAJ", "/lancements").
QMap<QString, QByteArray> instantane(const QString &dossier, const QStringList &sauf = {})
{
    QMap<QString, QByteArray> m;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString nom = fi.filePath().mid(dossier.size());
        if (std::any_of(sauf.begin(), sauf.end(),
                        [&nom](const QString &x) { return nom == x || nom.startsWith(x + QLatin1Char('/')); }))
            continue;
        if (fi.isSymLink())
            m[nom] = "-> " + QFile::encodeName(fi.symLinkTarget());
        else if (fi.isFile())
            m[nom] = lire(fi.filePath());
        else
            m[nom] = "<dossier>";
    }
    return m;
}

// Everything of the program folder but pourMAJ and the stand-ins' record of
// their starts: what must stay byte for byte when nothing is installed.
QMap<QString, QByteArray> horsMaj(const QString &dossier)
{
    return instantane(dossier, {QStringLiteral("/pourMAJ"), QStringLiteral("/lancements")});
}

// The process `pid` is stopped (SIGSTOP): every one of its threads.
bool arrete(pid_t pid)
{
    const QDir taches(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile f(taches.filePath(id + QStringLiteral("/stat")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the state follows the name's closing parenthesis.
        const QByteArray stat = f.readAll();
        const qsizetype fin = stat.lastIndexOf(')');
        if (fin < 0 || stat.mid(fin + 2, 1) != "T")
            return false;
    }
    return !ids.isEmpty();
}

// One program folder with its settings, one site on the server, one window.
// The data folder (settings, pourMAJ) is the programs' folder, as in a
// portable copy, unless `programmes` names another one.
struct Banc
{
    QString dossier;
    QString programmes;
    QString site;
    QString verrou = QStringLiteral("KorbalinEssai-") + QUuid::createUuid().toString(QUuid::Id128);
    std::unique_ptr<TeleMiseJourKR1> w;
    QStringList lances;
    QStringList comptes; // Label10 after each countdown tick
    bool termine = false;

    Banc()
    {
        dossier = test::dossierTemporaire() + QStringLiteral("/Mon dossier \"Korbalin\" l'essai");
        QDir().mkpath(dossier + QStringLiteral("/pourMAJ"));
        programmes = dossier;
        site = test::nouveauSite();
    }
    ~Banc()
    {
        w.reset();
    }

    QString installe() const { return programmes + QStringLiteral("/Korbalin"); }
    QString lancements() const { return programmes + QStringLiteral("/lancements"); }
    // `texte` with "{reglages}" made the whole path of the settings file.
    QString avecReglages(QString texte) const
    {
        return texte.replace(QStringLiteral("{reglages}"), dossier + QStringLiteral("/adresses.ini"));
    }

    static bool copier(const QString &de, const QString &vers)
    {
        QFile::remove(vers);
        return QFile::copy(de, vers)
               && QFile::setPermissions(vers, QFile::permissions(vers) | QFile::ExeOwner | QFile::ExeGroup
                                                  | QFile::ExeOther);
    }
    bool installer(const QString &doublure) const { return copier(doublure, installe()); }

    bool reglages(const QString &serveur, const QString &cle, bool certificats = true) const
    {
        return reglages(serveur, cle, certificats ? test::certificatServeur() : QString());
    }
    // The same, with the certificates of `certificats` (none when empty).
    bool reglages(const QString &serveur, const QString &cle, const QString &certificats) const
    {
        QByteArray ini = "; réglages de l'essai\n";
        if (!serveur.isEmpty())
            ini += "SERVEUR_MAJ=" + serveur.toUtf8() + "\n";
        if (!cle.isEmpty())
            ini += "CLE_MAJ=" + cle.toUtf8() + "\n";
        if (!certificats.isEmpty())
            ini += "CERTIFICATS_MAJ=" + certificats.toUtf8() + "\n";
        return test::ecrire(dossier + QStringLiteral("/adresses.ini"), ini);
    }
    QString serveur() const { return test::serveurHttps() + QLatin1Char('/') + site; }

    // The signature on the server.
    QByteArray signaturePubliee() const
    {
        return lire(qEnvironmentVariable("KORBALIN_TEST_HTTPS_RACINE") + QLatin1Char('/') + site
                    + QStringLiteral("/pourMAJ/Korbalin.sig"));
    }

    bool publier(const QByteArray &programme, const QByteArray &signature) const
    {
        return test::publier(site, QStringLiteral("pourMAJ/Korbalin"), programme)
               && (signature.isNull() || test::publier(site, QStringLiteral("pourMAJ/Korbalin.sig"), signature));
    }

    void ouvrir()
    {
        w = std::make_unique<TeleMiseJourKR1>();
        auto reel = w->lanceur;
        w->lanceur = [this, reel](const QString &p) {
            lances << p;
            return reel(p);
        };
        w->terminer = [this] { termine = true; };
        w->nomVerrou = verrou;
        QObject::connect(w->Timer1, &VbTimer::Timer, w.get(), [this] { comptes << w->Label10->text(); });
        w->Form_Load(dossier, programmes);
    }

    // The temporary files of an installation are all gone.
    QStringList restes() const
    {
        return QDir(dossier).entryList({QStringLiteral(".Korbalin-*")}, QDir::Files | QDir::Hidden);
    }
};

// This test program started again for the current row of `fonction` alone,
// with `variables` added to its environment; false when it has not ended
// within `ms`.
bool relancerLaLigne(QProcess &p, const char *fonction, const QList<QPair<QString, QString>> &variables, int ms)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[nom, valeur] : variables)
        env.insert(nom, valeur);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QLatin1String(fonction) + QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag())});
    return p.waitForFinished(ms);
}

} // namespace

class TestTelvane : public QObject
{
    Q_OBJECT

    std::unique_ptr<Cle> m_cle;

    // Korbalin 1.00.0194 installed, 1.00.0195 on the server signed by the
    // run's key, the settings pointing there.
    bool preparer(Banc &b) const
    {
        const QByteArray nouveau = lire(DOUBLURE_0195);
        return b.installer(DOUBLURE_0194) && b.publier(nouveau, m_cle->signer(nouveau))
               && b.reglages(b.serveur(), m_cle->publique());
    }

private Q_SLOTS:
    void initTestCase()
    {
        definirEchelleTemps(0.02);
        for (const char *v : {"KORBALIN_SERVEUR_MAJ", "KORBALIN_CLE_MAJ", "KORBALIN_CERTIFICATS_MAJ", "https_proxy",
                              "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"})
            qunsetenv(v);
        m_cle = std::make_unique<Cle>();
        QCOMPARE(QByteArray::fromBase64(m_cle->publique().toLatin1()).size(), 32);
    }

    // The server setting gives an https address, and nothing else; what is
    // wrong with an unusable one is said.
    void adresse_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("probleme");
        const QString https = serveurMaj("doit Commencer par https://");
        const QString compte = serveurMaj("ne doit pas Contenir de Nom d'Utilisateur ni de Mot de Passe (avant @).");
        const QString requete = serveurMaj("ne doit pas Contenir de ? ni de #.");
        const QString espace = serveurMaj("ne doit pas Contenir d'Espace.");
        const QString port = serveurMaj("a un Numéro de Port Invalide (de 1 à 65535).");
        const QString vide = serveurMaj("est Vide.");
        const QString invalide = serveurMaj("n'est pas une Adresse Valide (Nom de Serveur ou Chemin Incorrect).");
        QTest::newRow("hôte") << "maj.korbalin.example" << "https://maj.korbalin.example/pourMAJ/Korbalin" << "";
        QTest::newRow("port et dossier") << "127.0.0.1:8443/essai/" << "https://127.0.0.1:8443/essai/pourMAJ/Korbalin"
                                         << "";
        QTest::newRow("https écrit") << "HTTPS://maj.example" << "https://maj.example/pourMAJ/Korbalin" << "";
        QTest::newRow("IPv6") << "[::1]:8443" << "https://[::1]:8443/pourMAJ/Korbalin" << "";
        QTest::newRow("http") << "http://maj.example" << "" << https;
        QTest::newRow("HTTP") << "HTTP://maj.example" << "" << https;
        QTest::newRow("autre schéma") << "ftp://maj.example" << "" << https;
        QTest::newRow("vide") << "" << "" << vide;
        QTest::newRow("https seul") << "https://" << "" << vide;
        QTest::newRow("compte") << "moi@maj.example" << "" << compte;
        QTest::newRow("compte après https") << "https://moi@127.0.0.1:47001/good" << "" << compte;
        QTest::newRow("compte et mot de passe") << "https://moi:secret@maj.example" << "" << compte;
        QTest::newRow("requête") << "maj.example/?x=1" << "" << requete;
        QTest::newRow("fragment") << "https://maj.example/#x" << "" << requete;
        QTest::newRow("espace") << "maj example" << "" << espace;
        QTest::newRow("port trop grand") << "maj.example:99999" << "" << port;
        QTest::newRow("port en lettres") << "https://maj.example:abc/essai" << "" << port;
        QTest::newRow("port vide") << "maj.example:" << "" << port;
        QTest::newRow("nom interdit") << "maj_<exemple>" << "" << invalide;
        QTest::newRow("crochet ouvert") << "[::1" << "" << invalide;
    }
    void adresse()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, adresse);
        QString probleme = QStringLiteral("non effacé");
        const QUrl u = adresseMiseAJour(serveur, &probleme);
        QCOMPARE(u.isValid() ? u.toString() : QString(), adresse);
        QTEST(probleme, "probleme");
    }

    // Environment first, then adresses.ini (in or out of a section), then
    // the defaults.
    void reglages()
    {
        const QString d = test::dossierTemporaire();
        ReglagesMaj r = lireReglagesMaj(d);
        QCOMPARE(r.serveur, QStringLiteral("maj.korbalin.example"));
        QCOMPARE(r.cle, cleIntegree());
        QCOMPARE(r.certificats, QString());
        QVERIFY(test::ecrire(d + "/adresses.ini", "SERVEUR_MAJ=maj.ini.example\n[Mise a jour]\n"
                                                  "CLE_MAJ=AAAA+/==\nCERTIFICATS_MAJ=/chemin/des certificats.pem\n"));
        r = lireReglagesMaj(d);
        QCOMPARE(r.serveur, QStringLiteral("maj.ini.example"));
        QCOMPARE(r.cle, QStringLiteral("AAAA+/=="));
        QCOMPARE(r.certificats, QStringLiteral("/chemin/des certificats.pem"));
        qputenv("KORBALIN_SERVEUR_MAJ", "maj.env.example");
        qputenv("KORBALIN_CERTIFICATS_MAJ", "/autre.pem");
        r = lireReglagesMaj(d);
        qunsetenv("KORBALIN_SERVEUR_MAJ");
        qunsetenv("KORBALIN_CERTIFICATS_MAJ");
        QCOMPARE(r.serveur, QStringLiteral("maj.env.example"));
        QCOMPARE(r.certificats, QStringLiteral("/autre.pem"));
        QCOMPARE(r.cle, QStringLiteral("AAAA+/=="));
    }

    // Only a newer version replaces the installed one, in one step, the old
    // one kept; an older one (a stale or hostile server), or the same version
    // however written, leaves it as it is and the rider is told the installed
    // version is the latest. Versions are compared part by part as numbers.
    // The program starts once.
    void miseAJour_data()
    {
        QTest::addColumn<QString>("avant");  // the installed stand-in, "" for none
        QTest::addColumn<QString>("apres");  // the downloaded one
        QTest::addColumn<QString>("version"); // shown, and the one started
        QTest::addColumn<bool>("remplace");
        QTest::newRow("versions égales") << DOUBLURE_0194 << DOUBLURE_0194 << "1.00.0194" << false;
        QTest::newRow("plus récente") << DOUBLURE_0194 << DOUBLURE_0195 << "1.00.0195" << true;
        QTest::newRow("plus ancienne") << DOUBLURE_0194 << DOUBLURE_0193 << "1.00.0194" << false;
        QTest::newRow("bien plus ancienne") << DOUBLURE_0194 << doublure("doublure_0_00_0001") << "1.00.0194"
                                            << false;
        QTest::newRow("une installée plus récente") << DOUBLURE_0195 << DOUBLURE_0194 << "1.00.0195" << false;
        QTest::newRow("même version écrite autrement") << DOUBLURE_0194 << doublure("doublure_194") << "1.00.0194"
                                                        << false;
        QTest::newRow("quatrième partie plus récente") << DOUBLURE_0194 << doublure("doublure_0194_1")
                                                        << "1.00.0194.1" << true;
        QTest::newRow("programme absent") << "" << DOUBLURE_0195 << "1.00.0195" << true;
        QTest::newRow("installé sans version") << DOUBLURE_SANSNOTE << DOUBLURE_0193 << "1.00.0193" << true;
    }
    void miseAJour()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        QFETCH(QString, version);
        QFETCH(bool, remplace);
        Banc b;
        if (!avant.isEmpty())
            QVERIFY(b.installer(avant));
        const QByteArray ancien = lire(b.installe());
        const ino_t inodeAncien = inode(b.installe());
        const int fdAncien = avant.isEmpty() ? -1 : ::open(QFile::encodeName(b.installe()).constData(), O_RDONLY);
        const QByteArray nouveau = lire(apres);
        QVERIFY(!nouveau.isEmpty());
        QVERIFY(b.publier(nouveau, m_cle->signer(nouveau)));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        const QMap<QString, QByteArray> avantHorsMaj = horsMaj(b.dossier);
        test::MessageBoxRecorder boites;
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);

        QCOMPARE(b.w->Label3->text(), aJour(version));
        QCOMPARE(b.lances, QStringList{b.installe()});
        QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin"), nouveau);
        QVERIFY(boites.shown.isEmpty());
        if (remplace) {
            QCOMPARE(lire(b.installe()), nouveau);
            QVERIFY(b.comptes.isEmpty()); // the installation starts it, no countdown
            QVERIFY(QFileInfo(b.installe()).isExecutable());
            QCOMPARE(QFileInfo(b.installe()).permissions() & 0x7777,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            if (!avant.isEmpty()) {
                // Renamed over, never written in place: the old file lives on
                // as the backup, and whoever had it open still reads it.
                QVERIFY(inode(b.installe()) != inodeAncien);
                QCOMPARE(inode(b.installe() + ".old"), inodeAncien);
                QCOMPARE(lire(b.installe() + ".old"), ancien);
                QByteArray vu(ancien.size(), 0);
                QCOMPARE(::pread(fdAncien, vu.data(), size_t(vu.size()), 0), ssize_t(ancien.size()));
                QCOMPARE(vu, ancien);
            }
        } else {
            // Nothing outside pourMAJ changed, byte for byte.
            QCOMPARE(horsMaj(b.dossier), avantHorsMaj);
            QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
            QCOMPARE(inode(b.installe()), inodeAncien);
            QVERIFY(!QFile::exists(b.installe() + ".old"));
        }
        if (fdAncien >= 0)
            ::close(fdAncien);
        QVERIFY(b.restes().isEmpty());
        // Really started, once, with no shell in between (the folder's name
        // holds a blank and quotes).
        QTRY_COMPARE_WITH_TIMEOUT(lire(b.lancements()), QByteArray(version.toLatin1() + "\n"), 20000);
        QTest::qWait(200);
        QCOMPARE(lire(b.lancements()), QByteArray(version.toLatin1() + "\n"));
    }

    // The comparison itself: four parts at most, each a number.
    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("signe");
        QTest::addColumn<bool>("aVersion"); // a is a version
        QTest::newRow("égales") << "1.00.0194" << "1.00.0194" << 0 << true;
        QTest::newRow("plus récente") << "1.00.0195" << "1.00.0194" << 1 << true;
        QTest::newRow("plus ancienne") << "1.00.0193" << "1.00.0194" << -1 << true;
        QTest::newRow("bien plus ancienne") << "0.00.0001" << "1.00.0194" << -1 << true;
        QTest::newRow("zéros en tête") << "1.0.194" << "1.00.0194" << 0 << true;
        QTest::newRow("quatrième partie absente") << "1.00.0194.0" << "1.00.0194" << 0 << true;
        QTest::newRow("quatrième partie") << "1.00.0194.1" << "1.00.0194" << 1 << true;
        QTest::newRow("nombre, pas texte") << "1.10.0000" << "1.9.0000" << 1 << true;
        QTest::newRow("plus de chiffres") << "1.00.10000" << "1.00.9999" << 1 << true;
        QTest::newRow("majeure d'abord") << "2.00.0000" << "1.99.9999.9" << 1 << true;
        QTest::newRow("très grand nombre") << "1.00.99999999999999999999" << "1.00.99999999999999999998" << 1 << true;
        QTest::newRow("une seule partie") << "2" << "1.99" << 1 << true;
        QTest::newRow("cinq parties") << "1.0.0.0.1" << "1.00.0194" << -1 << false;
        QTest::newRow("lettre") << "1.00.x" << "0.00.0001" << -1 << false;
        QTest::newRow("partie vide") << "1..0194" << "0.0.1" << -1 << false;
        QTest::newRow("point final") << "1.00.0194." << "0.0.1" << -1 << false;
        QTest::newRow("blanc") << " 1.00.0194" << "0.0.1" << -1 << false;
        QTest::newRow("signe") << "+1.00.0194" << "0.0.1" << -1 << false;
        QTest::newRow("chiffres d'ailleurs") << "\u0661.00.0194" << "0.0.1" << -1 << false;
        QTest::newRow("vide") << "" << "0.0.1" << -1 << false;
        QTest::newRow("deux non-versions") << "abc" << "" << 0 << false;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, signe);
        QCOMPARE(comparerVersions(a, b), signe);
        QCOMPARE(comparerVersions(b, a), -signe);
        QTEST(estVersion(a), "aVersion");
    }

    // A release signed as the README says, with the openssl command.
    void signatureDeLaCommande()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString openssl = QStandardPaths::findExecutable("openssl");
        if (openssl.isEmpty())
            QSKIP("openssl is not installed");
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QString d = test::dossierTemporaire();
        QVERIFY(Banc::copier(DOUBLURE_0195, d + "/Korbalin"));
        auto lancer = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(openssl, args);
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                       ? p.readAllStandardOutput()
                       : QByteArray();
        };
        lancer({"genpkey", "-algorithm", "ed25519", "-out", "prive.pem"});
        lancer({"pkeyutl", "-sign", "-inkey", "prive.pem", "-rawin", "-in", "Korbalin", "-out", "Korbalin.sig"});
        const QByteArray der = lancer({"pkey", "-in", "prive.pem", "-pubout", "-outform", "DER"});
        QVERIFY(der.size() > 32);
        const QString cle = QString::fromLatin1(der.right(32).toBase64());
        QCOMPARE(lire(d + "/Korbalin.sig").size(), 64);
        QVERIFY(b.publier(lire(d + "/Korbalin"), lire(d + "/Korbalin.sig")));
        QVERIFY(b.reglages(b.serveur(), cle));
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(lire(b.installe()), lire(DOUBLURE_0195));
    }

    // Whatever is wrong with the download, the installed program stays as it
    // was, the reason is told, and after the countdown it starts.
    void refus_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("texte");
        const QString introuvable = texteRefus("La Signature de la Mise à Jour est Introuvable.");
        const QString incorrecte = texteRefus("La Signature de la Mise à Jour est Incorrecte.");
        QTest::newRow("fichier tronqué") << "tronque" << texteRefus("Le Fichier Téléchargé est Incomplet.");
        QTest::newRow("signature absente") << "sans signature" << introuvable;
        QTest::newRow("signature fausse") << "signature fausse" << incorrecte;
        QTest::newRow("signature courte") << "signature courte" << incorrecte;
        QTest::newRow("autre clé") << "autre cle" << incorrecte;
        QTest::newRow("page HTML") << "html" << introuvable;
        QTest::newRow("page HTML signée") << "html signee" << texteRefus(kInvalide);
        QTest::newRow("autre produit") << "autre produit" << texteRefus(kInvalide);
        QTest::newRow("sans note de version") << "sans note" << texteRefus(kInvalide);
        // Signed, but its version cannot be compared: never installed.
        QTest::newRow("version illisible") << "version illisible" << texteRefus(kInvalide);
        // The system's reason, and what the rider can do.
        QTest::newRow("Korbalin.old est un dossier")
            << "remplacement impossible"
            << texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): Korbalin.old est un Dossier.",
                          "L'Ancienne Version est Conservée. Déplacez le Dossier Korbalin.old, puis Relancez la "
                          "Mise à Jour...");
        if (cleIntegree().isEmpty())
            QTest::newRow("aucune clé") << "sans cle"
                                        << texteRefus("Aucune Clé de Vérification des Mises à Jour (CLE_MAJ) n'est Définie.",
                                                      kCorriger);
        QTest::newRow("clé mal formée") << "cle abc"
                                        << texteRefus("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide.",
                                                      kCorriger);
        // The signature is checked before the download is read at all: a
        // copy of the installed version, unsigned, is refused as unsigned.
        QTest::newRow("même version, signature fausse") << "meme version" << incorrecte;
        // Only Korbalin is installed as Korbalin.
        QTest::newRow("Telvane signé") << "telvane" << texteRefus(kInvalide);
        QTest::newRow("nom interne Telvane") << "interne" << texteRefus(kInvalide);
        QTest::newRow("nom d'origine Telvane") << "origine" << texteRefus(kInvalide);
        // A signature is a few bytes: a large or endless one is not read on.
        const QString volumineuse = texteRefus("La Signature de la Mise à Jour est Trop Volumineuse.");
        QTest::newRow("signature énorme") << "signature enorme" << volumineuse;
        QTest::newRow("signature sans fin") << "signature sans fin" << volumineuse;
        // One server.
        QTest::newRow("redirection vers un autre port") << "autre port" << erreurHttp("302: Found");
        QTest::newRow("redirection vers un autre nom") << "autre nom" << erreurHttp("302: Found");
        QTest::newRow("signature redirigée ailleurs") << "signature ailleurs" << introuvable;
        QTest::newRow("http redirigé") << "http" << erreurHttp("301: Moved Permanently");
        // A server cannot hold the updater with its headers: bounded in size
        // and in time (the time shortened for the test).
        const QString entetesLongs = texteRefus("La Réponse du Serveur est Invalide: ses En-têtes Dépassent 32 ko.");
        QTest::newRow("en-têtes sans fin") << "entetes sans fin" << entetesLongs;
        QTest::newRow("ligne d'en-tête sans fin") << "ligne sans fin" << entetesLongs;
        QTest::newRow("signature: en-têtes sans fin") << "signature entetes sans fin" << entetesLongs;
        QTest::newRow("en-têtes lents")
            << "entetes lents" << texteRefus("Le Serveur n'a pas Envoyé sa Réponse Complète en 2 Secondes.");
        QTest::newRow("réponse invalide") << "pas http" << texteRefus("La Réponse du Serveur n'est pas une Réponse HTTP "
                                                                      "Valide.");
        // Bounded time (the window shortened for the test).
        QTest::newRow("goutte à goutte") << "lent" << texteRefus("Le Téléchargement est Trop Lent (moins de 1 ko/s).");
        QTest::newRow("signature goutte à goutte") << "signature lente"
                                                   << texteRefus("Le Téléchargement est Trop Lent (moins de 1 ko/s).");
        // An unusable server setting says what is wrong with it.
        QTest::newRow("compte dans l'adresse")
            << "compte" << texteRefus(serveurMaj("ne doit pas Contenir de Nom d'Utilisateur ni de Mot de Passe (avant @)."),
                                      kCorriger);
    }
    void refus()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(QString, texte);
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray ancien = lire(b.installe());
        const ino_t inodeAncien = inode(b.installe());
        QByteArray programme = lire(DOUBLURE_0195);
        QByteArray signature;
        const QByteArray html = "<!DOCTYPE html><html><body>Portail de connexion</body></html>\n";
        QString cle = m_cle->publique();
        if (cas == "tronque") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"tronquer": 20000})"));
        } else if (cas == "signature fausse") {
            signature = QByteArray(64, 'x');
        } else if (cas == "signature courte") {
            signature = m_cle->signer(programme).left(63);
        } else if (cas == "autre cle") {
            Cle autre;
            signature = autre.signer(programme);
        } else if (cas == "html") {
            programme = html;
        } else if (cas == "html signee") {
            programme = html;
        } else if (cas == "autre produit") {
            programme = lire(DOUBLURE_AUTRE);
        } else if (cas == "sans note") {
            programme = lire(DOUBLURE_SANSNOTE);
        } else if (cas == "version illisible") {
            programme = lire(doublure("doublure_version_illisible"));
            QVERIFY(!programme.isEmpty());
        } else if (cas == "remplacement impossible") {
            // A folder where the backup would go: the replacement cannot be made.
            QVERIFY(QDir().mkpath(b.installe() + ".old/contenu"));
        } else if (cas == "sans cle") {
            cle.clear();
        } else if (cas == "cle abc") {
            cle = QStringLiteral("abc");
        } else if (cas == "meme version") {
            programme = lire(DOUBLURE_0194);
            signature = Cle().signer(programme);
        } else if (cas == "telvane") {
            programme = lire(construit("updater/Telvane"));
            QVERIFY(!programme.isEmpty());
        } else if (cas == "interne") {
            programme = lire(doublure("doublure_interne_telvane"));
            QVERIFY(!programme.isEmpty());
        } else if (cas == "origine") {
            programme = lire(doublure("doublure_origine_telvane"));
            QVERIFY(!programme.isEmpty());
        } else if (cas == "signature enorme") {
            signature = m_cle->signer(programme) + QByteArray(100000, 'x');
        } else if (cas == "signature sans fin") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.sig.comportement", R"({"sans_fin": 1})"));
        } else if (cas == "autre port" || cas == "autre nom" || cas == "http") {
            // The same files are there: followed, the redirection would install.
            const QString vers = cas == "autre port" ? "https://127.0.0.1:{autre_port}"
                                 : cas == "autre nom" ? "https://localhost:{port}"
                                                      : "http://127.0.0.1:{port}";
            const QJsonObject c{{"rediriger", vers + "/" + b.site + "/pourMAJ/vrai/Korbalin"},
                                {"code", cas == "http" ? 301 : 302}};
            QVERIFY(QDir().mkpath(qEnvironmentVariable("KORBALIN_TEST_HTTPS_RACINE") + "/" + b.site + "/pourMAJ/vrai"));
            QVERIFY(test::publier(b.site, "pourMAJ/vrai/Korbalin", programme));
            QVERIFY(test::publier(b.site, "pourMAJ/vrai/Korbalin.sig", m_cle->signer(programme)));
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", QJsonDocument(c).toJson()));
        } else if (cas == "signature ailleurs") {
            const QJsonObject c{{"rediriger", "https://127.0.0.1:{autre_port}/" + b.site + "/pourMAJ/Korbalin.sig"}};
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.sig.comportement", QJsonDocument(c).toJson()));
        } else if (cas == "entetes sans fin") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"entetes_sans_fin": 1})"));
        } else if (cas == "ligne sans fin") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"ligne_sans_fin": 1})"));
        } else if (cas == "signature entetes sans fin") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.sig.comportement", R"({"entetes_sans_fin": 1})"));
        } else if (cas == "entetes lents") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"entetes_lents": 0.2})"));
        } else if (cas == "pas http") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"pas_http": 1})"));
        } else if (cas == "lent") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"lent": 0.3, "morceau": 1})"));
        } else if (cas == "signature lente") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.sig.comportement", R"({"lent": 0.3, "morceau": 1})"));
        }
        if (signature.isNull() && cas != "sans signature" && cas != "html")
            signature = m_cle->signer(programme);
        QVERIFY(b.publier(programme, signature));
        const QString serveur = cas == "compte" ? "https://moi@" + b.serveur() : b.serveur();
        QVERIFY(b.reglages(serveur, cle));
        const bool lent = cas == "lent" || cas == "signature lente";
        if (lent)
            qputenv("KORBALIN_ESSAI_FENETRE_DEBIT_MS", "4000");
        if (cas == "entetes lents")
            qputenv("KORBALIN_ESSAI_DELAI_ENTETES_MS", "2000");
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        b.ouvrir();
        qunsetenv("KORBALIN_ESSAI_FENETRE_DEBIT_MS");
        qunsetenv("KORBALIN_ESSAI_DELAI_ENTETES_MS");
        if (lent)
            QCOMPARE(b.w->moDownloader->fenetreDebit(), 4000);
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), b.avecReglages(texte));
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(inode(b.installe()), inodeAncien);
        QCOMPARE(lire(b.installe()), ancien);
        QCOMPARE(b.lances, QStringList{b.installe()});
        QVERIFY(b.restes().isEmpty());
        QCOMPARE(horsMaj(b.dossier), avant);
        if (cas != "remplacement impossible")
            QVERIFY(!QFile::exists(b.installe() + ".old"));
        QTRY_COMPARE_WITH_TIMEOUT(lire(b.lancements()), QByteArray("1.00.0194\n"), 20000);
    }

    // A hostile server, proxy or folder, and what the rider is told: each
    // cause its own text. A fault that leaves nothing to do but try again
    // later ends in the countdown and the installed program starting; one
    // the rider must mend (a password, a setting, another server) waits for
    // "Sortir". Whatever happens, the installed program and the pair
    // downloaded before (the program and its signature) stay as they were
    // (but for a sound download, which takes their place together), nothing
    // is left behind, and the memory of the process stays low: the peak
    // rises by less than 100 MB, where Telvane starts at about 40 MB.
    void hostile_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("fin"); // "compte à rebours", "sortir", "installé", "rien"
        QTest::addColumn<QString>("texte");
        const QString cliquez = QStringLiteral("\r\nCliquez sur Sortir...");
        const QString reglagesProxy = QStringLiteral("\r\nVérifiez les Réglages du Proxy de cet Ordinateur.");
        const QString decompte = QStringLiteral("compte à rebours");
        const QString injoignable = QStringLiteral(" ne Répond pas...") + reglagesProxy + cliquez;
        const QString motDePasseRefuse = QStringLiteral(" a Refusé le Nom d'Utilisateur ou le Mot de Passe...\r\n"
                                                        "Corrigez-les dans les Réglages du Proxy de cet Ordinateur.")
                                         + cliquez;
        const QString tunnelFerme =
            QStringLiteral(" a Fermé la Connexion vers le Serveur de Mise à Jour...") + reglagesProxy + cliquez;
        // Through a proxy ("proxy <its behaviour> <the environment's proxy>",
        // see test::AdressesEssai): bounded as the server is, each fault
        // naming it; never gone around.
        QTest::newRow("proxy: en-têtes sans fin")
            << "proxy entetes-sans-fin" << decompte
            << texteRefus("La Réponse du Proxy <proxy> est Invalide: ses En-têtes Dépassent 32 ko.");
        QTest::newRow("proxy: une ligne sans fin")
            << "proxy ligne-sans-fin" << decompte
            << texteRefus("La Réponse du Proxy <proxy> est Invalide: ses En-têtes Dépassent 32 ko.");
        QTest::newRow("proxy: 300 en-têtes")
            << "proxy entetes-nombreux" << decompte
            << texteRefus("La Réponse du Proxy <proxy> est Invalide: elle a Plus de 256 En-têtes.");
        QTest::newRow("proxy: en-têtes lents")
            << "proxy entetes-lents" << decompte
            << texteRefus("Le Proxy <proxy> n'a pas Envoyé sa Réponse Complète en 2 Secondes.");
        QTest::newRow("proxy: réponse et octets à lui")
            << "proxy bavard" << decompte
            << texteRefus("La Réponse du Proxy <proxy> n'est pas une Réponse HTTP Valide.");
        QTest::newRow("proxy: mot de passe demandé")
            << "proxy mot-de-passe" << "sortir"
            << "Le Proxy <proxy> Demande un Nom d'Utilisateur et un Mot de Passe...\r\nDonnez-les dans les "
               "Réglages du Proxy de cet Ordinateur." + cliquez;
        QTest::newRow("proxy: mot de passe refusé") << "proxy mot-de-passe http://moi:faux@<proxy>" << "sortir"
                                                    << "Le Proxy <proxy>" + motDePasseRefuse;
        QTest::newRow("proxy: mot de passe refusé par 401")
            << "proxy mot-de-passe-401 http://moi:faux@<proxy>" << "sortir" << "Le Proxy <proxy>" + motDePasseRefuse;
        QTest::newRow("proxy: refus")
            << "proxy refus" << "sortir"
            << "Le Proxy <proxy> n'a pas Joint le Serveur de Mise à Jour (erreur 502: Bad Gateway)..." + reglagesProxy
                   + cliquez;
        QTest::newRow("proxy: 200 puis fermé") << "proxy ferme-tunnel" << "sortir" << "Le Proxy <proxy>" + tunnelFerme;
        QTest::newRow("proxy: fermé") << "proxy maj http://<ferme>" << "sortir" << "Le Proxy <ferme>" + injoignable;
        QTest::newRow("proxy: muet") << "proxy maj http://<muet>" << "sortir" << "Le Proxy <muet>" + injoignable;
        // Without a port, on the port of its kind (8080 here); without a
        // scheme, an HTTP proxy. Nobody answers at that name.
        QTest::newRow("proxy: sans port") << "proxy maj http://proxy.invalid" << "sortir"
                                          << "Le Proxy proxy.invalid:8080" + injoignable;
        QTest::newRow("proxy: sans schéma ni port") << "proxy maj proxy.invalid" << "sortir"
                                                    << "Le Proxy proxy.invalid:8080" + injoignable;
        QTest::newRow("proxy: https")
            << "proxy maj https://<proxy>" << "sortir"
            << "Telvane ne sait pas Passer par le Proxy https://<proxy>...\r\nSeuls les Proxys http:// et socks5:// "
               "sont Pris en Charge: Vérifiez les Réglages du Proxy de cet Ordinateur." + cliquez;
        QTest::newRow("proxy: mis à jour") << "proxy maj" << "installé" << aJour("1.00.0195");
        QTest::newRow("proxy: mis à jour, IPv6") << "proxy maj http://<proxy6>" << "installé" << aJour("1.00.0195");
        QTest::newRow("proxy: mis à jour, mot de passe") << "proxy mot-de-passe http://moi:secret@<proxy>"
                                                         << "installé" << aJour("1.00.0195");
        QTest::newRow("proxy: mis à jour, socks5") << "proxy maj socks5://<socks>" << "installé" << aJour("1.00.0195");
        QTest::newRow("proxy: socks5, 200 puis fermé") << "proxy ferme-tunnel socks5://<socks>" << "sortir"
                                                       << "Le Proxy <socks>" + tunnelFerme;
        QTest::newRow("proxy: socks5, compte refusé")
            << "proxy maj socks5://moi:faux@<socks-compte>" << "sortir" << "Le Proxy <socks-compte>" + motDePasseRefuse;
        QTest::newRow("proxy: socks5 sur un proxy http")
            << "proxy maj socks5://<proxy>" << "sortir"
            << "Le Proxy <proxy> ne Répond pas en SOCKS5 (peut-être un Proxy http)..." + reglagesProxy + cliquez;
        // Every proxy form read as a terminal's programs read it, each
        // unusable one named for its cause; the account as written.
        QTest::newRow("proxy: @ nu dans le mot de passe")
            << "proxy maj http://moi:p@ss@<proxy>" << "sortir"
            << "Le Nom d'Utilisateur ou le Mot de Passe du Proxy http://<proxy> Contient un @, qui s'y Écrit %40..."
                   + reglagesProxy + cliquez;
        QTest::newRow("proxy: port 0") << "proxy maj http://127.0.0.1:0" << "sortir"
                                       << "Le Numéro de Port du Proxy http://127.0.0.1:0 est Invalide (de 1 à 65535)..."
                                              + reglagesProxy + cliquez;
        QTest::newRow("proxy: port vide") << "proxy maj http://moi:secret@127.0.0.1:" << "sortir"
                                          << "Le Numéro de Port du Proxy http://127.0.0.1: est Invalide (de 1 à "
                                             "65535)..." + reglagesProxy + cliquez;
        QTest::newRow("proxy: socks5, compte accentué") << "proxy maj socks5://rené:mötdépasse@<socks-compte>"
                                                        << "installé" << aJour("1.00.0195");
        QTest::newRow("proxy: mot de passe sans nom") << "proxy mot-de-passe http://:secret@<proxy>" << "installé"
                                                      << aJour("1.00.0195");
        QTest::newRow("proxy: serveur muet derrière")
            << "proxy muet" << "sortir"
            << "Le Proxy <proxy> n'a pas Joint le Serveur de Mise à Jour en 2 Secondes..." + reglagesProxy + cliquez;
        QTest::newRow("proxy: socks5, serveur muet derrière")
            << "proxy muet socks5://<socks>" << "sortir"
            << "Le Proxy <socks> n'a pas Joint le Serveur de Mise à Jour en 3 Secondes..." + reglagesProxy + cliquez;
        // A name with both kinds of address, one of whose paths drops: the
        // other one taken, well within the time each address is given.
        QTest::newRow("proxy: double pile, IPv6 muette") << "proxy maj http://<proxy-v6-muet>" << "installé"
                                                         << aJour("1.00.0195");
        QTest::newRow("serveur double pile, IPv6 muette") << "direct <serveur-v6-muet>" << "installé"
                                                          << aJour("1.00.0195");
        QTest::newRow("serveur double pile, IPv4 muette") << "direct <serveur-v4-muet>" << "installé"
                                                          << aJour("1.00.0195");
        // Direct, to an address where no connection ever completes.
        QTest::newRow("serveur muet") << "muet" << "sortir" << kPasConnecte;
        // Bodies: bounded, never held whole but once, never a cut taken
        // for a whole.
        const QString volumineux = texteRefus("Le Fichier Téléchargé est Trop Volumineux (plus de 64 Mo).");
        QTest::newRow("corps de 250 Mo") << "250 Mo" << decompte << volumineux;
        QTest::newRow("corps sans fin") << "sans fin" << decompte << volumineux;
        QTest::newRow("corps juste sous la borne")
            << "sous la borne" << decompte << texteRefus("La Signature de la Mise à Jour est Incorrecte.");
        QTest::newRow("sans longueur, coupé") << "coupe" << decompte
                                              << texteRefus("Le Fichier Téléchargé est Incomplet.");
        QTest::newRow("sans longueur, fin annoncée") << "fin annoncee" << "installé" << aJour("1.00.0195");
        QTest::newRow("compressé sans demande")
            << "gzip" << decompte
            << texteRefus("Le Serveur a Envoyé le Fichier Compressé (gzip), ce que Telvane ne Demande pas.");
        // The headers' bounds, each with its text.
        QTest::newRow("256 en-têtes") << "256" << "installé" << aJour("1.00.0195");
        QTest::newRow("300 en-têtes") << "300" << decompte
                                      << texteRefus("La Réponse du Serveur est Invalide: elle a Plus de 256 En-têtes.");
        // The secure connection: what failed, not "unknown".
        QTest::newRow("http en clair")
            << "clair" << "sortir"
            << "Le Serveur de Mise à Jour ne Répond pas en https sur ce Port (peut-être en http)...\r\nVérifiez le "
               "Réglage SERVEUR_MAJ du Fichier {reglages}." + cliquez;
        QTest::newRow("certificat client exigé en TLS 1.2") << "client12" << "sortir" << kCertificatClient;
        QTest::newRow("certificat d'un autre nom")
            << "autre nom" << "sortir"
            << "L'Identité du Serveur de Mise à Jour n'a pas pu être Vérifiée...\r\nSon Certificat est Fait pour un "
               "autre Nom que 127.0.0.1: la Mise à Jour est Refusée par Sécurité." + cliquez;
        // A folder where the program goes: said, and no "Korbalin a Disparu"
        // over and over; nothing to start.
        QTest::newRow("dossier Korbalin")
            << "dossier" << "rien"
            << texteRefus("Impossible d'Installer le Programme Principal: un Dossier Nommé Korbalin Occupe sa Place.",
                          "Déplacez ce Dossier, puis Relancez la Mise à Jour...");
    }
    void hostile()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(QString, fin);
        QFETCH(QString, texte);
        Banc b;
        texte = b.avecReglages(texte);
        QVERIFY(preparer(b));
        QVERIFY(test::ecrire(b.dossier + "/pourMAJ/Korbalin", "copie précédente"));
        QVERIFY(test::ecrire(b.dossier + "/pourMAJ/Korbalin.sig", "signature précédente"));
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QByteArray signature = b.signaturePubliee();
        const auto comportement = [&b](const QJsonObject &c) {
            return test::publier(b.site, "pourMAJ/Korbalin.comportement", QJsonDocument(c).toJson());
        };
        const auto ailleurs = [&](const char *variable, const char *certificats) {
            const QString serveur = qEnvironmentVariable(variable);
            return !serveur.isEmpty()
                   && b.reglages(serveur + "/" + b.site, m_cle->publique(),
                                 certificats ? qEnvironmentVariable(certificats) : QString());
        };
        if (test::AdressesEssai::sansIpv6(cas))
            QSKIP("no IPv6 on this machine");
        const test::AdressesEssai adresses;
        texte = adresses(texte);
        if (cas.startsWith("proxy ")) {
            // The proxy's behaviour is the first part of the server's name;
            // its tunnel leads to the server of the test names.
            const QStringList p = cas.split(' ');
            QVERIFY(b.reglages(p[1] + ".korbalin.essai/" + b.site, m_cle->publique(),
                               qEnvironmentVariable("KORBALIN_TEST_HTTPS_CERTIFICAT_NOM")));
            qputenv("https_proxy", adresses(p.value(2, "http://<proxy>")).toUtf8());
            qputenv("KORBALIN_ESSAI_DELAI_ENTETES_MS", "2000");
            qputenv("KORBALIN_ESSAI_DELAI_CONNEXION_MS", "3000");
        } else if (cas == "muet") {
            QVERIFY(b.reglages(adresses("<muet>/") + b.site, m_cle->publique()));
            qputenv("KORBALIN_ESSAI_DELAI_CONNEXION_MS", "3000");
        } else if (cas.startsWith("direct ")) {
            QVERIFY(b.reglages(adresses(cas.section(' ', 1)) + "/" + b.site, m_cle->publique(),
                               qEnvironmentVariable("KORBALIN_TEST_HTTPS_CERTIFICAT_NOM")));
            qputenv("KORBALIN_ESSAI_DELAI_CONNEXION_MS", "3000");
        } else if (cas == "250 Mo") {
            QVERIFY(comportement({{"longueur", 250 * 1024 * 1024}}));
        } else if (cas == "sans fin") {
            QVERIFY(comportement({{"sans_fin", 1}}));
        } else if (cas == "sous la borne") {
            // The length allowed, the signature of another file.
            QVERIFY(comportement({{"longueur", CDownloaderKR1::kTailleMax - 4096}}));
        } else if (cas == "coupe") {
            QVERIFY(comportement({{"sans_longueur", 1}, {"tronquer", nouveau.size() / 2}}));
        } else if (cas == "fin annoncee") {
            QVERIFY(comportement({{"sans_longueur", 1}}));
        } else if (cas == "gzip") {
            QVERIFY(comportement({{"gzip", 1}}));
        } else if (cas == "256" || cas == "300") {
            QVERIFY(comportement({{"entetes", cas.toInt()}}));
        } else if (cas == "clair") {
            QVERIFY(ailleurs("KORBALIN_TEST_HTTP_CLAIR", nullptr));
        } else if (cas == "client12") {
            QVERIFY(ailleurs("KORBALIN_TEST_HTTPS_CLIENT12", "KORBALIN_TEST_HTTPS_CERTIFICAT"));
        } else if (cas == "autre nom") {
            QVERIFY(ailleurs("KORBALIN_TEST_HTTPS_NOM", "KORBALIN_TEST_HTTPS_CERTIFICAT_NOM"));
        } else if (cas == "dossier") {
            QVERIFY(QFile::remove(b.installe()));
            QVERIFY(QDir().mkpath(b.installe() + "/contenu"));
            QVERIFY(test::ecrire(b.installe() + "/contenu/fichier", "à garder"));
        }
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        const ino_t inodeAncien = inode(b.installe());
        test::MessageBoxRecorder boites;
        const test::CreteMemoire crete;
        b.ouvrir();
        if (fin == "sortir") {
            QTRY_COMPARE_WITH_TIMEOUT(b.w->Label3->text(), texte, 60000);
            QVERIFY(b.w->Command3->isVisibleTo(b.w.get()));
            QVERIFY(!b.w->Timer1->Enabled());
            QVERIFY(!b.termine);
            b.w->Command3_Click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 120000);
        qunsetenv("https_proxy");
        qunsetenv("KORBALIN_ESSAI_DELAI_ENTETES_MS");
        qunsetenv("KORBALIN_ESSAI_DELAI_CONNEXION_MS");
        QCOMPARE(b.w->Label3->text(), texte);
        qInfo("peak rise: %lld kB", crete.hausseKo());
        if (crete.mesurable() && !test::kSousSanitiseur)
            QVERIFY2(crete.hausseKo() < 100 * 1024, qPrintable(QString::number(crete.hausseKo())));
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(b.restes().isEmpty());
        QVERIFY(QDir(b.dossier + "/pourMAJ").entryList({".Korbalin-*"}, QDir::Files | QDir::Hidden).isEmpty());
        if (fin == "installé") {
            QCOMPARE(lire(b.installe()), nouveau);
            QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin"), nouveau);
            QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin.sig"), signature);
            QCOMPARE(b.lances, QStringList{b.installe()});
            return;
        }
        QCOMPARE(horsMaj(b.dossier), avant);
        QCOMPARE(inode(b.installe()), inodeAncien);
        // The folder in the way refuses a download that was sound: that one
        // is kept, with its signature. Any other keeps the pair before it.
        QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin"), fin == "rien" ? nouveau : QByteArray("copie précédente"));
        QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin.sig"),
                 fin == "rien" ? signature : QByteArray("signature précédente"));
        if (fin != QLatin1String("sortir"))
            QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(b.lances, fin == "rien" ? QStringList{} : QStringList{b.installe()});
    }

    // Nothing is written through a symbolic link, whatever stands where
    // Telvane writes: the files outside the program folder stay as they
    // were, byte for byte.
    void liens_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("installe");
        QTest::newRow("téléchargement et signature liés") << "telechargement" << true;
        QTest::newRow("Korbalin lié") << "korbalin" << true;
        QTest::newRow("Korbalin.old lié") << "old" << true;
        QTest::newRow("pourMAJ lié") << "pourmaj" << false;
        QTest::newRow("pourMAJ est un fichier") << "pourmaj fichier" << false;
    }
    void liens()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(bool, installe);
        Banc b;
        QVERIFY(preparer(b));
        const QByteArray ancien = lire(DOUBLURE_0194);
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QString dehors = test::dossierTemporaire();
        QVERIFY(test::ecrire(dehors + "/victime", "à garder tel quel"));
        QVERIFY(test::ecrire(dehors + "/victime.sig", "à garder aussi"));
        QVERIFY(Banc::copier(DOUBLURE_0193, dehors + "/programme"));
        const QString pourMaj = b.dossier + "/pourMAJ";
        if (cas == "telechargement") {
            QVERIFY(QFile::link(dehors + "/victime", pourMaj + "/Korbalin"));
            QVERIFY(QFile::link(dehors + "/victime.sig", pourMaj + "/Korbalin.sig"));
        } else if (cas == "korbalin") {
            // Installed as a link to a program elsewhere (the same version
            // as installed above, so the update goes ahead).
            QVERIFY(Banc::copier(DOUBLURE_0194, dehors + "/programme"));
            QVERIFY(QFile::remove(b.installe()));
            QVERIFY(QFile::link(dehors + "/programme", b.installe()));
        } else if (cas == "old") {
            QVERIFY(QFile::link(dehors + "/victime", b.installe() + ".old"));
        } else if (cas == "pourmaj") {
            QVERIFY(QDir(pourMaj).removeRecursively());
            QVERIFY(QFile::link(dehors, pourMaj));
        } else {
            QVERIFY(QDir(pourMaj).removeRecursively());
            QVERIFY(test::ecrire(pourMaj, "un fichier"));
        }
        const QMap<QString, QByteArray> avant = instantane(dehors);
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(instantane(dehors), avant);
        QCOMPARE(b.lances, QStringList{b.installe()});
        QVERIFY(b.restes().isEmpty());
        if (!installe) {
            QCOMPARE(b.w->Label3->text(),
                     texteRefus("Le Dossier pourMAJ n'est pas un Vrai Dossier du Programme (Lien ou Fichier).",
                                "Supprimez-le puis Relancez la Mise à Jour..."));
            QCOMPARE(lire(b.installe()), ancien);
            if (cas == "pourmaj")
                QVERIFY(QFileInfo(pourMaj).isSymLink());
            else
                QCOMPARE(lire(pourMaj), QByteArray("un fichier"));
            return;
        }
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QVERIFY(!QFileInfo(b.installe()).isSymLink());
        QCOMPARE(lire(b.installe()), nouveau);
        if (cas == "telechargement") {
            QVERIFY(!QFileInfo(pourMaj + "/Korbalin").isSymLink());
            QVERIFY(!QFileInfo(pourMaj + "/Korbalin.sig").isSymLink());
            QCOMPARE(lire(pourMaj + "/Korbalin"), nouveau);
        } else if (cas == "korbalin") {
            // The old name is kept as it was: a link, never followed.
            QVERIFY(QFileInfo(b.installe() + ".old").isSymLink());
        } else {
            QVERIFY(!QFileInfo(b.installe() + ".old").isSymLink());
            QCOMPARE(lire(b.installe() + ".old"), ancien);
        }
    }

    // 404: the five lines with the server's status; five ticks, then the
    // installed program starts.
    void erreur404()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(horsMaj(b.dossier), avant);
        QCOMPARE(b.w->Label3->text(), erreurHttp("404: Not Found"));
        QVERIFY(!b.w->ProgressBar1->isVisibleTo(b.w.get()));
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // The transfer cancelled half-way.
    void annule_data()
    {
        QTest::addColumn<bool>("signature"); // cancelled while the signature comes, before the program
        QTest::newRow("pendant le programme") << false;
        QTest::newRow("pendant la signature") << true;
    }
    void annule()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, signature);
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray ancien = lire(b.installe());
        const QByteArray programme = lire(DOUBLURE_0195);
        QVERIFY(b.publier(programme, m_cle->signer(programme)));
        QVERIFY(test::publier(b.site, signature ? "pourMAJ/Korbalin.sig.comportement" : "pourMAJ/Korbalin.comportement",
                              R"({"lent": 0.2, "morceau": 8})"));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        b.ouvrir();
        if (signature)
            QVERIFY(b.w->moSignature->enCours());
        else
            QTRY_COMPARE_WITH_TIMEOUT(b.w->Label3->text(), QStringLiteral("Mise à Jour en Cours"), 30000);
        b.w->Command2_Click();
        QVERIFY(!b.w->moSignature->enCours());
        QVERIFY(!b.w->moDownloader->enCours());
        // Cancelled before the program: it was never asked for.
        if (signature)
            QVERIFY(b.w->moDownloader->URL().isEmpty());
        QCOMPARE(b.w->Label3->text(), erreurHttp("400: Aborted by user") + " - Réessayez Ultérieurement...");
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(lire(b.installe()), ancien);
        QCOMPARE(horsMaj(b.dossier), avant);
        QCOMPARE(b.lances, QStringList{b.installe()});
        QVERIFY(!QFile::exists(b.dossier + "/pourMAJ/Korbalin"));
        QVERIFY(QDir(b.dossier + "/pourMAJ").entryList({".Korbalin-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Korbalin gone at "Sortir": the box once, then a new download; when that
    // fails too, the second countdown starts from the 0 the first one left.
    // Once the program is on the server, the next download installs it.
    void programmeDisparu()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QByteArray signature = m_cle->signer(nouveau);
        QList<MessageBoxRequest> boites;
        QList<bool> termineAlors;
        const MessageBoxHandler avant = setMessageBoxHandler([&](const MessageBoxRequest &m) {
            boites << m;
            termineAlors << b.termine;
            if (boites.size() == 2)
                b.publier(nouveau, signature);
            return int(vbOK);
        });
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        setMessageBoxHandler(avant);
        QCOMPARE(boites.size(), 2);
        QCOMPARE(termineAlors, (QList<bool>{false, false}));
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0", "-1"}));
        for (const MessageBoxRequest &m : std::as_const(boites)) {
            QCOMPARE(m.title, QStringLiteral("Korbalin a Disparu..."));
            QCOMPARE(m.style, 4112);
            QCOMPARE(m.text,
                     QStringLiteral("Le programme Principal (Korbalin) a Disparu...\r\nUn autre programme ou une "
                                    "personne malveillante l'a Supprimé...\r\nNe Réinstallez surtout le Logiciel, une "
                                    "MAJ est Indispensable.\r\nFaites cette Mise à Jour pour Régler ce problème, et tout "
                                    "rentrera dans l'ordre."));
        }
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // The same on the real path: the window shown, the application's own
    // event loop running, the real system-modal box answered with its OK
    // button. Closing the box (the window left is a tool window) does not
    // end the updater: OK starts a new download. That one fails too, and the
    // second countdown starts from 0 (its first tick shows -1 and runs
    // "Sortir"); once the program is on the server, the third download
    // installs it, starts it and ends the updater.
    void programmeDisparuBoiteReelle()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QByteArray signature = m_cle->signer(nouveau);
        QStringList titres;
        QList<bool> fenetreVisible;
        QList<int> boitesOuvertes;
        int fin = -1;
        QTimer repondeur;
        repondeur.setInterval(20);
        QObject::connect(&repondeur, &QTimer::timeout, &repondeur, [&] {
            auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!boite || !boite->isVisible() || boite->buttons().isEmpty())
                return;
            titres << boite->windowTitle();
            fenetreVisible << (b.w && b.w->isVisible());
            int n = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                n += qobject_cast<QMessageBox *>(t) && t->isVisible();
            boitesOuvertes << n;
            if (titres.size() == 2)
                b.publier(nouveau, signature);
            QTest::mouseClick(boite->buttons().constFirst(), Qt::LeftButton);
        });
        QTimer garde;
        garde.setSingleShot(true);
        QObject::connect(&garde, &QTimer::timeout, &garde, [] { QCoreApplication::exit(99); });
        b.ouvrir();
        b.w->terminer = [&] {
            b.termine = true;
            QCoreApplication::exit(0);
        };
        b.w->show();
        repondeur.start();
        garde.start(120000);
        fin = QCoreApplication::exec();
        repondeur.stop();
        // Ended by the updater itself, not by a closing window nor the guard.
        QCOMPARE(fin, 0);
        QVERIFY(b.termine);
        QCOMPARE(titres, (QStringList{"Korbalin a Disparu...", "Korbalin a Disparu..."}));
        QCOMPARE(fenetreVisible, (QList<bool>{true, true}));
        QCOMPARE(boitesOuvertes, (QList<int>{1, 1}));
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0", "-1"}));
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // While Korbalin runs nothing is replaced; "Sortir" then starts nothing,
    // and once it is closed the installation goes on by itself.
    void korbalinOuvert_data()
    {
        QTest::addColumn<bool>("ferme");
        QTest::newRow("sortir") << false;
        QTest::newRow("korbalin fermé") << true;
    }
    void korbalinOuvert()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, ferme);
        Banc b;
        QVERIFY(preparer(b));
        const QByteArray ancien = lire(DOUBLURE_0194);
        const QByteArray nouveau = lire(DOUBLURE_0195);
        InstanceUnique korbalin(b.verrou);
        QVERIFY(korbalin.acquerir());
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.w->attendFermetureKorbalin(), 60000);
        QCOMPARE(b.w->Label3->text(),
                 QStringLiteral("Korbalin est Ouvert...\r\nQuittez Korbalin pour Terminer la Mise à Jour,\r\nelle se "
                                "Poursuivra d'elle-même.\r\nOu Cliquez sur Sortir pour l'Abandonner..."));
        QVERIFY(b.w->Command3->isVisibleTo(b.w.get()));
        QTest::qWait(300);
        QCOMPARE(lire(b.installe()), ancien);
        QVERIFY(!b.termine);
        QCOMPARE(horsMaj(b.dossier), avant);
        QVERIFY(b.restes().isEmpty());
        if (!ferme) {
            b.w->Command3_Click();
            QVERIFY(b.termine);
            QVERIFY(b.lances.isEmpty());
            QCOMPARE(lire(b.installe()), ancien);
            QCOMPARE(horsMaj(b.dossier), avant);
            return;
        }
        korbalin.liberer();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // Installed, the programs' folder holds Korbalin and the data folder the
    // rider's settings and pourMAJ: the settings are read there and named by
    // their whole path, the download kept there, Korbalin replaced in the
    // programs' folder, each folder's leftovers removed from it (unless
    // another Telvane works in either).
    void dossiersSepares_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("installation") << "installation";
        QTest::newRow("réglage invalide") << "cle abc";
        QTest::newRow("un autre Telvane sur les données") << "autre telvane";
    }
    void dossiersSepares()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        Banc b;
        b.programmes = test::dossierTemporaire() + QStringLiteral("/usr/bin");
        QVERIFY(QDir().mkpath(b.programmes));
        QVERIFY(preparer(b));
        if (cas == "cle abc")
            QVERIFY(b.reglages(b.serveur(), QStringLiteral("abc")));
        // Leftovers in their own folders, and names of the other folder's
        // kind where they are no leftover of Telvane's.
        const QStringList siens = {b.programmes + "/.Korbalin-nouveau-Q1w2E3", b.dossier + "/pourMAJ/.Korbalin-AbC123"};
        const QStringList autres = {b.dossier + "/.Korbalin-nouveau-Q1w2E3",
                                    b.programmes + "/pourMAJ/.Korbalin-AbC123"};
        QVERIFY(QDir().mkpath(b.programmes + "/pourMAJ"));
        for (const QString &f : siens + autres)
            QVERIFY(test::ecrire(f, "reste"));
        const int autre =
            cas == "autre telvane" ? ::open(QFile::encodeName(b.dossier).constData(), O_RDONLY | O_DIRECTORY) : -1;
        if (autre >= 0)
            QVERIFY(::flock(autre, LOCK_SH) == 0);
        b.ouvrir();
        QCOMPARE(b.w->RepApp, b.dossier + "/");
        QCOMPARE(b.w->RepProgramme, b.programmes + "/");
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        if (autre >= 0)
            ::close(autre);
        for (const QString &f : siens)
            QVERIFY2(QFile::exists(f) == (cas == "autre telvane"), qPrintable(f));
        for (const QString &f : autres)
            QVERIFY2(QFile::exists(f), qPrintable(f));
        QCOMPARE(b.lances, QStringList{b.programmes + "/Korbalin"});
        QVERIFY(!QFile::exists(b.programmes + "/pourMAJ/Korbalin"));
        if (cas == "cle abc") {
            QCOMPARE(b.w->Label3->text(),
                     texteRefus("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide.",
                                "Corrigez ce Réglage dans le Fichier " + b.dossier + "/adresses.ini..."));
            QCOMPARE(lire(b.installe()), lire(DOUBLURE_0194));
            QVERIFY(!QFile::exists(b.dossier + "/pourMAJ/Korbalin"));
            return;
        }
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin"), lire(DOUBLURE_0195));
        QCOMPARE(lire(b.installe()), lire(DOUBLURE_0195));
        QCOMPARE(lire(b.installe() + ".old"), lire(DOUBLURE_0194));
        QVERIFY(!QFile::exists(b.dossier + "/Korbalin"));
    }

    // A status text naming a long path is shown whole, smaller.
    void cheminLong()
    {
        Banc b;
        QString profond = b.dossier;
        while (profond.size() < 150)
            profond += QStringLiteral("/un-dossier-de-plus");
        QVERIFY(QDir().mkpath(profond));
        b.dossier = profond;
        b.programmes = profond;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(b.reglages(QStringLiteral("maj.example"), QStringLiteral("abc"), false));
        b.ouvrir();
        const QString texte = texteRefus("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide.",
                                         "Corrigez ce Réglage dans le Fichier " + profond + "/adresses.ini...");
        QCOMPARE(b.w->Label3->text(), texte);
        QString lignes = texte;
        lignes.replace(CRLF, "\n");
        const QRect r = QFontMetrics(b.w->Label3->font())
                            .boundingRect(QRect(QPoint(0, 0), b.w->Label3->size()), Qt::TextWordWrap | Qt::AlignCenter,
                                          lignes);
        QVERIFY2(r.width() <= b.w->Label3->width() && r.height() <= b.w->Label3->height(),
                 qPrintable(QStringLiteral("%1 x %2 at %3 pt").arg(r.width()).arg(r.height())
                                .arg(b.w->Label3->font().pointSizeF())));
        QVERIFY(b.w->Label3->font().pointSizeF() >= 7);
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
    }

    // A plain http server is refused before anything is fetched.
    void httpRefuse()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(b.reglages("http://" + b.serveur(), m_cle->publique()));
        b.ouvrir();
        QCOMPARE(b.w->Label3->text(),
                 texteRefus("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) doit Commencer par https://",
                            "Corrigez ce Réglage dans le Fichier " + b.dossier + "/adresses.ini..."));
        QVERIFY(!b.w->moDownloader->enCours());
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // A certificates setting that names no certificate: told, nothing
    // fetched, and the installed program starts after the countdown.
    void certificatsIllisibles()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(test::ecrire(b.dossier + "/adresses.ini", "SERVEUR_MAJ=" + b.serveur().toUtf8()
                                                              + "\nCLE_MAJ=" + m_cle->publique().toUtf8()
                                                              + "\nCERTIFICATS_MAJ=" + b.dossier.toUtf8()
                                                              + "/absent.pem\n"));
        b.ouvrir();
        QCOMPARE(b.w->Label3->text(), texteRefus("Le Fichier de Certificats (CERTIFICATS_MAJ) est Illisible.",
                                                 b.avecReglages(kCorriger)));
        QVERIFY(!b.w->moDownloader->enCours());
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // No server answering: the no-connection text and "Sortir", no
    // countdown. A server whose certificate is not trusted: its own text
    // (its identity could not be verified), the same way out. Closing the
    // window (desktop or Escape) then does what "Sortir" does, or only ends
    // when nothing can be started.
    void nonConnecte_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("programme");
        QTest::addColumn<bool>("echap");
        QTest::addColumn<QString>("texte");
        QTest::newRow("fermé, Korbalin présent") << "port fermé" << true << false << kPasConnecte;
        QTest::newRow("échap, Korbalin présent") << "port fermé" << true << true << kPasConnecte;
        QTest::newRow("fermé, Korbalin absent") << "port fermé" << false << false << kPasConnecte;
        QTest::newRow("échap, Korbalin absent") << "port fermé" << false << true << kPasConnecte;
        QTest::newRow("certificat refusé, Korbalin présent") << "inconnu" << true << false << kCertificatRefuse;
        QTest::newRow("certificat refusé, Korbalin absent") << "inconnu" << false << true << kCertificatRefuse;
        // Each fault of the secure connection says what it is.
        QTest::newRow("certificat expiré") << "expiré" << true << false << kCertificatExpire;
        QTest::newRow("certificat client exigé") << "client" << true << false << kCertificatClient;
    }
    void nonConnecte()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(bool, programme);
        QFETCH(bool, echap);
        QFETCH(QString, texte);
        Banc b;
        if (programme)
            QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray nouveau = lire(DOUBLURE_0195);
        QVERIFY(b.publier(nouveau, m_cle->signer(nouveau)));
        if (cas == "inconnu") {
            QVERIFY(b.reglages(b.serveur(), m_cle->publique(), false));
        } else if (cas == "expiré" || cas == "client") {
            const QString serveur =
                qEnvironmentVariable(cas == "client" ? "KORBALIN_TEST_HTTPS_CLIENT" : "KORBALIN_TEST_HTTPS_EXPIRE");
            QVERIFY(!serveur.isEmpty());
            const QString certificats = qEnvironmentVariable(cas == "client" ? "KORBALIN_TEST_HTTPS_CERTIFICAT"
                                                                             : "KORBALIN_TEST_HTTPS_CERTIFICAT_EXPIRE");
            QVERIFY(test::ecrire(b.dossier + "/adresses.ini", "SERVEUR_MAJ=" + serveur.toUtf8() + "/" + b.site.toUtf8()
                                                                  + "\nCLE_MAJ=" + m_cle->publique().toUtf8()
                                                                  + "\nCERTIFICATS_MAJ=" + certificats.toUtf8() + "\n"));
        } else {
            const quint16 port = test::portFerme();
            QVERIFY(port != 0);
            QVERIFY(b.reglages(QStringLiteral("127.0.0.1:%1/%2").arg(port).arg(b.site), m_cle->publique()));
        }
        const QMap<QString, QByteArray> avant = instantane(b.dossier, {QStringLiteral("/lancements")});
        test::MessageBoxRecorder boites;
        b.ouvrir();
        QTRY_COMPARE_WITH_TIMEOUT(b.w->Label3->text(), b.avecReglages(texte), 30000);
        QCOMPARE(instantane(b.dossier, {QStringLiteral("/lancements")}), avant);
        QVERIFY(!b.w->Command1->isVisibleTo(b.w.get()));
        QVERIFY(b.w->Command3->isVisibleTo(b.w.get()));
        QVERIFY(b.w->Command3->isEnabled());
        QTest::qWait(200);
        QVERIFY(!b.w->Timer1->Enabled());
        QVERIFY(!b.termine);
        b.w->show();
        if (echap)
            QTest::keyClick(b.w.get(), Qt::Key_Escape);
        else
            b.w->close();
        QVERIFY(b.termine);
        QCOMPARE(b.lances, programme ? QStringList{b.installe()} : QStringList{});
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(!QFile::exists(b.dossier + "/pourMAJ/Korbalin"));
    }

    // On a file system without hard links the installed program is still
    // kept as Korbalin.old: a copy (another file, the same bytes and mode),
    // a link kept as a link; the installed one replaced in one step, whoever
    // had it open still reads the old bytes.
    void sansLienDur_data()
    {
        QTest::addColumn<bool>("lien"); // Korbalin is a link to a program elsewhere
        QTest::newRow("fichier") << false;
        QTest::newRow("lien") << true;
    }
    void sansLienDur()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, lien);
        Banc b;
        QVERIFY(preparer(b));
        const QString dehors = test::dossierTemporaire();
        if (lien) {
            QVERIFY(Banc::copier(DOUBLURE_0194, dehors + "/programme"));
            QVERIFY(QFile::remove(b.installe()));
            QVERIFY(QFile::link(dehors + "/programme", b.installe()));
        }
        const QByteArray ancien = lire(DOUBLURE_0194);
        const ino_t inodeAncien = inode(b.installe());
        const int fd = ::open(QFile::encodeName(b.installe()).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const QMap<QString, QByteArray> avantDehors = instantane(dehors);
        g_sansLienDur = true;
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        g_sansLienDur = false;
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(lire(b.installe()), lire(DOUBLURE_0195));
        QVERIFY(!QFileInfo(b.installe()).isSymLink());
        if (lien) {
            QCOMPARE(QFileInfo(b.installe() + ".old").symLinkTarget(), dehors + "/programme");
        } else {
            QVERIFY(!QFileInfo(b.installe() + ".old").isSymLink());
            QVERIFY(inode(b.installe() + ".old") != inodeAncien); // a copy, not a second name
            QCOMPARE(lire(b.installe() + ".old"), ancien);
            QCOMPARE(QFileInfo(b.installe() + ".old").permissions(), QFileInfo(DOUBLURE_0194).permissions());
        }
        QByteArray vu(ancien.size(), 0);
        QCOMPARE(::pread(fd, vu.data(), size_t(vu.size()), 0), ssize_t(ancien.size()));
        QCOMPARE(vu, ancien);
        ::close(fd);
        QCOMPARE(instantane(dehors), avantDehors);
        QVERIFY(b.restes().isEmpty());
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // What an updater ended outright left behind is removed at the start:
    // its own temporary files only, each entry itself (a link of such a
    // name is not Telvane's: left, and so is what it points to), never in a
    // pourMAJ that is a link; nothing at all while another Telvane works in
    // the same folder.
    void restes_data()
    {
        QTest::addColumn<bool>("autreTelvane");
        QTest::addColumn<bool>("pourMajLie");
        QTest::newRow("seul") << false << false;
        QTest::newRow("un autre Telvane au travail") << true << false;
        QTest::newRow("pourMAJ est un lien") << false << true;
    }
    void restes()
    {
        QFETCH(bool, autreTelvane);
        QFETCH(bool, pourMajLie);
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        // No server: nothing is fetched, only the start is looked at.
        QVERIFY(b.reglages(QStringLiteral("127.0.0.1:%1").arg(test::portFerme()), m_cle->publique()));
        const QString dehors = test::dossierTemporaire();
        QVERIFY(test::ecrire(dehors + "/victime", "à garder"));
        QVERIFY(test::ecrire(dehors + "/.Korbalin-AbC123", "au dehors"));
        const QString p = b.dossier + "/pourMAJ/";
        const QStringList siens = {".Korbalin-nouveau-Q1w2E3", ".Korbalin-ancien-R4t5Y6", "pourMAJ/.Korbalin-AbC123",
                                   "pourMAJ/.Korbalin.sig-XyZ789"};
        for (const QString &n : siens)
            QVERIFY(test::ecrire(b.dossier + "/" + n, QByteArray(1000, 'x')));
        // Names that are not Telvane's, or not files.
        QVERIFY(test::ecrire(b.dossier + "/.Korbalin-AbC123", "pas à cette place"));
        QVERIFY(test::ecrire(b.dossier + "/.Korbalin-nouveau-Q1w2E", "cinq lettres"));
        QVERIFY(test::ecrire(b.dossier + "/Korbalin-nouveau-Q1w2E3", "sans point"));
        QVERIFY(test::ecrire(b.dossier + "/.Korbalin-nouveau-Q1w2E3.bak", "suite"));
        QVERIFY(test::ecrire(p + ".Korbalin-nouveau-Q1w2E3", "pas à cette place"));
        QVERIFY(test::ecrire(p + ".Korbalin-AbC1-3", "tiret"));
        QVERIFY(QDir().mkpath(b.dossier + "/.Korbalin-ancien-Dossie"));
        QVERIFY(QFile::link(dehors + "/victime", b.dossier + "/.Korbalin-nouveau-LienLi"));
        QVERIFY(test::ecrire(p + "Korbalin", "téléchargé avant"));
        if (pourMajLie) {
            for (const QString &n : siens)
                if (n.startsWith("pourMAJ/"))
                    QVERIFY(QFile::remove(b.dossier + "/" + n));
            QVERIFY(QDir(b.dossier + "/pourMAJ").removeRecursively());
            QVERIFY(QFile::link(dehors, b.dossier + "/pourMAJ"));
        }
        // Another Telvane holds the folder as every Telvane does.
        const int autre = autreTelvane ? ::open(QFile::encodeName(b.dossier).constData(), O_RDONLY | O_DIRECTORY) : -1;
        if (autreTelvane)
            QVERIFY(::flock(autre, LOCK_SH) == 0);
        const QMap<QString, QByteArray> avant = instantane(b.dossier);
        const QMap<QString, QByteArray> avantDehors = instantane(dehors);
        b.ouvrir();
        QMap<QString, QByteArray> attendu = avant;
        QStringList enleves;
        if (!autreTelvane) {
            for (const QString &n : siens) {
                if (pourMajLie && n.startsWith("pourMAJ/"))
                    continue;
                attendu.remove("/" + n);
                enleves << n;
            }
        }
        QCOMPARE(instantane(b.dossier), attendu);
        QCOMPARE(instantane(dehors), avantDehors);
        enleves.sort();
        QStringList supprimes = b.w->restesSupprimes();
        supprimes.sort();
        QCOMPARE(supprimes, enleves);
        // Nothing was fetched meanwhile: the start alone did this.
        QTRY_VERIFY_WITH_TIMEOUT(!b.w->moDownloader->enCours(), 30000);
        b.w.reset();
        if (autre >= 0)
            ::close(autre);
    }

    // The names taken for Telvane's own leftovers.
    void nomsDeRestes_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("programme");
        QTest::addColumn<bool>("telechargement");
        QTest::newRow("nouveau programme") << ".Korbalin-nouveau-Q1w2E3" << true << false;
        QTest::newRow("sauvegarde") << ".Korbalin-ancien-R4t5Y6" << true << false;
        QTest::newRow("téléchargement") << ".Korbalin-AbC123" << false << true;
        QTest::newRow("signature") << ".Korbalin.sig-XyZ789" << false << true;
        QTest::newRow("cinq lettres") << ".Korbalin-AbC12" << false << false;
        QTest::newRow("sept lettres") << ".Korbalin-AbC1234" << false << false;
        QTest::newRow("tiret") << ".Korbalin-AbC-23" << false << false;
        QTest::newRow("sans point") << "Korbalin-AbC123" << false << false;
        QTest::newRow("autre programme") << ".Korbalinx-AbC123" << false << false;
        QTest::newRow("suite") << ".Korbalin-ancien-R4t5Y6.txt" << false << false;
        QTest::newRow("ancienne sauvegarde") << ".Korbalin.old-R4t5Y6" << false << false;
        QTest::newRow("Korbalin") << "Korbalin" << false << false;
    }
    void nomsDeRestes()
    {
        QFETCH(QString, nom);
        QTEST(estResteProgramme(nom), "programme");
        QTEST(estResteTelechargement(nom), "telechargement");
    }

    // Ended by a signal (logout, shutdown, Ctrl+C, the terminal closed) in
    // the middle of a download, or while the installation waits for Korbalin
    // to close: the real program ends its own way, says which signal ended
    // it, removes its partial download, installs nothing and starts
    // nothing; everything outside pourMAJ stays byte for byte.
    //
    // A second request ends it at once, killed by the signal, even before
    // the first one has been seen to: both come while it is stopped
    // (SIGSTOP), and are delivered together as it goes on (SIGCONT); two of
    // one kind would make one there (see secondSignal for those).
    void signaux_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("second"); // 0: none
        QTest::addColumn<bool>("attenteKorbalin");
        QTest::newRow("SIGTERM pendant le téléchargement") << int(SIGTERM) << 0 << false;
        QTest::newRow("SIGHUP pendant le téléchargement") << int(SIGHUP) << 0 << false;
        QTest::newRow("SIGINT pendant le téléchargement") << int(SIGINT) << 0 << false;
        QTest::newRow("SIGTERM en attendant Korbalin") << int(SIGTERM) << 0 << true;
        QTest::newRow("SIGTERM puis Ctrl+C") << int(SIGTERM) << int(SIGINT) << false;
        QTest::newRow("Ctrl+C puis SIGTERM en attendant Korbalin") << int(SIGINT) << int(SIGTERM) << true;
    }
    void signaux()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(int, signal);
        QFETCH(int, second);
        QFETCH(bool, attenteKorbalin);
        Banc b;
        QVERIFY(preparer(b));
        if (!attenteKorbalin)
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"lent": 0.2, "morceau": 1024})"));
        const QString execution = test::dossierTemporaire();
        int verrou = -1;
        if (attenteKorbalin) {
            // Korbalin runs: its lock, in the runtime folder the program is given.
            verrou = ::open(QFile::encodeName(execution + "/Korbalin.lock").constData(), O_RDWR | O_CREAT, 0600);
            QVERIFY(verrou >= 0);
            QVERIFY(::flock(verrou, LOCK_EX) == 0);
        }
        // Telvane in the program folder, as in a portable copy: its folder
        // is the data folder too.
        QVERIFY(Banc::copier(construit("updater/Telvane"), b.dossier + "/Telvane"));
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        QProcess telvane;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("KORBALIN_HOME");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", execution);
        telvane.setProcessEnvironment(env);
        telvane.setProcessChannelMode(QProcess::ForwardedChannels);
        telvane.start(b.dossier + "/Telvane", QStringList());
        QVERIFY(telvane.waitForStarted(30000));
        const QString pourMaj = b.dossier + "/pourMAJ";
        const auto partiel = [&] {
            return !QDir(pourMaj).entryList({".Korbalin-*"}, QDir::Files | QDir::Hidden).isEmpty();
        };
        // Waiting for Korbalin: the download is in place (it is, from the
        // handler that goes on to the installation).
        if (attenteKorbalin)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pourMaj + "/Korbalin") && !partiel(), 60000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(partiel(), 60000);
        QCOMPARE(telvane.state(), QProcess::Running);
        const pid_t pid = pid_t(telvane.processId());
        if (second != 0) {
            // Stopped for sure (every thread), then both signals, to its
            // main thread: handled there one after the other, never by two
            // threads at once, one of which might not run before the end.
            QVERIFY(::kill(pid, SIGSTOP) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(arrete(pid), 10000);
            QVERIFY(::syscall(SYS_tgkill, pid, pid, signal) == 0);
            QVERIFY(::syscall(SYS_tgkill, pid, pid, second) == 0);
            QVERIFY(::kill(pid, SIGCONT) == 0);
            QVERIFY(telvane.waitForFinished(60000));
            QVERIFY2(telvane.exitStatus() == QProcess::CrashExit, qPrintable(QString::number(telvane.exitCode())));
            // Ended outright: its own temporary files may stay (the next
            // start removes them), nothing else has changed.
            QMap<QString, QByteArray> apres = horsMaj(b.dossier);
            apres.removeIf([](const auto &e) { return estResteProgramme(e.key().mid(1)); });
            QCOMPARE(apres, avant);
            QVERIFY(!QFile::exists(b.lancements()));
            if (verrou >= 0)
                ::close(verrou);
            return;
        }
        QVERIFY(::kill(pid, signal) == 0);
        QVERIFY(telvane.waitForFinished(60000));
        QCOMPARE(telvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(telvane.exitCode(), 128 + signal);
        QVERIFY(!partiel());
        QVERIFY(b.restes().isEmpty());
        QCOMPARE(QFile::exists(pourMaj + "/Korbalin"), attenteKorbalin);
        QCOMPARE(horsMaj(b.dossier), avant);
        QVERIFY(!QFile::exists(b.lancements()));
        if (verrou >= 0)
            ::close(verrou);
    }

    // The second request, of any kind, the same as the first or not, ends
    // the program at once, killed by the signal, though the first one has
    // not been seen to (its event loop never ran): the handlers as Telvane
    // puts them in place, in this test program run again.
    void secondSignal_data()
    {
        QTest::addColumn<int>("premier");
        QTest::addColumn<int>("second");
        QTest::newRow("Ctrl+C deux fois") << int(SIGINT) << int(SIGINT);
        QTest::newRow("SIGTERM deux fois") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("SIGHUP puis Ctrl+C") << int(SIGHUP) << int(SIGINT);
    }
    void secondSignal()
    {
        QFETCH(int, premier);
        QFETCH(int, second);
        if (qEnvironmentVariable("KORBALIN_ESSAI_SECOND_SIGNAL") == "1") {
            ArretParSignal arret;
            QVERIFY(arret.estActif());
            ::raise(premier);
            std::fputs("premier reçu\n", stdout);
            std::fflush(stdout);
            ::raise(second);
            std::fputs("encore en vie\n", stdout);
            std::fflush(stdout);
            return;
        }
        QProcess p;
        QVERIFY(relancerLaLigne(p, "secondSignal", {{"KORBALIN_ESSAI_SECOND_SIGNAL", "1"}}, 60000));
        const QByteArray sortie = p.readAllStandardOutput();
        QVERIFY2(sortie.contains("premier reçu"), sortie.constData());
        QVERIFY2(!sortie.contains("encore en vie"), sortie.constData());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    }

    // Killed outright (SIGKILL, the power cut) at any step of putting a
    // sound download in place, before or after each rename and removal:
    // pourMAJ holds the earlier pair, the new one, or a program without a
    // signature (the earlier signature goes first, on disk before the
    // program's rename), never a program beside another's signature; the
    // installed program is the earlier one or the new one, whole. The next
    // start removes what was left half-made and ends with the new pair
    // and the new program. Each case runs this test program again, the
    // window inside it killing itself at that call (see coupureIci).
    void coupureBrutale_data()
    {
        QTest::addColumn<QString>("coupure");
        QTest::addColumn<QString>("paire"); // pourMAJ: "ancienne", "ancien seul", "nouveau seul", "nouvelle"
        QTest::addColumn<bool>("installe"); // the new program is in place
        const QStringList etapes = {"unlinkat pourMAJ Korbalin.sig", "renameat pourMAJ Korbalin",
                                    "renameat pourMAJ Korbalin.sig", "renameat programmes Korbalin.old",
                                    "renameat programmes Korbalin"};
        const QStringList avant = {"ancienne", "ancien seul", "nouveau seul", "nouvelle", "nouvelle"};
        const QStringList apres = {"ancien seul", "nouveau seul", "nouvelle", "nouvelle", "nouvelle"};
        for (qsizetype i = 0; i < etapes.size(); ++i) {
            const bool derniere = i == etapes.size() - 1;
            QTest::newRow(qPrintable(etapes[i] + " avant")) << etapes[i] + " avant" << avant[i] << false;
            QTest::newRow(qPrintable(etapes[i] + " après")) << etapes[i] + " après" << apres[i] << derniere;
        }
    }
    void coupureBrutale()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, coupure);
        QFETCH(QString, paire);
        QFETCH(bool, installe);
        if (!qEnvironmentVariableIsEmpty("KORBALIN_ESSAI_COUPURE")) {
            // The run that is killed: the window in the folder given.
            const QString dossier = qEnvironmentVariable("KORBALIN_ESSAI_COUPURE_DOSSIER");
            TeleMiseJourKR1 w;
            bool fini = false;
            w.lanceur = [](const QString &) { return true; };
            w.terminer = [&fini] { fini = true; };
            w.nomVerrou = qEnvironmentVariable("KORBALIN_ESSAI_COUPURE_VERROU");
            w.Form_Load(dossier, dossier);
            QTRY_VERIFY_WITH_TIMEOUT(fini, 60000);
            std::fputs("fini sans coupure\n", stdout);
            return;
        }
        Banc b;
        QVERIFY(preparer(b));
        const QByteArray ancien = lire(DOUBLURE_0194);
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QByteArray nouvelleSignature = b.signaturePubliee();
        const QString pourMaj = b.dossier + "/pourMAJ/";
        QVERIFY(test::ecrire(pourMaj + "Korbalin", "copie précédente"));
        QVERIFY(test::ecrire(pourMaj + "Korbalin.sig", "signature précédente"));
        QProcess p;
        QVERIFY(relancerLaLigne(p, "coupureBrutale",
                                {{"KORBALIN_ESSAI_COUPURE", coupure},
                                 {"KORBALIN_ESSAI_COUPURE_DOSSIER", b.dossier},
                                 {"KORBALIN_ESSAI_COUPURE_VERROU", b.verrou}},
                                120000));
        const QByteArray sortie = p.readAllStandardOutput();
        QVERIFY2(sortie.contains("coupure atteinte"), sortie.constData());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        const QMap<QString, QByteArray> attendues = {
            {"ancienne", "copie précédente|signature précédente"},
            {"ancien seul", "copie précédente|<aucune>"},
            {"nouveau seul", nouveau + "|<aucune>"},
            {"nouvelle", nouveau + "|" + nouvelleSignature},
        };
        const auto paireVue = [&] {
            return lire(pourMaj + "Korbalin") + "|"
                   + (QFile::exists(pourMaj + "Korbalin.sig") ? lire(pourMaj + "Korbalin.sig") : "<aucune>");
        };
        QCOMPARE(paireVue(), attendues.value(paire));
        QCOMPARE(lire(b.installe()), installe ? nouveau : ancien);
        QVERIFY(QFileInfo(b.installe()).isExecutable());
        QVERIFY(!QFile::exists(b.lancements()));

        // The next start: what was half-made removed, the new pair and the
        // new program in place.
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(paireVue(), attendues.value("nouvelle"));
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(b.restes(), QStringList());
        QCOMPARE(QDir(pourMaj).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Korbalin", "Korbalin.sig"}));
    }

    // A program folder that is full or read-only: refused cleanly with the
    // system's reason and what to do, the installed program and everything
    // outside pourMAJ as they were; a programs' folder that cannot be written
    // is said before anything is fetched. Each case runs this test program again
    // in a mount namespace of its own, the folder on a small file system
    // made for it; without the right to make one, skipped.
    void disque_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("texte");
        const QString pourMaj = QStringLiteral("Impossible d'Enregistrer le Fichier dans le Dossier pourMAJ: ");
        const QString programme = QStringLiteral("Impossible de Remplacer le Programme Principal (Korbalin): ");
        const QString conservee = QStringLiteral("L'Ancienne Version est Conservée. ");
        const QString liberez = QStringLiteral("Libérez de la Place, puis Relancez la Mise à Jour...");
        const QString rendez = QStringLiteral("Rendez le Dossier Modifiable, puis Relancez la Mise à Jour...");
        QTest::newRow("plein au téléchargement")
            << "plein" << texteRefus(pourMaj + "plus de Place sur le Disque.", liberez);
        QTest::newRow("plein à l'installation")
            << "plein installation" << texteRefus(programme + "plus de Place sur le Disque.", conservee + liberez);
        QTest::newRow("pourMAJ en lecture seule") << "lecture seule"
                                                  << texteRefus(pourMaj + "Disque en Lecture Seule.", rendez);
        QTest::newRow("programme en lecture seule")
            << "programme lecture seule" << texteRefus(programme + "Disque en Lecture Seule.", rendez);
    }
    void disque()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(QString, texte);
        if (qEnvironmentVariable("KORBALIN_ESSAI_ESPACE_MONTAGE") != "1") {
            const QString unshare = QStandardPaths::findExecutable("unshare");
            if (unshare.isEmpty())
                QSKIP("unshare is not installed");
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("KORBALIN_ESSAI_ESPACE_MONTAGE", "1");
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            QStringList args;
            if (::geteuid() != 0)
                args << "--user" << "--map-root-user";
            args << "--mount" << "--propagation" << "private" << QCoreApplication::applicationFilePath()
                 << QStringLiteral("disque:") + QString::fromUtf8(QTest::currentDataTag());
            p.start(unshare, args);
            QVERIFY(p.waitForFinished(240000));
            const QByteArray sortie = p.readAll();
            if (p.exitCode() != 0 && sortie.isEmpty())
                QSKIP("no mount namespace here");
            if (sortie.contains("SKIP   : "))
                QSKIP(qPrintable("the run in its own namespace skipped:\n" + sortie));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, sortie.constData());
            QVERIFY2(sortie.contains("PASS   : TestTelvane::disque("), sortie.constData());
            return;
        }
        // In a namespace of its own: the program folder on a small tmpfs.
        Banc b;
        const QByteArray dossier = QFile::encodeName(b.dossier);
        if (::mount("tmpfs", dossier.constData(), "tmpfs", 0, "size=2m,mode=0755") != 0)
            QSKIP(qPrintable("no tmpfs may be mounted here: " + QString::fromLocal8Bit(std::strerror(errno))));
        QVERIFY(QDir().mkpath(b.dossier + "/pourMAJ"));
        QVERIFY(preparer(b));
        const qint64 taille = QFileInfo(DOUBLURE_0195).size();
        // pourMAJ a file system of its own: writable while the folder around
        // it is not, or the other way round.
        const QByteArray pourMajMonte = QFile::encodeName(b.dossier + "/pourMAJ");
        if (cas.endsWith("lecture seule"))
            QVERIFY(::mount("tmpfs", pourMajMonte.constData(), "tmpfs", 0, "size=2m") == 0);
        if (cas.startsWith("plein")) {
            // Room left: none, or for the download and its signature only.
            struct statvfs sv;
            QVERIFY(::statvfs(dossier.constData(), &sv) == 0);
            const qint64 page = 4096;
            const qint64 libre = qint64(sv.f_bavail) * qint64(sv.f_bsize);
            const qint64 garder = cas == "plein" ? 0 : (taille + page - 1) / page * page + 2 * page;
            QFile rempli(b.dossier + "/remplissage");
            QVERIFY(rempli.open(QIODevice::WriteOnly));
            const QByteArray bloc(int(page), 'r');
            for (qint64 n = 0; n + page <= libre - garder; n += page)
                if (rempli.write(bloc) != page)
                    break;
            rempli.close();
        }
        if (cas.endsWith("lecture seule"))
            QVERIFY(::mount(nullptr, cas == "lecture seule" ? pourMajMonte.constData() : dossier.constData(), nullptr,
                            MS_REMOUNT | MS_RDONLY, nullptr)
                    == 0);
        const QMap<QString, QByteArray> avant = horsMaj(b.dossier);
        const ino_t inodeAncien = inode(b.installe());
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), texte);
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(inode(b.installe()), inodeAncien);
        QCOMPARE(lire(b.installe()), lire(DOUBLURE_0194));
        QCOMPARE(horsMaj(b.dossier), avant);
        QVERIFY(b.restes().isEmpty());
        QVERIFY(QDir(b.dossier + "/pourMAJ").entryList({".Korbalin-*"}, QDir::Files | QDir::Hidden).isEmpty());
        if (cas == "programme lecture seule")
            QVERIFY(QDir(b.dossier + "/pourMAJ").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(b.lances, QStringList{b.installe()});
        b.w.reset();
        if (cas.endsWith("lecture seule"))
            ::umount2(pourMajMonte.constData(), MNT_DETACH);
        ::umount2(dossier.constData(), MNT_DETACH);
    }

    // The progress text: sizes in French as the rest of the window, whatever
    // the language of the system, the percentage without decimals; without
    // a length, the size alone.
    void progression_data()
    {
        QTest::addColumn<qint64>("longueur");
        QTest::addColumn<QList<qint64>>("morceaux");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("barre");
        QTest::newRow("premier morceau") << qint64(12900000) << QList<qint64>{1556} << "1,52 ko / 12,30 Mo (0%)" << true;
        QTest::newRow("moitié") << qint64(1000) << QList<qint64>{250, 250} << "500 octets / 1\u202F000 octets (50%)" << true;
        QTest::newRow("arrondi vers le bas") << qint64(3) << QList<qint64>{2} << "2 octets / 3 octets (66%)" << true;
        QTest::newRow("fin") << qint64(52428800) << QList<qint64>{52428800} << "50,00 Mo / 50,00 Mo (100%)" << true;
        QTest::newRow("sans longueur") << qint64(0) << QList<qint64>{532} << "532 octets" << false;
        QTest::newRow("sans longueur, cumul") << qint64(0) << QList<qint64>{1556, 1556} << "3,04 ko" << false;
    }
    void progression()
    {
        QFETCH(qint64, longueur);
        QFETCH(QList<qint64>, morceaux);
        const QLocale avant;
        for (const QLocale &systeme : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::German, QLocale::Germany),
                                       QLocale(QLocale::French, QLocale::France)}) {
            QLocale::setDefault(systeme);
            TeleMiseJourKR1 w;
            w.moDownloader_Begin(QString(), QString(), longueur);
            for (qint64 n : morceaux)
                w.moDownloader_DataReceived(QString(), QString(), longueur, n);
            QLocale::setDefault(avant);
            QTEST(w.Label1->text(), "texte");
            QCOMPARE(w.Label3->text(), QStringLiteral("Mise à Jour en Cours"));
            QTEST(w.ProgressBar1->isVisibleTo(&w), "barre");
            if (longueur > 0)
                QCOMPARE(w.ProgressBar1->value(), int(std::accumulate(morceaux.begin(), morceaux.end(), qint64(0))));
        }
    }

    // Every text the status label shows fits in it; the visible controls do
    // not cover one another (the two buttons share one place and are never
    // shown together); the others lie below the window.
    void disposition()
    {
        TeleMiseJourKR1 w;
        const QRect client = w.rect();
        QCOMPARE(client.size(), QSize(480, 224));
        QList<QWidget *> visibles;
        visibles << w.Label3 << w.Label1 << w.Label10 << w.ProgressBar1 << w.Command1 << w.Image6;
        for (int i = 0; i < visibles.size(); ++i) {
            QVERIFY2(client.contains(visibles[i]->geometry()), qPrintable(visibles[i]->objectName()));
            for (int j = i + 1; j < visibles.size(); ++j)
                QVERIFY2(!visibles[i]->geometry().intersects(visibles[j]->geometry()),
                         qPrintable(visibles[i]->objectName() + " / " + visibles[j]->objectName()));
        }
        QCOMPARE(w.Command3->geometry(), w.Command1->geometry());
        QList<QWidget *> caches;
        caches << w.Command2 << w.Command4 << w.Label2 << w.Label4 << w.Label5 << w.Label6 << w.Label7 << w.Label8
               << w.Text1 << w.Text2 << w.Text3 << w.Image4;
        for (QWidget *c : std::as_const(caches))
            QVERIFY2(c->geometry().top() >= client.bottom(), qPrintable(c->objectName()));
        const QStringList textes = {
            erreurHttp("404: Not Found") + " - Réessayez Ultérieurement...",
            erreurHttp("503: Service Unavailable"),
            kPasConnecte,
            aJour("1.00.0194"),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin).", "L'Ancienne Version est Conservée."),
            texteRefus("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) doit Commencer par https://", kCorriger),
            texteRefus(serveurMaj("ne doit pas Contenir de Nom d'Utilisateur ni de Mot de Passe (avant @)."), kCorriger),
            texteRefus(serveurMaj("n'est pas une Adresse Valide (Nom de Serveur ou Chemin Incorrect)."), kCorriger),
            texteRefus(serveurMaj("a un Numéro de Port Invalide (de 1 à 65535)."), kCorriger),
            texteRefus("Aucune Clé de Vérification des Mises à Jour (CLE_MAJ) n'est Définie.", kCorriger),
            texteRefus("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide.", kCorriger),
            texteRefus("Le Dossier pourMAJ n'est pas un Vrai Dossier du Programme (Lien ou Fichier).",
                       "Supprimez-le puis Relancez la Mise à Jour..."),
            texteRefus("La Signature de la Mise à Jour est Trop Volumineuse."),
            texteRefus("Le Téléchargement est Trop Lent (moins de 1 ko/s)."),
            kCertificatRefuse,
            texteRefus(kInvalide),
            kCertificatExpire,
            kCertificatClient,
            QStringLiteral("Le Serveur de Mise à Jour a Refusé la Connexion Sécurisée...\r\nVérifiez le Réglage "
                           "SERVEUR_MAJ du Fichier {reglages}.\r\nCliquez sur Sortir..."),
            texteRefus("La Réponse du Serveur est Invalide: ses En-têtes Dépassent 32 ko."),
            texteRefus("Le Serveur n'a pas Envoyé sa Réponse Complète en 15 Secondes."),
            texteRefus("La Réponse du Serveur n'est pas une Réponse HTTP Valide."),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): Korbalin.old est un Dossier.",
                       "L'Ancienne Version est Conservée. Déplacez le Dossier Korbalin.old, puis Relancez la "
                       "Mise à Jour..."),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): Dossier en Lecture Seule pour "
                       "vous.",
                       "L'Ancienne Version est Conservée. Rendez le Dossier Modifiable, puis Relancez la Mise à "
                       "Jour..."),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): plus de Place (Quota Disque).",
                       "L'Ancienne Version est Conservée. Libérez de la Place, puis Relancez la Mise à Jour..."),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): Fichier Trop Grand pour ce "
                       "Disque.",
                       "L'Ancienne Version est Conservée. Libérez de la Place, puis Relancez la Mise à Jour..."),
            texteRefus("Impossible d'Enregistrer le Fichier dans le Dossier pourMAJ: Dossier en Lecture Seule pour "
                       "vous.",
                       "Rendez le Dossier Modifiable, puis Relancez la Mise à Jour..."),
            QStringLiteral("Korbalin est Ouvert...\r\nQuittez Korbalin pour Terminer la Mise à Jour,\r\nelle se "
                           "Poursuivra d'elle-même.\r\nOu Cliquez sur Sortir pour l'Abandonner..."),
            texteRefus(kSysteme.arg("/usr/local/bin"), kDemandez),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): Disque en Lecture Seule.",
                       "Rendez le Dossier Modifiable, puis Relancez la Mise à Jour..."),
            texteRefus("Le Fichier Téléchargé est Trop Volumineux (plus de 64 Mo)."),
            texteRefus("La Réponse du Serveur est Invalide: elle a Plus de 256 En-têtes."),
            texteRefus("Le Serveur a Envoyé le Fichier Compressé (x-compress, deflate), ce que Telvane ne Demande pas."),
            texteRefus("Impossible d'Installer le Programme Principal: un Dossier Nommé Korbalin Occupe sa Place.",
                       "Déplacez ce Dossier, puis Relancez la Mise à Jour..."),
            QStringLiteral("Le Serveur de Mise à Jour ne Répond pas en https sur ce Port (peut-être en http)...\r\n"
                           "Vérifiez le Réglage SERVEUR_MAJ du Fichier {reglages}.\r\nCliquez sur Sortir..."),
            QStringLiteral("L'Identité du Serveur de Mise à Jour n'a pas pu être Vérifiée...\r\nSon Certificat est "
                           "Fait pour un autre Nom que maj.korbalin.example: la Mise à Jour est Refusée par "
                           "Sécurité.\r\nCliquez sur Sortir..."),
            // A proxy's name as long as they come.
            texteRefus("La Réponse du Proxy proxy.entreprise.example:3128 est Invalide: ses En-têtes Dépassent 32 ko."),
            texteRefus("La Réponse du Proxy proxy.entreprise.example:3128 est Invalide: elle a Plus de 256 En-têtes."),
            texteRefus("Le Proxy proxy.entreprise.example:3128 n'a pas Envoyé sa Réponse Complète en 15 Secondes."),
            texteRefus("La Réponse du Proxy proxy.entreprise.example:3128 n'est pas une Réponse HTTP Valide."),
            QStringLiteral("Le Proxy proxy.entreprise.example:3128 ne Répond pas...\r\nVérifiez les Réglages du "
                           "Proxy de cet Ordinateur.\r\nCliquez sur Sortir..."),
            QStringLiteral("Le Proxy proxy.entreprise.example:3128 Demande un Nom d'Utilisateur et un Mot de "
                           "Passe...\r\nDonnez-les dans les Réglages du Proxy de cet Ordinateur.\r\nCliquez sur "
                           "Sortir..."),
            QStringLiteral("Le Proxy proxy.entreprise.example:3128 a Refusé le Nom d'Utilisateur ou le Mot de "
                           "Passe...\r\nCorrigez-les dans les Réglages du Proxy de cet Ordinateur.\r\nCliquez sur "
                           "Sortir..."),
            QStringLiteral("Le Proxy proxy.entreprise.example:3128 n'a pas Joint le Serveur de Mise à Jour (erreur "
                           "503: Service Unavailable)...\r\nVérifiez les Réglages du Proxy de cet Ordinateur.\r\n"
                           "Cliquez sur Sortir..."),
            QStringLiteral("Le Proxy proxy.entreprise.example:3128 n'a pas Joint le Serveur de Mise à Jour en 15 "
                           "Secondes...\r\nVérifiez les Réglages du Proxy de cet Ordinateur.\r\nCliquez sur "
                           "Sortir..."),
            QStringLiteral("Le Nom d'Utilisateur ou le Mot de Passe du Proxy socks5h://proxy.entreprise.example:1080 "
                           "Contient un @, qui s'y Écrit %40...\r\nVérifiez les Réglages du Proxy de cet "
                           "Ordinateur.\r\nCliquez sur Sortir..."),
            QStringLiteral("Le Numéro de Port du Proxy socks5h://proxy.entreprise.example:65536 est Invalide (de 1 à "
                           "65535)...\r\nVérifiez les Réglages du Proxy de cet Ordinateur.\r\nCliquez sur Sortir..."),
            QStringLiteral("Le Nom d'Utilisateur ou le Mot de Passe du Proxy proxy.entreprise.example:1080 Dépasse "
                           "255 Octets, ce que SOCKS5 ne Permet pas...\r\nVérifiez les Réglages du Proxy de cet "
                           "Ordinateur.\r\nCliquez sur Sortir..."),
        };
        const QFontMetrics fm(w.Label3->font());
        for (QString t : textes) {
            // The settings file where a rider's usually is.
            t.replace("{reglages}", "/home/cycliste/.local/share/Korbalin/adresses.ini");
            t.replace(CRLF, "\n");
            const QRect r = fm.boundingRect(QRect(0, 0, w.Label3->width(), 10000), Qt::TextWordWrap | Qt::AlignCenter, t);
            QVERIFY2(r.height() <= w.Label3->height() && r.width() <= w.Label3->width(), qPrintable(t));
        }
        const QFontMetrics fm1(w.Label1->font());
        QVERIFY(fm1.horizontalAdvance("999,99 Mo / 999,99 Mo (100%)") <= w.Label1->width());
        QVERIFY(fm1.horizontalAdvance(w.FormatSize(1023 * 1024 - 1) + " / " + w.FormatSize(1023 * 1024 - 1) + " (100%)")
                <= w.Label1->width());
        const QFontMetrics fm10(w.Label10->font());
        QVERIFY(fm10.horizontalAdvance("-1") <= w.Label10->width());
        QVERIFY(fm10.height() <= w.Label10->height());
    }
};

QTEST_MAIN(TestTelvane)
#include "test_telvane.moc"
