#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace korbalin {

// A picture of the main window (an SVG of the resources, ":/images/korbal/<nom>.svg")
// drawn at `taille` pixels, its proportions kept and centred; sharp on high
// density screens.
QPixmap imageKorbal(const QString &nom, QSize taille);
// The same, its corners rounded to `rayon` pixels.
QPixmap imageKorbalArrondie(const QString &nom, QSize taille, int rayon);
// The same picture as a small menu icon.
QIcon iconeKorbal(const QString &nom);

} // namespace korbalin
