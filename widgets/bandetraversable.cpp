/*
 * Lets clicks pass through an overlay band. rendreTraversable creates a Traversee that the band
 * owns and that filters mouse button events of the band and its current children. On a press or
 * double-click it runs the callback, finds the control beneath with the band made transparent, and
 * keeps it as the target. It then sends that target a copy of the press and of the following
 * releases, and always swallows the original event. pointeurSur compares the cursor with a
 * control's rectangle on the screen.
 */
#include "bandetraversable.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace korbalin {

namespace {

class Traversee : public QObject
{
public:
    Traversee(QWidget *bande, std::function<void()> avant)
        : QObject(bande)
        , m_bande(bande)
        , m_avant(std::move(avant))
    {
        bande->installEventFilter(this);
        // Only the children that exist now get the filter; widgets added later are not filtered.
        for (QWidget *w : bande->findChildren<QWidget *>())
            w->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease
            && e->type() != QEvent::MouseButtonDblClick)
            return false;
        if (!o->isWidgetType())
            return false;
        auto *me = static_cast<QMouseEvent *>(e);
        const QPointF global = me->globalPosition();
        // The target is chosen on press or double-click only, so the release goes to the same
        // control even if the pointer has moved off it.
        if (e->type() != QEvent::MouseButtonRelease) {
            if (m_avant)
                m_avant();
            m_cible = dessous(global);
        }
        QPointer<QWidget> cible = m_cible;
        // On a release, buttons() no longer holds the released button, so the target is forgotten
        // once no button is still held.
        if (e->type() == QEvent::MouseButtonRelease && !(me->buttons() & Qt::MouseButtonMask))
            m_cible = nullptr;
        // With no control beneath, the click is still swallowed.
        if (!cible)
            return true;
        // The copy carries the position mapped into the target's own and its window's coordinates.
        QMouseEvent copie(e->type(), cible->mapFromGlobal(global), cible->mapTo(cible->window(), cible->mapFromGlobal(global)),
                          global, me->button(), me->buttons(), me->modifiers(), me->pointingDevice());
        QApplication::sendEvent(cible, &copie);
        return true;
    }

private:
    // The control under the pointer once the band is out of the way.
    QWidget *dessous(const QPointF &global) const
    {
        QWidget *parent = m_bande ? m_bande->parentWidget() : nullptr;
        if (!parent)
            return nullptr;
        const bool visible = m_bande->isVisible();
        // The flag makes childAt look past the band; it is set only while the band is visible and
        // is always cleared afterwards.
        m_bande->setAttribute(Qt::WA_TransparentForMouseEvents, visible);
        QWidget *w = parent->childAt(parent->mapFromGlobal(global.toPoint()));
        m_bande->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // A hit on the band or inside it counts as nothing beneath.
        if (w && (w == m_bande || m_bande->isAncestorOf(w)))
            return nullptr;
        return w;
    }

    QPointer<QWidget> m_bande;
    std::function<void()> m_avant;
    QPointer<QWidget> m_cible;
};

} // namespace

void rendreTraversable(QWidget *bande, std::function<void()> avant)
{
    new Traversee(bande, std::move(avant));
}

bool pointeurSur(const QWidget *controle)
{
    const QWidget *parent = controle->parentWidget();
    if (!parent || !parent->isVisible())
        return false;
    // The control's geometry is relative to its parent, so it is mapped from the parent; the
    // control's own visibility is not checked.
    const QRect place(parent->mapToGlobal(controle->geometry().topLeft()), controle->size());
    return place.contains(QCursor::pos());
}

} // namespace korbalin
