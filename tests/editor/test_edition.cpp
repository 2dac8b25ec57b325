// The in-place editor driven as the rider drives it, with real mouse, wheel
// and key events on the shown window: a change of the window state while a
// list is open, the wheel over an open list, Enter on a list with nothing
// selected, a maximised window narrower than the screen, and a release that
// follows the row menu's right press.
#include "grille.h"

#include "widgets/mybutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWheelEvent>

using namespace korbalin;
using namespace korbalin::test;

namespace {

constexpr float kPixel = 15;
bool proche(float a, float b, float tolerance = kPixel) { return std::abs(a - b) <= tolerance; }

// A workout of one header and two ordinary rows; row 2's cells are
// "Echauffement", "90 à 100", "Petit Plateau", "Grand Braquet", ..., "140-70 %".
QList<QStringList> seance()
{
    return {ligneEntete("Tour", "Non", "0", "00:20:00"), ligneOrdinaire(2), ligneOrdinaire(3, "Sprint")};
}

// A real click on a cell of the grid.
void cliquerCellule(CreerCycle &c, int ligne, int col)
{
    QTest::mouseClick(c.ListView1->viewport(), Qt::LeftButton, {}, pixelCellule(c, ligne, col));
}

// Opens the in-place list with a click on it and clicks `texte` in the opened
// list, as the rider does.
bool choisirALaSouris(CreerCycle &c, const QString &texte)
{
    const int i = c.Combo1->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || !c.Combo1->isVisible())
        return false;
    QTest::mouseClick(c.Combo1, Qt::LeftButton, {}, c.Combo1->rect().center());
    QAbstractItemView *v = c.Combo1->view();
    if (!QTest::qWaitFor([&] { return v->isVisible(); }, 10000))
        return false;
    // The list ignores a release that comes right after it opened (the
    // opening click's own).
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex index = v->model()->index(i, 0);
    v->scrollTo(index);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
    return QTest::qWaitFor([&] { return !v->isVisible(); }, 10000);
}

// A real double-click on the big title, which switches the window state.
void doubleCliquerTitre(CreerCycle &c)
{
    QTest::mouseDClick(c.Label9, Qt::LeftButton, {}, c.Label9->rect().center());
}

} // namespace

class TestEdition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        preparerDossiers();
        definirEchelleTemps(1);
    }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // The window changes state while a list is open: the column edges move
    // under the press that opened it, and the list stays with its own column.
    void stateChangeKeepsTheColumn_data()
    {
        QTest::addColumn<bool>("agrandieAvant");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("choix");
        // Normal, "Braquet" pressed at about 6200 twips: in the enlarged
        // layout that point lies in "Nom de Séance", which refuses editing.
        QTest::newRow("normal to maximised") << false << 7 << "Petit Braquet";
        // Enlarged, "Séquence" pressed at about 6750 twips: in the normal
        // layout that point lies in "Braquet".
        QTest::newRow("maximised to normal") << true << 4 << "Sprint";
    }
    void stateChangeKeepsTheColumn()
    {
        QFETCH(bool, agrandieAvant);
        QFETCH(int, col);
        QFETCH(QString, choix);
        auto &c = editeur(seance());
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        if (agrandieAvant) {
            doubleCliquerTitre(c);
            QTRY_VERIFY(c.estMaximisee());
            QTRY_COMPARE(c.size(), QSize(1280, 1024));
        }

        cliquerCellule(c, 2, col);
        QCOMPARE(c.ColonneCliquee, col);
        QVERIFY(c.Combo1->isVisible());
        const float bordAvant = c.BordGaucheColonne[col];
        const QStringList avant = cellules(c, 2);

        doubleCliquerTitre(c);
        QTRY_COMPARE(c.estMaximisee(), !agrandieAvant);
        QTRY_COMPARE(c.size(), agrandieAvant ? QSize(994, 457) : QSize(1280, 1024));
        // The edges really moved: the enlarged "Nom de Séance" is 4290 wider.
        QTRY_VERIFY(proche(c.BordGaucheColonne[col], bordAvant + (agrandieAvant ? -4290 : 4290)));

        // The list stays on its column, over its cell, and writes there.
        QCOMPARE(c.ColonneCliquee, col);
        QTRY_VERIFY(proche(pixelsVersTwips(c.Combo1->x()), 120 + c.ListView1->gaucheColonne(col) + 50));
        QVERIFY(c.Combo1->isVisible());
        QVERIFY(!c.Picture1->isVisible());
        QVERIFY(choisirALaSouris(c, choix));
        QStringList attendu = avant;
        attendu[col - 1] = choix;
        attendu[12] = QStringLiteral(" "); // a commit into an ordinary row clears its heart rate
        QCOMPARE(cellules(c, 2), attendu);
    }

    // The wheel over an open list chooses nothing; a click on an entry does.
    void wheelChoosesNothing()
    {
        auto &c = editeur(seance());
        cliquerCellule(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        QCOMPARE(c.Combo1->currentText(), QStringLiteral("90 à 100"));
        const QStringList avant = cellules(c, 2);

        const QPoint centre = c.Combo1->rect().center();
        for (int pas : {-120, -120, 120, -240}) {
            QWheelEvent roue(QPointF(centre), QPointF(c.Combo1->mapToGlobal(centre)), QPoint(), QPoint(0, pas),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(c.Combo1, &roue);
        }
        QCOMPARE(cellules(c, 2), avant);
        QCOMPARE(c.Combo1->currentText(), QStringLiteral("90 à 100"));
        QVERIFY(c.Combo1->isVisible());

        QVERIFY(choisirALaSouris(c, QStringLiteral("95")));
        QCOMPARE(cellules(c, 2)[4], QStringLiteral("95"));
    }

    // Enter on a list whose cell holds a value it does not offer (a kind read
    // from a file under its short name) writes nothing.
    void enterWithNothingSelected()
    {
        QStringList ligne = ligneOrdinaire(2, QStringLiteral("Augmentation Pr"));
        auto &c = editeur({ligneEntete(), ligne});
        cliquerCellule(c, 2, 4);
        QVERIFY(c.Combo1->isVisible());
        QCOMPARE(c.Combo1->currentIndex(), -1);
        c.Combo1->setFocus();
        QTest::keyClick(c.Combo1, Qt::Key_Return);
        QCOMPARE(cellules(c, 2), ligne);
        QVERIFY(!c.Combo1->isVisible());

        // With an entry selected, Enter writes it.
        cliquerCellule(c, 2, 6);
        QCOMPARE(c.Combo1->currentText(), QStringLiteral("Petit Plateau"));
        c.Combo1->setFocus();
        QTest::keyClick(c.Combo1, Qt::Key_Down); // a choice: "Grand Plateau"
        QTest::keyClick(c.Combo1, Qt::Key_Return);
        QCOMPARE(cellules(c, 2)[5], QStringLiteral("Grand Plateau"));
        QVERIFY(!c.Combo1->isVisible());
    }

    // Maximised, the window covers the working area, which a dock or a side
    // panel narrows: the grid, its last column and its header button stay
    // inside the window.
    void maximisedNarrowerThanTheScreen()
    {
        auto &c = editeur(seance());
        doubleCliquerTitre(c);
        QTRY_VERIFY(c.estMaximisee());
        QTRY_COMPARE(c.size(), QSize(1280, 1024));

        // A panel of 120 pixels on the right: the window manager gives the
        // maximised window what is left.
        const QRect zone(0, 0, 1160, 1000);
        c.setGeometry(zone);
        c.setWindowState(c.windowState() | Qt::WindowMaximized);
        QTRY_COMPARE(c.size(), zone.size());
        QVERIFY(c.estMaximisee());

        // 345 twips of margin on the right, as in the normal layout.
        QTRY_VERIFY(proche(pixelsVersTwips(c.ListView1->width()), pixelsVersTwips(zone.width()) - 345));
        const QRect grille = c.ListView1->geometry();
        QVERIFY(grille.right() < c.width());
        QVERIFY(c.MyButton25->isVisible());
        QVERIFY(c.MyButton25->geometry().right() <= grille.right());
        QVERIFY(proche(c.ListView1->gaucheColonne(13) + c.ListView1->largeurColonne(13),
                       pixelsVersTwips(c.ListView1->viewport()->width()), 1320));
        for (MyButton *b : c.boutonsRangee1() + c.boutonsRangee2())
            QVERIFY2(b->geometry().right() < c.width(), qPrintable(b->objectName()));

        // A click on a cell of the last column opens its list there.
        cliquerCellule(c, 2, 13);
        QCOMPARE(c.ColonneCliquee, 13);
        QVERIFY(c.Combo1->isVisible());
        QVERIFY(c.Combo1->geometry().right() <= grille.right());
    }

    // The row menu's right press: the menu takes its release, and a left
    // release that comes later, with no left press, is no click.
    void releaseAfterTheRowMenu()
    {
        auto &c = editeur(seance());
        QWidget *vp = c.ListView1->viewport();
        int clics = 0;
        connect(c.ListView1, &ListeRapport::Click, this, [&] { ++clics; });
        const QString astuce = c.Label23->text();

        envoyerSouris(vp, QEvent::MouseButtonPress, pixelCellule(c, 2, 12), Qt::RightButton, Qt::RightButton);
        QVERIFY(c.mnSupprimer->isVisible());
        QCOMPARE(c.ColonneCliquee, 12);
        // The rider leaves the menu without a choice: it took the release.
        QTest::keyClick(c.mnSupprimer, Qt::Key_Escape);
        QTRY_VERIFY(!c.mnSupprimer->isVisible());

        envoyerSouris(vp, QEvent::MouseButtonRelease, pixelCellule(c, 3, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clics, 0);
        QCOMPARE(c.Label23->text(), astuce);
        QVERIFY(!c.Combo1->isVisible());

        // A press and its release still make a click.
        cliquerCellule(c, 3, 5);
        QCOMPARE(clics, 1);
        QVERIFY(c.Combo1->isVisible());
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestEdition)
#include "test_edition.moc"
