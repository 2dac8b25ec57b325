// The sound-warning settings file par.tq3, read as the main window reads it:
// record 1 of the file, then the record's checks.
#include "cible.h"

#include "common/recordfile.h"
#include "runner/parametressons.h"

namespace korbalin::fuzz {

namespace {
// Lays out one record: 12 case characters, the countdown text, case 13, then 15 blanks; a
// two-character countdown makes 12 + 2 + 1 + 15 = 30 bytes.
QByteArray enregistrement(const char *cases12, const QByteArray &chrono, char case13)
{
    return QByteArray(cases12) + chrono + QByteArray(1, case13) + QByteArray(15, ' ');
}

void verifier(const std::optional<LectureParametresSons> &lu)
{
    // A refused read has nothing to check; only an accepted one must stay in range and survive
    // being written back.
    if (!lu)
        return;
    for (const int c : lu->cases)
        exiger(c == 0 || c == 1, "case lue 0 ou 1");
    exiger(lu->chrono >= 0 && lu->chrono <= 60, "décompte lu de 0 à 60");
    // What was read, written back, reads the same.
    ParametresSons p;
    p.cases = lu->cases;
    p.chrono = QString::number(lu->chrono);
    const std::optional<LectureParametresSons> relu = lireParametresSons(p.enregistrement());
    exiger(relu && relu->cases == lu->cases && relu->chrono == lu->chrono, "relecture identique");
}
} // namespace

void lire(const QByteArray &octets)
{
    const RecordFile fichier(ecrireFichier(QStringLiteral("par.tq3"), octets), ParametresSons::kLongueur);
    const std::optional<QByteArray> enr = fichier.read(1);
    // Whatever the input, short or empty included, record 1 must come back at full record length.
    exiger(enr && enr->size() == ParametresSons::kLongueur, "enregistrement de 30 octets");
    verifier(lireParametresSons(*enr));
    // The raw bytes are also read directly, which may be longer or shorter than one record.
    verifier(lireParametresSons(octets));
}

QList<QByteArray> graines()
{
    // The seeds cover the default record, countdown bounds, blank and malformed countdowns, a
    // non-digit and an out-of-range case, trailing data, a short input and an empty one.
    return {
        ParametresSons::parDefaut().enregistrement(),
        enregistrement("111111111111", "16", '1'),
        enregistrement("000000000000", "60", '0'),
        enregistrement("010100001101", " 5", '1'),
        enregistrement("010100001101", "  ", '1'),
        enregistrement("01010x001101", "16", '1'),
        enregistrement("010700001101", "16", '1'),
        enregistrement("010100001101", "-1", '1'),
        enregistrement("010100001101", "1.", '1'),
        enregistrement("111111111111", "45", '1') + QByteArray("suite d'un autre enregistrement"),
        QByteArray("0101"),
        QByteArray(),
    };
}

} // namespace korbalin::fuzz
