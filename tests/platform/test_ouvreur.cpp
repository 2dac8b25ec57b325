// The desktop's opener for a local file: the file goes to xdg-open, and how
// xdg-open ends says whether the desktop could open it. A stand-in xdg-open,
// first on PATH, records what it is given and ends as each case says.
#include "platform/ouvreurbureau.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {

bool ecrire(const QString &chemin, const QByteArray &octets, QFile::Permissions droits = {})
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        return false;
    f.close();
    return droits == QFile::Permissions() || f.setPermissions(droits);
}

} // namespace

class TestOuvreur : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", m_path); }

    void resultat_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("ouvert");
        const QByteArray debut = "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/recu\"\n";
        QTest::newRow("opened") << debut + "exit 0\n" << true;
        QTest::newRow("no program for it") << debut + "exit 3\n" << false;
        QTest::newRow("the program failed") << debut + "exit 4\n" << false;
        QTest::newRow("file not found") << debut + "exit 2\n" << false;
        // The session closing the player: nothing says the opening failed.
        QTest::newRow("ended by a signal") << debut + "kill -TERM $$\nsleep 5\n" << true;
        QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n") << false;
    }
    void resultat()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, ouvert);
        QTemporaryDir outils;
        QVERIFY(outils.isValid());
        QVERIFY(ecrire(outils.filePath("xdg-open"), script,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(outils.path()) + ":/usr/bin:/bin");
        // A name as the help videos have: blanks, accents and "&".
        const QString video = outils.filePath(QStringLiteral("Infos & Vidéos.avi"));
        QVERIFY(ecrire(video, "RIFF"));

        QList<bool> resultats;
        QVERIFY(ouvreurBureau().ouvrir(QUrl::fromLocalFile(video), [&resultats](bool o) { resultats.append(o); }));
        QTRY_COMPARE_WITH_TIMEOUT(resultats.size(), 1, 30000);
        QCOMPARE(resultats.first(), ouvert);
        if (script.startsWith("#!/bin/sh")) {
            QFile recu(outils.filePath("recu"));
            QVERIFY(recu.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(recu.readAll()), QStringLiteral("1|") + video);
        }
        // Told once.
        QCoreApplication::processEvents();
        QCOMPARE(resultats.size(), 1);
    }

    // Several openings at once are each told their own end.
    void plusieurs()
    {
        QTemporaryDir outils;
        QVERIFY(outils.isValid());
        QVERIFY(ecrire(outils.filePath("xdg-open"),
                       "#!/bin/sh\ncase \"$1\" in *refus*) exit 3 ;; esac\nexit 0\n",
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(outils.path()) + ":/usr/bin:/bin");
        QMap<QString, bool> resultats;
        for (const QString &nom : {QStringLiteral("a.avi"), QStringLiteral("refus.avi"), QStringLiteral("b.avi")}) {
            QVERIFY(ecrire(outils.filePath(nom), "RIFF"));
            QVERIFY(ouvreurBureau().ouvrir(QUrl::fromLocalFile(outils.filePath(nom)),
                                           [&resultats, nom](bool o) { resultats.insert(nom, o); }));
        }
        QTRY_COMPARE_WITH_TIMEOUT(resultats.size(), 3, 30000);
        QCOMPARE(resultats, (QMap<QString, bool>{{"a.avi", true}, {"refus.avi", false}, {"b.avi", true}}));
    }

private:
    QByteArray m_path;
};

QTEST_GUILESS_MAIN(TestOuvreur)
#include "test_ouvreur.moc"
