#pragma once
#include <QDateTime>
#include <QString>

namespace korbalin {

// What GetFileInfo learns of one path.
struct FileInfo
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    bool ExistFile = false;
    QString InternalName;
    QString LegalCopyright;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString FileName;
    QString FullPathName;
    QString Extension;
    QString FileSize;
    QString CreationTime;
    QString LastAccessTime;
    QString LastWriteTime;
    QString FileAttribute;
};

// The find data of a path: attributes as the FileInfo record numbers them
// (see TexteAttributs), times, size.
struct DonneesFichier
{
    quint32 attributs = 0;
    QDateTime creation;
    QDateTime dernierAcces;
    QDateTime derniereEcriture;
    quint64 taille = 0;
};

FileInfo GetFileInfo(const QString &path);

bool FichierExiste(const QString &path);
DonneesFichier LireDonneesFichier(const QString &path);
// The letters of an attribute value ("A", "ASHR", "None", "Erreur d'attribut").
QString TexteAttributs(quint32 attributs);
// Local date (short form) and time; a time of exactly midnight is left out.
QString DateDepuisFileTime(const QDateTime &t);

// The version texts written into a program file (see cmake/VersionNote.cmake),
// as key/value pairs; empty when the file is not an ELF program file or holds
// no such note.
struct BlocVersion
{
    QList<std::pair<QString, QString>> valeurs;
    bool isEmpty() const { return valeurs.isEmpty(); }
};
BlocVersion LireBlocVersion(const QString &path);
// The same, from a program file's bytes already in memory (a download whose
// signature has been checked): nothing is read from disk, and the answer is
// the one LireBlocVersion gives for a file holding these bytes.
BlocVersion LireBlocVersionOctets(const QByteArray &octets);
// One text of the block; "" when the block has no such key.
QString LireChaineVersion(const BlocVersion &bloc, const QString &cle);

} // namespace korbalin
