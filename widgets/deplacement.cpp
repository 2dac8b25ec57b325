#include "deplacement.h"

#include "common/fenetresx11.h"
#include "common/twips.h"
#include "souris.h"

#include <QPointer>
#include <QWidget>

namespace korbalin {

namespace {

// Puts the client area of top-level `fenetre` at `place` on the screen,
// whatever frame Qt believes the window has: move() takes the frame's place
// and adds the frame's offset as Qt knows it at that moment, and the same
// offset is taken off here.
void placerZoneClient(QWidget *fenetre, QPoint place)
{
    fenetre->move(place - (fenetre->geometry().topLeft() - fenetre->pos()));
}

} // namespace

void deplacementMouseDown(Form &fenetre, FormeDeplacement forme, float x, float y)
{
    if (forme == FormeDeplacement::Gardee && fenetre.estMaximisee())
        return;
    fenetre.drag.OrigineX = x;
    fenetre.drag.OrigineY = y;
    fenetre.drag.DeplacementEnCours = true;
}

void deplacementMouseMove(Form &fenetre, QWidget *cible, float x, float y)
{
    if (!fenetre.drag.DeplacementEnCours || !cible)
        return;
    // Left first, then top read after the left has moved, as single-precision sums.
    const float left = x - fenetre.drag.OrigineX + pixelsVersTwips(cible->x());
    cible->move(twipsVersPixels(left), cible->y());
    const float top = y - fenetre.drag.OrigineY + pixelsVersTwips(cible->y());
    cible->move(cible->x(), twipsVersPixels(top));
}

void deplacementMouseUp(Form &fenetre)
{
    fenetre.drag.DeplacementEnCours = false;
}

void rendreDeplacable(QWidget *control, Form &fenetre, FormeDeplacement forme, QWidget *panneau)
{
    MouseNotifier *n = souris(control);
    const QPointer<Form> f(&fenetre);
    QWidget *cible = forme == FormeDeplacement::Panneau && panneau ? panneau : static_cast<QWidget *>(&fenetre);
    const QPointer<QWidget> c(cible);
    // The placement follows the pointer's movement on the screen since the
    // press. It is the same as adding the pointer's offset inside the control
    // at each step, but it does not depend on a window manager having already
    // applied the last move, and a notification relayed twice (a label's
    // press reaching its panel too) moves nothing further.
    QObject::connect(n, &MouseNotifier::MouseDown, control, [f, c, n, forme](int, int, float x, float y) {
        if (!f || !c)
            return;
        deplacementMouseDown(*f, forme == FormeDeplacement::Gardee ? forme : FormeDeplacement::Simple, x, y);
        if (!f->drag.DeplacementEnCours)
            return;
        f->drag.pressionEcran = n->dernierePositionEcran();
        // A window's drag starts from where the X server has its client
        // area now, and places its client area: a window shown a moment ago
        // may be pressed before Qt has handled what the window manager said
        // of it, so that Qt still believes an older place, or no frame at
        // all around it, and learns of its frame (a title bar) during the
        // drag. A frame position taken at the press would then be read back
        // a title bar lower at the first move.
        f->drag.departCible = c->isWindow() ? c->geometry().topLeft() + ecartPositionReelle(c) : c->pos();
        f->drag.cible = c;
    });
    QObject::connect(n, &MouseNotifier::MouseMove, control, [f, c, n](int, int, float x, float y) {
        if (!f || !c || !f->drag.DeplacementEnCours)
            return;
        if (f->drag.cible != c) {
            deplacementMouseMove(*f, c, x, y);
            return;
        }
        const QPointF delta = n->dernierePositionEcran() - f->drag.pressionEcran;
        const QPoint vers = f->drag.departCible + delta.toPoint();
        if (c->isWindow())
            placerZoneClient(c, vers);
        else
            c->move(vers);
    });
    QObject::connect(n, &MouseNotifier::MouseUp, control, [f](int, int, float, float) {
        if (f)
            deplacementMouseUp(*f);
    });
}

} // namespace korbalin
