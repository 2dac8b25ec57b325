/*
 * Reads and writes files of fixed-length records encoded in Windows-1252. RecordLayout packs a
 * list of texts into space-padded fields of set widths and unpacks them again. RecordFile reads
 * one record by its 1-based number and rewrites the whole file to change one. Every write goes
 * through remplacerFichier, which writes a temporary copy, forces it to disk and only then puts it
 * in place of the old file, so a failed write leaves the old file whole; failure reasons come back
 * as system texts.
 */
#include "recordfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <unistd.h>
#include <numeric>

namespace korbalin {

QByteArray versCp1252(const QString &text)
{
    QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    // Without a Windows-1252 codec the text falls back to Latin-1.
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString depuisCp1252(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

namespace {
void noterRaison(QString *raison, int erreur, const QFileDevice &f)
{
    // A system error number, when there is one, gives the reason; otherwise the device's own error
    // text does.
    if (raison)
        *raison = erreur ? qt_error_string(erreur) : f.errorString();
}
} // namespace

bool ecrireTout(QFileDevice &f, const QByteArray &bytes, QString *raison)
{
    // Qt gives no reason for a write cut short; the system's is the failing
    // call's error.
    errno = 0;
    if (f.write(bytes) == bytes.size())
        return true;
    noterRaison(raison, errno, f);
    return false;
}

bool pousserSurDisque(QFileDevice &f, QString *raison)
{
    errno = 0;
    if (!f.flush()) {
        noterRaison(raison, errno, f);
        return false;
    }
    // The system may hold the bytes and fail to write them later (a full
    // disk found on writing back, an I/O error): fsync reports it now, while
    // the old file is still in place.
    const int fd = f.handle();
    if (fd >= 0 && ::fsync(fd) != 0) {
        noterRaison(raison, errno, f);
        return false;
    }
    return true;
}

bool remplacerFichier(const QString &path, const QByteArray &bytes, QString *raison)
{
    // QSaveFile writes to a temporary file; the target is replaced only by commit, and
    // cancelWriting leaves it untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (raison)
            *raison = f.errorString();
        return false;
    }
    if (!ecrireTout(f, bytes, raison) || !pousserSurDisque(f, raison)) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (raison)
            *raison = f.errorString();
        return false;
    }
    return true;
}

QString raisonSysteme(const QString &raison)
{
    if (raison.trimmed().isEmpty())
        return QStringLiteral("Vérifiez que le Disque n'est pas Plein et que vous avez le Droit d'y Écrire...");
    return QStringLiteral("Raison donnée par le Système : ") + raison.trimmed() + QStringLiteral("...");
}

QString sansBlancsAutour(QStringView s)
{
    // Only spaces are stripped, the padding that pack adds; tabs and other blanks stay in the
    // value.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b).toString();
}

RecordLayout::RecordLayout(QList<int> widths, int recordLength)
    : m_widths(std::move(widths))
    , m_length(recordLength >= 0 ? recordLength : std::accumulate(m_widths.begin(), m_widths.end(), 0))
{
}

QByteArray RecordLayout::pack(const QStringList &values) const
{
    QByteArray out;
    out.reserve(m_length);
    // Example: widths {4, 2} with values "abcdef" and "x" give "abcdx "; a missing value becomes a
    // field of spaces.
    for (int i = 0; i < m_widths.size(); ++i) {
        QByteArray f = i < values.size() ? versCp1252(values[i]) : QByteArray();
        f.truncate(m_widths[i]);
        f.append(QByteArray(m_widths[i] - f.size(), ' '));
        out.append(f);
    }
    // A record length shorter than the widths cuts the last fields; a longer one pads with spaces.
    out.truncate(m_length);
    out.append(QByteArray(m_length - out.size(), ' '));
    return out;
}

QByteArray RecordLayout::rawField(const QByteArray &record, int index) const
{
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += m_widths[i];
    QByteArray f = record.mid(offset, m_widths[index]);
    f.append(QByteArray(m_widths[index] - f.size(), ' '));
    return f;
}

QStringList RecordLayout::unpack(const QByteArray &record) const
{
    QStringList out;
    out.reserve(m_widths.size());
    for (int i = 0; i < m_widths.size(); ++i)
        out << sansBlancsAutour(depuisCp1252(rawField(record, i)));
    return out;
}

RecordFile::RecordFile(QString path, int recordLength)
    : m_path(std::move(path))
    , m_length(recordLength)
{
}

bool RecordFile::exists() const
{
    QFileInfo fi(m_path);
    return fi.exists() && fi.isFile();
}

qint64 RecordFile::size() const
{
    return QFileInfo(m_path).size();
}

qint64 RecordFile::recordCount() const
{
    // Rounds up, so a partial last record counts: 25 bytes of 10-byte records make 3.
    return (size() + m_length - 1) / m_length;
}

QByteArray RecordFile::fitted(const QByteArray &record) const
{
    QByteArray r = record.left(m_length);
    r.append(QByteArray(m_length - r.size(), ' '));
    return r;
}

std::optional<QByteArray> RecordFile::read(qint64 n) const
{
    // Numbers start at 1; a record past the end of the file reads as all spaces, not as a failure.
    if (n < 1)
        return std::nullopt;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 offset = (n - 1) * m_length;
    QByteArray data;
    if (offset < f.size()) {
        if (!f.seek(offset))
            return std::nullopt;
        data = f.read(std::min<qint64>(m_length, f.size() - offset));
    }
    return fitted(data);
}

bool RecordFile::write(qint64 n, const QByteArray &record, QString *raison) const
{
    if (n < 1)
        return false;
    QByteArray tout;
    const QFileInfo fi(m_path);
    if (fi.exists()) {
        QFile f(m_path);
        if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) {
            if (raison)
                *raison = f.errorString();
            return false;
        }
        tout = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            if (raison)
                *raison = f.errorString();
            return false;
        }
    }
    const qint64 offset = (n - 1) * m_length;
    // Writing past the end fills the gap with spaces: with 10-byte records in a 15-byte file,
    // record 3 pads the file to 20 bytes, lands at bytes 20 to 29, and the file ends at 30.
    if (tout.size() < offset)
        tout.append(QByteArray(offset - tout.size(), ' '));
    // Bytes after the record are kept, so only the record's place changes.
    tout = tout.left(offset) + fitted(record) + tout.mid(offset + m_length);
    return remplacerFichier(m_path, tout, raison);
}

bool RecordFile::replaceAll(const QList<QByteArray> &records) const
{
    QByteArray all;
    all.reserve(records.size() * m_length);
    for (const auto &r : records)
        all.append(fitted(r));
    // No reason is passed out here: the caller only learns that the write failed.
    return remplacerFichier(m_path, all);
}

bool RecordFile::ensureExists() const
{
    // An existing path counts only if it is a regular file; a missing one is created empty.
    if (QFileInfo::exists(m_path))
        return exists();
    QFile f(m_path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace korbalin
