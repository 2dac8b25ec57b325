/*
 * Works out a media file's kind from its first bytes or its extension, reads the frame size and
 * codec label from its header, and looks up codec names in a table loaded from "fourcc.txt". Every
 * read goes through debutFichier, which never asks for more than the file or kLectureMax holds,
 * and through octet, u16 and u32, which give 0 past the buffer's end, so a short or damaged file
 * is scanned as zeros. LireInfosMedia starts from TypeMedia's answer and picks a header reader by
 * it. ChargerFourCC must fill the table before AfficherFourCC can find anything in it.
 */
#include "infosmedia.h"

#include "common/messagebox.h"
#include "common/vbval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace korbalin {

namespace {

// Largest part of a file read for a header scan: far more than any real
// header, and never more than the file holds.
constexpr qint64 kLectureMax = qint64(64) * 1024 * 1024;

// The first `n` bytes of the file (fewer when it is shorter or unreadable).
QByteArray debutFichier(const QString &chemin, qint64 n)
{
    QFile f(chemin);
    // A directory or an unreadable file gives an empty array, which the readers below see as all
    // zeros.
    if (!QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    // For example, asking for 12 bytes of a 5-byte file reads 5, and a negative count reads none.
    return f.read(std::clamp<qint64>(n, 0, std::min(f.size(), kLectureMax)));
}

// Bytes past the end read as 0.
quint8 octet(const QByteArray &b, qint64 i)
{
    return i >= 0 && i < b.size() ? quint8(b[int(i)]) : 0;
}

quint32 u16(const QByteArray &b, qint64 i)
{
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    return octet(b, i) | quint32(octet(b, i + 1)) << 8;
}

quint32 u32(const QByteArray &b, qint64 i)
{
    return u16(b, i) | u16(b, i + 2) << 16;
}

QString caracteres(const QByteArray &b, qint64 i, int n)
{
    QByteArray c;
    for (int k = 0; k < n; ++k)
        c += char(octet(b, i + k));
    // Latin-1 turns each byte into one character, so a 0 byte becomes a QChar(0), which
    // LireInfosMedia cuts off at its end.
    return QString::fromLatin1(c);
}

qint16 entier16(double v)
{
    // Clamping before the cast means a reply of 40000 gives 32767 rather than a wrapped value.
    return qint16(std::clamp(v, -32768.0, 32767.0));
}

QString extension(const QString &chemin)
{
    const int i = chemin.lastIndexOf(QLatin1Char('.'));
    // With no '.', the whole path comes back; a dot in a folder name gives everything after it.
    return i < 0 ? chemin : chemin.mid(i + 1);
}

} // namespace

QString TypeMedia(const QString &chemin)
{
    const QByteArray b = debutFichier(chemin, 12);
    const QByteArray tete = b.left(4);
    if (tete == "MThd")
        return QStringLiteral("mid");
    if (tete == QByteArray("\x30\x26\xB2\x75", 4))
        return QStringLiteral("wmv");
    if (tete == ".RMF")
        return QStringLiteral("ram");
    if (tete == QByteArray("\x00\x00\x01\xBA", 4))
        return QStringLiteral("mpg");
    if (tete == "RIFF") {
        const QByteArray genre = b.mid(8, 4);
        if (genre == "AVI ")
            return QStringLiteral("avi");
        if (genre == "WAVE")
            return QStringLiteral("wav");
        return QStringLiteral("dat");
    }
    const QString ext = extension(chemin);
    static const QStringList videos{"ram", "avi", "mpg", "mpe", "mpeg", "asf", "wmv"};
    // The comparison is case-sensitive, so an upper-case video extension is returned as it is.
    if (videos.contains(ext))
        return QStringLiteral("dat");
    return ext;
}

void LireInfosMedia(const QString &chemin, InfosMedia &infos, const std::function<QString()> &destination)
{
    const QString t = TypeMedia(chemin);
    qint16 &w = infos.largeur;
    qint16 &h = infos.hauteur;
    static const QStringList audio{"mp3", "mp2", "mp1", "wav", "mid", "xmi", "rmi", "au", "voc", "wma"};
    if (t == QLatin1String("avi")) {
        const QByteArray b = debutFichier(chemin, 192);
        w = qint16(u16(b, 64));
        h = qint16(u16(b, 68));
        infos.codec = caracteres(b, 188, 4);
    } else if (t == QLatin1String("mpg") || t == QLatin1String("mpe") || t == QLatin1String("mpeg")) {
        const QByteArray b = debutFichier(chemin, 30000 + 7);
        // Kept as the size when no matching start code turns up in the first 30000 bytes.
        w = h = 4095;
        for (int q = 0; q < 30000 && q + 3 < b.size(); ++q) {
            if (octet(b, q) == 0 && octet(b, q + 1) == 0 && octet(b, q + 2) == 1 && octet(b, q + 3) == 0xB3) {
                // Width is 12 bits from byte q+4 and the high half of q+5; bytes 0x16, 0x01, 0x20
                // give 16*22+0 = 352 wide and 256*1+32 = 288 high.
                w = qint16(16 * octet(b, q + 4) + octet(b, q + 5) / 16);
                h = qint16(256 * (octet(b, q + 5) % 16) + octet(b, q + 6));
                break;
            }
        }
        infos.codec = QStringLiteral("MPEG");
    } else if (t == QLatin1String("asf") || t == QLatin1String("wmv")) {
        // The header's own size bounds the scan, and so does the file's: a
        // damaged size field cannot make it read gigabytes of nothing.
        const qint64 limite = u32(debutFichier(chemin, 20), 16);
        const QByteArray b = debutFichier(chemin, std::min<qint64>(limite + 8, kLectureMax));
        for (qint64 p = 192; p + 2 < b.size(); ++p) {
            const quint8 c0 = octet(b, p), c1 = octet(b, p + 1), c2 = octet(b, p + 2);
            if ((c0 == 'W' || c0 == 'M') && (c1 == 'M' || c1 == 'P') && (c2 == 'V' || c2 == '4')) {
                // The size is read 12 and 8 bytes before the three-character match.
                w = qint16(u16(b, p - 12));
                h = qint16(u16(b, p - 8));
                if (h != 0) {
                    const double ratio = double(w) / h;
                    // A match is accepted only when the ratio lies between 1.2 and 1.8 (640 x 480
                    // gives 1.33); otherwise the scan goes on.
                    if (ratio > 1.2 && ratio < 1.8) {
                        infos.codec = caracteres(b, p, 5);
                        break;
                    }
                }
            }
            if (p + 1 >= limite)
                break;
        }
    } else if (t == QLatin1String("mov")) {
        infos.codec = QStringLiteral("QTMOV");
    } else if (audio.contains(t)) {
        infos.codec = QStringLiteral("AUDIO");
        w = h = 1;
    } else {
        infos.codec = QStringLiteral("?    ");
        w = h = 1;
    }

    // The reply is asked for only when both sides are below 2.
    if (w < 2 && h < 2 && destination) {
        QString r = destination();
        const int nul = r.indexOf(QChar(0));
        if (nul >= 0)
            r.truncate(nul);
        r = r.trimmed();
        if (r.size() > 1) {
            const int dernier = r.lastIndexOf(QLatin1Char(' '));
            // With "0 0 320 240", h takes the text after the last space (240) and w the text
            // between the last two spaces (320); with a single space, w is read from the start.
            const int avant = dernier > 0 ? r.lastIndexOf(QLatin1Char(' '), dernier - 1) : -1;
            h = entier16(Val(QStringView(r).mid(dernier + 1)));
            w = entier16(Val(QStringView(r).mid(avant + 1, dernier - avant - 1)));
        }
    }
    const int nul = infos.codec.indexOf(QChar(0));
    if (nul >= 0)
        infos.codec.truncate(nul);
}

void ChargerFourCC(const QString &dossier, QList<EntreeFourCC> &table)
{
    QFile f(QDir(dossier).filePath(QStringLiteral("fourcc.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return;
    QStringDecoder texte("windows-1252");
    // The file is decoded as Windows-1252, and a carriage return at the end of a line is dropped.
    QStringList lignes = QString(texte.decode(f.readAll())).split(QLatin1Char('\n'));
    for (QString &l : lignes)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    // Skips the three header lines; a last group of fewer than three lines is left out.
    for (int i = 3; i + 2 < lignes.size(); i += 3)
        table.append({lignes[i].left(4).leftJustified(4, QLatin1Char(' ')), lignes[i + 1], lignes[i + 2]});
}

void AfficherFourCC(const QString &code, const QList<EntreeFourCC> &table)
{
    if (code.size() < 4)
        return;
    const QString c = code.left(4);
    for (const EntreeFourCC &e : table) {
        // With duplicate codes, the first entry loaded is the one shown.
        if (e.code == c) {
            MsgBox(QStringLiteral("Code : ") + e.code + QStringLiteral("\r\nNom complet : ") + e.nomComplet
                       + QStringLiteral("\r\nCréateur : ") + e.createur,
                   vbInformation, QStringLiteral("Information FourCC"));
            return;
        }
    }
    MsgBox(QStringLiteral("Code FOURCC inconnu."), vbExclamation, QStringLiteral("FourCC information"));
}

} // namespace korbalin
