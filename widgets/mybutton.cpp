/*
 * A painted button that draws a rounded gradient background, an optional picture and a
 * word-wrapped caption. The caption's font shrinks until the caption fits. Hover state set in
 * enterEvent and leaveEvent drives the colours. Mouse moves and releases are re-emitted with
 * button and shift bit masks and twip coordinates, and clicked is relayed to Click. policeLegende
 * repeats paintEvent's layout to return the font the caption is drawn in.
 */
#include "mybutton.h"

#include "common/twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace korbalin {

int vbButton(Qt::MouseButtons b)
{
    int v = 0;
    // Bits: 1 left, 2 right, 4 middle; left with middle gives 5, and other buttons add nothing.
    if (b & Qt::LeftButton) v |= 1;
    if (b & Qt::RightButton) v |= 2;
    if (b & Qt::MiddleButton) v |= 4;
    return v;
}

int vbShift(Qt::KeyboardModifiers m)
{
    int v = 0;
    // Bits: 1 Shift, 2 Control, 4 Alt.
    if (m & Qt::ShiftModifier) v |= 1;
    if (m & Qt::ControlModifier) v |= 2;
    if (m & Qt::AltModifier) v |= 4;
    return v;
}

namespace {
// A picture no taller than the room it has.
QPixmap imageAHauteur(const QPixmap &pic, int hauteur)
{
    // Only shrinks, keeping the aspect ratio; a shorter picture is returned as it is.
    return pic.height() > hauteur ? pic.scaledToHeight(hauteur, Qt::SmoothTransformation) : pic;
}
} // namespace

MyButton::MyButton(QWidget *parent, const QString &caption)
    : QAbstractButton(parent)
{
    setText(caption);
    // Tracking makes MouseMove fire even with no button held.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &MyButton::Click);
}

void MyButton::setCaption(const QString &caption)
{
    setText(caption);
    update();
}

void MyButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void MyButton::setToolTipTitle(const QString &title)
{
    m_tipTitle = title;
    updateToolTip();
}

void MyButton::setToolTipText(const QString &text)
{
    m_tipText = text;
    updateToolTip();
}

void MyButton::updateToolTip()
{
    // With no title and no text, the tooltip is removed.
    if (m_tipTitle.isEmpty() && m_tipText.isEmpty()) {
        setToolTip(QString());
        return;
    }
    // Lines of a text are joined by CR LF.
    QString texte = m_tipText.toHtmlEscaped();
    // The text is escaped before the <br> tags are put in, so they stay markup.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(m_tipTitle.toHtmlEscaped(), texte));
}

void MyButton::setForeColor(const QColor &c)
{
    m_fore = c;
    update();
}

void MyButton::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void MyButton::setBackColorHover(const QColor &c)
{
    m_backHover = c;
    update();
}

QSize MyButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Text width plus 24 of padding, plus the picture and a 6-pixel gap; the height fits the
    // taller of the text and the picture.
    return QSize(fm.horizontalAdvance(text()) + 24 + (m_picture.isNull() ? 0 : m_picture.width() + 6),
                 std::max(fm.height() + 10, m_picture.height() + 6));
}

void MyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At most 6, less on short buttons: a 20-pixel button (r height 19) gets about 6.3, capped to
    // 6, and a 12-pixel one gets 11 / 3 ≈ 3.7.
    const qreal radius = std::min<qreal>(6, r.height() / 3);
    const bool fondSurvol = m_hover && isEnabled() && m_backHover.isValid();
    const QColor fond = fondSurvol ? m_backHover : m_back;
    // With no hover colour, hover shows as a brighter top (112 instead of 106); 100 leaves a
    // disabled button's top unchanged.
    QColor top = fond.lighter(isEnabled() ? (m_hover && !fondSurvol ? 112 : 106) : 100);
    QColor bottom = fond.darker(isDown() ? 118 : 106);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, g);
    p.setPen(QPen(m_hover && isEnabled() ? QColor(40, 90, 170) : QColor(120, 130, 150), 1));
    p.drawPath(path);

    QRect content = rect().adjusted(4, 2, -4, -2);
    if (!m_picture.isNull()) {
        const QPixmap scaled = imageAHauteur(m_picture, content.height());
        const int y = content.top() + (content.height() - scaled.height()) / 2;
        if (text().isEmpty()) {
            // With no caption, the picture is centred; otherwise it sits 2 pixels in and the
            // caption area starts 6 pixels after it.
            p.drawPixmap(content.left() + (content.width() - scaled.width()) / 2, y, scaled);
        } else {
            p.drawPixmap(content.left() + 2, y, scaled);
            content.setLeft(content.left() + scaled.width() + 6);
        }
    }
    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? m_fore : QColor(150, 150, 150));
        QFont f = font();
        // Lines of a caption are joined by CR LF.
        QString t = text();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // May extend content to the button's full height and lower the font size, both of which
        // the drawing below uses.
        ajusterLegende(content, t, f);
        p.setFont(f);
        p.drawText(content, Qt::AlignCenter | Qt::TextWordWrap, t);
    }

    // Reached from the keyboard: a dotted frame inside the edge says where
    // Space would press.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen pointille(m_fore, 1, Qt::DotLine);
        p.setPen(pointille);
        p.setBrush(Qt::NoBrush);
        const QRectF marque = r.adjusted(2.5, 2.5, -2.5, -2.5);
        const qreal rayon = std::max<qreal>(0, radius - 2);
        p.drawRoundedRect(marque, rayon, rayon);
    }
}

bool MyButton::legendeTient(const QRect &zone, const QString &texte, const QFont &f)
{
    // The near-unbounded height lets the wrapped text take the height it needs; the width test
    // catches a word that cannot be wrapped.
    const QRect r = QFontMetrics(f).boundingRect(QRect(zone.topLeft(), QSize(zone.width(), 1 << 20)),
                                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, texte);
    return r.height() <= zone.height() && r.width() <= zone.width();
}

void MyButton::ajusterLegende(QRect &zone, const QString &texte, QFont &f) const
{
    // A caption that does not fit its button first takes the button's whole
    // height, then a smaller size, a quarter point at a time: it is never
    // cut.
    if (legendeTient(zone, texte, f))
        return;
    // Only the height grows; the width left beside a picture is kept.
    zone.setTop(rect().top());
    zone.setBottom(rect().bottom());
    const double plancher = 6;
    // Steps of a quarter point, never below 6: from 8 points at most 8 steps, and a caption still
    // too big is drawn at the last size reached.
    while (!legendeTient(zone, texte, f) && f.pointSizeF() - 0.25 >= plancher)
        f.setPointSizeF(f.pointSizeF() - 0.25);
}

QFont MyButton::policeLegende() const
{
    // The same margins and picture gap as paintEvent, so the font returned is the one drawn.
    QRect zone = rect().adjusted(4, 2, -4, -2);
    if (!m_picture.isNull() && !text().isEmpty())
        zone.setLeft(zone.left() + imageAHauteur(m_picture, zone.height()).width() + 6);
    QFont f = font();
    QString t = text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!t.isEmpty())
        ajusterLegende(zone, t, f);
    return f;
}

void MyButton::mouseMoveEvent(QMouseEvent *e)
{
    QAbstractButton::mouseMoveEvent(e);
    Q_EMIT MouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), pixelsVersTwips(e->position().x()),
                     pixelsVersTwips(e->position().y()));
}

void MyButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The base handler emits clicked, and so Click, whose receivers may destroy the button;
    // MouseUp is emitted only if it still exists.
    const QPointer<MyButton> self(this);
    QAbstractButton::mouseReleaseEvent(e);
    // button() is the one released here, since buttons() no longer holds it.
    if (self)
        Q_EMIT MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pixelsVersTwips(e->position().x()),
                       pixelsVersTwips(e->position().y()));
}

void MyButton::enterEvent(QEnterEvent *e)
{
    // The hover flag is read by paintEvent; the update repaints the new state.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void MyButton::leaveEvent(QEvent *e)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace korbalin
