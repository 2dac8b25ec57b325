/*
 * Turns a control's mouse events into notifications with positions in twips. Each notifier is a
 * child of its control and filters that control's events, so it lives exactly as long as the
 * control. eventFilter records the screen position, converts the local position and emits the
 * matching signal. Click fires only on a left release that ends inside the control after a press
 * there. souris() keeps one notifier per control.
 */
#include "souris.h"

#include "common/twips.h"
#include "mybutton.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace korbalin {

MouseNotifier::MouseNotifier(QWidget *control)
    : QObject(control)
{
    // Tracking makes MouseMove arrive even with no button held.
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

QWidget *MouseNotifier::control() const
{
    // The parent is always the control given to the constructor.
    return static_cast<QWidget *>(parent());
}

bool MouseNotifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_global = e->globalPosition();
        const float x = pixelsVersTwips(e->position().x());
        const float y = pixelsVersTwips(e->position().y());
        const int shift = vbShift(e->modifiers());
        // A slot may delete the control and this child notifier with it; self then becomes null
        // and the follow-up Click or DblClick is skipped.
        const QPointer<MouseNotifier> self(this);
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedInside = true;
            Q_EMIT MouseDown(vbButton(e->button()), shift, x, y);
        } else if (event->type() == QEvent::MouseMove) {
            Q_EMIT MouseMove(vbButton(e->buttons()), shift, x, y);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Worked out before the flag is reset, since the release clears it.
            const bool click = m_pressedInside && control()->rect().contains(e->position().toPoint());
            m_pressedInside = false;
            Q_EMIT MouseUp(vbButton(e->button()), shift, x, y);
            if (self && click && e->button() == Qt::LeftButton)
                Q_EMIT Click();
        } else {
            // A double-click press is reported as MouseDown first, then as DblClick.
            Q_EMIT MouseDown(vbButton(e->button()), shift, x, y);
            if (self)
                Q_EMIT DblClick();
        }
        // Returning false lets the control still handle the event.
        return false;
    }
    default:
        return false;
    }
}

MouseNotifier *souris(QWidget *control)
{
    // Only direct children are searched, so a notifier belonging to a child widget is not reused.
    if (auto *n = control->findChild<MouseNotifier *>(QString(), Qt::FindDirectChildrenOnly))
        return n;
    return new MouseNotifier(control);
}

} // namespace korbalin
