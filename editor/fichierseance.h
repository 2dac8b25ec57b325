#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace korbalin {

// The workout file "*.tq2": fixed 150-byte records of eleven Windows-1252
// text fields, each left-aligned and padded with blanks, of widths
// 15 15 15 13 13 3 2 8 50 11 5. Record 1 is the header: field 1 the number
// of the last record (1 + sequences), field 6 "Répéter", field 7 "Fois",
// field 9 the marker "ver2". Records 2 to N hold one sequence each: kind,
// cadence, chainring, gear in fields 2 to 5, duration in field 8, the
// announcement in field 9 and the heart rate in field 10.
//
// The older format has 84-byte records of the first eight fields only and no
// marker; a file is of that format whenever the trimmed field 9 of its first
// 150 bytes is not "ver2".
//
// Everything here works on bytes, without any window, so that any reader of
// stored workouts (the editor, tools, a fuzzer) goes through the same checks.

inline constexpr int kLongueurEnregistrement = 150;
inline constexpr int kLongueurAncienEnregistrement = 84;
inline constexpr int kLongueurAnnonce = 50;

// One sequence as the file stores it. Texts are trimmed of blanks, except
// `annonceBrute`, field 9 as stored with its trailing blanks (50 characters).
struct SequenceFichier
{
    QString type;
    QString cadence;
    QString plateau;
    QString braquet;
    QString duree;
    QString annonceBrute;
    QString frequence;
};

struct LectureSeance
{
    enum Etat {
        Ok,          // a current file, read
        AncienFormat, // a file of the older format: convert it first
        Vide,        // no byte at all, or no sequence: nothing to load
        Tronque,     // ends inside its header or inside a counted record
        Illisible,   // its header counts no record
        Endommage,   // a header or a counted record that the editor never
                     // writes (see foisEcrit and sequenceEcrite)
    };
    Etat etat = Illisible;
    QString repeter;    // field 6 of the header
    int fois = 0;       // field 7 of the header, as a number (0 to 20)
    qint64 compte = 0;  // field 1 of the header, as a number (not trusted)
    // The sequences of records 2 to N, stopping at the end of the file when
    // the header counts records the file does not hold. Bytes after record N
    // (left there by an older, longer content) are not part of the workout.
    QList<SequenceFichier> sequences;
};

// Reads a workout file's bytes. Only an Ok result carries sequences.
LectureSeance lireSeance(const QByteArray &octets);

// The 36 kinds of effort, in the order the editor offers them.
const QStringList &typesSequence();

// What the editor's lists offer for a sequence's cadence ("90", "90 à 100",
// 10 to 150), chainring ("Petit Plateau", "Grand Plateau", 24 to 56 teeth)
// and gear ("Petit Braquet", "Grand Braquet", 10 to 40), in list order, each
// list starting with " " (no value yet).
const QStringList &cadencesSequence();
const QStringList &plateauxSequence();
const QStringList &braquetsSequence();

// What the editor's "Fois" list offers for the workout's repeat count: "0",
// then "2" to "20" ("1" is never offered: choosing "Oui" under "Répéter"
// writes it).
const QStringList &foisSeance();

// Whether the header's "Fois", as read back from its field (trimmed), is one
// the editor writes: a value of foisSeance() or "1". Anything else ("-1",
// "99", a blank) is a damaged header: the loader would append no copy of
// the sequences, or dozens.
bool foisEcrit(const QString &fois);

// Whether a sequence, as read back from its record (fields trimmed), is one
// the editor writes: its kind one of typesSequence() as the 15-byte field
// keeps it ("Augmentation Pr"); on an "Annonce Vocale" row, "-----" in the
// cadence, chainring, gear and duration; on any other row, a cadence,
// chainring and gear from the lists above (blank included) and a duration
// "HH:MM:SS" as the duration picker gives it (00 to 23 hours, 00 to 59
// minutes and seconds); and no control character in any field it is read
// from. Anything else is a damaged record: a byte lost or added before it
// shifts every field after it (a duration "00:00:3", a kind "e80"), a file
// that went through a text tool gains CR LF, a blank kind or one of another
// program means nothing to the runner, an announcement with a duration
// would lengthen the workout's total and remaining time, "-----" in a
// cadence would be a cell that no click can fill.
bool sequenceEcrite(const SequenceFichier &s);

// Converts the bytes of an older file: records 1 to M (M from its header's
// field 1, bounded by the whole records the file holds) become 150-byte
// records whose first 84 bytes are the old record unchanged, followed by
// "ver2" (record 1) or blanks in field 9, and blanks in fields 10 and 11.
// Empty when the bytes are not a readable older file (empty, cut inside a
// counted record, no record counted).
QByteArray convertirAncienneSeance(const QByteArray &octets);

// The bytes of a workout file: the header then one record a sequence, in
// order. Texts longer than their field are cut; " " stores as blanks.
QByteArray ecrireSeance(const QString &repeter, const QString &fois, const QList<SequenceFichier> &sequences);

// Why the announcement file name `nom` ("Sprint.wav") cannot go into a
// workout, in French, for the rider; empty when it can. A workout keeps it
// in 50 Windows-1252 bytes, read back trimmed of blanks, and the runner
// plays only a plain name of the announcement folder: a character that
// Windows-1252 does not hold, a "\" or "/" or control character, blanks
// around it or more than 50 characters would lose or change it.
QString defautNomAnnonce(const QString &nom);

// Whether `nom` can be kept as an announcement file name read from a file: a
// plain name in the announcement folder, with no folder part ("/" or "\"),
// not "." or "..", no control character, not empty once trimmed.
bool nomAnnonceSimple(const QString &nom);

} // namespace korbalin
