#include "barremontante.h"

#include <QWheelEvent>

namespace korbalin {

BarreMontante::BarreMontante(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // Drawn upside down, so that the thumb sits high for a high value and a
    // drag follows the pointer; the steps are put right in corrigerAction.
    setInvertedAppearance(true);
    setInvertedControls(false);
    connect(this, &QAbstractSlider::actionTriggered, this, &BarreMontante::corrigerAction);
}

// The scroll bar names its steps after the value they would give a bar drawn
// the usual way: "add" for the lower arrow, the trough below the thumb, the
// Down and Page Down keys, "to maximum" for End. Drawn upside down, each of
// them must go the other way: the position it would reach is replaced before
// the value takes it (the value has not moved yet when this runs).
void BarreMontante::corrigerAction(int action)
{
    const int v = value();
    switch (action) {
    case SliderSingleStepAdd:
        setSliderPosition(v - singleStep());
        break;
    case SliderSingleStepSub:
        setSliderPosition(v + singleStep());
        break;
    case SliderPageStepAdd:
        setSliderPosition(v - pageStep());
        break;
    case SliderPageStepSub:
        setSliderPosition(v + pageStep());
        break;
    case SliderToMinimum:
        setSliderPosition(maximum());
        break;
    case SliderToMaximum:
        setSliderPosition(minimum());
        break;
    default:
        break;
    }
}

bool BarreMontante::event(QEvent *e)
{
    if (e->type() != QEvent::Wheel)
        return QScrollBar::event(e);
    // The wheel: the scroll bar takes a turn up as a step towards its top
    // end, which is its minimum: the turn is given to it reversed.
    auto *w = static_cast<QWheelEvent *>(e);
    QWheelEvent inverse(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                        w->modifiers(), w->phase(), !w->inverted(), w->source(), w->pointingDevice());
    inverse.setTimestamp(w->timestamp());
    const bool r = QScrollBar::event(&inverse);
    e->setAccepted(inverse.isAccepted());
    return r;
}

} // namespace korbalin
