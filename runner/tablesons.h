#pragma once
#include <QList>
#include <QString>

namespace korbalin {

// One row of the cue table: the cue's file name and the number of its
// built-in recording (:/sons/<numero>.wav).
struct EntreeSon
{
    QString nom;
    qint16 numero;
};

// The cue table: 156 rows in the order of their numbers. Every name and every
// number occurs once; names match exactly (case and accents as written).
const QList<EntreeSon> &TableSons();

} // namespace korbalin
