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

#include <map>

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

// Opens a drop-down list of the editor (the in-place list, a list of the
// duration picker) with a click and clicks `texte` in it, as the rider does.
bool choisirDansListe(QComboBox *liste, const QString &texte)
{
    const int i = liste->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || !liste->isVisible())
        return false;
    QTest::mouseClick(liste, Qt::LeftButton, {}, liste->rect().center());
    QAbstractItemView *v = liste->view();
    if (!QTest::qWaitFor([&] { return v->isVisible(); }, 10000))
        return false;
    // The list ignores a release that comes right after it opened (the
    // opening click's own), for as long as a timer of its own runs. The wait
    // may end, on a busy machine, with that timer due but not yet run: one
    // more pass of the events runs it, or the click below is ignored.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCoreApplication::processEvents();
    const QModelIndex index = v->model()->index(i, 0);
    v->scrollTo(index);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
    return QTest::qWaitFor([&] { return !v->isVisible(); }, 10000);
}

bool choisirALaSouris(CreerCycle &c, const QString &texte) { return choisirDansListe(c.Combo1, texte); }

// The editor with seance(), its window active so that keys go where the
// focus is; null when it did not become active.
CreerCycle *editeurActif()
{
    auto &c = editeur(seance());
    c.activateWindow();
    return QTest::qWaitForWindowActive(&c) ? &c : nullptr;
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

    // The selection moved by the keyboard while a list or the duration
    // picker is open (arrow keys, a typed letter that finds another row):
    // the editor closes instead of staying over the row it was opened on,
    // and no row changes. The row then chosen is edited, and only that row.
    void movedSelectionClosesTheEditor_data()
    {
        QTest::addColumn<int>("ligne");     // the row clicked
        QTest::addColumn<int>("col");       // its cell
        QTest::addColumn<QString>("touche"); // key name, or the text typed
        QTest::newRow("list, Down") << 2 << 5 << "Down";
        QTest::newRow("list, Up") << 3 << 5 << "Up";
        QTest::newRow("list, End") << 2 << 6 << "End";
        QTest::newRow("list, Home") << 3 << 4 << "Home";
        QTest::newRow("list, typed value of another row") << 2 << 5 << "9";
        QTest::newRow("picker, Up") << 3 << 10 << "Up";
        QTest::newRow("picker, Down") << 2 << 10 << "Down";
        QTest::newRow("picker, PageUp") << 3 << 10 << "PageUp";
        QTest::newRow("picker, typed value of another row") << 3 << 10 << "0";
    }
    void movedSelectionClosesTheEditor()
    {
        QFETCH(int, ligne);
        QFETCH(int, col);
        QFETCH(QString, touche);
        CreerCycle *actif = editeurActif();
        QVERIFY(actif);
        auto &c = *actif;
        QVERIFY(c.isActiveWindow());
        const QList<QStringList> avant{cellules(c, 1), cellules(c, 2), cellules(c, 3)};
        cliquerCellule(c, ligne, col);
        QCOMPARE(c.ListView1->ligneSelectionnee(), c.ListView1->ligne(ligne));
        if (col == CreerCycle::ColDuree)
            QTRY_VERIFY(c.Picture2->isVisible());
        else
            QVERIFY(c.Combo1->isVisible());
        QTRY_VERIFY(c.ListView1->hasFocus());

        const std::map<QString, Qt::Key> touches{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"End", Qt::Key_End},
                                                 {"Home", Qt::Key_Home}, {"PageUp", Qt::Key_PageUp}};
        if (touches.count(touche))
            QTest::keyClick(c.ListView1, touches.at(touche));
        else
            QTest::keyClicks(c.ListView1, touche);
        QTreeWidgetItem *sel = c.ListView1->ligneSelectionnee();
        QVERIFY(sel);
        const int autre = c.ListView1->numeroLigne(sel);
        QVERIFY(autre != ligne);

        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Picture2->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.Timer3->Enabled());
        QVERIFY(!c.LigneCliquee.isValid());
        // No tick shows them again.
        QTest::qWait(100);
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Picture2->isVisible());
        QCOMPARE((QList<QStringList>{cellules(c, 1), cellules(c, 2), cellules(c, 3)}), avant);

        // The row now selected, edited with the mouse: it changes, alone.
        const int cible = autre == 1 ? 2 : autre;
        cliquerCellule(c, cible, col);
        QList<QStringList> attendu = avant;
        if (col == CreerCycle::ColDuree) {
            QTRY_VERIFY(c.Picture2->isVisible());
            QVERIFY(choisirDansListe(c.Combo3, QStringLiteral("07")));
            attendu[cible - 1][col - 1] = QStringLiteral("00:07:00");
        } else {
            const QString choix = col == CreerCycle::ColCadence  ? QStringLiteral("100")
                                : col == CreerCycle::ColPlateau ? QStringLiteral("52")
                                                                 : QStringLiteral("Sprint");
            QVERIFY(choisirALaSouris(c, choix));
            attendu[cible - 1][col - 1] = choix;
            attendu[cible - 1][12] = QStringLiteral(" "); // a commit into an ordinary row clears its heart rate
        }
        QStringList entete = cellules(c, 1);
        attendu[0][9] = entete[9]; // the total follows
        QCOMPARE((QList<QStringList>{entete, cellules(c, 2), cellules(c, 3)}), attendu);
    }

    // Keys inside the open list choose in it: the choice lands on the row the
    // list stands on, whatever the grid's selection; Escape then closes it.
    void keysInTheListWriteItsRow()
    {
        CreerCycle *actif = editeurActif();
        QVERIFY(actif);
        auto &c = *actif;
        QVERIFY(c.isActiveWindow());
        const QStringList ligne3 = cellules(c, 3);
        cliquerCellule(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        c.Combo1->setFocus();
        QTest::keyClick(c.Combo1, Qt::Key_Down); // "90 à 100" -> "95"
        QCOMPARE(cellules(c, 2)[4], QStringLiteral("95"));
        QCOMPARE(cellules(c, 3), ligne3);
        QVERIFY(c.Combo1->isVisible()); // a cadence commit keeps the list open
        QCOMPARE(c.ListView1->ligneSelectionnee(), c.ListView1->ligne(2));

        QTest::keyClick(c.Combo1, Qt::Key_Escape);
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.LigneCliquee.isValid());
        QVERIFY(c.ListView1->hasFocus());
        QCOMPARE(cellules(c, 2)[4], QStringLiteral("95"));
        QCOMPARE(cellules(c, 3), ligne3);
    }

    // Escape closes the open list or picker, from the list, from one of the
    // picker's lists or from the grid; nothing is written.
    void escapeCloses_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("depuis");
        QTest::newRow("list, from the list") << 5 << "Combo1";
        QTest::newRow("list, from the grid") << 5 << "ListView1";
        QTest::newRow("picker, from its minutes") << 10 << "Combo3";
        QTest::newRow("picker, from the grid") << 10 << "ListView1";
    }
    void escapeCloses()
    {
        QFETCH(int, col);
        QFETCH(QString, depuis);
        CreerCycle *actif = editeurActif();
        QVERIFY(actif);
        auto &c = *actif;
        QVERIFY(c.isActiveWindow());
        const QList<QStringList> avant{cellules(c, 1), cellules(c, 2), cellules(c, 3)};
        cliquerCellule(c, 2, col);
        QWidget *editeurEnPlace = col == CreerCycle::ColDuree ? static_cast<QWidget *>(c.Picture2) : c.Combo1;
        QTRY_VERIFY(editeurEnPlace->isVisible());
        auto *cible = c.findChild<QWidget *>(depuis);
        QVERIFY(cible);
        cible->setFocus();
        QTRY_VERIFY(cible->hasFocus());
        QTest::keyClick(cible, Qt::Key_Escape);
        QVERIFY(!editeurEnPlace->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.Timer3->Enabled());
        QVERIFY(!c.LigneCliquee.isValid());
        QVERIFY(c.ListView1->hasFocus());
        QTest::qWait(100);
        QVERIFY(!editeurEnPlace->isVisible());
        QCOMPARE((QList<QStringList>{cellules(c, 1), cellules(c, 2), cellules(c, 3)}), avant);
    }

    // Tab from the grid goes only to controls the rider sees and that do
    // something: never to the buttons that only name their column, never to
    // a hidden control, and round to the grid again.
    void tabLeavesHiddenControlsOut()
    {
        CreerCycle *actif = editeurActif();
        QVERIFY(actif);
        auto &c = *actif;
        QVERIFY(c.isActiveWindow());
        c.ListView1->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(c.ListView1->hasFocus());
        const QList<MyButton *> entete = c.boutonsEntete();
        QList<QWidget *> vus;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            if (f == c.ListView1)
                break;
            QVERIFY2(f->isVisible() && !f->visibleRegion().isEmpty(), qPrintable(f->objectName()));
            QVERIFY2(!entete.mid(0, 10).contains(f), qPrintable(f->objectName()));
            vus << f;
        }
        QCOMPARE(QApplication::focusWidget(), c.ListView1);
        QVERIFY(!vus.isEmpty());
        QCOMPARE(vus.first(), c.MyButton25);
        QVERIFY(vus.contains(c.MyButton1));
        QVERIFY(vus.contains(c.Command6));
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
