#include "fenetresx11.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#ifdef KORBALIN_AVEC_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>

namespace korbalin {

namespace {

// Marks the windows that have a fixed frame.
constexpr char kProprieteCadreFixe[] = "korbalinCadreFixe";

#ifdef KORBALIN_AVEC_XCB

xcb_connection_t *connexionX()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reponse<T> reponse(T *r)
{
    return Reponse<T>(r, &std::free);
}

// Where the window's client area stands on the screen, and its size, as the
// X server has it now.
bool geometrieX(xcb_connection_t *c, xcb_window_t w, QRect &g)
{
    auto geo = reponse(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!geo)
        return false;
    auto tr = reponse(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, geo->root, 0, 0), nullptr));
    if (!tr)
        return false;
    g = QRect(tr->dst_x, tr->dst_y, geo->width, geo->height);
    return true;
}

// The X server speaks device pixels, Qt logical ones: a place on the screen
// read from the server is divided by the window's device pixel ratio (the
// screen's scaling, QT_SCALE_FACTOR, Xft.dpi) around the screen's origin,
// which both share, and rounded as Qt rounds it.
QPoint versLogique(const QPoint &natif, const QWindow *f)
{
    const qreal ratio = f->devicePixelRatio();
    if (ratio == 1.0)
        return natif;
    const QScreen *ecran = f->screen();
    const QPoint origine = ecran ? ecran->geometry().topLeft() : QPoint();
    return origine + (QPointF(natif - origine) / ratio).toPoint();
}

QWindow *fenetreDeHaut(xcb_window_t w)
{
    for (QWindow *f : QGuiApplication::topLevelWindows())
        if (f->handle() && f->winId() == w)
            return f;
    return nullptr;
}

// Motif window-manager hints, as window managers read them.
constexpr uint32_t kMwmFonctions = 1u << 0;
constexpr uint32_t kMwmDecorations = 1u << 1;
constexpr uint32_t kMwmFonctionDeplacer = 1u << 2;
constexpr uint32_t kMwmFonctionFermer = 1u << 5;
constexpr uint32_t kMwmDecorBordure = 1u << 1;
constexpr uint32_t kMwmDecorTitre = 1u << 3;
// Title and border; moved and closed, nothing else.
constexpr uint32_t kIndicesMotif[5] = {kMwmFonctions | kMwmDecorations, kMwmFonctionDeplacer | kMwmFonctionFermer,
                                       kMwmDecorBordure | kMwmDecorTitre, 0, 0};

xcb_atom_t atome(xcb_connection_t *c, const char *nom)
{
    auto r = reponse(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(nom)), nom), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atomes
{
    xcb_atom_t motif = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    xcb_atom_t typeBarre = XCB_ATOM_NONE;
    xcb_atom_t typeUtilitaire = XCB_ATOM_NONE;
};

const Atomes &atomes(xcb_connection_t *c)
{
    static const Atomes a{atome(c, "_MOTIF_WM_HINTS"), atome(c, "_NET_WM_WINDOW_TYPE"),
                          atome(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), atome(c, "_NET_WM_WINDOW_TYPE_UTILITY")};
    return a;
}

// The 32-bit values of a window property; empty when it is absent.
QList<uint32_t> propriete(xcb_connection_t *c, xcb_window_t w, xcb_atom_t nom)
{
    auto r = reponse(xcb_get_property_reply(c, xcb_get_property(c, 0, w, nom, XCB_GET_PROPERTY_TYPE_ANY, 0, 32),
                                            nullptr));
    QList<uint32_t> v;
    if (!r || r->format != 32)
        return v;
    const auto *d = static_cast<const uint32_t *>(xcb_get_property_value(r.get()));
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i)
        v.append(d[i]);
    return v;
}

// The frame of a fixed tool window with no control box. The Motif hints
// take the maximise and minimise buttons away from most window managers;
// some (openbox) keep a minimise button on a utility window whatever the
// hints say, and draw none on a toolbar: the window is declared a toolbar
// first and a utility window next, for those that do not know toolbars.
// Written only when the window's properties differ, so that the property
// change each write brings back ends there.
void ecrireCadreFixe(xcb_connection_t *c, xcb_window_t w)
{
    const Atomes &a = atomes(c);
    if (a.motif == XCB_ATOM_NONE || a.type == XCB_ATOM_NONE)
        return;
    const QList<uint32_t> motif(std::begin(kIndicesMotif), std::end(kIndicesMotif));
    if (propriete(c, w, a.motif) != motif)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a.motif, a.motif, 32, 5, kIndicesMotif);
    const uint32_t types[2] = {a.typeBarre, a.typeUtilitaire};
    if (propriete(c, w, a.type) != QList<uint32_t>(std::begin(types), std::end(types)))
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a.type, XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
}

// Whether the top-level widget of native window `w` has a fixed frame.
bool aCadreFixe(xcb_window_t w)
{
    QWidget *f = QWidget::find(static_cast<WId>(w));
    return f && f->isWindow() && f->property(kProprieteCadreFixe).toBool();
}

class SuiviPositions : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        const bool envoye = e->response_type & 0x80;
        xcb_window_t w = 0;
        switch (e->response_type & ~0x80) {
        case XCB_MAP_NOTIFY:
            w = reinterpret_cast<const xcb_map_notify_event_t *>(e)->window;
            break;
        case XCB_REPARENT_NOTIFY:
            w = reinterpret_cast<const xcb_reparent_notify_event_t *>(e)->window;
            break;
        case XCB_PROPERTY_NOTIFY: {
            // Qt writes its own hints and type when it creates or shows a
            // window: a fixed frame gets its own back.
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            xcb_connection_t *c = connexionX();
            if (c && (p->atom == atomes(c).motif || p->atom == atomes(c).type) && aCadreFixe(p->window)) {
                const xcb_window_t fenetre = p->window;
                QMetaObject::invokeMethod(
                    qApp,
                    [fenetre] {
                        if (xcb_connection_t *cx = connexionX(); cx && aCadreFixe(fenetre))
                            ecrireCadreFixe(cx, fenetre);
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            // A position the window manager sends is checked too: it may
            // cross a correction sent from a position read just before.
            w = reinterpret_cast<const xcb_configure_notify_event_t *>(e)->window;
            break;
        default:
            break;
        }
        if (w && !envoye)
            m_corrections.remove(w);
        if (w && !m_aVerifier.contains(w) && fenetreDeHaut(w)) {
            // Checked once Qt has handled this event and those already queued.
            m_aVerifier.insert(w);
            QMetaObject::invokeMethod(
                qApp, [this, w] { verifier(w); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void verifier(xcb_window_t w)
    {
        m_aVerifier.remove(w);
        QWindow *f = fenetreDeHaut(w);
        xcb_connection_t *c = connexionX();
        if (!f || !c || !f->isVisible())
            return;
        QRect reel;
        if (!geometrieX(c, w, reel))
            return;
        // Compared as Qt would take the server's place: a place in device
        // pixels that no logical place gives exactly (a fractional scale)
        // is no error.
        if (versLogique(reel.topLeft(), f) == f->geometry().topLeft())
            return;
        // A few corrections in a row at most, until the server reports
        // something new (a position that cannot be matched exactly must not
        // keep the event loop busy).
        if (++m_corrections[w] > kCorrectionsMax)
            return;
        // The notification a window manager sends when it moves a window
        // (root coordinates), which Qt takes as the window's new place.
        xcb_configure_notify_event_t n{};
        n.response_type = XCB_CONFIGURE_NOTIFY;
        n.event = w;
        n.window = w;
        n.above_sibling = XCB_NONE;
        n.x = static_cast<int16_t>(reel.x());
        n.y = static_cast<int16_t>(reel.y());
        n.width = static_cast<uint16_t>(reel.width());
        n.height = static_cast<uint16_t>(reel.height());
        n.border_width = 0;
        n.override_redirect = 0;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&n));
        xcb_flush(c);
    }

    static constexpr int kCorrectionsMax = 4;
    QSet<xcb_window_t> m_aVerifier;
    QHash<xcb_window_t, int> m_corrections;
};

#endif

// Writes the hints again before each showing: Qt writes its own from the
// window's flags when it creates the native window.
class CadreFixe : public QObject
{
public:
    explicit CadreFixe(QWidget *fenetre)
        : QObject(fenetre)
    {
        fenetre->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parent() && (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange))
            ecrire(static_cast<QWidget *>(o));
        return false;
    }

    static void ecrire(QWidget *fenetre)
    {
#ifdef KORBALIN_AVEC_XCB
        if (xcb_connection_t *c = connexionX(); c && fenetre->testAttribute(Qt::WA_WState_Created))
            ecrireCadreFixe(c, static_cast<xcb_window_t>(fenetre->winId()));
#else
        Q_UNUSED(fenetre);
#endif
    }
};

} // namespace

void suivrePositionsFenetres()
{
#ifdef KORBALIN_AVEC_XCB
    static bool installe = false;
    if (installe || !connexionX())
        return;
    installe = true;
    // Lives as long as the program: the application keeps a pointer to it.
    static SuiviPositions suivi;
    qApp->installNativeEventFilter(&suivi);
#endif
}

namespace {
// The client area's place on the screen as the X server has it now, in
// Qt's logical pixels; false elsewhere than X11 or before the window exists
// there.
bool placeX(const QWidget *haut, QPoint &place)
{
#ifdef KORBALIN_AVEC_XCB
    if (xcb_connection_t *c = connexionX(); c && haut->testAttribute(Qt::WA_WState_Created) && haut->windowHandle()) {
        QRect g;
        if (geometrieX(c, static_cast<xcb_window_t>(haut->winId()), g)) {
            place = versLogique(g.topLeft(), haut->windowHandle());
            return true;
        }
    }
#else
    Q_UNUSED(haut);
    Q_UNUSED(place);
#endif
    return false;
}
} // namespace

QPoint positionReelle(const QWidget *fenetre)
{
    const QWidget *haut = fenetre->window();
    QPoint place;
    return placeX(haut, place) ? place : haut->pos();
}

QPoint ecartPositionReelle(const QWidget *fenetre)
{
    const QWidget *haut = fenetre->window();
    QPoint place;
    return placeX(haut, place) ? place - haut->geometry().topLeft() : QPoint();
}

void cadreFixeSansBoutons(QWidget *fenetre)
{
    fenetre->setFixedSize(fenetre->size());
    if (!fenetre->property(kProprieteCadreFixe).toBool()) {
        fenetre->setProperty(kProprieteCadreFixe, true);
        new CadreFixe(fenetre);
    }
    CadreFixe::ecrire(fenetre);
}

} // namespace korbalin
