/*
 * Draws a rounded panel and passes its mouse events to a MouseNotifier. paintEvent fills a rounded
 * path with the background, paints the header band clipped to that path, writes the caption over
 * it and then strokes the border. Each setter stores its value and calls update(), so the next
 * paint picks it up. The notifier comes from souris(), which reuses one already attached to this
 * panel.
 */
#include "myframe.h"

#include "souris.h"

#include <QPainter>
#include <QPainterPath>

namespace korbalin {

MyFrame::MyFrame(QWidget *parent, const QString &caption)
    : QFrame(parent)
    , m_caption(caption)
    , m_notes(souris(this))
{
    // The caption face starts as the panel's own font, bolded.
    m_captionFont = font();
    m_captionFont.setBold(true);
}

void MyFrame::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void MyFrame::setHeaderVisible(bool on)
{
    m_header = on;
    update();
}

void MyFrame::setCornerRadius(int px)
{
    // A negative radius is clamped to 0, giving square corners.
    m_radius = std::max(0, px);
    update();
}

void MyFrame::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void MyFrame::setBorderColor(const QColor &c)
{
    m_border = c;
    update();
}

void MyFrame::setCaptionFont(const QFont &f)
{
    m_captionFont = f;
    update();
}

int MyFrame::headerHeight() const
{
    // Font height plus 8 pixels of padding; a 16-pixel font gives a 24-pixel band.
    return m_header ? QFontMetrics(m_captionFont).height() + 8 : 0;
}

void MyFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so its outer half is not cut
    // off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    p.fillPath(path, m_back);
    if (m_header) {
        const int h = headerHeight();
        p.save();
        // Clipping to the rounded path makes the band follow the rounded top corners.
        p.setClipPath(path);
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, m_head1);
        g.setColorAt(1, m_head2);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), h), g);
        p.restore();
        p.setPen(m_headFore);
        p.setFont(m_captionFont);
        // The caption is inset by the radius on each side so it clears the corners.
        p.drawText(QRectF(r.left() + m_radius, r.top(), r.width() - 2 * m_radius, h), Qt::AlignVCenter | Qt::AlignLeft,
                   m_caption);
    }
    // The border is stroked last so it lies over the header fill.
    p.setPen(QPen(m_border, 1));
    p.drawPath(path);
}

} // namespace korbalin
