// The picture button: caption, tooltip, click, mouse-move and mouse-up.
#include "widgets/mybutton.h"

#include <QSignalSpy>
#include <QTest>

using namespace korbalin;

class TestBoutons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void notifications()
    {
        MyButton b(nullptr, "Quitter");
        b.resize(120, 30);
        b.show();
        QSignalSpy click(&b, &MyButton::Click);
        QSignalSpy move(&b, &MyButton::MouseMove);
        QSignalSpy up(&b, &MyButton::MouseUp);
        // The move is reported at 15 per pixel: the point (4, 6) arrives as 60 and 90 in the
        // signal's third and fourth arguments.
        QTest::mouseMove(&b, QPoint(4, 6));
        QVERIFY(move.count() >= 1);
        QCOMPARE(move.last()[2].toFloat(), 60.0f);
        QCOMPARE(move.last()[3].toFloat(), 90.0f);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(click.count(), 1);
        QCOMPARE(up.count(), 1);
        // The first argument of the mouse-up signal is 1 for the left button.
        QCOMPARE(up[0][0].toInt(), 1);
        b.setEnabled(false);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(click.count(), 1); // a disabled button does not click
    }

    void captionAndTooltip()
    {
        MyButton b;
        b.setCaption("Start");
        QCOMPARE(b.Caption(), QStringLiteral("Start"));
        b.setToolTipTitle("Quitter:");
        b.setToolTipText("Fermer <cette> Fenêtre");
        // The title is set in bold and the text is escaped, so the angle brackets stay visible;
        // the two are joined by a line break. With both empty there is no tooltip at all.
        QCOMPARE(b.toolTip(), QStringLiteral("<b>Quitter:</b><br>Fermer &lt;cette&gt; Fenêtre"));
        b.setToolTipTitle(QString());
        b.setToolTipText(QString());
        QCOMPARE(b.toolTip(), QString());
        // The button can paint with no parent and no window shown.
        QVERIFY(!b.grab().isNull());
    }

    // Reached by Tab, a button shows it: its picture differs from the one it
    // has without the focus, and comes back once the focus has gone on; Space
    // then presses it.
    void focusMark()
    {
        QWidget fenetre;
        auto *premier = new MyButton(&fenetre, "Enregistrer la Liste");
        auto *second = new MyButton(&fenetre, "Imprimer la Liste");
        premier->setGeometry(10, 10, 185, 41);
        second->setGeometry(10, 60, 185, 41);
        fenetre.resize(210, 110);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // The focus starts on the second button, so a Tab from it wraps to the first, the window's
        // other focusable widget.
        second->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(second->hasFocus());
        // This picture is taken while the first button lacks the focus; it is compared with later
        // pictures of the same button.
        const QImage sans = premier->grab().toImage();

        QTest::keyClick(second, Qt::Key_Tab);
        QTRY_VERIFY(premier->hasFocus());
        const QImage avec = premier->grab().toImage();
        QVERIFY(avec != sans);

        QSignalSpy click(premier, &MyButton::Click);
        QTest::keyClick(premier, Qt::Key_Space);
        QCOMPARE(click.count(), 1);

        QTest::keyClick(premier, Qt::Key_Tab);
        QTRY_VERIFY(second->hasFocus());
        QCOMPARE(premier->grab().toImage(), sans);
    }
};

QTEST_MAIN(TestBoutons)
#include "test_boutons.moc"
