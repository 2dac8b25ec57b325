#pragma once
#include <functional>

class QWidget;

namespace korbalin {

// A band laid over other controls (the runner's time band over its row of
// buttons) that never swallows a click: a press on the band or on any of
// its children runs `avant` (which hides the band), then the press, and the
// release that ends it, go to the control that was beneath the pointer, as
// if the band had not been there. A click works whatever the pointer did
// before it.
void rendreTraversable(QWidget *bande, std::function<void()> avant);

// Whether the pointer stands over the place `controle` takes on the screen
// (visible or not).
bool pointeurSur(const QWidget *controle);

} // namespace korbalin
