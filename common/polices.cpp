#include "polices.h"

#include <QStringList>

namespace korbalin {

const QString kPoliceSans = QStringLiteral("Liberation Sans");
const QString kPoliceTimes = QStringLiteral("Times New Roman");
const QString kPoliceTimesJumelle = QStringLiteral("Liberation Serif");

QFont policeSans(double points, bool gras)
{
    QFont f(kPoliceSans);
    f.setFamilies({kPoliceSans});
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

QFont policeTimes(double points, bool gras)
{
    QFont f(kPoliceTimes);
    f.setFamilies({kPoliceTimes, kPoliceTimesJumelle});
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

} // namespace korbalin
