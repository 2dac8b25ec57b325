#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace korbalin {

// The sound-warning settings file par.tq3: one 30-byte record, no header.
//   0-11  Check1 to Check12, "0" or "1"
//   12-13 countdown length in seconds, left-aligned, blank-padded ("16", "5 ")
//   14    Check13
//   15-29 blanks
struct ParametresSons
{
    static constexpr int kLongueur = 30;
    static constexpr int kNbCases = 13;

    std::array<int, kNbCases> cases{}; // Check1 to Check13: 0 or 1
    QString chrono;                    // the countdown field as written

    // The defaults: 0 1 0 1 0 0 0 0 1 1 0 1, countdown "2", Check13 1.
    static ParametresSons parDefaut();
    QByteArray enregistrement() const;
};

// What the reader takes from a valid record.
struct LectureParametresSons
{
    std::array<int, ParametresSons::kNbCases> cases{};
    int chrono = 0; // 0 when the field is blank or "0"
};

// Checks and reads a record (shorter ones read as if blank-padded). Each field
// reads as the number its characters spell from the left, blanks skipped, 0
// when they spell none. A flag must not be above 1; the countdown must be a
// whole number from 0 to 60 ("5x" reads 5, "ab" and "  " read 0; "75", "-1"
// and ".5" are refused). nullopt when the record is not valid.
std::optional<LectureParametresSons> lireParametresSons(const QByteArray &enregistrement);

} // namespace korbalin
