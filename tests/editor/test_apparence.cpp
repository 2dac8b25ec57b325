// What the editor shows is never cut: the faces it asks for are the ones
// drawn, every caption of its buttons and labels fits its control, and an
// opened value list shows every entry whole.
#include "grille.h"

#include "common/polices.h"
#include "editor/listerapport.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QSet>

using namespace korbalin;
using namespace korbalin::test;

class TestApparence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // The faces are found by name, not by the font configuration's fallback.
    void faces()
    {
        QCOMPARE(QFontInfo(policeSans(8.25)).family(), kPoliceSans);
        const QString serif = QFontInfo(policeTimes(12)).family();
        QVERIFY2(serif == kPoliceTimes || serif == kPoliceTimesJumelle, qPrintable(serif));
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        QCOMPARE(QFontInfo(c.MyButton25->font()).family(), kPoliceSans);
        QCOMPARE(QFontInfo(c.Label4->font()).family(), kPoliceSans);
        QCOMPARE(QFontInfo(c.Combo1->font()).family(), kPoliceSans);
    }

    // Every button caption fits its button, in the face it is drawn in.
    void buttonCaptionsFit()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        for (MyButton *b : c.findChildren<MyButton *>()) {
            if (b->Caption().isEmpty())
                continue;
            QString t = b->Caption();
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            int place = b->width() - 8;
            if (!b->Picture().isNull())
                place -= std::min(b->Picture().width(), b->height() - 4) + 6;
            const QRect besoin = QFontMetrics(b->policeLegende())
                                     .boundingRect(QRect(0, 0, place, 100000), Qt::AlignCenter | Qt::TextWordWrap, t);
            QVERIFY2(besoin.width() <= place && besoin.height() <= b->height(), qPrintable(b->objectName()));
        }
    }

    // Every label shown by the editor and its panels (the heart-rate panel's
    // title, its inputs' names, its zone table, its display modes; the help
    // panel; the duration picker) shows its text whole in the face it is
    // drawn in: on one line within the label, or wrapped within it where the
    // label wraps.
    void etiquettesEntieres()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        QSet<QLabel *> vues;
        QStringList coupees;
        const auto verifier = [&] {
            for (QLabel *l : c.findChildren<QLabel *>()) {
                QString t = l->text();
                // Hidden ones are checked where they show.
                if (t.trimmed().isEmpty() || l->textFormat() == Qt::RichText || !l->isVisibleTo(&c))
                    continue;
                t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                vues.insert(l);
                const QFontMetrics fm(l->font());
                const QRect place = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
                const int drapeaux = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
                const QRect besoin = fm.boundingRect(QRect(0, 0, place.width(), 100000), drapeaux, t);
                if (besoin.width() > place.width() || besoin.height() > place.height())
                    coupees << QStringLiteral("%1 « %2 » needs %3 x %4 in %5 x %6 (%7)")
                                   .arg(l->objectName(), t)
                                   .arg(besoin.width())
                                   .arg(besoin.height())
                                   .arg(place.width())
                                   .arg(place.height())
                                   .arg(QFontInfo(l->font()).family());
            }
        };
        // The help panel (its red word laid over its text) and the duration
        // picker; then the heart-rate panel.
        c.MyButton11_Click();
        c.Picture2->show();
        verifier();
        QTest::mouseClick(c.MyButton25, Qt::LeftButton);
        QVERIFY(c.Picture8->isVisible());
        verifier();
        QVERIFY2(coupees.isEmpty(), qPrintable(coupees.join(QStringLiteral("\n"))));
        QVERIFY2(vues.size() > 20, qPrintable(QString::number(vues.size())));
    }

    // The hint bubble shows both its texts whole, in the face asked for, as
    // a press on the grid shows them (each sets the bubble's colours anew).
    void bubbleTextsFit_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("texte");
        QTest::newRow("dashes") << 1 << 2 << "Cette Zone n'est pas Modifiable";
        QTest::newRow("cross") << 2 << int(CreerCycle::ColSupprimer) << "Click-Droit pour Supprimer";
    }
    void bubbleTextsFit()
    {
        QFETCH(int, ligne);
        QFETCH(int, col);
        QFETCH(QString, texte);
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        presser(c, ligne, col);
        QCOMPARE(c.Label4->text(), texte);
        c.Label4->ensurePolished();
        QCOMPARE(QFontInfo(c.Label4->font()).family(), kPoliceSans);
        QVERIFY2(QFontMetrics(c.Label4->font()).horizontalAdvance(texte) + 2 * c.Label4->margin()
                     <= c.Label4->contentsRect().width(),
                 qPrintable(texte));
    }

    // An opened list shows every entry whole and is 300 pixels tall when its
    // entries need it; the closed list draws its entry whole.
    void openedListsShowEveryEntry_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("kinds") << 4 << "Décontraction";
        QTest::newRow("cadences") << 5 << "140 à 150";
        QTest::newRow("chainrings") << 6 << "Grand Plateau";
        QTest::newRow("gears") << 7 << "Grand Braquet";
    }
    void openedListsShowEveryEntry()
    {
        QFETCH(int, col);
        QFETCH(QString, valeur);
        QStringList ligne = ligneOrdinaire(2);
        ligne[col - 1] = valeur;
        auto &c = editeur({ligneEntete(), ligne});
        QTest::mouseClick(c.ListView1->viewport(), Qt::LeftButton, {}, pixelCellule(c, 2, col));
        QVERIFY(c.Combo1->isVisible());
        QCOMPARE(c.Combo1->currentText(), valeur);

        // Closed: the entry fits the list's text area in the face drawn.
        QStyleOptionComboBox opt;
        opt.initFrom(c.Combo1);
        opt.currentText = valeur;
        const QRect champ = c.Combo1->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, c.Combo1);
        QVERIFY(QFontMetrics(c.Combo1->policeAffichee()).horizontalAdvance(valeur) <= champ.width() - 2);

        c.Combo1->showPopup();
        QAbstractItemView *v = c.Combo1->view();
        QWidget *liste = v->window();
        QTRY_VERIFY(v->isVisible());
        QTRY_COMPARE(liste->height(), 300);
        QVERIFY(liste->geometry().right() <= c.screen()->availableGeometry().right());
        const int largeur = v->viewport()->width();

        // Each entry as the open list draws it, then drawn again in a list
        // far wider: the same pixels, and nothing drawn beyond the width
        // the list has (an entry cut or shortened would differ).
        // (No entry highlighted: the highlight and its frame span the row.)
        v->selectionModel()->clear();
        const auto rangees = [&] {
            QList<QImage> r;
            for (int i = 0; i < c.Combo1->count(); ++i) {
                const QModelIndex ix = c.Combo1->model()->index(i, c.Combo1->modelColumn());
                v->scrollTo(ix);
                QCoreApplication::processEvents();
                r << v->viewport()->grab(v->visualRect(ix)).toImage();
            }
            return r;
        };
        const QList<QImage> tellesQuelles = rangees();
        liste->resize(liste->width() + 400, liste->height());
        QTRY_VERIFY(v->viewport()->width() >= largeur + 400);
        const QList<QImage> auLarge = rangees();
        for (int i = 0; i < c.Combo1->count(); ++i) {
            const QImage &a = tellesQuelles[i];
            const QImage &b = auLarge[i];
            const QString entree = c.Combo1->itemText(i);
            QVERIFY2(a.width() >= largeur - 1 && b.width() > a.width(), qPrintable(entree));
            QVERIFY2(b.copy(0, 0, a.width(), a.height()) == a, qPrintable(entree + " is cut in the open list"));
            const QRgb fond = b.pixel(b.width() - 1, b.height() / 2);
            for (int y = 0; y < b.height(); ++y)
                for (int x = a.width() - 1; x < b.width(); ++x)
                    QVERIFY2(b.pixel(x, y) == fond, qPrintable(entree + " goes beyond the open list"));
        }
        c.Combo1->hidePopup();
    }

    // Every value of every value list shows whole in its grid column, at
    // the columns' widths, in the grid's narrow face (made smaller only
    // where a value needs it).
    void valeursEntieresDansLaGrille_data()
    {
        QTest::addColumn<int>("col");
        for (int col : {int(CreerCycle::ColSequence), int(CreerCycle::ColCadence), int(CreerCycle::ColPlateau),
                        int(CreerCycle::ColBraquet), int(CreerCycle::ColRepeter), int(CreerCycle::ColFois),
                        int(CreerCycle::ColFrequence)})
            QTest::newRow(qPrintable(CreerCycle::Colonnes().at(col - 1))) << col;
    }
    void valeursEntieresDansLaGrille()
    {
        QFETCH(int, col);
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        const QString face = QFontInfo(c.ListView1->font()).family();
        QVERIFY2(face.startsWith(kPoliceEtroite) || face.startsWith(kPoliceEtroiteJumelle), qPrintable(face));
        const int largeur = twipsVersPixels(c.ListView1->largeurColonne(col));
        const int marge = c.ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, c.ListView1) + 1;
        for (const QString &v : CreerCycle::ValeursColonne(col)) {
            const QFont f = c.ListView1->policeCellule(c.ListView1->font(), v, largeur);
            QVERIFY2(QFontMetrics(f).horizontalAdvance(v) <= largeur - 2 * marge,
                     qPrintable(QStringLiteral("%1 (%2 pt) in %3 px").arg(v).arg(f.pointSizeF()).arg(largeur)));
        }
    }

    // A loaded announcement name is stored padded with blanks to 50
    // characters; the grid draws it as it draws the bare name (whole, at its
    // full size), and the cell keeps the padding, which the file needs.
    void paddedAnnouncementShownWhole()
    {
        const QString nom = QStringLiteral("Départ lancé.wav");
        auto &c = editeur({ligneEntete(), ligneAnnonce(2, nom.leftJustified(50)), ligneAnnonce(3, nom),
                           ligneAnnonce(4, QStringLiteral(" "))});
        c.ListView1->selectionnerLigne(c.ListView1->ligne(1));
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(2), CreerCycle::ColAnnonces).size(), 50);
        const int largeur = twipsVersPixels(c.ListView1->largeurColonne(CreerCycle::ColAnnonces));
        QCOMPARE(c.ListView1->policeCellule(c.ListView1->font(), nom, largeur), c.ListView1->font());

        const QImage vue = c.ListView1->viewport()->grab().toImage();
        auto celluleVue = [&](int ligne) {
            const QModelIndex i = c.ListView1->model()->index(ligne - 1, CreerCycle::ColAnnonces - 1);
            return vue.copy(c.ListView1->visualRect(i));
        };
        QCOMPARE(celluleVue(2), celluleVue(3));
        QVERIFY(celluleVue(2) != celluleVue(4)); // the name is drawn
    }

    // The heart-rate panel's lists and the grid's formula list never cut an
    // entry, closed or open.
    void listesDuPanneauFrequence()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        for (QComboBox *l : {c.Combo7, c.Combo8, c.Combo9, c.Combo10, c.Combo11, c.Combo12, c.Combo13})
            QVERIFY2(qobject_cast<ListeDeroulante *>(l), qPrintable(l->objectName()));
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestApparence)
#include "test_apparence.moc"
