// Dragging windows and panels by their controls with real mouse events.
#include "common/forms.h"
#include "widgets/deplacement.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace korbalin;

namespace {
// Press and release carry the button that changed; the press also lists it as held, and the
// release lists none. A move changes no button and lists the held ones given.
void presser(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { test::envoyerSouris(w, QEvent::MouseButtonPress, p, b, b); }
void bouger(QWidget *w, QPoint p, Qt::MouseButtons b = Qt::LeftButton) { test::envoyerSouris(w, QEvent::MouseMove, p, Qt::NoButton, b); }
void relacher(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { test::envoyerSouris(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton); }

// A frameless window whose two labels and frame drag the whole window. garde drags it only in the
// guarded form, and poignee drags panneau instead of the window.
struct Fenetre : Form
{
    QLabel *etiquette;
    QLabel *autre;
    MyFrame *cadre;
    QLabel *garde;
    QWidget *panneau;
    QLabel *poignee;
    Fenetre()
        : Form(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        resize(400, 300);
        etiquette = new QLabel("Label18", this);
        etiquette->setGeometry(10, 10, 100, 20);
        autre = new QLabel("Label9", this);
        autre->setGeometry(10, 40, 100, 20);
        cadre = new MyFrame(this, "MyFrame2");
        cadre->setGeometry(150, 10, 200, 100);
        garde = new QLabel("Label8", this);
        garde->setGeometry(10, 70, 100, 20);
        panneau = new QWidget(this);
        panneau->setGeometry(100, 150, 150, 100);
        poignee = new QLabel("Label25", panneau);
        poignee->setGeometry(5, 5, 80, 20);
        // All these controls share the window's drag state, f.drag, so one press anywhere in the
        // window governs every move until a release.
        rendreDeplacable(etiquette, *this);
        rendreDeplacable(autre, *this);
        rendreDeplacable(cadre, *this);
        rendreDeplacable(garde, *this, FormeDeplacement::Gardee);
        rendreDeplacable(poignee, *this, FormeDeplacement::Panneau, panneau);
    }
};
} // namespace

class TestDeplacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drag_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<int>("bouton");
        QTest::newRow("label, left button") << "etiquette" << int(Qt::LeftButton);
        QTest::newRow("label, right button") << "etiquette" << int(Qt::RightButton);
        QTest::newRow("framed panel") << "cadre" << int(Qt::LeftButton);
        QTest::newRow("guarded, window not maximised") << "garde" << int(Qt::MiddleButton);
    }
    void drag()
    {
        QFETCH(QString, controle);
        QFETCH(int, bouton);
        Fenetre f;
        f.move(100, 100);
        f.show();
        QWidget *c = controle == "etiquette" ? static_cast<QWidget *>(f.etiquette)
                     : controle == "cadre"   ? static_cast<QWidget *>(f.cadre)
                                             : static_cast<QWidget *>(f.garde);
        const auto b = Qt::MouseButton(bouton);
        // The press at (5, 5) pixels is kept as 75 twips, 15 per pixel.
        presser(c, {5, 5}, b);
        QVERIFY(f.drag.DeplacementEnCours);
        QCOMPARE(f.drag.OrigineX, 75.0f); // twips inside the control
        QCOMPARE(f.drag.OrigineY, 75.0f);
        // The pointer lands 30 pixels right and 15 down from the pressed point, so the window goes
        // from (100, 100) to (130, 115).
        bouger(c, {35, 20}, b);
        QCOMPARE(f.pos(), QPoint(130, 115));
        bouger(c, {5, 5}, b); // the pressed point is back under the pointer: no move
        QCOMPARE(f.pos(), QPoint(130, 115));
        // An offset of (-25, -205) from the pressed point takes the window from (130, 115) to
        // (105, -90).
        bouger(c, {-20, -200}, b);
        QCOMPARE(f.pos(), QPoint(105, -90)); // no limit: off the screen is allowed
        relacher(c, {-20, -200}, b);
        QVERIFY(!f.drag.DeplacementEnCours);
        // Once released, a move over the control leaves the window where it is.
        bouger(c, {50, 50}, Qt::NoButton);
        QCOMPARE(f.pos(), QPoint(105, -90));
    }

    void sharedStatePerWindow()
    {
        Fenetre f;
        f.move(0, 0);
        f.show();
        // No press: moving over a drag control does nothing.
        bouger(f.etiquette, {40, 40}, Qt::NoButton);
        QCOMPARE(f.pos(), QPoint(0, 0));
        // Press on one, release on another: the drag ends.
        presser(f.etiquette, {0, 0});
        // The release comes from a different control than the press, yet it clears the shared
        // state.
        relacher(f.autre, {0, 0});
        QVERIFY(!f.drag.DeplacementEnCours);
        // While dragging, a move that reports no button still moves.
        presser(f.etiquette, {0, 0});
        // The offset (10, 10) from the pressed point (0, 0) moves the window from (0, 0) to (10,
        // 10).
        bouger(f.etiquette, {10, 10}, Qt::NoButton);
        QCOMPARE(f.pos(), QPoint(10, 10));
        relacher(f.etiquette, {10, 10});
        // A second window starts with its own drag state, untouched by the first one's drags.
        Fenetre g;
        QVERIFY(!g.drag.DeplacementEnCours);
    }

    void labelInsideDraggedPanel()
    {
        // Both the panel and a label on it are drag controls: the label's
        // press and moves reach the panel too, and the window still follows
        // the pointer exactly once.
        Fenetre f;
        f.move(20, 20);
        f.show();
        auto *dansCadre = new QLabel("Label13", f.cadre);
        dansCadre->setGeometry(30, 30, 80, 20);
        dansCadre->show();
        // dansCadre is made draggable besides its parent frame, so one pointer move reaches two
        // drag controls.
        rendreDeplacable(dansCadre, f);
        QList<QPoint> places;
        // The spy records each move the window receives, so a double step would leave two places.
        struct Espion : QObject {
            QList<QPoint> *places;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Move)
                    places->append(static_cast<QWidget *>(o)->pos());
                return false;
            }
        } espion;
        espion.places = &places;
        f.installEventFilter(&espion);
        presser(dansCadre, {4, 4});
        bouger(dansCadre, {44, 14});
        // The offset (40, 10) from the pressed point takes the window from (20, 20) to (60, 30),
        // counted once.
        QCOMPARE(f.pos(), QPoint(60, 30));
        // No intermediate place: the window never jumps on its way.
        QCOMPARE(places, QList<QPoint>{QPoint(60, 30)});
        // The pointer returns to the pressed point, so the window does not move.
        bouger(dansCadre, {4, 4});
        QCOMPARE(f.pos(), QPoint(60, 30));
        relacher(dansCadre, {4, 4});
        QVERIFY(!f.drag.DeplacementEnCours);
    }

    void guardedWhenMaximised()
    {
        Fenetre f;
        f.showMaximized();
        QVERIFY(f.estMaximisee());
        const QPoint avant = f.pos();
        // While the window is maximised, the guarded form refuses to start a drag, so the next
        // move changes nothing.
        presser(f.garde, {5, 5});
        QVERIFY(!f.drag.DeplacementEnCours);
        bouger(f.garde, {50, 50});
        QCOMPARE(f.pos(), avant);
        // A plain control still starts a drag.
        presser(f.etiquette, {5, 5});
        QVERIFY(f.drag.DeplacementEnCours);
        relacher(f.etiquette, {5, 5});
    }

    void panelForm()
    {
        Fenetre f;
        f.move(50, 60);
        f.show();
        presser(f.poignee, {2, 2});
        // The offset (20, 10) moves the panel from (100, 150) to (120, 160), while the window
        // stays at (50, 60).
        bouger(f.poignee, {22, 12});
        QCOMPARE(f.panneau->pos(), QPoint(120, 160));
        QCOMPARE(f.pos(), QPoint(50, 60));
        relacher(f.poignee, {22, 12});
        QVERIFY(!f.drag.DeplacementEnCours);
    }

    void frameNotifications()
    {
        MyFrame cadre(nullptr, "Titre");
        cadre.resize(100, 80);
        // The frame's mouse signals come from its notes() object, not from the frame itself.
        QSignalSpy down(cadre.notes(), &MouseNotifier::MouseDown);
        QSignalSpy click(cadre.notes(), &MouseNotifier::Click);
        QSignalSpy dbl(cadre.notes(), &MouseNotifier::DblClick);
        QTest::mouseClick(&cadre, Qt::LeftButton, {}, QPoint(10, 20));
        QCOMPARE(down.count(), 1);
        QCOMPARE(down[0][0].toInt(), 1);
        // The click at (10, 20) pixels arrives as 150 and 300, 15 per pixel; the first argument is
        // 1 for the left button.
        QCOMPARE(down[0][2].toFloat(), 150.0f);
        QCOMPARE(down[0][3].toFloat(), 300.0f);
        QCOMPARE(click.count(), 1);
        QTest::mouseDClick(&cadre, Qt::LeftButton, {}, QPoint(10, 20));
        QCOMPARE(dbl.count(), 1);
    }
};

QTEST_MAIN(TestDeplacement)
#include "test_deplacement.moc"
