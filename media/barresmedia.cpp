/*
 * Implements the player's progress bar and volume bar. The setters only store their state and call
 * update(), and each paintEvent draws from that state. The progress bar works out a colour for
 * each pixel column in colonnes(), and paintEvent paints those columns one pixel wide; the volume
 * bar fills a box from the bottom up to its clamped level. Both bars turn mouse press, move and
 * release into signals that carry the pointer's position in the bar's own units. couleurVb turns
 * &HBBGGRR numbers into QColor.
 */
#include "barresmedia.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korbalin {

QColor couleurVb(quint32 bgr)
{
    // The low byte is red, the next green and the third blue, so 0x800000 gives red 0, green 0,
    // blue 128, a dark blue.
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

BarreProgression::BarreProgression(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    // The auto-filled Window colour is what shows in state 0, where paintEvent draws nothing, and
    // it is the starting colour of every column in colonnes().
    p.setColor(QPalette::Window, couleurVb(0x800000));
    setPalette(p);
    setCursor(Qt::SizeHorCursor);
}

void BarreProgression::effacer()
{
    m_etat = 0;
    update();
}

void BarreProgression::remplir(const QColor &c)
{
    m_etat = 1;
    m_plein = c;
    update();
}

void BarreProgression::degrade(double x, std::function<QColor(double)> couleur)
{
    m_etat = 2;
    m_x = x;
    m_couleur = std::move(couleur);
    update();
}

QList<QColor> BarreProgression::colonnes() const
{
    // One box per pixel column, from the position down to 0, the widest
    // first: each column keeps the colour of the narrowest box covering it.
    QList<QColor> c(width(), palette().color(QPalette::Window));
    if (m_etat == 1)
        c.fill(m_plein);
    if (m_etat != 2 || m_x < 0 || !m_couleur || width() <= 0)
        return c;
    // One pixel's width in bar units. With echelle 1000 and 200 pixels, pas is 5: from m_x = 12
    // the boxes end at ceil(2.4) = 3, then ceil(1.4) = 2, then ceil(0.4) = 1 columns. Columns 2, 1
    // and 0 therefore end up with the colours of x = 12, 7 and 2.
    const double pas = m_echelle / width();
    for (double x = m_x; x >= 0; x -= pas) {
        const int fin = std::min<int>(width(), int(std::ceil(x * width() / m_echelle)));
        const QColor col = m_couleur(x / m_echelle);
        for (int i = 0; i < fin; ++i)
            c[i] = col;
    }
    return c;
}

void BarreProgression::paintEvent(QPaintEvent *)
{
    // Nothing is painted, so the auto-filled background is all that shows.
    if (m_etat == 0)
        return;
    QPainter p(this);
    const QList<QColor> c = colonnes();
    for (int i = 0; i < c.size(); ++i)
        p.fillRect(i, 0, 1, height(), c[i]);
}

void BarreProgression::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT MouseDown(e->button(), e->buttons(), versUnites(e->position().x()));
}

void BarreProgression::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT MouseMove(e->buttons(), versUnites(e->position().x()));
}

void BarreProgression::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(e->button(), e->buttons(), versUnites(e->position().x()));
}

BarreVolume::BarreVolume(QWidget *parent)
    : QWidget(parent)
{
}

void BarreVolume::setCouleur(const QColor &c)
{
    m_couleur = c;
    update();
}

void BarreVolume::setNiveau(double y)
{
    m_niveau = y;
    update();
}

void BarreVolume::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double y = std::clamp(m_niveau, 0.0, 1.0);
    // Rounded to whole pixels: level 0.5 on a 41-pixel bar gives lround(20.5) = 21 pixels, filled
    // up from the bottom edge.
    const int h = int(std::lround(y * height()));
    p.fillRect(0, height() - h, width(), h, m_couleur);
}

void BarreVolume::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT MouseDown(e->button(), e->buttons(), versNiveau(e->position().y()));
}

void BarreVolume::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT MouseMove(e->buttons(), versNiveau(e->position().y()));
}

void BarreVolume::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(e->button(), e->buttons(), versNiveau(e->position().y()));
}

} // namespace korbalin
