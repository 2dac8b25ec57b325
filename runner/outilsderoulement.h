#pragma once
// What the runner's handlers (the run's controls, the clock, the engine)
// share.
#include "runner/sons.h"

#include <QString>
#include <QStringList>

namespace korbalin::deroulement {

inline const QString kPause = QStringLiteral("Pause");
inline const QString kReprendre = QStringLiteral("REPRENDRE");
inline const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");

using korbalin::direSon;

// Element i of a run array; empty outside it.
inline QString element(const QStringList &l, int i)
{
    return i >= 0 && i < l.size() ? l[i] : QString();
}

// A sequence's heart-rate text: "150-80 %" (beats, a dash, the percentage).
// No heart rate: empty, blanks, "000", or dashes only ("---" from the
// runner's own lists, "-----" on an announcement row).
inline bool sansFrequence(const QString &fc)
{
    const QString t = fc.trimmed();
    return t.isEmpty() || t == QLatin1String("000") || t.count(QLatin1Char('-')) == t.size();
}

// Where the beats end: at the dash after them when they are digits (two or
// three of them), else after three characters as the text was always cut.
inline qsizetype finBattements(const QString &fc)
{
    const qsizetype tiret = fc.indexOf(QLatin1Char('-'));
    if (tiret < 1)
        return 3;
    for (qsizetype c = 0; c < tiret; ++c)
        if (!fc[c].isDigit())
            return 3;
    return tiret;
}
inline QString battements(const QString &fc) { return fc.left(finBattements(fc)); }
inline QString pourcentage(const QString &fc) { return fc.mid(finBattements(fc) + 1); }

} // namespace korbalin::deroulement
