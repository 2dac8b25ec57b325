// The version note of a program file read from a signed download's bytes
// (in memory) and from the file: the same answer, on the inputs the fuzzing
// of the reader found (tests/updater/fixtures/noteversion, fuzz/fuzz_noteversion.cpp).
#include "common/modfileinfo.h"
#include "testsupport.h"

#include <QtTest>

using namespace korbalin;

class TestNoteVersion : public QObject
{
    Q_OBJECT

    static QString fixture(const QString &nom)
    {
        return qEnvironmentVariable("KORBALIN_SOURCE_DIR") + QStringLiteral("/tests/updater/fixtures/noteversion/")
               + nom;
    }

private Q_SLOTS:
    void trouvailles_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("societe");  // CompanyName
        QTest::addColumn<QString>("version");  // FileVersion
        // 32-bit big-endian file whose section names are found through the
        // extended index (e_shstrndx = SHN_XINDEX, the index in section 0):
        // libelf failed it from memory only. Its texts are shifted by a
        // broken separator, so that no FileVersion key remains.
        QTest::newRow("index étendu, gros-boutiste, 32 bits") << "index-etendu-gros-boutiste-32.elf" << "Korbalin"
                                                               << "";
    }
    void trouvailles()
    {
        QFETCH(QString, fichier);
        QFile f(fixture(fichier));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray octets = f.readAll();
        const BlocVersion enMemoire = LireBlocVersionOctets(octets);
        const BlocVersion surDisque = LireBlocVersion(f.fileName());
        QCOMPARE(enMemoire.valeurs, surDisque.valeurs);
        QTEST(LireChaineVersion(enMemoire, QStringLiteral("CompanyName")), "societe");
        QTEST(LireChaineVersion(enMemoire, QStringLiteral("FileVersion")), "version");
    }

    // Nothing, or no program at all: an empty block, no failure.
    void pasUnProgramme_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("page HTML") << QByteArray("<!DOCTYPE html><html></html>\n");
        QTest::newRow("en-tête ELF seul") << QByteArray("\x7f" "ELF\x02\x01\x01", 7);
    }
    void pasUnProgramme()
    {
        QFETCH(QByteArray, octets);
        QVERIFY(LireBlocVersionOctets(octets).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNoteVersion)
#include "test_noteversion.moc"
