// Both programs as riders lay them out, run for real: installed under a
// prefix (the runner's to write, or not: a system install), as a portable
// copy, with KORBALIN_HOME (a relative one too, and a relative
// XDG_DATA_HOME, which does not count); run by this test's user and, when that is root,
// by an unprivileged one as well (through setpriv). Each time: where Korbalin
// puts the rider's files; where Telvane reads adresses.ini, keeps its download
// and installs, or says before fetching anything that it cannot; where the
// help videos and the narrow face are found. The last are asked from inside
// the layout by this test program itself, linked in beside the programs, with
// the programs' own functions.
#include "cleessai.h"
#include "serveuressai.h"
#include "testsupport.h"

#include "common/dossiers.h"
#include "common/polices.h"
#include "updater/telemisejourkr1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korbalin;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kVideo = QStringLiteral("Création d'une Séance.avi");

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A second name of `de` (the same file), or a copy where that cannot be.
bool lier(const QString &de, const QString &vers)
{
    if (::link(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) == 0)
        return true;
    return QFile::copy(de, vers);
}

// A folder under which the other user may go: the temporary folder, or,
// when that user cannot enter it (a TMPDIR only its owner may enter), the
// first of the system's shared temporary folders that user can. Empty when
// there is none.
QString dossierAtteignable(const QString &setpriv, uid_t uid, gid_t gid)
{
    QStringList candidats{QDir::tempPath()};
    for (const QString &d : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")})
        if (!candidats.contains(d))
            candidats << d;
    for (const QString &d : std::as_const(candidats)) {
        if (::access(QFile::encodeName(d).constData(), W_OK | X_OK) != 0)
            continue;
        QProcess p;
        p.start(setpriv, {"--reuid=" + QString::number(uid), "--regid=" + QString::number(gid), "--clear-groups",
                          "--", "test", "-x", d});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return d;
    }
    return {};
}

// A sanitized build names files in the sanitizers' options (the leak
// suppressions, where the reports go) in the build folder, which the other
// user may not reach (a clone in a folder only its owner may enter): the
// sanitizer would end that user's program on the spot. That user gets a
// copy of each such file and a reports folder of its own under `dossier`;
// rapatrier() moves what it reported to where the other reports go, where
// the test command reads them.
class FichiersSanitizers
{
public:
    // Adapts `env` for the other user (uid, gid).
    bool adapter(QProcessEnvironment &env, const QString &dossier, uid_t uid, gid_t gid)
    {
        m_rapportsAutre = dossier + "/rapports-sanitizers";
        for (const char *variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (!env.contains(variable))
                continue;
            QStringList options = env.value(variable).split(':');
            for (QString &option : options) {
                const QString cle = option.section('=', 0, 0);
                const QString valeur = option.section('=', 1);
                if (cle == "suppressions") {
                    const QString copie = dossier + "/" + variable + "-" + QFileInfo(valeur).fileName();
                    if (!QFile::exists(copie) && !QFile::copy(valeur, copie))
                        return false;
                    ::chmod(QFile::encodeName(copie).constData(), 0644);
                    option = cle + "=" + copie;
                } else if (cle == "log_path") {
                    m_origine = QFileInfo(valeur).absolutePath();
                    option = cle + "=" + m_rapportsAutre + "/" + QFileInfo(valeur).fileName();
                }
            }
            env.insert(variable, options.join(':'));
        }
        return QDir().mkpath(m_rapportsAutre) && ::chown(QFile::encodeName(m_rapportsAutre).constData(), uid, gid) == 0;
    }

    void rapatrier() const
    {
        if (m_origine.isEmpty())
            return;
        const QDir rapports(m_rapportsAutre);
        for (const QString &f : rapports.entryList(QDir::Files)) {
            QFile::copy(rapports.filePath(f), m_origine + "/" + f);
            QFile::remove(rapports.filePath(f));
        }
    }

private:
    QString m_rapportsAutre;
    QString m_origine; // the folder of the reports asked for; empty: none
};

QString construit(const QString &chemin)
{
    return qEnvironmentVariable("KORBALIN_BUILD_DIR") + QLatin1Char('/') + chemin;
}

QString texteRefus(const QString &raison, const QString &conseil)
{
    return QStringLiteral("Mise à Jour Intérompue") + CRLF + raison + CRLF + QStringLiteral("Mise à Jour Annulée") + CRLF
           + conseil;
}

QStringList entrees(const QString &dossier)
{
    QStringList l = QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

// Run inside a layout: what the programs find from there, as JSON on the
// standard output. Telvane's window is loaded as the updater loads it; its
// settings name an invalid key, so that it stops at once with a text.
int sonde(int argc, char **argv)
{
    QApplication app(argc, argv);
    installerPolices();
    QStringList familles;
    for (int id = 0; id < 64; ++id)
        familles << QFontDatabase::applicationFontFamilies(id);
    const QString donnees = dossierDonnees();
    QJsonObject o{{"donnees", donnees},
                  {"video", cheminVideo(donnees, kVideo)},
                  {"familles", QJsonArray::fromStringList(familles)}};
    {
        TeleMiseJourKR1 w;
        w.lanceur = [](const QString &) { return true; };
        w.terminer = [] {};
        w.Form_Load();
        o.insert("repApp", w.RepApp);
        o.insert("repProgramme", w.RepProgramme);
        o.insert("etat", w.Label3->text());
    }
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

class TestInstallations : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::Cle> m_cle;

private Q_SLOTS:
    void initTestCase()
    {
        m_cle = std::make_unique<test::Cle>();
        for (const QString &p : {construit("runner/Korbalin"), construit("updater/Telvane")})
            QVERIFY2(QFileInfo(p).isExecutable(), qPrintable(p));
    }

    void dispositions_data()
    {
        QTest::addColumn<QString>("disposition"); // "prefixe": <racine>/bin and <racine>/share/korbalin; "portable"
        QTest::addColumn<bool>("modifiable");     // the programs' folder is the runner's to write
        QTest::addColumn<bool>("autre");          // run by an unprivileged user when this test runs as root
        // "": nothing more set; "home": KORBALIN_HOME, elsewhere; "home
        // relatif": KORBALIN_HOME relative to the folder the programs are
        // started from; "xdg relatif": XDG_DATA_HOME relative.
        QTest::addColumn<QString>("variable");
        QTest::newRow("install run by its owner (root and /usr)") << "prefixe" << true << false << "";
        QTest::newRow("system install run by a rider") << "prefixe" << false << true << "";
        QTest::newRow("rider's own install (~/.local)") << "prefixe" << true << true << "";
        QTest::newRow("portable copy run by root") << "portable" << true << false << "";
        QTest::newRow("rider's portable copy") << "portable" << true << true << "";
        QTest::newRow("portable copy the rider cannot write") << "portable" << false << true << "";
        QTest::newRow("KORBALIN_HOME, install") << "prefixe" << true << false << "home";
        QTest::newRow("KORBALIN_HOME, rider's portable copy") << "portable" << true << true << "home";
        QTest::newRow("relative KORBALIN_HOME, install") << "prefixe" << true << false << "home relatif";
        QTest::newRow("relative KORBALIN_HOME, rider's portable copy") << "portable" << true << true << "home relatif";
        QTest::newRow("relative XDG_DATA_HOME, install") << "prefixe" << true << false << "xdg relatif";
    }
    void dispositions()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, disposition);
        QFETCH(bool, modifiable);
        QFETCH(bool, autre);
        QFETCH(QString, variable);
        const bool home = variable.startsWith("home");
        const bool root = ::geteuid() == 0;
        // Another user only when root can become one; otherwise this one.
        uid_t uid = ::geteuid();
        gid_t gid = ::getegid();
        QString setpriv;
        if (autre && root) {
            const passwd *pw = ::getpwnam("nobody");
            setpriv = QStandardPaths::findExecutable("setpriv");
            if (!pw || setpriv.isEmpty())
                QSKIP("no user nobody or no setpriv here");
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
        const bool commeAutre = !setpriv.isEmpty();

        QString dossierBase = QDir::tempPath();
        if (commeAutre) {
            dossierBase = dossierAtteignable(setpriv, uid, gid);
            if (dossierBase.isEmpty())
                QSKIP("the user nobody can enter neither the temporary folder nor a shared one (/tmp, /var/tmp, "
                      "/dev/shm)");
            if (dossierBase != QDir::tempPath())
                qInfo("The user nobody cannot enter %s: this case runs in %s",
                      qPrintable(QDir::tempPath()), qPrintable(dossierBase));
        }
        QTemporaryDir base(dossierBase + "/tst_updater_installations-XXXXXX");
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString racine = base.path() + "/Korbalin de l'été";
        const QString programmes = disposition == "prefixe" ? racine + "/bin" : racine;
        const QString fournis = disposition == "prefixe" ? racine + "/share/korbalin" : racine;
        const QString maison = base.path() + "/maison";
        const QString execution = base.path() + "/execution";
        // The programs are started from the home folder: a relative
        // KORBALIN_HOME names a folder there.
        const QString dossierHome =
            variable == "home relatif" ? maison + "/donnees Korbalin" : base.path() + "/ailleurs/Korbalin";
        for (const QString &d : {programmes, fournis + "/Vid", fournis + "/polices", maison, execution, dossierHome})
            QVERIFY(QDir().mkpath(d));
        QVERIFY(::chmod(QFile::encodeName(execution).constData(), 0700) == 0);
        QVERIFY(lier(construit("runner/Korbalin"), programmes + "/Korbalin"));
        QVERIFY(lier(construit("updater/Telvane"), programmes + "/Telvane"));
        QVERIFY(lier(QCoreApplication::applicationFilePath(), programmes + "/sonde"));
        QVERIFY(test::ecrire(fournis + "/Vid/" + kVideo, "RIFF"));
        const QDir polices(construit("share/korbalin/polices"));
        for (const QString &f : polices.entryList({"*.otf", "*.ttf"}, QDir::Files))
            QVERIFY(lier(polices.filePath(f), fournis + "/polices/" + f));
        QVERIFY(!polices.entryList({"NimbusSansNarrow*"}).isEmpty());
        // The runner's own: its home and runtime folders, the programs'
        // folder when it is the runner's to write (the folders only: the
        // programs are second names of the build's files).
        QStringList siens = {maison, execution, QFileInfo(dossierHome).path(), dossierHome};
        if (modifiable)
            siens << racine << programmes;
        if (commeAutre)
            for (const QString &d : std::as_const(siens))
                QVERIFY(::chown(QFile::encodeName(d).constData(), uid, gid) == 0);
        if (!modifiable && !commeAutre) {
            if (root)
                QSKIP("root writes any folder, and cannot run as another user here");
            QVERIFY(::chmod(QFile::encodeName(programmes).constData(), 0555) == 0);
        }
        auto remettre = qScopeGuard([&] { ::chmod(QFile::encodeName(programmes).constData(), 0755); });

        const QString xdg = maison + "/.local/share/Korbalin";
        const QString donnees = home ? dossierHome : (disposition == "prefixe" || !modifiable) ? xdg : programmes;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"KORBALIN_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KORBALIN_SERVEUR_MAJ",
                              "KORBALIN_CLE_MAJ", "KORBALIN_CERTIFICATS_MAJ", "KORBALIN_MESURE_DEMARRAGE"})
            env.remove(v);
        env.insert("HOME", maison);
        env.insert("XDG_RUNTIME_DIR", execution);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PULSE_SERVER", "unix:" + execution + "/aucun-serveur-son");
        env.insert("KORBALIN_TIME_SCALE", "0.02");
        if (variable == "home")
            env.insert("KORBALIN_HOME", dossierHome);
        else if (variable == "home relatif")
            env.insert("KORBALIN_HOME", "donnees Korbalin");
        else if (variable == "xdg relatif")
            env.insert("XDG_DATA_HOME", "partage");
        FichiersSanitizers sanitizers;
        if (commeAutre)
            QVERIFY(sanitizers.adapter(env, base.path(), uid, gid));
        const auto lancer = [&](const QString &programme, const QStringList &args, const QProcessEnvironment &e,
                                QByteArray *sortie = nullptr) {
            QProcess p;
            p.setProcessEnvironment(e);
            p.setWorkingDirectory(maison);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // A program that outlives this test (ended by its time limit)
            // goes with it: no hidden copy left holding the instance lock.
            // setpriv sets it again after it changes the user, which clears it.
            p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            if (commeAutre)
                p.start(setpriv, QStringList{"--reuid=" + QString::number(uid), "--regid=" + QString::number(gid),
                                             "--clear-groups", "--pdeathsig=KILL", "--", programme}
                                     + args);
            else
                p.start(programme, args);
            if (!p.waitForFinished(180000)) {
                p.kill();
                p.waitForFinished(10000);
            }
            sanitizers.rapatrier();
            if (sortie)
                *sortie = p.readAllStandardOutput();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QStringList programmesAvant = entrees(programmes);

        // Korbalin's start-up makes the rider's folders and settings in the
        // data folder, nothing beside an installed program.
        QProcessEnvironment envKorbalin = env;
        envKorbalin.insert("KORBALIN_MESURE_DEMARRAGE", "1");
        QCOMPARE(lancer(programmes + "/Korbalin", {}, envKorbalin), 0);
        for (const char *d : {"chronodat", "annonces", "pourMAJ", "ambiances", "Vid"})
            QVERIFY2(QFileInfo(donnees + "/" + d).isDir(), d);
        QVERIFY(QFileInfo(donnees + "/par.tq3").isFile());
        if (donnees != programmes)
            QCOMPARE(entrees(programmes), programmesAvant);
        if (donnees != xdg)
            QVERIFY(!QFileInfo::exists(xdg));
        // A relative XDG_DATA_HOME names no folder.
        QVERIFY(!QFileInfo::exists(maison + "/partage"));

        // From inside the layout: the same data folder; the help video and
        // the narrow face carried there; Telvane reads the settings in the
        // data folder and names them by their whole path, or says first that
        // the programs' folder is not the rider's to write.
        const QString serveur = test::serveurHttps() + "/" + test::nouveauSite();
        QVERIFY(test::ecrire(donnees + "/adresses.ini", "SERVEUR_MAJ=" + serveur.toUtf8() + "\nCLE_MAJ=abc\n"));
        QByteArray sortie;
        QCOMPARE(lancer(programmes + "/sonde", {"--sonde"}, env, &sortie), 0);
        const QJsonObject vu = QJsonDocument::fromJson(sortie).object();
        QVERIFY2(!vu.isEmpty(), sortie.constData());
        QCOMPARE(vu["donnees"].toString(), donnees);
        QCOMPARE(vu["repApp"].toString(), donnees + "/");
        QCOMPARE(vu["repProgramme"].toString(), programmes + "/");
        QCOMPARE(vu["video"].toString(), fournis + "/Vid/" + kVideo);
        QVERIFY2(vu["familles"].toVariant().toStringList().contains(kPoliceEtroite), sortie.constData());
        QCOMPARE(vu["etat"].toString(),
                 modifiable ? texteRefus("La Clé de Vérification des Mises à Jour (CLE_MAJ) n'est pas Valide.",
                                         "Corrigez ce Réglage dans le Fichier " + donnees + "/adresses.ini...")
                            : texteRefus("Impossible de Remplacer le Programme Principal (Korbalin): son Dossier "
                                             + programmes
                                             + " n'est pas Modifiable par vous (Installation pour tout le Système).",
                                         "Demandez la Mise à Jour à l'Administrateur de cet Ordinateur..."));

        // Telvane for real: Korbalin 1.00.0194 installed, 1.00.0195 on the
        // server. Downloaded into the data folder's pourMAJ and installed
        // beside Telvane; in a folder that is not the rider's, nothing is
        // fetched and the installed program stays.
        QVERIFY(::chmod(QFile::encodeName(programmes).constData(), 0755) == 0);
        QVERIFY(QFile::remove(programmes + "/Korbalin"));
        QVERIFY(QFile::copy(DOUBLURE_0194, programmes + "/Korbalin"));
        if (!modifiable && !commeAutre)
            QVERIFY(::chmod(QFile::encodeName(programmes).constData(), 0555) == 0);
        const QByteArray nouveau = lire(DOUBLURE_0195);
        const QString site = serveur.section('/', 1);
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", nouveau));
        QVERIFY(test::publier(site, "pourMAJ/Korbalin.sig", m_cle->signer(nouveau)));
        const QString certificat = base.path() + "/certificat.pem";
        QVERIFY(QFile::copy(test::certificatServeur(), certificat));
        QVERIFY(test::ecrire(donnees + "/adresses.ini", "SERVEUR_MAJ=" + serveur.toUtf8() + "\nCLE_MAJ="
                                                             + m_cle->publique().toUtf8()
                                                             + "\nCERTIFICATS_MAJ=" + certificat.toUtf8() + "\n"));
        QCOMPARE(lancer(programmes + "/Telvane", {}, env), 0);
        if (donnees != programmes)
            QVERIFY(!QFileInfo::exists(programmes + "/pourMAJ"));
        if (modifiable) {
            QCOMPARE(lire(donnees + "/pourMAJ/Korbalin"), nouveau);
            QCOMPARE(lire(programmes + "/Korbalin"), nouveau);
            // And started: the stand-in notes it in its folder.
            QTRY_COMPARE_WITH_TIMEOUT(lire(programmes + "/lancements"), QByteArray("1.00.0195\n"), 30000);
            // Started in the data folder, it finds the same one.
            if (home)
                QCOMPARE(lire(programmes + "/donnees"),
                         QFile::encodeName(QFileInfo(dossierHome).canonicalFilePath()) + "\n");
        } else {
            QCOMPARE(entrees(donnees + "/pourMAJ"), QStringList());
            QCOMPARE(lire(programmes + "/Korbalin"), lire(DOUBLURE_0194));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--sonde") == 0)
        return sonde(argc, argv);
    QApplication app(argc, argv);
    TestInstallations t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_installations.moc"
