// The grid click: which cells open an editor, the refusals and their bubble,
// the hints, the editors kept on their row while the list scrolls; then a few
// drives with real mouse events.
#include "grille.h"

#include "widgets/deplacement.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

using namespace korbalin;
using namespace korbalin::test;

using Lignes = QList<QStringList>;
// Registers the alias so that a whole grid of rows can travel through QTest::addColumn and QFETCH
// as a single data column.
Q_DECLARE_METATYPE(Lignes)

namespace {
// This is the tolerance used by proche, in the units being compared (twips, once pixel positions
// have gone through pixelsVersTwips).
constexpr float kPixel = 15;

// Names the overlay a click should leave on screen: Combo1 for Liste, Picture2 for Selecteur,
// Picture1 for Bubble. cells compares each widget's visibility against this one value.
enum Resultat { Liste, Selecteur, Bulle };

// Builds a header row with a 05:00:00 total, followed by `sequences` rows of kind "Plat" numbered
// from 2. With 30 rows there are enough for the list to scroll.
QList<QStringList> seanceLongue(int sequences)
{
    QList<QStringList> l{ligneEntete("Tour", "Non", "0", "05:00:00")};
    for (int i = 0; i < sequences; ++i)
        l << ligneOrdinaire(i + 2, QStringLiteral("Plat"));
    return l;
}

// True when the two positions differ by at most kPixel. For example, 1500 and 1512 match, but 1500
// and 1516 do not.
bool proche(float a, float b) { return std::abs(a - b) <= kPixel; }

// A double-click as the window system delivers it: press, release, the
// double-click in place of the second press, release.
void doubleClic(QWidget *w, QPoint p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent is synchronous, so the double-click is handled before the release that follows it.
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}
} // namespace

class TestClic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        preparerDossiers();
        definirEchelleTemps(1);
    }
    // The time scale goes back to 1 because cells and placementLoopRunsOnItsTimer change it.
    // Unloading the forms means each test builds a fresh editor.
    void cleanup()
    {
        definirEchelleTemps(1);
        FormRegistry::instance().unloadAll();
    }

    // Each row gives a grid, the 1-based row and column clicked, the expected overlay, and the
    // expected hint in Label23 (an empty hint skips that check). preselection is the state of
    // PreselectionEnCours once the click is done.
    void cells_data()
    {
        QTest::addColumn<Lignes>("lignes");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("resultat");
        QTest::addColumn<QString>("astuce");
        QTest::addColumn<int>("preselection"); // PreselectionEnCours after the click; -1 untouched

        // This dash hint is the one shown for refused cells.
        const QString tirets = CreerCycle::kAstuceTirets;
        const QString premiereRepeter = QStringLiteral(
            "Cette Zone Permet de Déterminer éventuellement la Répétition de la Séance d'Entrainement en cours...");
        const QString premiereFois = QStringLiteral(
            "Cette Zone Permet de Déterminer éventuellement le (Nombre de fois) que la Séance d'Entrainement "
            "Affichée doit-être Répétée...");
        const QString premiereDuree = QStringLiteral(
            "Cette Zone sur la Première Ligne ne peut être Modifiée, elle représente la Durée Totale de la Séance "
            "d'Entrainement qui est Listée ou que vous êtes en train de Réaliser...");
        const Lignes nouvelle{ligneEntete(), ligneNouvelle(2)};
        const Lignes tour{ligneEntete("Tour", "Oui", "3", "00:30:00"), ligneOrdinaire(2), ligneAnnonce(3, "bip.wav")};

        // A "-----" cell of a sequence row refuses with the bubble and sets the preselection flag.
        QTest::newRow("dashes of a sequence row") << tour << 2 << 8 << int(Bulle) << tirets << 1;
        QTest::newRow("header repeat") << nouvelle << 1 << 8 << int(Liste) << premiereRepeter << 0;
        QTest::newRow("header passes") << nouvelle << 1 << 9 << int(Liste) << premiereFois << 0;
        QTest::newRow("header kind") << nouvelle << 1 << 4 << int(Bulle) << tirets << 1;
        QTest::newRow("header duration of a new workout") << nouvelle << 1 << 10 << int(Bulle) << premiereDuree << 1;
        QTest::newRow("header duration of a named workout") << tour << 1 << 10 << int(Selecteur) << premiereDuree
                                                            << 1;
        // An empty hint here means Label23 is not checked for this row.
        QTest::newRow("header heart rate") << tour << 1 << 13 << int(Bulle) << QString() << 0;
        // With -1 the flag starts set and must still be set after the click.
        QTest::newRow("header delete cell") << tour << 1 << 12 << int(Bulle) << tirets << -1;
        // The press has shown "Click-Droit pour Supprimer"; the click opens nothing.
        QTest::newRow("delete cell of a row") << tour << 2 << 12 << int(Bulle)
            << QStringLiteral("Cette Zone marquée d'une (x) vous permet en faisant un Clik-Droit dessus, de Supprimer "
                              "la Ligne ou vous vous trouvez...")
            << -1;
        QTest::newRow("workout name") << tour << 2 << 3 << int(Bulle)
            << QStringLiteral("La Colonne du (Nom de Séance) ne peuvent pas être Modifier...") << 0;
        QTest::newRow("duration of a row") << tour << 2 << 10 << int(Selecteur)
            << QStringLiteral("Cliquez sur les Zones de Listes, et choisissez la Durée de cette Séquence "
                              "d'Entrainement en (H:M:S), à noter que cette Zone doit Absolument être Supérieure à "
                              "Zéro...(Minimum 1 seconde)")
            << 1;
        QTest::newRow("kind of a row") << tour << 2 << 4 << int(Liste)
            << QStringLiteral("Choisissez votre (Nom de Séquence).") << 0;
        QTest::newRow("cadence of a new row") << nouvelle << 2 << 5 << int(Liste) << QString() << 0;
        QTest::newRow("gear") << tour << 2 << 7 << int(Liste)
            << QStringLiteral("Cliquez sur la Zone de Liste, et choisissez le Type de (Braquet)  pour cette Séquence "
                              "d'Entrainement, à noter que cette Zone peut très bien Rester en Blanc...")
            << 0;
        // Row 3 of tour is an announcement row, and its announcement cell opens the list.
        QTest::newRow("announcement file") << tour << 3 << 11 << int(Liste) << QString() << 0;
        QTest::newRow("dashed cadence of an announcement") << tour << 3 << 5 << int(Bulle) << tirets << 1;
        QTest::newRow("heart rate of a row") << tour << 2 << 13 << int(Liste) << QString() << 0;
    }
    void cells()
    {
        QFETCH(Lignes, lignes);
        QFETCH(int, ligne);
        QFETCH(int, col);
        QFETCH(int, resultat);
        QFETCH(QString, astuce);
        QFETCH(int, preselection);
        // Only this test runs at scale 0.05; cleanup puts the scale back to 1.
        definirEchelleTemps(0.05);
        auto &c = editeur(lignes);
        // The flag starts opposite to what a 1 row expects (false, then true), so a click that
        // sets it can be seen. With 0 it starts true and must be cleared. With -1 it starts true
        // and must stay true.
        c.PreselectionEnCours = preselection != 1;
        cliquer(c, ligne, col);
        // When the click started Timer3, one tick is run by hand, so the visibility checks see the
        // state after that tick.
        if (c.Timer3->Enabled())
            c.Timer3_Timer();

        QCOMPARE(c.Combo1->isVisible(), resultat == Liste);
        QCOMPARE(c.Picture2->isVisible(), resultat == Selecteur);
        QCOMPARE(c.Picture1->isVisible(), resultat == Bulle);
        if (!astuce.isEmpty())
            QCOMPARE(c.Label23->text(), astuce);
        QCOMPARE(c.PreselectionEnCours, preselection != 0);
        // An opened list records the column and the row clicked, and starts Timer1, the placement
        // loop that editorsFollowTheirRow ticks by hand.
        if (resultat == Liste) {
            QCOMPARE(c.ColonneCliquee, col);
            QCOMPARE(c.ligneCliquee(), c.ListView1->ligne(ligne));
            QVERIFY(c.Timer1->Enabled());
        }
        if (resultat == Bulle) {
            // The bubble goes 800 ms after the refusal, although the placement
            // loop refuses again every 10 ms; the loop ends with it.
            QVERIFY(c.Timer2->Enabled());
            QTRY_VERIFY_WITH_TIMEOUT(!c.Picture1->isVisible(), 10000);
            QVERIFY(!c.Timer1->Enabled());
            QVERIFY(!c.Combo1->isVisible());
        }
        // A click never changes a cell: every row still reads exactly as it was built.
        for (int i = 1; i <= lignes.size(); ++i)
            QCOMPARE(cellules(c, i), lignes.at(i - 1));
    }

    // Each kind of refused cell puts the bubble at its own x: 1500 twips left of the press for a
    // "-----", 2000 for the header's "--", 1030 left of a column edge for a new workout's total,
    // and on a column edge for the header's heart rate.
    void bubblePlaces()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 8); // "-----"
        QVERIFY(proche(pixelsVersTwips(c.Picture1->x()), c.OrigineX - 1500));
        cliquer(c, 1, 12); // the header's "--"
        QVERIFY(proche(pixelsVersTwips(c.Picture1->x()), c.OrigineX - 2000));
        cliquer(c, 1, 10); // total of a new workout
        QVERIFY(proche(pixelsVersTwips(c.Picture1->x()), c.BordGaucheColonne[9] - 1030));
        cliquer(c, 1, 13);
        QVERIFY(proche(pixelsVersTwips(c.Picture1->x()), c.BordGaucheColonne[11]));
    }

    // The header's total of 01:35:20 is split over the hour, minute and second lists. Both Timer4
    // and Timer3 run while the picker is open.
    void headerTotalPicker()
    {
        auto &c = editeur({ligneEntete("Tour", "Non", "0", "01:35:20"), ligneOrdinaire(2)});
        cliquer(c, 1, 10);
        QCOMPARE(c.Combo2->currentText(), QStringLiteral("01"));
        QCOMPARE(c.Combo3->currentText(), QStringLiteral("35"));
        QCOMPARE(c.Combo4->currentText(), QStringLiteral("20"));
        QVERIFY(c.Timer4->Enabled());
        QVERIFY(c.Timer3->Enabled());
        // A click on another column stops the total timer.
        cliquer(c, 2, 5);
        QVERIFY(!c.Timer4->Enabled());
        QVERIFY(!c.Timer3->Enabled());
        QVERIFY(!c.Picture2->isVisible());
    }

    // h is half the list width in twips. A press in the left half puts Picture3 1800 twips right
    // of the middle. A press in the right half puts it at 250. So the panel goes to the side away
    // from the press.
    void helpPanelMovesAway()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        const float h = pixelsVersTwips(c.ListView1->width()) / 2;
        cliquer(c, 2, 4); // left half
        QVERIFY(c.OrigineX < h);
        QVERIFY(proche(pixelsVersTwips(c.Picture3->x()), h + 1800));
        cliquer(c, 2, 11); // right half
        QVERIFY(proche(pixelsVersTwips(c.Picture3->x()), 250));
        QVERIFY(!c.Picture3->isVisible());
    }

    // The list is expected at 120 + the column's left edge + 50 across, and 1080 + the row's top +
    // 50 down. For a column starting at 2000 that gives x = 2170. Its width is the column's width,
    // less 300 on column 13.
    void listOverItsCell()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        for (int col : {5, 13}) {
            cliquer(c, 2, col);
            const float haut = 1080 + c.ListView1->hautLigne(c.ListView1->ligne(2)) + 50;
            QVERIFY(proche(pixelsVersTwips(c.Combo1->x()), 120 + c.ListView1->gaucheColonne(col) + 50));
            QVERIFY(proche(pixelsVersTwips(c.Combo1->y()), haut));
            const float largeur = c.ListView1->largeurColonne(col) - (col == 13 ? 300 : 0);
            QVERIFY(proche(pixelsVersTwips(c.Combo1->width()), largeur));
        }
    }

    void editorsFollowTheirRow()
    {
        auto &c = editeur(seanceLongue(30));
        QTreeWidgetItem *l10 = c.ListView1->ligne(10);
        cliquer(c, 10, 5);
        QVERIFY(c.Combo1->isVisible());
        // Scrolling moves the rows, not the selection: the list stays on its
        // own row (a selection moved to another row closes it, see
        // test_edition).
        for (int premiere : {2, 5, 9, 10, 11, 4, 1}) {
            // Timer1_Timer is called by hand after each scroll, so every step checks exactly one
            // placement pass.
            c.ListView1->scrollToItem(c.ListView1->ligne(premiere), QAbstractItemView::PositionAtTop);
            QCoreApplication::processEvents();
            c.Timer1_Timer();
            const float haut = 1080 + c.ListView1->hautLigne(l10) + 50;
            QVERIFY(proche(pixelsVersTwips(c.Combo1->y()), haut));
            // Hidden within 100 twips of the grid's top or 350 of its bottom.
            const bool dedans = haut > 1080 + 150 && haut < 1080 + 4090 - 300;
            QCOMPARE(c.Combo1->isVisible(), dedans);
            // With row 11 at the top, row 10 lies above the view. With row 2 or row 10 at the top,
            // it lies inside the view.
            if (premiere == 11)
                QVERIFY(!dedans);
            if (premiere == 2 || premiere == 10)
                QVERIFY(dedans);
        }
        // A row below the view hides it too.
        c.ListView1->scrollToItem(c.ListView1->ligne(15), QAbstractItemView::PositionAtTop);
        cliquer(c, 20, 5);
        QVERIFY(c.Combo1->isVisible());
        c.ListView1->scrollToItem(c.ListView1->ligne(1), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        c.Timer1_Timer();
        // Once the list is back at its top, row 20's top lies beyond 4090, which is past the
        // bottom limit, so its list hides.
        QVERIFY(c.ListView1->hautLigne(c.ListView1->ligne(20)) > 4090);
        QVERIFY(!c.Combo1->isVisible());

        // The duration picker likewise, through its own timer.
        c.ListView1->scrollToItem(c.ListView1->ligne(1), QAbstractItemView::PositionAtTop);
        // The picker sits 30 twips below the row's top, where the list sits 50 below.
        cliquer(c, 5, 10);
        c.Timer3_Timer();
        QVERIFY(c.Picture2->isVisible());
        QVERIFY(proche(pixelsVersTwips(c.Picture2->y()), 1080 + c.ListView1->hautLigne(c.ListView1->ligne(5)) + 30));
        c.ListView1->scrollToItem(c.ListView1->ligne(6), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        c.Timer1_Timer();
        c.Timer3_Timer();
        // Row 6 at the top pushes row 5 out of view, so the picker hides. Bringing row 3 to the
        // top shows it again.
        QVERIFY(!c.Picture2->isVisible());
        c.ListView1->scrollToItem(c.ListView1->ligne(3), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        c.Timer1_Timer();
        c.Timer3_Timer();
        QVERIFY(c.Picture2->isVisible());
    }

    void noSelectedRow()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        // The clicked row is kept so the test can show that a click with nothing selected leaves
        // it unchanged.
        const RefLigne avant = c.LigneCliquee;
        // A click without a selected row ends where it reads it.
        c.ListView1->selectionnerLigne(nullptr);
        c.ListView1_Click();
        QCOMPARE(c.LigneCliquee, avant);
        QVERIFY(c.Timer1->Enabled());
        QVERIFY(!c.PreselectionEnCours);
        // The next tick refuses: dash hint and bubble.
        c.Timer1_Timer();
        QVERIFY(c.Picture1->isVisible());
        QVERIFY(!c.Combo1->isVisible());
        QCOMPARE(c.Label23->text(), CreerCycle::kAstuceTirets);
    }

    // Dragging the window, then switching its state while a list is open,
    // leaves the list on its column although every edge moves under the press.
    void windowDragKeepsTheColumn()
    {
        // The press position and column 6's edge are saved before the drag and the full-screen
        // switch.
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 6);
        QCOMPARE(c.ColonneCliquee, 6);
        const float x = c.OrigineX;
        const float bord = c.BordGaucheColonne[6];
        deplacementMouseDown(c, FormeDeplacement::Simple, 12000, 200);
        deplacementMouseUp(c);
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        QTRY_COMPARE(c.size(), QSize(1280, 1024));
        // 4290 twips more for "Nom de Séance": the press now lies in it.
        QTRY_VERIFY(proche(c.BordGaucheColonne[6], bord + 4290));
        // After the layout change, the saved press x now lies left of column 4. Yet the clicked
        // column and the press stay as they were, and the next tick still places the list over
        // column 6.
        QVERIFY(x < c.BordGaucheColonne[4]);
        QCOMPARE(c.ColonneCliquee, 6);
        QCOMPARE(c.OrigineX, x);
        c.Timer1_Timer();
        QVERIFY(c.Combo1->isVisible());
        QVERIFY(proche(pixelsVersTwips(c.Combo1->x()), 120 + c.ListView1->gaucheColonne(6) + 50));
        // Choosing "Grand Plateau" in the chainring column also sets the gear cell next to it to
        // "Grand Braquet". The third cell keeps "Ajouter Séquence =>".
        QVERIFY(choisir(c, "Grand Plateau"));
        QCOMPARE(cellules(c, 2)[5], QStringLiteral("Grand Plateau"));
        QCOMPARE(cellules(c, 2)[6], QStringLiteral("Grand Braquet"));
        QCOMPARE(cellules(c, 2)[2], QStringLiteral("Ajouter Séquence =>"));
    }

    // Column 5 is widened to 3000, and then a click lands 10 pixels inside column 4's header.
    // Afterwards column 5 is back at 1200 and column 6's edge is at 4850.
    void columnHeaderClickLaysOut()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        c.ListView1->setLargeurColonne(5, 3000);
        QTest::mouseClick(c.ListView1->header()->viewport(), Qt::LeftButton, {},
                          QPoint(twipsVersPixels(c.ListView1->gaucheColonne(4)) + 10, 10));
        QVERIFY(proche(c.ListView1->largeurColonne(5), 1200));
        QVERIFY(proche(c.BordGaucheColonne[6], 4850));
    }

    // Real mouse events on the shown window.
    void mouseDrives()
    {
        auto &c = editeur({ligneEntete("Tour", "Non", "0"), ligneOrdinaire(2), ligneOrdinaire(3)});
        QWidget *vp = c.ListView1->viewport();

        // Click on the chainring of row 3: selected, list over the cell.
        QTest::mouseClick(vp, Qt::LeftButton, {}, pixelCellule(c, 3, 6));
        QCOMPARE(c.ligneSelectionnee(), c.ListView1->ligne(3));
        QCOMPARE(c.ColonneCliquee, 6);
        QVERIFY(c.Combo1->isVisible());
        QCOMPARE(c.Combo1->currentText(), QStringLiteral("Petit Plateau"));
        QCOMPARE(cellules(c, 3), ligneOrdinaire(3));
        // The rider steps to the next entry with the keyboard: a choice.
        c.Combo1->setFocus();
        QTest::keyClick(c.Combo1, Qt::Key_Down);
        QCOMPARE(cellules(c, 3)[5], QStringLiteral("Grand Plateau"));
        // After the keyboard choice, the thirteenth cell reads a blank.
        QCOMPARE(cellules(c, 3)[12], QStringLiteral(" "));

        // Moving over the cells: hovered column and row.
        QTest::mouseMove(vp, pixelCellule(c, 2, 10));
        QCOMPARE(c.ColonneSurvolee, 10);
        QCOMPARE(c.Label28->text(), QStringLiteral("2"));

        // A double-click is one click.
        int clics = 0;
        // Counts the ListeRapport Click signals, so the double-click can be shown to give exactly
        // one.
        connect(c.ListView1, &ListeRapport::Click, this, [&] { ++clics; });
        doubleClic(vp, pixelCellule(c, 2, 9));
        QCOMPARE(clics, 1);
        // Row 2's ninth cell holds "-----", so this one click refuses with the bubble.
        QVERIFY(c.Picture1->isVisible()); // "-----"

        // Right press on the "x" of row 2: that row is selected, the menu opens.
        QTest::mousePress(vp, Qt::RightButton, {}, pixelCellule(c, 2, 12));
        QCOMPARE(c.ligneSelectionnee(), c.ListView1->ligne(2));
        QVERIFY(c.mnSupprimer->isVisible());
        QVERIFY(c.mnSupprimer->isEnabled());
        // The menu is hidden before the release, so the release and the events after it go to the
        // viewport and not to the open menu.
        c.mnSupprimer->hide();
        QTest::mouseRelease(vp, Qt::RightButton, {}, pixelCellule(c, 2, 12));

        // Never edits in place.
        doubleClic(vp, pixelCellule(c, 2, 4));
        QTest::keyClick(vp, Qt::Key_F2);
        // Neither a double-click on the kind cell nor F2 leaves an editor open. No line edit
        // exists anywhere in the list.
        QVERIFY(!c.ListView1->isPersistentEditorOpen(c.ListView1->ligne(2), 3));
        QVERIFY(c.ListView1->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(cellules(c, 2), ligneOrdinaire(2));
    }

    // Unlike editorsFollowTheirRow, no tick is run by hand here. At scale 0.5, Timer1 itself must
    // bring the list to row 10's new top within 10 seconds.
    void placementLoopRunsOnItsTimer()
    {
        definirEchelleTemps(0.5);
        auto &c = editeur(seanceLongue(30));
        cliquer(c, 10, 5);
        c.ListView1->scrollToItem(c.ListView1->ligne(3), QAbstractItemView::PositionAtTop);
        const float attendu = 1080 + c.ListView1->hautLigne(c.ListView1->ligne(10)) + 50;
        QTRY_VERIFY_WITH_TIMEOUT(proche(pixelsVersTwips(c.Combo1->y()), attendu), 10000);
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestClic)
#include "test_clic.moc"
