#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korbalin {

// Windows-1252 text, as the data files hold it. Characters that have no
// Windows-1252 byte become '?'.
QByteArray versCp1252(const QString &text);
QString depuisCp1252(const QByteArray &bytes);

// Replaces a whole file with `bytes`, atomically: on any failure the old file
// stays as it was and false is returned, with the system's reason in
// `raison` when given (in the program's language once Qt's translation is
// loaded). Every file the program writes for the rider goes through here,
// or, for a file too large to hold in memory, through the two steps below:
// the new file takes the old one's place only once its bytes are on the
// disk.
bool remplacerFichier(const QString &path, const QByteArray &bytes, QString *raison = nullptr);

// The two checked steps of a whole write, for a file written block by block.
// A write that only partly succeeds (disk full, quota, size limit) can be
// reported neither by the write nor by closing the file: the bytes sit in
// Qt's buffer, then in the system's. `ecrireTout` writes `bytes` at the
// file's position and tells a short write; `pousserSurDisque` pushes Qt's
// buffer to the system, then the system's to the disk (fsync), and tells a
// failure of either. The system's reason goes into `raison` when given.
bool ecrireTout(QFileDevice &f, const QByteArray &bytes, QString *raison = nullptr);
bool pousserSurDisque(QFileDevice &f, QString *raison = nullptr);

// The system's reason for a failed write (as `raison` above gives it), as a
// line for the rider; a general hint when there is none.
QString raisonSysteme(const QString &raison);

// `s` without the blanks (spaces) at its start and end: the fields of the
// data files are padded with them, and only with them.
QString sansBlancsAutour(QStringView s);

// One record of fixed-width 8-bit text fields: each value is written in
// Windows-1252, cut to its field's width and padded with blanks; on reading,
// each field is taken back from its bytes and trimmed of blanks.
class RecordLayout
{
public:
    explicit RecordLayout(QList<int> widths, int recordLength = -1);

    int recordLength() const { return m_length; }
    const QList<int> &widths() const { return m_widths; }

    QByteArray pack(const QStringList &values) const;
    QStringList unpack(const QByteArray &record) const;
    // A field's bytes as stored, not trimmed.
    QByteArray rawField(const QByteArray &record, int index) const;

private:
    QList<int> m_widths;
    int m_length;
};

// A random-access file of fixed-length records, numbered from 1.
class RecordFile
{
public:
    RecordFile(QString path, int recordLength);

    const QString &path() const { return m_path; }
    int recordLength() const { return m_length; }

    bool exists() const;
    qint64 size() const;
    // Records that the file holds, a last partial record counted as one.
    qint64 recordCount() const;

    // The bytes of record n. A record that the file holds only partly reads as
    // if padded with blanks, and one wholly past the end reads as all blanks;
    // nothing past the end is ever read. nullopt when the file cannot be read.
    std::optional<QByteArray> read(qint64 n) const;

    // Writes record n, padded with blanks or cut to the record length. The
    // rest of the file stays as it is (never truncated); writing past the end
    // fills the gap with blanks. The file is replaced as a whole through
    // remplacerFichier: on any failure it stays as it was and false is
    // returned (with the system's reason in `raison` when given). A path that
    // names something else than a file, or a file that cannot be read whole,
    // is not written.
    bool write(qint64 n, const QByteArray &record, QString *raison = nullptr) const;

    // Replaces the whole file with these records, atomically: on failure the
    // old file stays whole.
    bool replaceAll(const QList<QByteArray> &records) const;

    // Creates the file empty when it does not exist. False when it cannot be
    // created.
    bool ensureExists() const;

private:
    QByteArray fitted(const QByteArray &record) const;

    QString m_path;
    int m_length;
};

} // namespace korbalin
