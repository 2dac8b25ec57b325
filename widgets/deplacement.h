#pragma once
#include "common/forms.h"

class QWidget;

namespace korbalin {

// The drag family: a window without a title bar is moved by pressing on one
// of its labels, pictures, frames or panels and moving the pointer. Every
// drag control of a window shares the window's DragState.
enum class FormeDeplacement {
    Simple,  // any press starts a drag
    Gardee,  // a press does nothing while the window is maximised
    Panneau, // the drag moves a panel inside the window, not the window
};

// Makes `control` a drag control of `fenetre`. With FormeDeplacement::Panneau,
// `panneau` is the panel that moves. Press on `control` with the Gardee form,
// any other press with the plain form.
void rendreDeplacable(QWidget *control, Form &fenetre, FormeDeplacement forme = FormeDeplacement::Simple,
                      QWidget *panneau = nullptr);

// The three handlers, with the pointer inside the control in twips.
void deplacementMouseDown(Form &fenetre, FormeDeplacement forme, float x, float y);
// Moves `cible` (the window, or the panel for the panel form) by the pointer's
// movement since the press.
void deplacementMouseMove(Form &fenetre, QWidget *cible, float x, float y);
void deplacementMouseUp(Form &fenetre);

} // namespace korbalin
