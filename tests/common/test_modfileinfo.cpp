// File information: attributes, path rules, sizes and the version note.
#include "dossierconstruction.h"
#include "common/modfileinfo.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <unistd.h>

using namespace korbalin;

// Checks GetFileInfo and its helpers against real files made in a temporary folder and against the
// programs built next to the tests, comparing the text fields it fills in.
class TestModFileInfo : public QObject
{
    Q_OBJECT

    static QString programme(const char *nom)
    {
        // Joins a path under the build folder, so "runner/Korbalin" names the runner's built
        // program there.
        return test::dossierConstruction() + "/" + QString::fromLatin1(nom);
    }

private Q_SLOTS:
    // Each value is a sum of flags, and the letters come out from the highest flag down: 39 =
    // 32+4+2+1 gives "ASHR", 33824 = 32768+1024+32 gives "LR-PA". 128 stands alone only, so 160 =
    // 128+32 is an error, as are sums holding 8 or 64, or values past the table.
    void attributs_data()
    {
        QTest::addColumn<uint>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::newRow("archive") << 32u << "A";
        QTest::newRow("archive read-only") << 33u << "AR";
        QTest::newRow("folder") << 16u << "D";
        QTest::newRow("archive system hidden read-only") << 39u << "ASHR";
        QTest::newRow("compressed archive") << 2080u << "CA";
        QTest::newRow("normal alone") << 128u << "N";
        QTest::newRow("none") << 0u << "None";
        QTest::newRow("normal with archive") << 160u << "Erreur d'attribut";
        QTest::newRow("device bit") << 64u << "Erreur d'attribut";
        QTest::newRow("8 is not in the table") << 40u << "Erreur d'attribut";
        QTest::newRow("beyond the table") << 65536u << "Erreur d'attribut";
        QTest::newRow("8192 adds nothing") << 8224u << "A";
        QTest::newRow("link") << 32800u << "LA";
        QTest::newRow("link with reparse point") << 33824u << "LR-PA";
        QTest::newRow("reparse folder") << 1040u << "R-PD";
    }
    void attributs()
    {
        QFETCH(uint, valeur);
        QFETCH(QString, texte);
        QCOMPARE(TexteAttributs(valeur), texte);
    }

    // Paths that name nothing on disk still get their name fields split out, while every field
    // read from the file stays empty.
    void cheminsAbsents()
    {
        // A path with no separator at all yields no file name and no extension.
        const FileInfo a = GetFileInfo(QStringLiteral("sansSeparateur"));
        QCOMPARE(a.FileName, QString());
        QCOMPARE(a.Extension, QString());
        QVERIFY(!a.ExistFile);

        const QString dir = test::dossierTemporaire();
        const FileInfo b = GetFileInfo(dir + "/dossier.v2/fichier");
        QVERIFY(!b.ExistFile);
        QCOMPARE(b.FullPathName, dir + "/dossier.v2/fichier");
        QCOMPARE(b.FileName, QStringLiteral("fichier"));
        QCOMPARE(b.Extension, QStringLiteral("v2/fichier")); // after the last period of the whole path
        QCOMPARE(b.FileAttribute, QString());
        QCOMPARE(b.FileSize, QString());
        QCOMPARE(b.LastWriteTime, QString());
        QCOMPARE(b.FileVersion, QString());

        // A trailing separator leaves an empty file name.
        QCOMPARE(GetFileInfo(dir + "/").FileName, QString());
    }

    // A folder exists and carries the D letter and a date, but gets no size and no version text.
    void dossier()
    {
        const QString dir = test::dossierTemporaire();
        const FileInfo f = GetFileInfo(dir);
        QVERIFY(f.ExistFile);
        QVERIFY(f.FileAttribute.contains(u'D'));
        QCOMPARE(f.FileSize, QString());
        QCOMPARE(f.FileVersion, QString());
        QVERIFY(!f.LastWriteTime.isEmpty());
    }

    void fichiersOrdinaires()
    {
        const QString dir = test::dossierTemporaire();
        QFile vide(dir + "/vide.txt");
        QVERIFY(vide.open(QIODevice::WriteOnly));
        vide.close();
        const FileInfo v = GetFileInfo(dir + "/vide.txt");
        QVERIFY(v.ExistFile);
        QCOMPARE(v.FileName, QStringLiteral("vide.txt"));
        QCOMPARE(v.Extension, QStringLiteral("txt"));
        // An empty file gets an empty size text rather than "0".
        QCOMPARE(v.FileSize, QString()); // 0 bytes: empty text
        QCOMPARE(v.FileAttribute, QStringLiteral("A"));
        QCOMPARE(v.CompanyName, QString()); // not a program file

        QFile gros(dir + "/gros.bin");
        QVERIFY(gros.open(QIODevice::WriteOnly));
        QVERIFY(gros.resize(1234567));
        gros.close();
        // Owner read only is what makes the R letter appear next to A.
        QVERIFY(gros.setPermissions(QFile::ReadOwner));
        const FileInfo g = GetFileInfo(dir + "/gros.bin");
        QCOMPARE(g.FileSize, QLocale::system().toString(1234567));
        if (::geteuid() != 0) // root writes everything
            QCOMPARE(g.FileAttribute, QStringLiteral("AR"));

        // A name starting with a period is reported hidden, giving "AH".
        QFile cache(dir + "/.cache");
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write("x");
        cache.close();
        QCOMPARE(GetFileInfo(dir + "/.cache").FileAttribute, QStringLiteral("AH"));
    }

    // Midnight prints the date alone; any other time appends hh:mm:ss, so 07:05:09.500 shows as
    // "07:05:09" with the milliseconds dropped.
    void dates()
    {
        QCOMPARE(DateDepuisFileTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0))),
                 QLocale::system().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
        QCOMPARE(DateDepuisFileTime(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9, 500))),
                 QLocale::system().toString(QDate(2026, 3, 4), QLocale::ShortFormat) + " 07:05:09");
    }

    // Both built programs carry a version note; product version matches file version and the two
    // programs share one version.
    void versionDuProgramme()
    {
        const FileInfo f = GetFileInfo(programme("runner/Korbalin"));
        QVERIFY(f.ExistFile);
        QCOMPARE(f.FileVersion, QStringLiteral(KORBALIN_TEST_FILE_VERSION));
        QCOMPARE(f.ProductVersion, f.FileVersion);
        QCOMPARE(f.InternalName, QStringLiteral("Korbalin"));
        QCOMPARE(f.OriginalFileName, QStringLiteral("Korbalin"));
        QCOMPARE(f.ProductName, QStringLiteral("Korbalin"));
        QVERIFY(!f.CompanyName.isEmpty());
        QVERIFY(!f.LegalCopyright.isEmpty());
        QVERIFY(f.FileDescription.startsWith(QStringLiteral("Korbalin")));
        QVERIFY(!f.FileSize.isEmpty());

        const FileInfo t = GetFileInfo(programme("updater/Telvane"));
        QCOMPARE(t.InternalName, QStringLiteral("Telvane"));
        QCOMPARE(t.FileVersion, f.FileVersion);
    }

    void elfSansNoteEtNonElf()
    {
        // This test program carries no version note; a text file is no program.
        const FileInfo soi = GetFileInfo(QCoreApplication::applicationFilePath());
        QVERIFY(soi.ExistFile);
        QCOMPARE(soi.FileVersion, QString());
        const QString dir = test::dossierTemporaire();
        QFile faux(dir + "/Korbalin");
        QVERIFY(faux.open(QIODevice::WriteOnly));
        // A file that begins like an executable but stops short must give an empty version, not a
        // failure.
        faux.write("\x7f" "ELF but truncated");
        faux.close();
        QCOMPARE(GetFileInfo(dir + "/Korbalin").FileVersion, QString());
        // A file that does not exist yields an empty block.
        QVERIFY(LireBlocVersion(dir + "/absent").isEmpty());
    }

    // A key absent from the block reads as an empty string, while present keys come back as
    // stored.
    void cleManquante()
    {
        BlocVersion b;
        b.valeurs = {{"FileVersion", "1.00.0194"}, {"CompanyName", "X"}};
        QCOMPARE(LireChaineVersion(b, "FileVersion"), QStringLiteral("1.00.0194"));
        QCOMPARE(LireChaineVersion(b, "ProductVersion"), QString());
    }
};

// No windows are shown here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestModFileInfo)
#include "test_modfileinfo.moc"
