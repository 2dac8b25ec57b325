#include "deplacement.h"

#include "common/twips.h"
#include "souris.h"

#include <QPointer>
#include <QWidget>

namespace korbalin {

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
    // Pointer positions are taken from the screen position of each
    // notification against where the control stands now: a window manager
    // that has not yet applied the last move would otherwise report them
    // against the old place and make the window jump.
    auto local = [n](float &x, float &y) {
        const QPointF g = n->dernierePositionEcran();
        const QPoint o = n->control()->mapToGlobal(QPoint(0, 0));
        x = pixelsVersTwips(g.x() - o.x());
        y = pixelsVersTwips(g.y() - o.y());
    };
    QObject::connect(n, &MouseNotifier::MouseDown, control, [f, forme, local](int, int, float x, float y) {
        if (!f)
            return;
        local(x, y);
        deplacementMouseDown(*f, forme == FormeDeplacement::Gardee ? forme : FormeDeplacement::Simple, x, y);
    });
    QObject::connect(n, &MouseNotifier::MouseMove, control, [f, c, local](int, int, float x, float y) {
        if (!f || !c)
            return;
        local(x, y);
        deplacementMouseMove(*f, c, x, y);
    });
    QObject::connect(n, &MouseNotifier::MouseUp, control, [f](int, int, float, float) {
        if (f)
            deplacementMouseUp(*f);
    });
}

} // namespace korbalin
