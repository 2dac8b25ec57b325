// Hover and hit-testing over the grid: which column and row the pointer is
// over (scrolled list included), the tooltip of cells too wide for their
// column, the heart-rate formula list over the header row, the press on the
// delete column, and the cost of the 10 ms hover tick.
#include "grille.h"

#include "widgets/mybutton.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <QTreeWidgetItem>

#include <sys/resource.h>

using namespace korbalin;
using namespace korbalin::test;

namespace {
// Tolerance of a position the grid reports: each width is drawn in whole
// pixels, so a left edge may drift by a pixel or two from the sum of widths.
constexpr float kPixel = 30;

QList<QStringList> seanceLongue(int sequences)
{
    QList<QStringList> l{ligneEntete("Tour", "Non", "0", "05:00:00")};
    for (int i = 0; i < sequences; ++i)
        l << ligneOrdinaire(i + 2, QStringLiteral("Plat"));
    return l;
}

double secondesCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

class TestSurvol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void columnBounds_data()
    {
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QList<float>>("bords");
        QTest::newRow("normal") << false
            << QList<float>{0, 0, 0, 2400, 3650, 4850, 6150, 7450, 8550, 9350, 11185, 12585, 13185};
        QTest::newRow("cycle mode") << true
            << QList<float>{0, 0, 1700, 4100, 5350, 6550, 7850, 9150, 10250, 11050, 12885, 14285, 14885};
    }
    void columnBounds()
    {
        QFETCH(bool, cycle);
        QFETCH(QList<float>, bords);
        auto &c = editeur(seanceLongue(3), false);
        if (cycle)
            c.MyButton3->setCaption(QStringLiteral("Annuler ce Cycle"));
        c.DisposerColonnes();
        for (int k = 1; k <= 13; ++k)
            QVERIFY2(std::abs(c.BordGaucheColonne[k] - bords.at(k - 1)) <= kPixel,
                     qPrintable(QStringLiteral("col %1: %2").arg(k).arg(c.BordGaucheColonne[k])));
        QVERIFY(std::abs(c.ListView1->largeurColonne(13) - 1320) <= kPixel);
        QVERIFY(std::abs(pixelsVersTwips(c.ListView1->width()) - 14565) <= kPixel);
        // The picker's left edge follows the duration column.
        QVERIFY(std::abs(pixelsVersTwips(c.Picture2->x()) - (c.BordGaucheColonne[10] + 180)) <= kPixel);

        // From 12 rows on the last column narrows.
        editeur(seanceLongue(11), false);
        QVERIFY(std::abs(c.ListView1->largeurColonne(13) - 1250) <= kPixel);
    }

    // The pointer's column, at and beside every reported bound: a bound
    // belongs to the column it starts; width-0 columns are never hit.
    void hitColumns()
    {
        for (bool cycle : {false, true}) {
            auto &c = editeur(seanceLongue(3), false);
            c.MyButton3->setCaption(cycle ? QStringLiteral("Annuler ce Cycle") : QStringLiteral("Créer un Cycle"));
            c.DisposerColonnes();
            const auto &B = c.BordGaucheColonne;
            const int premiere = cycle ? 2 : 3;
            struct Cas { float x; int col; };
            QList<Cas> cas{{0, premiere}, {B[13] + 5000, 13}, {B[13], 13}};
            for (int k = premiere; k <= 12; ++k)
                cas << Cas{B[k], k} << Cas{B[k + 1] - 1, k};
            for (const Cas &k : cas) {
                c.ListView1_MouseMove(0, 0, k.x, 600);
                QCOMPARE(c.ColonneSurvolee, k.col);
                c.ListView1_MouseDown(1, 0, k.x, 600);
                QCOMPARE(c.ColonneCliquee, k.col);
            }
            // Left of every column: the values stay.
            c.ListView1_MouseMove(0, 0, B[13], 600);
            c.ListView1_MouseMove(0, 0, -30, 600);
            QCOMPARE(c.ColonneSurvolee, 13);
            FormRegistry::instance().unloadAll();
        }
    }

    void rowNumbersFollowScrolling()
    {
        auto &c = editeur(seanceLongue(30));
        QCOMPARE(c.ListView1->hautLigne(c.ListView1->ligne(1)), 345.0f);
        c.ListView1_MouseMove(0, 0, 3000, 345 + 10);
        QCOMPARE(c.Label28->text(), QStringLiteral("1"));
        c.ListView1_MouseMove(0, 0, 3000, 345 + 300 * 4 + 299);
        QCOMPARE(c.Label28->text(), QStringLiteral("5"));
        c.ListView1_MouseMove(0, 0, 3000, 100); // over the header bar
        QCOMPARE(c.Label28->text(), QStringLiteral("0"));

        // Six rows scrolled above the view: the first row's top is negative,
        // the first visible row is row 7.
        c.ListView1->scrollToItem(c.ListView1->ligne(7), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QCOMPARE(c.ListView1->hautLigne(c.ListView1->ligne(1)), 345.0f - 6 * 300);
        QCOMPARE(c.ListView1->hautLigne(c.ListView1->ligne(7)), 345.0f);
        c.ListView1_MouseMove(0, 0, 3000, 345 + 10);
        QCOMPARE(c.Label28->text(), QStringLiteral("7"));
        // The row that the pointer really is over.
        const QPoint px = QPoint(twipsVersPixels(3000), twipsVersPixels(355)) - c.ListView1->viewport()->pos();
        QCOMPARE(c.ListView1->itemAt(px), c.ListView1->ligne(7));
    }

    void tooltipOfWideCells()
    {
        auto &c = editeur(seanceLongue(3));
        QTreeWidgetItem *l2 = c.ListView1->ligne(2);
        CreerCycle::setCellule(l2, 4, QStringLiteral("Augmentation Progressive"));
        const QPointF p = pointCellule(c, 2, 4);
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Augmentation Progressive"));

        // A short text: no tooltip; surrounding blanks do not count.
        CreerCycle::setCellule(l2, 4, QStringLiteral("  Plat  "));
        c.SuivreCellule();
        QCOMPARE(c.Label29->text(), QStringLiteral("Plat"));
        QCOMPARE(c.ListView1->ToolTipText(), QString());

        // The 100-twip margin, on either side of it.
        const float l = pixelsVersTwips(c.Label29->width());
        c.ListView1->setLargeurColonne(4, l + 105);
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QString());
        c.ListView1->setLargeurColonne(4, l + 90);
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Plat"));

        // Below the last row and over the header bar the tooltip keeps its text.
        c.ListView1_MouseMove(0, 0, float(p.x()), 345 + 300 * 6);
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Plat"));
        c.ListView1_MouseMove(0, 0, float(p.x()), 200);
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Plat"));
    }

    // A cell's text with markup in it (an announcement's name from a
    // workout file): measured and shown in the bubble as typed.
    void tooltipShowsTextAsTyped()
    {
        auto &c = editeur(seanceLongue(3));
        const QString texte = QStringLiteral("<b>Annonce</b> <img src=\"x.png\"> du Col");
        QTreeWidgetItem *l2 = c.ListView1->ligne(2);
        CreerCycle::setCellule(l2, 4, texte);
        c.ListView1->setLargeurColonne(4, 300);
        const QPointF p = pointCellule(c, 2, 4);
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        c.SuivreCellule();
        QCOMPARE(c.Label29->textFormat(), Qt::PlainText);
        QCOMPARE(c.ListView1->ToolTipText(), texte);
        QTextDocument bulle;
        bulle.setHtml(c.ListView1->toolTip());
        QCOMPARE(bulle.toPlainText().trimmed(), texte);
    }

    void tooltipFollowsScrollingWithoutMoves()
    {
        QList<QStringList> lignes = seanceLongue(30);
        lignes[8][3] = QStringLiteral("Augmentation Progressive"); // row 9
        auto &c = editeur(lignes);
        const QPointF p = pointCellule(c, 3, 4); // row 3 in view
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        c.SuivreCellule();
        QCOMPARE(c.ListView1->ToolTipText(), QString());
        c.ListView1->scrollToItem(c.ListView1->ligne(7), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        c.SuivreCellule(); // the pointer has not moved: it is over row 9 now
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Augmentation Progressive"));
    }

    void formulaListOverTheHeaderRow()
    {
        auto &c = editeur(seanceLongue(2));
        cliquer(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        const QPointF p = pointCellule(c, 1, 13);
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        QVERIFY(c.Combo13->isVisible());
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.ligneCliquee());
        QVERIFY(std::abs(pixelsVersTwips(c.Combo13->x()) - (c.BordGaucheColonne[13] - 830)) <= kPixel);
        const QPointF q = pointCellule(c, 2, 13);
        c.ListView1_MouseMove(0, 0, float(q.x()), float(q.y()));
        QVERIFY(!c.Combo13->isVisible());

        // With the header row alone it never shows.
        editeur({ligneEntete()});
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        QVERIFY(!c.Combo13->isVisible());
    }

    void pressOnTheDeleteColumn()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2), ligneOrdinaire(3)});
        definirEchelleTemps(0.05);

        // Left press on the "x" of a row: the delete hint beside the press.
        presser(c, 2, 12);
        QCOMPARE(c.Label4->text(), QStringLiteral("Click-Droit pour Supprimer"));
        QVERIFY(c.Picture1->isVisible());
        QVERIFY(std::abs(pixelsVersTwips(c.Picture1->x()) - (c.OrigineX - 1500)) <= kPixel);
        QVERIFY(std::abs(pixelsVersTwips(c.Picture1->y()) - (c.OrigineY + 700)) <= kPixel);
        QCOMPARE(c.Label23->text(), QStringLiteral("Si vous Cliquez sur la Croix d'une Ligne, vous pourrez la Supprimer "
                                                   "en le Confirmant par le Clik-Droit de votre Sourie."));
        QVERIFY(c.Timer2->Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(!c.Picture1->isVisible(), 10000);

        // On the header's "--": no delete hint, the bubble is the plain one.
        presser(c, 1, 12);
        QCOMPARE(c.Label4->text(), QStringLiteral("Cette Zone n'est pas Modifiable"));
        QVERIFY(!c.Picture1->isVisible());

        // Right press on the delete column, of any row: the menu, editors
        // closed. Anywhere else: no menu.
        for (int ligne : {1, 3}) {
            cliquer(c, 2, 5);
            QVERIFY(c.Combo1->isVisible());
            presser(c, ligne, 12, 2);
            QVERIFY(c.mnSupprimer->isEnabled());
            QVERIFY(c.mnSupprimer->isVisible());
            QCOMPARE(c.mnSupprimer->actions().size(), 3);
            QVERIFY(!c.Combo1->isVisible());
            QVERIFY(!c.Timer1->Enabled());
            QVERIFY(!c.ligneCliquee());
            c.mnSupprimer->hide();
        }
        presser(c, 2, 11, 2);
        QVERIFY(!c.mnSupprimer->isEnabled());
        QVERIFY(!c.mnSupprimer->isVisible());
        definirEchelleTemps(1);
    }

    // The hover tick returns at once while nothing it reads has changed.
    void idleHoverTickDoesNothing()
    {
        auto &c = editeur(seanceLongue(20));
        // The test calls the tick itself and counts its passes: the 10 ms
        // timer, firing between a change and the call that follows it (a
        // loaded machine lets it fall anywhere), would add one of its own.
        c.Timer9->setEnabled(false);
        const QPointF p = pointCellule(c, 2, 4);
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
        c.SuivreCellule();
        const quint64 n = c.passagesSuivi();
        for (int i = 0; i < 200; ++i)
            c.SuivreCellule();
        QCOMPARE(c.passagesSuivi(), n);

        // Each change it depends on makes it work again once.
        CreerCycle::setCellule(c.ListView1->ligne(2), 4, QStringLiteral("Augmentation Progressive"));
        c.SuivreCellule();
        c.SuivreCellule();
        QCOMPARE(c.passagesSuivi(), n + 1);
        QCOMPARE(c.ListView1->ToolTipText(), QStringLiteral("Augmentation Progressive"));
        c.ListView1->scrollToItem(c.ListView1->ligne(18), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        c.SuivreCellule();
        QCOMPARE(c.passagesSuivi(), n + 2);
        c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()) + 300);
        c.SuivreCellule();
        QCOMPARE(c.passagesSuivi(), n + 3);
        c.ListView1->setLargeurColonne(4, 3000);
        c.SuivreCellule();
        QCOMPARE(c.passagesSuivi(), n + 4);
    }

    // CPU used by the idle editor, hidden then shown, over
    // KORBALIN_MESURE_CPU seconds each (for a measure, not for the suite).
    void idleCpu()
    {
        const int secondes = qEnvironmentVariableIntValue("KORBALIN_MESURE_CPU");
        if (secondes <= 0)
            QSKIP("KORBALIN_MESURE_CPU=<seconds> measures the idle editor's CPU time");
        auto &c = editeur(seanceLongue(20), false);
        for (bool visible : {false, true}) {
            c.setVisible(visible);
            QCoreApplication::processEvents();
            QElapsedTimer horloge;
            horloge.start();
            const double avant = secondesCpu();
            QEventLoop boucle; // (QTest::qWait polls every 10 ms itself)
            QTimer::singleShot(secondes * 1000, &boucle, &QEventLoop::quit);
            boucle.exec();
            const double cpu = secondesCpu() - avant;
            const double pour100 = 100.0 * cpu / (horloge.elapsed() / 1000.0);
            qInfo("editor %s, idle %d s: %.3f s CPU, %.2f %% of a core", visible ? "shown" : "hidden", secondes,
                  cpu, pour100);
            QVERIFY(pour100 < 1.0);
        }
    }
};

QTEST_MAIN(TestSurvol)
#include "test_survol.moc"
