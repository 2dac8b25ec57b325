/*
 * Paints a rounded panel filled with its background colour, outlined only when the border colour
 * is valid, with the optional picture on top. Each setter stores its value and calls update() so
 * the change is repainted.
 */
#include "panneau.h"

#include <QPainter>
#include <QPainterPath>

namespace korbalin {

Panneau::Panneau(QWidget *parent)
    : QFrame(parent)
{
}

void Panneau::setBackColor(const QColor &c)
{
    m_fond = c;
    update();
}

void Panneau::setBorderColor(const QColor &c)
{
    m_bord = c;
    update();
}

void Panneau::setCornerRadius(int px)
{
    m_rayon = px;
    update();
}

void Panneau::setPicture(const QPixmap &pm, const QRect &ou)
{
    m_image = pm;
    m_ou = ou;
    update();
}

void Panneau::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel antialiased border inside the widget instead of
    // half clipped at its edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath chemin;
    chemin.addRoundedRect(r, m_rayon, m_rayon);
    p.fillPath(chemin, m_fond);
    if (m_bord.isValid()) {
        p.setPen(QPen(m_bord, 1));
        p.drawPath(chemin);
    }
    // Only the rectangle's top-left corner is used; the picture keeps its own size.
    if (!m_image.isNull())
        p.drawPixmap(m_ou.topLeft(), m_image);
}

} // namespace korbalin
