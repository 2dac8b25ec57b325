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
        QTest::mouseMove(&b, QPoint(4, 6));
        QVERIFY(move.count() >= 1);
        QCOMPARE(move.last()[2].toFloat(), 60.0f);
        QCOMPARE(move.last()[3].toFloat(), 90.0f);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(click.count(), 1);
        QCOMPARE(up.count(), 1);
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
        QCOMPARE(b.toolTip(), QStringLiteral("<b>Quitter:</b><br>Fermer &lt;cette&gt; Fenêtre"));
        b.setToolTipTitle(QString());
        b.setToolTipText(QString());
        QCOMPARE(b.toolTip(), QString());
        QVERIFY(!b.grab().isNull());
    }
};

QTEST_MAIN(TestBoutons)
#include "test_boutons.moc"
