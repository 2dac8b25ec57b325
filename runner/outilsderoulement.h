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

} // namespace korbalin::deroulement
