// Where both programs find the rider's files and what they carry, by the
// layout of the folder their files lie in: an install under a prefix, a
// portable copy, KORBALIN_HOME. The same layouts run for real, as root and as
// another user, in updater.installations.
#include "common/dossiers.h"
#include "platform/adresses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace korbalin;

namespace {

bool creerFichier(const QString &chemin)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TestDossiers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The data folder of each layout. The programs' folder is "bin" under
    // the case's folder for an install, the case's folder itself for a
    // portable copy.
    void donnees_data()
    {
        QTest::addColumn<QString>("disposition"); // "prefixe", "portable"
        QTest::addColumn<QString>("partage");     // what stands at ../share/korbalin: "dossier", "fichier", "lien", ""
        QTest::addColumn<bool>("modifiable");     // the programs' folder is the runner's to write
        QTest::addColumn<QString>("home");        // KORBALIN_HOME, relative to the case's folder ("" unset)
        QTest::addColumn<QString>("attendu");     // "xdg", "programmes", or KORBALIN_HOME's folder
        QTest::newRow("install under a prefix of the rider's own (~/.local)")
            << "prefixe" << "dossier" << true << "" << "xdg";
        QTest::newRow("install the rider cannot write (/usr, /opt)") << "prefixe" << "dossier" << false << ""
                                                                     << "xdg";
        QTest::newRow("install's share/korbalin through a link") << "prefixe" << "lien" << true << "" << "xdg";
        QTest::newRow("portable copy") << "portable" << "" << true << "" << "programmes";
        QTest::newRow("portable copy on a read-only medium") << "portable" << "" << false << "" << "xdg";
        // Only a folder makes an install.
        QTest::newRow("a file named share/korbalin") << "prefixe" << "fichier" << true << "" << "programmes";
        QTest::newRow("KORBALIN_HOME over an install") << "prefixe" << "dossier" << true << "ailleurs/K" << "ailleurs/K";
        QTest::newRow("KORBALIN_HOME over a portable copy")
            << "portable" << "" << true << "ailleurs/K/" << "ailleurs/K";
    }
    void donnees()
    {
        QFETCH(QString, disposition);
        QFETCH(QString, partage);
        QFETCH(bool, modifiable);
        QFETCH(QString, home);
        QFETCH(QString, attendu);
        if (!modifiable && ::geteuid() == 0)
            QSKIP("root writes any folder: the run as another user is updater.installations'");
        QTemporaryDir cas;
        QVERIFY(cas.isValid());
        const QString racine = cas.path();
        const QString programmes = disposition == "prefixe" ? racine + "/bin" : racine + "/Korbalin";
        QVERIFY(QDir().mkpath(programmes));
        QVERIFY(creerFichier(programmes + "/Korbalin"));
        const QString partageChemin = racine + "/share/korbalin";
        if (partage == "dossier")
            QVERIFY(QDir().mkpath(partageChemin + "/Vid"));
        else if (partage == "fichier")
            QVERIFY(creerFichier(partageChemin));
        else if (partage == "lien") {
            QVERIFY(QDir().mkpath(racine + "/ailleurs/korbalin"));
            QVERIFY(QDir().mkpath(racine + "/share"));
            QVERIFY(QFile::link(racine + "/ailleurs/korbalin", partageChemin));
        }
        if (!modifiable)
            QVERIFY(QFile::setPermissions(programmes, QFile::ReadOwner | QFile::ExeOwner));
        auto remettre = qScopeGuard([&] { QFile::setPermissions(programmes, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

        const QString xdg = racine + "/maison/.local/share";
        const QString donnees = dossierDonneesSelon(programmes, home.isEmpty() ? QString() : racine + "/" + home, xdg);
        const QString attenduChemin = attendu == "xdg"          ? xdg + "/Korbalin"
                                      : attendu == "programmes" ? programmes
                                                                : racine + "/" + attendu;
        QCOMPARE(donnees, attenduChemin);
        QCOMPARE(estInstallation(programmes), partage == "dossier" || partage == "lien");
        // The rule creates nothing.
        QVERIFY(!QFileInfo::exists(racine + "/maison"));
        QVERIFY(!QFileInfo::exists(racine + "/ailleurs/K"));
    }

    // What the programs carry is found beside them, then in the install's
    // share/korbalin, and the videos first in the data folder: from a copy's
    // own place, wherever it was moved.
    void fournis_data()
    {
        QTest::addColumn<QString>("disposition");
        QTest::addColumn<QStringList>("videos"); // relative to the case's folder
        QTest::addColumn<QStringList>("polices");
        QTest::newRow("install") << "prefixe"
                                 << QStringList{"donnees/Vid", "bin/Vid", "share/korbalin/Vid"}
                                 << QStringList{"bin/polices", "share/korbalin/polices"};
        QTest::newRow("portable copy (the data folder is the programs')")
            << "portable" << QStringList{"Korbalin/Vid", "share/korbalin/Vid"}
            << QStringList{"Korbalin/polices", "share/korbalin/polices"};
    }
    void fournis()
    {
        QFETCH(QString, disposition);
        QFETCH(QStringList, videos);
        QFETCH(QStringList, polices);
        QTemporaryDir cas;
        QVERIFY(cas.isValid());
        // Reached through a link, as a copy moved and linked back would be.
        const QString racine = cas.path() + "/lien";
        QVERIFY(QFile::link(cas.path(), racine));
        const QString programmes = racine + (disposition == "prefixe" ? "/bin" : "/Korbalin");
        QVERIFY(QDir().mkpath(programmes));
        remplacerDossierExecutable(programmes);
        auto remettre = qScopeGuard([] { remplacerDossierExecutable(QString()); });
        const QString donnees = disposition == "prefixe" ? racine + "/donnees" : programmes;
        const auto absolus = [&racine](const QStringList &l) {
            QStringList r;
            for (const QString &c : l)
                r << racine + "/" + c;
            return r;
        };
        QCOMPARE(dossiersVideos(donnees), absolus(videos));
        QCOMPARE(dossiersFournis("polices"), absolus(polices));
        // The first folder holding the video gives it; the data folder's when none.
        const QString nom = QStringLiteral("Compte à Rebours.avi");
        QCOMPARE(cheminVideo(donnees, nom), absolus(videos).first() + "/" + nom);
        QVERIFY(creerFichier(absolus(videos).last() + "/" + nom));
        QCOMPARE(cheminVideo(donnees, nom), absolus(videos).last() + "/" + nom);
        QVERIFY(creerFichier(absolus(videos).first() + "/" + nom));
        QCOMPARE(cheminVideo(donnees, nom), absolus(videos).first() + "/" + nom);
    }

    // The running program's data folder: KORBALIN_HOME, made when missing;
    // otherwise, this test program lying in the build folder, which is laid
    // out as an install, the per-user one.
    void dossierDuProgramme()
    {
        QTemporaryDir cas;
        QVERIFY(cas.isValid());
        const QByteArray xdgAvant = qgetenv("XDG_DATA_HOME");
        const QByteArray homeAvant = qgetenv("KORBALIN_HOME");
        auto remettre = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", xdgAvant);
            qputenv("KORBALIN_HOME", homeAvant);
        });
        qputenv("KORBALIN_HOME", (cas.path() + "/portable/Korbalin/").toLocal8Bit());
        QCOMPARE(dossierDonnees(), cas.path() + "/portable/Korbalin");
        QVERIFY(QFileInfo(cas.path() + "/portable/Korbalin").isDir());
        qunsetenv("KORBALIN_HOME");
        qputenv("XDG_DATA_HOME", (cas.path() + "/xdg").toLocal8Bit());
        QVERIFY(estInstallation(QCoreApplication::applicationDirPath()));
        QCOMPARE(dossierDonnees(), cas.path() + "/xdg/Korbalin");
        QVERIFY(QFileInfo(cas.path() + "/xdg/Korbalin").isDir());
        // Both programs read their settings there, and say so by its whole path.
        QCOMPARE(fichierReglages(dossierDonnees()), cas.path() + "/xdg/Korbalin/adresses.ini");
        QCOMPARE(fichierReglages(cas.path() + "/xdg/Korbalin/"), cas.path() + "/xdg/Korbalin/adresses.ini");
    }

    // A relative KORBALIN_HOME is taken from the folder the program was
    // started in, once: it names the same folder after the current folder
    // changed (Telvane starts Korbalin in the data folder). A relative
    // XDG_DATA_HOME is ignored.
    void dossiersRelatifs()
    {
        QTemporaryDir cas;
        QVERIFY(cas.isValid());
        QVERIFY(QDir().mkpath(cas.path() + "/depart") && QDir().mkpath(cas.path() + "/maison"));
        const QString courant = QDir::currentPath();
        const QByteArray xdgAvant = qgetenv("XDG_DATA_HOME");
        const QByteArray homeAvant = qgetenv("KORBALIN_HOME");
        const QByteArray maisonAvant = qgetenv("HOME");
        auto remettre = qScopeGuard([&] {
            QDir::setCurrent(courant);
            qputenv("XDG_DATA_HOME", xdgAvant);
            qputenv("KORBALIN_HOME", homeAvant);
            qputenv("HOME", maisonAvant);
        });
        QVERIFY(QDir::setCurrent(cas.path() + "/depart"));
        qputenv("KORBALIN_HOME", "donnees");
        ancrerKorbalinHome();
        QCOMPARE(qEnvironmentVariable("KORBALIN_HOME"), cas.path() + "/depart/donnees");
        QCOMPARE(dossierDonnees(), cas.path() + "/depart/donnees");
        QVERIFY(QDir::setCurrent(cas.path() + "/depart/donnees"));
        ancrerKorbalinHome();
        QCOMPARE(dossierDonnees(), cas.path() + "/depart/donnees");
        QVERIFY(!QFileInfo::exists(cas.path() + "/depart/donnees/donnees"));

        qunsetenv("KORBALIN_HOME");
        qputenv("HOME", (cas.path() + "/maison").toLocal8Bit());
        qputenv("XDG_DATA_HOME", "partage");
        QCOMPARE(donneesUtilisateur(), cas.path() + "/maison/.local/share");
        QCOMPARE(dossierDonnees(), cas.path() + "/maison/.local/share/Korbalin");
        QVERIFY(!QFileInfo::exists(cas.path() + "/depart/donnees/partage"));
    }
};

QTEST_GUILESS_MAIN(TestDossiers)
#include "test_dossiers.moc"
