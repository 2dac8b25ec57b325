/*
 * Draws the program's SVG resources into transparent pixmaps of a given logical size at the
 * application's pixel ratio, keeping the picture's proportions and centring it. The rounded
 * variant clears the corners of that pixmap, and the icon variant bundles its 16 and 32 pixel
 * sizes. A resource that does not load gives a blank transparent pixmap.
 */
#include "images.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace korbalin {

QPixmap imageKorbal(const QString &nom, QSize taille)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(taille * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer r(QStringLiteral(":/images/korbal/%1.svg").arg(nom));
    if (!r.isValid())
        return pm;
    QSizeF s = r.defaultSize();
    // For example, a 100×50 picture in 40×40 scales to 40×20 and is drawn 10 pixels down.
    s.scale(QSizeF(taille), Qt::KeepAspectRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(QPointF((taille.width() - s.width()) / 2, (taille.height() - s.height()) / 2), s));
    return pm;
}

QPixmap imageKorbalArrondie(const QString &nom, QSize taille, int rayon)
{
    QPixmap pm = imageKorbal(nom, taille);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Clear mode erases whatever the fill covers, here everything outside the rounded rectangle.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath tout;
    tout.addRect(QRectF(QPointF(0, 0), QSizeF(taille)));
    QPainterPath arrondi;
    arrondi.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(taille)), rayon, rayon);
    p.fillPath(tout.subtracted(arrondi), Qt::transparent);
    return pm;
}

QIcon iconeKorbal(const QString &nom)
{
    QIcon i;
    i.addPixmap(imageKorbal(nom, QSize(16, 16)));
    i.addPixmap(imageKorbal(nom, QSize(32, 32)));
    return i;
}

} // namespace korbalin
