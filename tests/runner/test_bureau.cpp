// The desktop services behind the main window's menus: the connection rule,
// the choice of the sound settings program, the web-address check and the
// address settings.
#include "bureaudouble.h"
#include "testsupport.h"

#include "platform/adresses.h"

#include <QFile>
#include <QTest>

using namespace korbalin;
using Reach = QNetworkInformation::Reachability;

class TestBureau : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The connection rule as the rows pin it down: Online counts as connected even with no
    // interface up, while Site, Local and Disconnected count as not connected even with one up.
    // Only Unknown falls back to whether an interface is up.
    void connexion_data()
    {
        QTest::addColumn<Reach>("etat");
        QTest::addColumn<bool>("interface");
        QTest::addColumn<bool>("connecte");
        QTest::newRow("online") << Reach::Online << false << true;
        QTest::newRow("site only") << Reach::Site << true << false;
        QTest::newRow("local only") << Reach::Local << true << false;
        QTest::newRow("disconnected") << Reach::Disconnected << true << false;
        QTest::newRow("unknown, an interface up") << Reach::Unknown << true << true;
        QTest::newRow("unknown, none up") << Reach::Unknown << false << false;
    }
    void connexion()
    {
        QFETCH(Reach, etat);
        QFETCH(bool, interface);
        QFETCH(bool, connecte);
        QCOMPARE(connecteSelon(etat, interface), connecte);
    }

    // The first row shows that pavucontrol wins over gnome-control-center even when it is listed
    // second. The second row shows that kcmshell5 is chosen only when neither of the other two is
    // present. An empty expected command means no known program was found.
    void reglagesSon_data()
    {
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("demarre");
        QTest::newRow("pavucontrol first") << QStringList{"gnome-control-center", "pavucontrol"}
                                           << QStringList{"/usr/bin/pavucontrol"};
        QTest::newRow("GNOME's own") << QStringList{"gnome-control-center", "kcmshell5"}
                                     << QStringList{"/usr/bin/gnome-control-center", "sound"};
        QTest::newRow("KDE's own") << QStringList{"kcmshell5"}
                                   << QStringList{"/usr/bin/kcmshell5", "kcm_pulseaudio"};
        QTest::newRow("none") << QStringList{"rundll32.exe"} << QStringList{};
    }
    void reglagesSon()
    {
        QFETCH(QStringList, presents);
        QFETCH(QStringList, demarre);
        // The recorded launcher treats the listed names as the programs present and keeps each
        // start request in demarres.
        test::LanceurEnregistre lanceur(QSet<QString>(presents.begin(), presents.end()));
        // The result is true exactly when a command was started, and then exactly one command, the
        // expected one, must have been recorded.
        QCOMPARE(ouvrirReglagesSon(), !demarre.isEmpty());
        if (demarre.isEmpty())
            QVERIFY(lanceur.demarres.isEmpty());
        else
            QCOMPARE(lanceur.demarres, QList<QStringList>{demarre});
    }

    void adresseWeb_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://www.example.org/page?x=1" << true;
        QTest::newRow("http, capitals") << "HTTP://Example.org" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("relative") << "www.example.org" << false;
        QTest::newRow("mail") << "mailto:contact@example.org" << false;
        QTest::newRow("empty") << "" << false;
    }
    void adresseWeb()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, web);
        // StrictMode makes malformed input yield an invalid QUrl instead of a repaired one, so the
        // check sees the text as given.
        QCOMPARE(estAdresseWeb(QUrl(adresse, QUrl::StrictMode)), web);
    }

    // Environment first, then the program folder's file, then the defaults.
    void adresses()
    {
        const char *variables[] = {"KORBALIN_SITE_AUTEUR", "KORBALIN_SITE_PRESENTATION", "KORBALIN_SITE_PARTENAIRE",
                                   "KORBALIN_COURRIEL"};
        // These are cleared first so that nothing in the test process's environment overrides the
        // defaults read from the empty folder.
        for (const char *v : variables)
            qunsetenv(v);
        const QString dossier = test::dossierTemporaire();
        const Adresses d = Adresses::parDefaut();
        QCOMPARE(lireAdresses(dossier).siteAuteur, d.siteAuteur);
        for (const QString &a : {d.siteAuteur, d.presentation, d.partenaire})
            QVERIFY2(estAdresseWeb(QUrl(a)), qPrintable(a));
        QVERIFY(d.courriel.contains('@'));

        QFile f(dossier + "/adresses.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exercises the reader: a comment line, a section header, spaces around the key
        // and value, a comma inside a value, an empty value, a line with no '=', and non-ASCII
        // text.
        f.write("# Adresses du site\n[Adresses]\n SITE_AUTEUR = https://auteur.example/a,b \n"
                "SITE_PARTENAIRE=\nligne sans égal\nCOURRIEL=vélo@exemple.fr\n");
        f.close();
        // This is set only around the one read and unset right after, so no later test inherits
        // it.
        qputenv("KORBALIN_SITE_PRESENTATION", "https://presentation.example/");
        const Adresses a = lireAdresses(dossier);
        qunsetenv("KORBALIN_SITE_PRESENTATION");
        QCOMPARE(a.siteAuteur, QStringLiteral("https://auteur.example/a,b"));
        QCOMPARE(a.presentation, QStringLiteral("https://presentation.example/"));
        QCOMPARE(a.partenaire, d.partenaire); // an empty value keeps the default
        QCOMPARE(a.courriel, QStringLiteral("vélo@exemple.fr"));
    }
};

QTEST_MAIN(TestBureau)
#include "test_bureau.moc"
