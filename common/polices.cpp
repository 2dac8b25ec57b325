#include "polices.h"

#include <QFontMetrics>
#include <QStringList>

namespace korbalin {

const QString kPoliceSans = QStringLiteral("Liberation Sans");
const QString kPoliceTimes = QStringLiteral("Times New Roman");
const QString kPoliceTimesJumelle = QStringLiteral("Liberation Serif");
const QString kPoliceEtroite = QStringLiteral("Nimbus Sans Narrow");
const QString kPoliceEtroiteJumelle = QStringLiteral("Liberation Sans Narrow");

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

QFont policeEtroite(double points, bool gras)
{
    QFont f(kPoliceEtroite);
    f.setFamilies({kPoliceEtroite, kPoliceEtroiteJumelle});
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

QFont policeQuiTient(QFont f, const QString &texte, int place, double plancher)
{
    while (QFontMetrics(f).horizontalAdvance(texte) > place && f.pointSizeF() - 0.25 >= plancher)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

} // namespace korbalin
