// The media header reader: the kind of a file from its signature, the frame
// size and codec label of MPEG, AVI and ASF headers built byte by byte, the
// fallback on the player's display rectangle, sizes kept when nothing is
// found, scans that stay inside the file whatever its header claims, and the
// FourCC lookup.
#include "media/infosmedia.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace korbalin;

namespace {

using test::le16;
using test::le32;

// `taille` bytes of zeros with `octets` written at `position`.
QByteArray avec(QByteArray base, qsizetype position, const QByteArray &octets)
{
    // Growing first with zeros lets `position` lie past the end of `base`; replace then overwrites
    // exactly `octets.size()` bytes, so the size never changes when the bytes already fit.
    if (base.size() < position + octets.size())
        base.resize(position + octets.size(), '\0');
    base.replace(position, octets.size(), octets);
    return base;
}

QByteArray riff(const char *genre, int taille = 256)
{
    // The four bytes at 4 stay zero, so the RIFF size field is 0, and the form type sits at 8; the
    // rest is zeros up to `taille`.
    return avec(avec(QByteArray(taille, '\0'), 0, "RIFF"), 8, genre);
}

QByteArray mpeg(qsizetype position)
{
    // A pack start code and sixteen filler bytes, then the seven bytes the rows expect to read as
    // 352 x 240 at `position`; with position 100 the bytes from 20 to 99 are zeros.
    return avec(QByteArray("\x00\x00\x01\xBA", 4) + QByteArray(16, '\x55'), position,
                QByteArray("\x00\x00\x01\xB3\x16\x00\xF0", 7));
}

// An ASF header: its size at 16, an image header ending in `code` at `p`.
QByteArray asf(quint32 limite, qsizetype p, const QByteArray &code, int largeur, int hauteur)
{
    // 1024 zero bytes unless the code reaches past them; `p` must be at least 12, since width and
    // height are written 12 and 8 bytes before the code.
    QByteArray b = avec(QByteArray(1024, '\0'), 0, QByteArray("\x30\x26\xB2\x75", 4));
    b = avec(b, 16, le32(limite));
    b = avec(b, p - 12, le16(largeur));
    b = avec(b, p - 8, le16(hauteur));
    return avec(b, p, code);
}

} // namespace

// Every file lives in one temporary folder for the whole run, and reused names such as "a.avi"
// overwrite the previous row's bytes.
class TestInfosMedia : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dossier;

    // On a failed open the empty path is returned, and the read then runs on it; the QFile closes
    // when the function returns, so the bytes are on disk before the caller reads them.
    QString fichier(const QString &nom, const QByteArray &octets)
    {
        const QString c = m_dossier.filePath(nom);
        QFile f(c);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(octets);
        return c;
    }

private Q_SLOTS:
    void typeMedia_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("type");
        // Rows named "a.bin" carry no usable extension, so their type comes from the signature
        // alone.
        QTest::newRow("midi") << "a.bin" << QByteArray("MThd\0\0\0\x06", 8) << "mid";
        QTest::newRow("asf") << "a.bin" << QByteArray("\x30\x26\xB2\x75\x8E\x66", 6) << "wmv";
        QTest::newRow("real") << "a.bin" << QByteArray(".RMF") << "ram";
        QTest::newRow("mpeg") << "a.bin" << QByteArray("\x00\x00\x01\xBA\x44", 5) << "mpg";
        QTest::newRow("avi") << "a.bin" << riff("AVI ") << "avi";
        // A known RIFF form overrides the name: WAVE gives "wav" and an unknown form gives "dat"
        // even under ".avi".
        QTest::newRow("wave nommé avi") << "a.avi" << riff("WAVE") << "wav";
        QTest::newRow("riff d'autre sorte") << "a.avi" << riff("CDXA") << "dat";
        // Without a known signature, ".mpeg" gives "dat" while MP3, AVI and an empty mp3 keep the
        // extension as written, case included.
        QTest::newRow("vidéo sans signature") << "film.mpeg" << QByteArray("rien") << "dat";
        QTest::newRow("MP3 majuscules") << "chanson.MP3" << QByteArray("ID3\x03", 4) << "MP3";
        QTest::newRow("AVI majuscules sans signature") << "film.AVI" << QByteArray("rien") << "AVI";
        QTest::newRow("fichier vide") << "vide.mp3" << QByteArray() << "mp3";
    }
    void typeMedia()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(QString, type);
        QCOMPARE(TypeMedia(fichier(nom, octets)), type);
    }

    // No '.' at all: the whole path; a file that cannot be read: its
    // extension.
    void typeSansPoint()
    {
        QCOMPARE(TypeMedia(QStringLiteral("sansextension")), QStringLiteral("sansextension"));
        QCOMPARE(TypeMedia(QStringLiteral("/nulle/part/x.wma")), QStringLiteral("wma"));
    }

    void lire_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<QString>("codec");
        QTest::newRow("mpeg 352x240") << "a.mpg" << mpeg(100) << "" << 352 << 240 << "MPEG";
        // A sequence header starting at 29999 is found and one at 30000 is not, so the scan's
        // bound is on where the header starts.
        QTest::newRow("mpeg, en-tête en 29999") << "a.mpg" << mpeg(29999) << "" << 352 << 240 << "MPEG";
        // Nothing found: width and height are 4095.
        QTest::newRow("mpeg, en-tête en 30000") << "a.mpg" << mpeg(30000) << "" << 4095 << 4095 << "MPEG";
        QTest::newRow("mpeg court") << "a.mpg" << QByteArray("\x00\x00\x01\xBA", 4) << "" << 4095 << 4095 << "MPEG";
        // Width at 64, height at 68 and the FourCC at 188 of a 300-byte RIFF file.
        QTest::newRow("avi")
            << "a.avi" << avec(avec(avec(riff("AVI ", 300), 64, le16(640)), 68, le16(480)), 188, "XVID") << "" << 640
            << 480 << "XVID";
        // The width is read as signed 16 bits: 40000 becomes 40000 - 65536 = -25536; a 200-byte
        // file ends before offset 188, so the codec is empty.
        QTest::newRow("avi, taille négative sur 16 bits")
            << "a.avi" << avec(avec(riff("AVI ", 200), 64, le16(40000)), 68, le16(300)) << "" << (40000 - 65536) << 300
            << "";
        // A 40-byte file holds no header, so the size comes from the third and fourth numbers of
        // the rectangle text.
        QTest::newRow("avi tronqué: repli sur le rectangle")
            << "a.avi" << riff("AVI ", 40) << "0 0 320 240" << 320 << 240 << "";
        QTest::newRow("wave nommé avi") << "a.avi" << riff("WAVE") << "" << 1 << 1 << "AUDIO";
        QTest::newRow("wave, rectangle") << "a.avi" << riff("WAVE") << "0 0 320 240" << 320 << 240 << "AUDIO";
        // Blanks around the numbers are ignored and the text after the NUL, here "99", is not
        // read.
        QTest::newRow("wave, rectangle avec NUL et blancs")
            << "a.wav" << riff("WAVE") << QString(" 0 0 640 360 ") + QChar(0) + "99" << 640 << 360 << "AUDIO";
        // An answer too short to hold a rectangle leaves audio at 1 x 1.
        QTest::newRow("mp3, réponse d'un caractère") << "a.mp3" << QByteArray("ID3") << "7" << 1 << 1 << "AUDIO";
        // The uppercase extension is not taken as audio: the codec is "?" followed by four blanks.
        QTest::newRow("MP3 inconnu") << "a.MP3" << QByteArray("ID3") << "" << 1 << 1 << "?    ";
        QTest::newRow("asf 4:3") << "a.wmv" << asf(1000, 300, "WMV3x", 320, 240) << "" << 320 << 240 << "WMV3x";
        // A first candidate at 200, with 100 x 100 written 12 and 8 bytes before it, is passed
        // over and the one at 400 gives 320 x 240.
        QTest::newRow("asf: rapport hors limites, puis bon")
            << "a.wmv" << avec(asf(1000, 400, "WMV2", 320, 240), 200 - 12, le16(100) + QByteArray(2, 0) + le16(100))
                                  .replace(200, 3, "MP4")
            << "" << 320 << 240 << QString("WMV2") + QChar(0);
    }
    void lire()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(QString, destination);
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(QString, codec);
        InfosMedia i;
        int demandes = 0;
        // The callback counts its calls so that each read can be held to at most one display
        // query.
        LireInfosMedia(fichier(nom, octets), i, [&] {
            ++demandes;
            return destination;
        });
        QCOMPARE(int(i.largeur), largeur);
        QCOMPARE(int(i.hauteur), hauteur);
        // The expected codec is cut at its first NUL, so "WMV2" followed by a zero compares as
        // "WMV2".
        QCOMPARE(i.codec, codec.left(codec.indexOf(QChar(0)) < 0 ? codec.size() : codec.indexOf(QChar(0))));
        QVERIFY(demandes <= 1);
    }

    // Nothing found: the previous file's size stays.
    void tailleGardee()
    {
        InfosMedia i;
        i.largeur = 640;
        i.hauteur = 480;
        // A QuickTime file sets only the codec label and leaves the earlier 640 x 480.
        LireInfosMedia(fichier("a.mov", "moov"), i, [] { return QString(); });
        QCOMPARE(int(i.largeur), 640);
        QCOMPARE(i.codec, QStringLiteral("QTMOV"));
        // An ASF header whose codec never shows keeps it too.
        LireInfosMedia(fichier("b.wmv", asf(1000, 300, "XXXX", 0, 0)), i, [] { return QString(); });
        QCOMPARE(int(i.largeur), 640);
        QCOMPARE(int(i.hauteur), 480);
        // A folder reads as no bytes.
        LireInfosMedia(m_dossier.path(), i, [] { return QStringLiteral("0 0 12 34"); });
        QCOMPARE(int(i.largeur), 12);
        QCOMPARE(int(i.hauteur), 34);
    }

    // A header claiming a 4 GB size on a small file: the scan ends with the
    // file.
    void tailleAbusive()
    {
        // The declared size is near 4 GB on a 1024-byte file; the two-second bound checks the scan
        // stops at the file's end.
        const QString c = fichier("abus.wmv", asf(0xFFFFFFF0u, 300, "XXXX", 0, 0));
        InfosMedia i;
        QElapsedTimer t;
        t.start();
        LireInfosMedia(c, i, [] { return QString(); });
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        // No codec was found, so the default width of a fresh InfosMedia stays.
        QCOMPARE(int(i.largeur), 0);
    }

    void fourcc()
    {
        test::MessageBoxRecorder boites;
        QList<EntreeFourCC> table;
        // No fourcc.txt in the folder leaves the table as it was.
        ChargerFourCC(m_dossier.path(), table); // absent: nothing
        QVERIFY(table.isEmpty());
        AfficherFourCC(QStringLiteral("0:0"), table); // short: nothing
        QVERIFY(boites.shown.isEmpty());
        AfficherFourCC(QStringLiteral("0:03:05.250"), table);
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("FourCC information"));
        QCOMPARE(boites.shown[0].text, QStringLiteral("Code FOURCC inconnu."));
        QCOMPARE(boites.shown[0].style, 48);
        // The first three lines are skipped; then each entry takes three lines: code, full name,
        // creator.
        fichier("fourcc.txt", "liste\r\ndes\r\ncodes\r\nXVID\r\nXvid MPEG-4\r\nXvid\r\nDX5\r\nDivX 5\r\nDivX\r\n");
        ChargerFourCC(m_dossier.path(), table);
        QCOMPARE(table.size(), 2);
        // A three-letter code is padded with a blank to four characters.
        QCOMPARE(table[1].code, QStringLiteral("DX5 "));
        AfficherFourCC(QStringLiteral("XVID"), table);
        QCOMPARE(boites.shown.size(), 2);
        QCOMPARE(boites.shown[1].title, QStringLiteral("Information FourCC"));
        QCOMPARE(boites.shown[1].text, QStringLiteral("Code : XVID\r\nNom complet : Xvid MPEG-4\r\nCréateur : Xvid"));
        // The found and unknown boxes differ in title and style.
        QCOMPARE(boites.shown[1].style, 64);
    }
};

QTEST_MAIN(TestInfosMedia)
#include "test_infosmedia.moc"
