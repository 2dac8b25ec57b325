#pragma once
#include <QList>
#include <QString>

#include <functional>

namespace korbalin {

// The kind of a media file from its first 12 bytes: "mid", "wmv", "ram",
// "mpg", "avi", "wav", "dat" (a RIFF file of another kind, or a file named as
// a video without its signature), else the file's own extension, case kept
// (the whole path when it has no '.'). A file that cannot be read counts as
// one whose bytes match no signature.
QString TypeMedia(const QString &chemin);

// What the header reading found: the frame size (16-bit signed, as stored)
// and a short codec label.
struct InfosMedia
{
    qint16 largeur = 0;
    qint16 hauteur = 0;
    QString codec;
};

// Reads the frame size and codec label of `chemin` into `infos`. The size is
// not reset first: a reading that finds nothing keeps the previous file's.
// When the size found is below 2 x 2, `destination` is asked (the player's
// "where <alias> destination" reply, "x y w h") and its last two numbers are
// taken. Every read stays inside the file: bytes past its end read as 0, and
// the scans stop at its end whatever its header claims.
void LireInfosMedia(const QString &chemin, InfosMedia &infos, const std::function<QString()> &destination);

// The codec table of "fourcc.txt": three header lines, then three lines per
// code (the code padded to 4 characters, the full name, the creator).
struct EntreeFourCC
{
    QString code;
    QString nomComplet;
    QString createur;
};
// Reads `dossier`/fourcc.txt into `table` (appended); nothing when absent.
void ChargerFourCC(const QString &dossier, QList<EntreeFourCC> &table);
// Shows what the table says of `code` (its first 4 characters): an
// information box, or "Code FOURCC inconnu."; a code shorter than 4
// characters shows nothing.
void AfficherFourCC(const QString &code, const QList<EntreeFourCC> &table);

} // namespace korbalin
