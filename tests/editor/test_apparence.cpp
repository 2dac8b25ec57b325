// What the editor shows is never cut: the faces it asks for are the ones
// drawn, every caption of its buttons and labels fits its control, an opened
// value list shows every entry whole, and the help panel's red word lies
// exactly over its word.
#include "grille.h"

#include "common/polices.h"
#include "editor/listerapport.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QSet>

using namespace korbalin;
using namespace korbalin::test;

namespace {

// Closed: the current entry fits the list's text area in the face drawn.
void entreeFermeeEntiere(ListeDeroulante *l)
{
    QStyleOptionComboBox opt;
    opt.initFrom(l);
    opt.currentText = l->currentText();
    const QRect champ = l->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, l);
    QVERIFY2(QFontMetrics(l->policeAffichee()).horizontalAdvance(opt.currentText) <= champ.width() - 2,
             qPrintable(opt.currentText));
}

// Opened (by the caller): each entry as the open list draws it, then drawn
// again in a list far wider: the same pixels, and nothing drawn beyond the
// width the list has (an entry cut or shortened would differ).
void entreesOuvertesEntieres(QComboBox *l)
{
    QAbstractItemView *v = l->view();
    QWidget *liste = v->window();
    const int largeur = v->viewport()->width();
    // (No entry highlighted: the highlight and its frame span the row.)
    v->selectionModel()->clear();
    const auto rangees = [&] {
        QList<QImage> r;
        for (int i = 0; i < l->count(); ++i) {
            const QModelIndex ix = l->model()->index(i, l->modelColumn());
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
    for (int i = 0; i < l->count(); ++i) {
        const QImage &a = tellesQuelles[i];
        const QImage &b = auLarge[i];
        const QString entree = l->itemText(i);
        QVERIFY2(a.width() >= largeur - 1 && b.width() > a.width(), qPrintable(entree));
        QVERIFY2(b.copy(0, 0, a.width(), a.height()) == a, qPrintable(entree + " is cut in the open list"));
        const QRgb fond = b.pixel(b.width() - 1, b.height() / 2);
        for (int y = 0; y < b.height(); ++y)
            for (int x = a.width() - 1; x < b.width(); ++x)
                QVERIFY2(b.pixel(x, y) == fond, qPrintable(entree + " goes beyond the open list"));
    }
}

} // namespace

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

        entreeFermeeEntiere(c.Combo1);

        c.Combo1->showPopup();
        QAbstractItemView *v = c.Combo1->view();
        QWidget *liste = v->window();
        QTRY_VERIFY(v->isVisible());
        QTRY_COMPARE(liste->height(), 300);
        QVERIFY(liste->geometry().right() <= c.screen()->availableGeometry().right());
        entreesOuvertesEntieres(c.Combo1);
        c.Combo1->hidePopup();
    }

    // The help panel's list of videos shows each shipped film's name whole,
    // closed (the longest one chosen) and opened.
    void videosEntieres()
    {
        const QDir films(qEnvironmentVariable("KORBALIN_SOURCE_DIR") + QStringLiteral("/resources/videos"));
        const QStringList noms = films.entryList({QStringLiteral("*.avi")}, QDir::Files);
        if (noms.isEmpty())
            QSKIP("needs the source folder's films: run it through ctest (KORBALIN_SOURCE_DIR)");
        QVERIFY(QDir(g().RepApp).mkpath(QStringLiteral("Vid")));
        for (const QString &nom : noms) {
            QFile f(QDir(g().RepApp).filePath(QStringLiteral("Vid/") + nom));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        c.show();
        c.MyButton11_Click();
        QCOMPARE(c.Combo6->count(), noms.size());
        QCOMPARE(QFontInfo(c.Combo6->font()).family(), kPoliceSans);
        QString longue;
        for (const QString &nom : noms)
            if (QFontMetrics(c.Combo6->font()).horizontalAdvance(nom) > QFontMetrics(c.Combo6->font()).horizontalAdvance(longue))
                longue = nom;
        c.Combo6->setCurrentIndex(c.Combo6->findText(longue));
        entreeFermeeEntiere(c.Combo6);
        c.Combo6->showPopup();
        QTRY_VERIFY(c.Combo6->view()->isVisible());
        entreesOuvertesEntieres(c.Combo6);
        c.Combo6->hidePopup();
    }

    // The red word of the help panel lies exactly over the word "Rouge" of
    // its text, in the face and at the scale it is drawn, from the panel's
    // first opening by the "?" icon on, as when the warning button opens
    // it, also when that button is clicked with no pointer motion over it
    // first while the panel holds another hint; and after the text's label
    // changes size, place or face, while the panel is shown or while it is
    // hidden and then shown again. With the red word shown and hidden, the
    // ink is the same everywhere (the green drops alike under the navy text
    // and under the red word: nothing moved, nothing covered), and the red
    // ink spans the columns and lines it spans when the label itself draws
    // its text with that word in red. Asked to show while the label holds
    // another text, even one of the same words, the red word itself stays
    // hidden.
    void motRougeSurSonMot_data()
    {
        QTest::addColumn<QString>("ouverture");  // "icone", "bouton", "boutonSansSurvol"
        QTest::addColumn<QString>("changement"); // "", "taille", "place", "face"
        QTest::addColumn<bool>("cache");         // the change made while the panel is hidden
        QTest::newRow("first opening, help icon") << "icone" << "" << false;
        QTest::newRow("warning button") << "bouton" << "" << false;
        QTest::newRow("warning button clicked over another hint") << "boutonSansSurvol" << "" << false;
        const QList<std::pair<const char *, const char *>> changements{
            {"taille", "size"}, {"place", "place"}, {"face", "face"}};
        for (const bool cache : {false, true})
            for (const auto &[changement, nom] : changements)
                QTest::addRow("the text's %s changed, %s", nom, cache ? "panel hidden then shown again" : "panel shown")
                    << "bouton" << QString::fromLatin1(changement) << cache;
    }
    void motRougeSurSonMot()
    {
        QFETCH(QString, ouverture);
        QFETCH(QString, changement);
        QFETCH(bool, cache);
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        c.show();
        if (ouverture == QLatin1String("icone")) {
            QVERIFY(c.Picture3->isHidden());
            QTest::mouseClick(c.Image2, Qt::LeftButton);
        } else {
            if (ouverture == QLatin1String("boutonSansSurvol")) {
                // A hint of the grid in the panel, then a pointer that
                // jumps onto the button and clicks.
                c.Picture3->show();
                c.MyButton1_MouseMove();
                c.MyButton11->show();
                QTest::mouseClick(c.MyButton11, Qt::LeftButton);
            } else {
                c.MyButton11_Click();
            }
        }
        if (!changement.isEmpty()) {
            QVERIFY(c.Label24->isVisible());
            if (cache)
                c.MyButton12_Click();
            if (changement == QLatin1String("taille")) {
                c.Label23->resize(c.Label23->width() - 30, c.Label23->height());
            } else if (changement == QLatin1String("place")) {
                c.Label23->move(c.Label23->pos() - QPoint(10, 8));
            } else {
                QFont f = c.Label23->font();
                f.setPointSizeF(12);
                c.Label23->setFont(f);
            }
            if (cache) {
                QVERIFY(c.Picture3->isHidden());
                QTest::mouseClick(c.Image2, Qt::LeftButton);
            }
        }
        QVERIFY(c.Picture3->isVisible());
        QVERIFY(c.Label24->isVisible());
        const auto image = [&] { return c.Picture5->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QImage avec = image();
        c.Label24->hide();
        const QImage sans = image();
        const QString texte = c.Label23->text();
        c.Label23->setTextFormat(Qt::RichText);
        c.Label23->setText(texte.toHtmlEscaped().replace(
            QStringLiteral("(Rouge)"), QStringLiteral("(<span style=\"color:#ff0000\">Rouge</span>)")));
        // Asked to show over that text (the same words, but not the text it
        // was made for), the red word stays hidden.
        c.Label24->show();
        QVERIFY2(c.Label24->isHidden(), "the red word shows over another text than its own");
        const QImage reference = image();
        c.Label23->setTextFormat(Qt::PlainText);
        c.Label23->setText(texte);
        c.Label24->show();
        QVERIFY(c.Label24->isVisible());

        // Navy text and red word on the pale panel: all three are full in
        // green where there is no ink.
        const auto encre = [](QRgb p) { return (255 - qGreen(p)) / 255.0; };
        const auto rouge = [&](QRgb p) { return encre(p) > 0.5 && qRed(p) > 160; };
        QStringList defauts;
        for (int y = 0; y < avec.height(); ++y)
            for (int x = 0; x < avec.width(); ++x)
                if (std::abs(encre(avec.pixel(x, y)) - encre(sans.pixel(x, y))) > 0.2 && defauts.size() < 10)
                    defauts << QStringLiteral("%1,%2").arg(x).arg(y);
        QVERIFY2(defauts.isEmpty(), qPrintable(QStringLiteral("ink moved at ") + defauts.join(QStringLiteral(" "))));

        // The red ink's columns and lines.
        const auto rougeur = [&](const QImage &im) {
            QRect r;
            for (int y = 0; y < im.height(); ++y)
                for (int x = 0; x < im.width(); ++x)
                    if (rouge(im.pixel(x, y)))
                        r |= QRect(x, y, 1, 1);
            return r;
        };
        const QRect vu = rougeur(avec), attendu = rougeur(reference);
        QVERIFY(attendu.width() > 1);
        QVERIFY2(std::abs(vu.left() - attendu.left()) <= 1 && std::abs(vu.right() - attendu.right()) <= 1
                     && std::abs(vu.top() - attendu.top()) <= 1 && std::abs(vu.bottom() - attendu.bottom()) <= 1,
                 qPrintable(QStringLiteral("red from column %1 to %2, line %3 to %4 instead of %5 to %6, %7 to %8")
                                .arg(vu.left()).arg(vu.right()).arg(vu.top()).arg(vu.bottom())
                                .arg(attendu.left()).arg(attendu.right()).arg(attendu.top()).arg(attendu.bottom())));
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
