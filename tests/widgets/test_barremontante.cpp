// The volume bars with their maximum at the top, moved by real events: each
// arrow, the trough above and below the thumb, the wheel, the keys and a drag
// of the thumb, on the two ranges the windows use (0 to 100, 1 to 11).
#include "widgets/barremontante.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

using namespace korbalin;

namespace {

// Where a part of the bar is drawn, in the bar's own pixels.
QRect partie(BarreMontante &b, QStyle::SubControl sc)
{
    // The option is filled from the bar's live range, position and steps, so each call measures
    // the parts where the style would draw them for the value the bar holds at that moment; a
    // rectangle taken before a setValue stays valid only for the old value.
    QStyleOptionSlider opt;
    opt.initFrom(&b);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = b.orientation();
    opt.minimum = b.minimum();
    opt.maximum = b.maximum();
    opt.sliderPosition = b.sliderPosition();
    opt.sliderValue = b.value();
    opt.singleStep = b.singleStep();
    opt.pageStep = b.pageStep();
    // The bar's inverted appearance is carried over, so if the bar flips its drawing the measured
    // thumb and arrows flip with it rather than being computed for an unflipped bar.
    opt.upsideDown = b.invertedAppearance();
    if (b.orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    // The bar is measured as a scroll bar; on a vertical bar SC_ScrollBarSubLine is the upper
    // arrow and SC_ScrollBarAddLine the lower one, which is how the test names them.
    return b.style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, &b);
}

// One notch is 120 units of vertical angle delta, so crans 1 gives (0, 120), one notch up, and -1
// gives one notch down. The event is sent directly, so it is handled before this returns.
void roue(BarreMontante &b, int crans)
{
    const QPointF ici = b.rect().center();
    // The pixel delta is left empty, so only the angle delta can move the bar.
    QWheelEvent e(ici, b.mapToGlobal(ici), QPoint(), QPoint(0, 120 * crans), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&b, &e);
}

} // namespace

class TestBarreMontante : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each way of moving the bar, and which way the value must go: +1 up,
    // -1 down.
    void sens_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("depart");
        QTest::addColumn<QString>("geste");
        QTest::addColumn<int>("sens");
        // Each gesture is paired with its expected direction and run on both ranges, giving 28
        // rows.
        const QList<std::pair<QString, int>> gestes = {
            {"upper arrow", 1},  {"lower arrow", -1}, {"trough above", 1}, {"trough below", -1},
            {"wheel up", 1},     {"wheel down", -1},  {"key up", 1},       {"key down", -1},
            {"key page up", 1},  {"key page down", -1}, {"key home", 1},   {"key end", -1},
            {"drag up", 1},      {"drag down", -1},
        };
        for (const auto &[geste, sens] : gestes) {
            QTest::addRow("0-100, %s", qPrintable(geste)) << 0 << 100 << 50 << geste << sens;
            // The starting values sit mid-range so every gesture has room to move either way: 50
            // in 0 to 100, 6 in 1 to 11.
            QTest::addRow("1-11, %s", qPrintable(geste)) << 1 << 11 << 6 << geste << sens;
        }
    }
    void sens()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, depart);
        QFETCH(QString, geste);
        QFETCH(int, sens);
        QWidget fenetre;
        fenetre.resize(60, 300);
        auto *b = new BarreMontante(&fenetre);
        // The bar sits in a shown window, so the style has laid it out before its parts are
        // measured, and the mouse and keys have a real widget to reach.
        b->setGeometry(10, 10, 21, 272);
        b->setRange(min, max);
        b->setSingleStep(1);
        // The wide range (100 ≥ 50) gets a page of 10, and the narrow one (11 - 1 = 10) a page of
        // 2, so a page moves 50 to 60 or 40, and 6 to 8 or 4.
        b->setPageStep(max - min >= 50 ? 10 : 2);
        b->setValue(depart);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

        // The thumb is drawn high for a high value.
        const QRect pouce = partie(*b, QStyle::SC_ScrollBarSlider);
        b->setValue(max);
        QVERIFY(partie(*b, QStyle::SC_ScrollBarSlider).top() < pouce.top());
        // The value returns to its start, so pouce and the arrows measured next match the bar the
        // gesture acts on.
        b->setValue(depart);

        const QRect haut = partie(*b, QStyle::SC_ScrollBarSubLine);
        const QRect bas = partie(*b, QStyle::SC_ScrollBarAddLine);
        // The upper arrow must lie above the thumb and the lower arrow below it; otherwise the
        // trough clicks halfway between them could land on the wrong part.
        QVERIFY(haut.bottom() < pouce.top() && bas.top() > pouce.bottom());
        if (geste == "upper arrow")
            QTest::mouseClick(b, Qt::LeftButton, {}, haut.center());
        else if (geste == "lower arrow")
            QTest::mouseClick(b, Qt::LeftButton, {}, bas.center());
        else if (geste == "trough above")
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(pouce.center().x(), (haut.bottom() + pouce.top()) / 2));
        else if (geste == "trough below")
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(pouce.center().x(), (pouce.bottom() + bas.top()) / 2));
        else if (geste == "wheel up")
            roue(*b, 1);
        else if (geste == "wheel down")
            roue(*b, -1);
        else if (geste.startsWith("key ")) {
            const QHash<QString, Qt::Key> touches = {{"key up", Qt::Key_Up},         {"key down", Qt::Key_Down},
                                                    {"key page up", Qt::Key_PageUp}, {"key page down", Qt::Key_PageDown},
                                                    {"key home", Qt::Key_Home},      {"key end", Qt::Key_End}};
            // The bar takes the focus first, as it would before a user's keys reach it.
            b->setFocus();
            QTest::keyClick(b, touches.value(geste));
        } else {
            const QPoint de = pouce.center();
            // The thumb is dragged 40 pixels; up must raise the value, since the maximum is at the
            // top.
            const QPoint a = de + QPoint(0, geste == "drag up" ? -40 : 40);
            QTest::mousePress(b, Qt::LeftButton, {}, de);
            // The move is built by hand so that it reports the left button as held, which the bar
            // needs to treat it as a drag.
            QMouseEvent deplacement(QEvent::MouseMove, a, b->mapToGlobal(a), Qt::NoButton, Qt::LeftButton,
                                    Qt::NoModifier);
            QApplication::sendEvent(b, &deplacement);
            QTest::mouseRelease(b, Qt::LeftButton, {}, a);
        }
        QVERIFY2(sens > 0 ? b->value() > depart : b->value() < depart,
                 qPrintable(QStringLiteral("%1 gave %2 from %3").arg(geste).arg(b->value()).arg(depart)));
        // Exact amounts for the gestures that have one: arrows and up/down keys move one single
        // step, so 50 goes to 51 or 49. startsWith("key up") does not match "key page up". Wheel
        // and drag rows are only checked for direction.
        if (geste.endsWith("arrow") || geste.startsWith("key up") || geste.startsWith("key down"))
            QCOMPARE(b->value(), depart + sens * b->singleStep());
        if (geste.startsWith("trough") || geste.startsWith("key page"))
            QCOMPARE(b->value(), depart + sens * b->pageStep());
        // Home must reach the top value, 100 or 11, and End the bottom one, 0 or 1.
        if (geste == "key home")
            QCOMPARE(b->value(), max);
        if (geste == "key end")
            QCOMPARE(b->value(), min);
    }

    // At either end, the step away from it still moves, the step beyond it
    // does not.
    void bouts_data()
    {
        QTest::addColumn<int>("depart");
        QTest::addColumn<bool>("monter");
        QTest::addColumn<int>("attendu");
        // At the top, 100, the upper arrow leaves it at 100 and the lower arrow gives 99. At the
        // bottom, 0, the lower arrow leaves it at 0 and the upper arrow gives 1. The bar keeps its
        // default single step.
        QTest::newRow("top, up") << 100 << true << 100;
        QTest::newRow("top, down") << 100 << false << 99;
        QTest::newRow("bottom, down") << 0 << false << 0;
        QTest::newRow("bottom, up") << 0 << true << 1;
    }
    void bouts()
    {
        QFETCH(int, depart);
        QFETCH(bool, monter);
        QFETCH(int, attendu);
        BarreMontante b;
        b.resize(21, 272);
        b.setRange(0, 100);
        b.setValue(depart);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTest::mouseClick(&b, Qt::LeftButton, {},
                          partie(b, monter ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine).center());
        QCOMPARE(b.value(), attendu);
    }
};

QTEST_MAIN(TestBarreMontante)
#include "test_barremontante.moc"
