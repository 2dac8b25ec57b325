#include "polices.h"

#include <QFontMetrics>
#include <QStringList>

namespace korbalin {

const QString kPoliceSans = QStringLiteral("Liberation Sans");
const QString kPoliceTimes = QStringLiteral("Times New Roman");
const QString kPoliceTimesJumelle = QStringLiteral("Liberation Serif");
const QString kPoliceEtroite = QStringLiteral("Nimbus Sans Narrow");
const QString kPoliceEtroiteJumelle = QStringLiteral("Liberation Sans Narrow");

namespace {
// The first face of `familles` that is installed, at that size.
QFont police(const QStringList &familles, double points, bool gras)
{
    QFont f(familles.first());
    f.setFamilies(familles);
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}
} // namespace

QFont policeSans(double points, bool gras)
{
    return police({kPoliceSans}, points, gras);
}

QFont policeTimes(double points, bool gras)
{
    return police({kPoliceTimes, kPoliceTimesJumelle}, points, gras);
}

QFont policeEtroite(double points, bool gras)
{
    return police({kPoliceEtroite, kPoliceEtroiteJumelle}, points, gras);
}

QFont policeQuiTient(QFont f, const QString &texte, int place, double plancher)
{
    while (QFontMetrics(f).horizontalAdvance(texte) > place && f.pointSizeF() - 0.25 >= plancher)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

} // namespace korbalin
