#include "barremontante.h"

#include <QWheelEvent>

namespace korbalin {

BarreMontante::BarreMontante(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // Drawn upside down, so that the thumb sits high for a high value and a
    // drag follows the pointer. The steps of the arrows, the trough and the
    // keys are put right in corrigerAction, the wheel in event().
    setInvertedAppearance(true);
    setInvertedControls(true);
    connect(this, &QAbstractSlider::actionTriggered, this, &BarreMontante::corrigerAction);
}

// The scroll bar names its steps after the bar drawn the usual way: "add" for
// the lower arrow and the trough below the thumb, "to maximum" for the bottom
// end, and so on (its keys follow the same names once the controls are
// inverted). Drawn upside down, each step must go the other way: the position
// it would reach is replaced before the value takes it (the value has not
// moved yet when this runs).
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
    // With its controls inverted (for the keys), the scroll bar turns the
    // wheel backwards: it is given the turn reversed.
    auto *w = static_cast<QWheelEvent *>(e);
    QWheelEvent inverse(w->position(), w->globalPosition(), -w->pixelDelta(), -w->angleDelta(), w->buttons(),
                        w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
    inverse.setTimestamp(w->timestamp());
    inverse.setAccepted(false);
    const bool r = QScrollBar::event(&inverse);
    e->setAccepted(inverse.isAccepted());
    return r;
}

} // namespace korbalin
