#include "modfileinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

namespace korbalin {

namespace {
constexpr char kSectionNote[] = ".note.korbalin.version";
constexpr char kProprietaireNote[] = "Korbalin";
constexpr GElf_Word kTypeNote = 1;

// The attribute value of the FileInfo record, a sum of the bits that
// TexteAttributs reads:
//   folder 16 (FILE_ATTRIBUTE_DIRECTORY), any other entry 32 (ARCHIVE);
//   + 1 (READONLY) when the user cannot write it;
//   + 2 (HIDDEN) when its name starts with a period;
//   + 1024 (REPARSE_POINT) when it is a symbolic link.
quint32 attributsDepuis(const QFileInfo &fi)
{
    quint32 a = fi.isDir() ? 16 : 32;
    if (!fi.isWritable())
        a += 1;
    if (fi.fileName().startsWith(u'.') && fi.fileName() != QLatin1String(".") && fi.fileName() != QLatin1String(".."))
        a += 2;
    if (fi.isSymLink())
        a += 1024;
    return a;
}
} // namespace

bool FichierExiste(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

DonneesFichier LireDonneesFichier(const QString &path)
{
    DonneesFichier d;
    QFileInfo fi(path);
    if (!fi.exists())
        return d;
    d.attributs = attributsDepuis(fi);
    d.creation = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
    d.dernierAcces = fi.lastRead();
    d.derniereEcriture = fi.lastModified();
    d.taille = fi.isDir() ? 0 : quint64(fi.size());
    return d;
}

QString TexteAttributs(quint32 attributs)
{
    if (attributs == 128)
        return QStringLiteral("N");
    if (attributs == 0)
        return QStringLiteral("None");
    static const struct { quint32 valeur; const char *lettres; } table[] = {
        {32768, "L"}, {16384, "E"}, {8192, ""}, {4096, "O"}, {2048, "C"}, {1024, "R-P"}, {512, "S-F"},
        {256, "T"},   {32, "A"},    {16, "D"},  {4, "S"},    {2, "H"},    {1, "R"},
    };
    quint32 v = attributs;
    QString texte;
    for (const auto &row : table) {
        if (v >= row.valeur) {
            v -= row.valeur;
            texte += QLatin1String(row.lettres);
        }
    }
    return v != 0 ? QStringLiteral("Erreur d'attribut") : texte;
}

QString DateDepuisFileTime(const QDateTime &t)
{
    // A missing time reads as the zero file time: 01/01/1601, midnight.
    const QDateTime local = t.isValid() ? t.toLocalTime() : QDateTime(QDate(1601, 1, 1), QTime(0, 0));
    const QLocale loc = QLocale::system();
    QString texte = loc.toString(local.date(), QLocale::ShortFormat);
    const QTime h = local.time();
    if (h.hour() != 0 || h.minute() != 0 || h.second() != 0)
        texte += u' ' + h.toString(QStringLiteral("HH:mm:ss"));
    return texte;
}

namespace {

// The version block of an ELF image libelf has opened: the first note of
// owner "Korbalin", type 1, in the section ".note.korbalin.version".
BlocVersion blocDepuisElf(Elf *elf)
{
    BlocVersion bloc;
    if (!elf || elf_kind(elf) != ELF_K_ELF)
        return bloc;
    size_t shstrndx = 0;
    if (elf_getshdrstrndx(elf, &shstrndx) != 0)
        return bloc;
    for (Elf_Scn *scn = elf_nextscn(elf, nullptr); scn && bloc.isEmpty(); scn = elf_nextscn(elf, scn)) {
        GElf_Shdr shdr;
        if (!gelf_getshdr(scn, &shdr) || shdr.sh_type != SHT_NOTE)
            continue;
        const char *nom = elf_strptr(elf, shstrndx, shdr.sh_name);
        if (!nom || qstrcmp(nom, kSectionNote) != 0)
            continue;
        Elf_Data *data = elf_getdata(scn, nullptr);
        if (!data || !data->d_buf)
            continue;
        size_t offset = 0;
        GElf_Nhdr nhdr;
        size_t nameOff = 0, descOff = 0;
        while ((offset = gelf_getnote(data, offset, &nhdr, &nameOff, &descOff)) > 0) {
            const char *buf = static_cast<const char *>(data->d_buf);
            if (nhdr.n_type != kTypeNote || nhdr.n_namesz != sizeof(kProprietaireNote)
                || qstrncmp(buf + nameOff, kProprietaireNote, sizeof(kProprietaireNote)) != 0)
                continue;
            // The descriptor: NUL-terminated key and value texts, in pairs.
            if (descOff > data->d_size || nhdr.n_descsz > data->d_size - descOff)
                break;
            const QByteArray desc(buf + descOff, qsizetype(nhdr.n_descsz));
            const QList<QByteArray> parts = desc.split('\0');
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
                if (parts[i].isEmpty())
                    break;
                bloc.valeurs.append({QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1])});
            }
            break;
        }
    }
    return bloc;
}

BlocVersion blocDepuisDescripteur(int fd)
{
    BlocVersion bloc;
    if (Elf *elf = elf_begin(fd, ELF_C_READ, nullptr)) {
        bloc = blocDepuisElf(elf);
        elf_end(elf);
    }
    return bloc;
}

} // namespace

BlocVersion LireBlocVersion(const QString &path)
{
    BlocVersion bloc;
    if (elf_version(EV_CURRENT) == EV_NONE)
        return bloc;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return bloc;
    bloc = blocDepuisDescripteur(fd);
    ::close(fd);
    return bloc;
}

BlocVersion LireBlocVersionOctets(const QByteArray &octets)
{
    BlocVersion bloc;
    if (octets.isEmpty() || elf_version(EV_CURRENT) == EV_NONE)
        return bloc;
    // The bytes go into a file of this process alone (in memory, no name),
    // read by the same path as a file on disk: libelf reads some malformed
    // images differently from memory than from a file, and one reading of
    // one file must give one answer.
    const int fd = ::memfd_create("korbalin-note", MFD_CLOEXEC);
    if (fd < 0)
        return bloc;
    const char *p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, size_t(reste));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            ::close(fd);
            return bloc;
        }
        p += n;
        reste -= n;
    }
    bloc = blocDepuisDescripteur(fd);
    ::close(fd);
    return bloc;
}

QString LireChaineVersion(const BlocVersion &bloc, const QString &cle)
{
    for (const auto &[k, v] : bloc.valeurs)
        if (k == cle)
            return v;
    return QString();
}

FileInfo GetFileInfo(const QString &path)
{
    FileInfo r;
    r.FullPathName = path;
    // The name is what follows the last separator; both separators are taken.
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (sep >= 0)
        r.FileName = path.mid(sep + 1);
    // As ever, the extension is what follows the last period of the whole path.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= 0)
        r.Extension = path.mid(dot + 1);
    r.ExistFile = FichierExiste(path);
    if (!r.ExistFile)
        return r;

    const DonneesFichier d = LireDonneesFichier(path);
    r.FileAttribute = TexteAttributs(d.attributs);
    r.FileSize = d.taille == 0 ? QString() : QLocale::system().toString(qulonglong(d.taille));
    r.CreationTime = DateDepuisFileTime(d.creation);
    r.LastAccessTime = DateDepuisFileTime(d.dernierAcces);
    r.LastWriteTime = DateDepuisFileTime(d.derniereEcriture);

    if (!QFileInfo(path).isFile()) // folders, devices, pipes: no version texts
        return r;
    const BlocVersion bloc = LireBlocVersion(path);
    if (bloc.isEmpty())
        return r;
    r.CompanyName = LireChaineVersion(bloc, QStringLiteral("CompanyName"));
    r.FileDescription = LireChaineVersion(bloc, QStringLiteral("FileDescription"));
    r.FileVersion = LireChaineVersion(bloc, QStringLiteral("FileVersion"));
    r.InternalName = LireChaineVersion(bloc, QStringLiteral("InternalName"));
    r.LegalCopyright = LireChaineVersion(bloc, QStringLiteral("LegalCopyright"));
    r.OriginalFileName = LireChaineVersion(bloc, QStringLiteral("OriginalFileName"));
    r.ProductName = LireChaineVersion(bloc, QStringLiteral("ProductName"));
    r.ProductVersion = LireChaineVersion(bloc, QStringLiteral("ProductVersion"));
    return r;
}

} // namespace korbalin
