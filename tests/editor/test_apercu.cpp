// Where the grid and its floating controls stand in the editor window. With
// KORBALIN_APERCU_MS=<ms> the editor stays shown that long with a workout and
// an open list, for a screenshot (xvfb-run, QT_QPA_PLATFORM=xcb).
#include "grille.h"

#include "editor/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace korbalin;
using namespace korbalin::test;

namespace {
QRectF twips(const QWidget *w)
{
    return QRectF(pixelsVersTwips(w->x()), pixelsVersTwips(w->y()), pixelsVersTwips(w->width()),
                  pixelsVersTwips(w->height()));
}
bool proche(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) <= 15 && std::abs(a.y() - b.y()) <= 15 && std::abs(a.width() - b.width()) <= 15
           && std::abs(a.height() - b.height()) <= 15;
}
} // namespace

class TestApercu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void layout()
    {
        QList<QStringList> lignes{ligneEntete("Tour du Lac", "Oui", "2", "00:40:00"), ligneOrdinaire(2),
                                  ligneOrdinaire(3, "Augmentation Progressive", "00:05:00", " "),
                                  ligneAnnonce(4, "bip.wav"), ligneNouvelle(5)};
        auto &c = editeur(lignes);
        QVERIFY(proche(twips(&c), QRectF(c.Left(), c.Top(), 14910, 6855)));
        QVERIFY(proche(twips(c.ListView1), QRectF(120, 1080, 14565, 4090)));
        // The frame takes the window's size.
        QVERIFY(proche(twips(c.MyFrame2), QRectF(0, 0, 14910, 6855)));
        QCOMPARE(c.ListView1->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(c.ListView1->font().pointSizeF(), 12.0);
        // Rows of 300 twips under a header bar of 23 pixels.
        QCOMPARE(c.ListView1->hautLigne(c.ListView1->ligne(2)) - c.ListView1->hautLigne(c.ListView1->ligne(1)), 300.0f);
        QCOMPARE(c.ListView1->visualItemRect(c.ListView1->ligne(1)).height(), 20);
        QVERIFY(proche(twips(c.Combo13), QRectF(c.Combo13->x() * 15.0, 1480, 2295, 315)));
        // The help panel where the normal layout puts it.
        QVERIFY(proche(twips(c.Picture3), QRectF(8500, 1200, 5535, 3615)));
        // Controls that stay out of sight.
        QVERIFY(!c.rect().intersects(c.Command1->geometry()));
        for (QWidget *w : {static_cast<QWidget *>(c.Label7), static_cast<QWidget *>(c.Label28),
                           static_cast<QWidget *>(c.Label29), static_cast<QWidget *>(c.Navette),
                           static_cast<QWidget *>(c.File1), static_cast<QWidget *>(c.MyButton3)})
            QVERIFY(!w->isVisible());

        // The open list and the picker lie over their cell, above the grid.
        cliquer(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        QCOMPARE(c.childAt(c.Combo1->geometry().center()), c.Combo1);
        cliquer(c, 3, 10);
        c.Timer3_Timer();
        QVERIFY(c.Picture2->isVisible());
        QVERIFY(c.Picture2->geometry().intersects(c.ListView1->geometry()));
        QVERIFY(c.childAt(c.Picture2->geometry().center()) != c.ListView1->viewport());

        if (const int ms = qEnvironmentVariableIntValue("KORBALIN_APERCU_MS"); ms > 0) {
            c.Move(100, 100);
            c.FermerEditeurs();
            cliquer(c, 3, 6);
            QEventLoop boucle;
            QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
            boucle.exec();
        }
    }
};

QTEST_MAIN(TestApercu)
#include "test_apercu.moc"
