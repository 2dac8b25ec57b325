// The editor's layout in its two window states: columns and their left
// bounds, the header buttons over the grid's headers, the grid, the button
// rows, the thin bar and the panels; the switches between the states. The
// screen is 1280 x 1024 pixels (19200 twips wide), so that the enlarged
// window is 4290 twips wider than the normal one.
#include "grille.h"

#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace korbalin;
using namespace korbalin::test;

namespace {

// A position the grid reports may drift by a pixel or two from the sum of
// the widths (each width is drawn in whole pixels).
constexpr float kPixels2 = 30;
bool proche(float a, float b, float tolerance = 15) { return std::abs(a - b) <= tolerance; }

float gauche(const QWidget *w) { return pixelsVersTwips(w->x()); }
float haut(const QWidget *w) { return pixelsVersTwips(w->y()); }
float largeur(const QWidget *w) { return pixelsVersTwips(w->width()); }
float hauteur(const QWidget *w) { return pixelsVersTwips(w->height()); }

QList<QStringList> seance(int lignes)
{
    QList<QStringList> l{ligneEntete("Tour", "Non", "0", "01:00:00")};
    for (int i = 2; i <= lignes; ++i)
        l << ligneOrdinaire(i, QStringLiteral("Plat"));
    return l;
}

void envoyer(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Places and sizes of every control of the window, in pixels.
QMap<QString, QRect> places(const CreerCycle &c)
{
    QMap<QString, QRect> m;
    for (const QWidget *w : c.findChildren<QWidget *>())
        if (!w->objectName().isEmpty())
            m.insert(w->objectName(), w->geometry());
    return m;
}

const QStringList kBoutons{"MyButton14", "MyButton15", "MyButton16", "MyButton17", "MyButton18", "MyButton19",
                           "MyButton20", "MyButton21", "MyButton22", "MyButton23", "MyButton25"};

} // namespace

class TestDisposition : public QObject
{
    Q_OBJECT

    CreerCycle &agrandie(const QList<QStringList> &lignes)
    {
        auto &c = editeur(lignes);
        c.BasculerPleinEcran();
        [&] { QTRY_COMPARE(c.size(), QSize(1280, 1024)); }();
        return c;
    }

private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void normal_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QList<float>>("bords");      // BordGaucheColonne[1..13]
        QTest::addColumn<QList<float>>("gauches");    // header buttons, from MyButton14
        QTest::addColumn<QList<float>>("largeurs");
        QTest::addColumn<float>("colonne13");
        QTest::addColumn<float>("bouton25");          // -1: hidden

        const QList<float> bords{0, 0, 0, 2400, 3650, 4850, 6150, 7450, 8550, 9350, 11185, 12585, 13185};
        const QList<float> gauches{170, 2570, 3810, 5010, 6320, 7620, 8720, 9510, 11345, 12735, 13335};
        const QList<float> largeurs{2400, 1250, 1200, 1300, 1300, 1100, 800, 1835, 1400, 600, 1320};
        QTest::newRow("2 rows") << 2 << false << bords << gauches << largeurs << 1320.f << 1320.f;
        QTest::newRow("11 rows") << 11 << false << bords << gauches << largeurs << 1320.f << 1320.f;
        // From 12 rows the last column narrows; its button follows the grid.
        QTest::newRow("12 rows") << 12 << false << bords << gauches << largeurs << 1250.f << 1320.f;

        QList<float> bordsCycle = bords, gauchesCycle = gauches, largeursCycle = largeurs;
        for (int k = 2; k < 13; ++k)
            bordsCycle[k] += 1700;
        for (float &g : gauchesCycle)
            g += 1700;
        // The last column lies beyond the grid's right edge: its button has
        // no room (14565 - 14885 - 60 = -380) and is hidden.
        QTest::newRow("cycle mode") << 3 << true << bordsCycle << gauchesCycle << largeursCycle << 1320.f << -1.f;
    }
    void normal()
    {
        QFETCH(int, lignes);
        QFETCH(bool, cycle);
        QFETCH(QList<float>, bords);
        QFETCH(QList<float>, gauches);
        QFETCH(QList<float>, largeurs);
        QFETCH(float, colonne13);
        QFETCH(float, bouton25);

        auto &c = editeur(seance(lignes));
        if (cycle) {
            c.MyButton3->setCaption(QStringLiteral("Annuler ce Cycle"));
            c.DisposerColonnes();
        }
        QCOMPARE(c.size(), QSize(994, 457));
        QVERIFY(!c.estMaximisee());

        QCOMPARE(c.ListView1->largeurColonne(1), 0.f);
        QVERIFY(proche(c.ListView1->largeurColonne(2), cycle ? 1700 : 0));
        QVERIFY(proche(c.ListView1->largeurColonne(13), colonne13));
        for (int k = 1; k <= 13; ++k)
            QVERIFY2(proche(c.BordGaucheColonne[k], bords.at(k - 1), kPixels2), qPrintable(QString::number(k)));

        const QList<MyButton *> boutons = c.boutonsEntete();
        for (int i = 0; i < boutons.size(); ++i) {
            MyButton *b = boutons.at(i);
            const int k = i + 3;
            QCOMPARE(b->objectName(), kBoutons.at(i));
            QCOMPARE(b->Caption(), c.ListView1->enteteColonne(k));
            QVERIFY(proche(haut(b), 1100));
            QVERIFY(proche(hauteur(b), 375));
            if (b == c.MyButton25 && bouton25 < 0) {
                QVERIFY(b->isHidden());
                continue;
            }
            QVERIFY(!b->isHidden());
            QVERIFY2(proche(gauche(b), gauches.at(i), kPixels2), qPrintable(b->objectName()));
            QVERIFY2(proche(largeur(b), b == c.MyButton25 ? bouton25 : largeurs.at(i), kPixels2),
                     qPrintable(b->objectName()));
            // Exactly over the column as the grid reports it.
            static const QList<float> decalages{50, 50, 40, 40, 50, 50, 50, 40, 40, 30, 30};
            QCOMPARE(b->x(), twipsVersPixels(120 + decalages.at(i) + c.ListView1->gaucheColonne(k)));
        }

        // Grid, button rows, thin bar, frame and panels.
        QCOMPARE(c.ListView1->geometry(), rectTwips(120, 1080, 14565, 4090));
        for (MyButton *b : c.boutonsRangee1())
            QVERIFY2(proche(haut(b), 5400), qPrintable(b->objectName()));
        for (MyButton *b : c.boutonsRangee2())
            QVERIFY2(proche(haut(b), 6120), qPrintable(b->objectName()));
        QVERIFY(proche(haut(c.MyButton7), 5230));
        QCOMPARE(c.MyButton7->ToolTipText(), QStringLiteral("Double-Cliquez ici pour Agrandir la Zone de Liste..."));
        QCOMPARE(c.MyFrame2->size(), c.size());
        QCOMPARE(c.Picture3->pos(), QPoint(twipsVersPixels(8500), twipsVersPixels(1200)));
        QCOMPARE(c.Picture8->pos(), QPoint(0, twipsVersPixels(360)));
        // Only the tops of the buttons change: the save button above the print one.
        QVERIFY(proche(gauche(c.Command6), 11760) && proche(gauche(c.Command35), 11760));
        QVERIFY(c.Command6->y() < c.Command35->y());
        QCOMPARE(c.MyButton11->geometry(), c.MyButton3->geometry());
    }

    void enlarged()
    {
        auto &c = agrandie(seance(3));
        QVERIFY(c.estMaximisee());
        QVERIFY(proche(c.EcartLargeurEcran, 4290));
        const float H = 1024 * 15;
        QVERIFY(proche(largeur(c.ListView1), 18855));
        QVERIFY(proche(hauteur(c.ListView1), H - 3000));
        QVERIFY(proche(c.ListView1->largeurColonne(3), 6690));
        const QList<float> bords{0, 0, 0, 2400, 3650, 4850, 6150, 7450, 8550, 9350, 11185, 12585, 13185};
        for (int k = 1; k <= 13; ++k)
            QVERIFY(proche(c.BordGaucheColonne[k], bords.at(k - 1) + (k >= 4 ? 4290 : 0), kPixels2));
        const QList<float> gauches{170, 2570, 3810, 5010, 6320, 7620, 8720, 9510, 11345, 12735, 13335};
        const QList<MyButton *> boutons = c.boutonsEntete();
        for (int i = 0; i < boutons.size(); ++i)
            QVERIFY(proche(gauche(boutons.at(i)), gauches.at(i) + (i >= 1 ? 4290 : 0), kPixels2));
        QVERIFY(proche(largeur(c.MyButton14), 6690));
        QVERIFY(proche(largeur(c.MyButton25), 1320, kPixels2));

        // The grid's bottom at H - 1920, the bar, then the two rows.
        QVERIFY(proche(haut(c.ListView1) + hauteur(c.ListView1), H - 1920));
        QVERIFY(proche(haut(c.MyButton7), H - 1815));
        for (MyButton *b : c.boutonsRangee1())
            QVERIFY(proche(haut(b), H - 1575));
        for (MyButton *b : c.boutonsRangee2())
            QVERIFY(proche(haut(b), H - 855));
        QCOMPARE(c.MyButton7->ToolTipText(), QStringLiteral("Double-Cliquez ici pour Diminuer la Zone de Liste..."));
        QCOMPARE(c.MyFrame2->size(), c.size());
        QVERIFY(proche(gauche(c.Picture8), (19200 - 14895) / 2.f));
        QVERIFY(proche(haut(c.Picture8), (H - 6975) / 2));
        QCOMPARE(c.MyFrame2->toolTip(), QStringLiteral("Double-Cliquez ICI pour Diminuer la Liste en Mode Normal..."));
    }

    // Back to the normal state, by each of the switches; the frame's hover
    // text changes only with BasculerPleinEcran, not with the surface's
    // double-click.
    void backToNormal_data()
    {
        QTest::addColumn<QString>("par");
        QTest::newRow("frame double-click") << "MyFrame2";
        QTest::newRow("title double-click") << "Label9";
        QTest::newRow("thin bar") << "MyButton7";
        QTest::newRow("window surface") << "surface";
    }
    void backToNormal()
    {
        QFETCH(QString, par);
        auto &c = editeur(seance(3));
        c.move(40, 30);
        QTRY_COMPARE(c.pos(), QPoint(40, 30));
        const QString dessin = c.MyFrame2->toolTip();
        QCOMPARE(dessin, QStringLiteral("Double Clickez pour Agrandir ou Diminuer la Liste en plein écran..."));

        auto basculer = [&] {
            if (par == "MyFrame2" || par == "Label9") {
                QWidget *w = par == "MyFrame2" ? static_cast<QWidget *>(c.MyFrame2) : c.Label9;
                const QPoint p(w == c.MyFrame2 ? w->width() - 3 : 5, w == c.MyFrame2 ? w->height() - 3 : 5);
                envoyer(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
                envoyer(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
                envoyer(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
                envoyer(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
            } else if (par == "MyButton7") {
                QTest::mouseClick(c.MyButton7, Qt::LeftButton);
            } else {
                c.Form_DblClick();
            }
        };
        basculer();
        QTRY_COMPARE(c.size(), QSize(1280, 1024));
        QVERIFY(c.estMaximisee());
        QVERIFY(proche(haut(c.MyButton7), 1024 * 15 - 1815));
        basculer();
        QTRY_COMPARE(c.size(), QSize(994, 457));
        QTRY_COMPARE(c.pos(), QPoint(40, 30));
        QVERIFY(!c.estMaximisee());
        QVERIFY(proche(haut(c.MyButton7), 5230));
        QCOMPARE(c.MyButton7->ToolTipText(), QStringLiteral("Double-Cliquez ici pour Agrandir la Zone de Liste..."));
        QVERIFY(proche(haut(c.MyButton1), 6120));
        QVERIFY(proche(largeur(c.ListView1), 14565));
        QVERIFY(proche(c.ListView1->largeurColonne(3), 2400));
        QCOMPARE(c.MyFrame2->toolTip(),
                 par == "surface" ? dessin : QStringLiteral("Double-Cliquez ICI pour Agrandir la Liste en Plein Ecran..."));
    }

    // However many rows, in both states, the columns fit beside the grid's
    // vertical scroll bar: no horizontal bar comes to cover the last row,
    // the row just added included. The last column gives up only the bar's
    // width, and gets its width back once the bar goes.
    void columnsFitBesideTheScrollBar_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<bool>("agrandie");
        for (bool a : {false, true})
            for (int n : {12, 13, 20, 60}) {
                if (a && n < 60)
                    continue; // the enlarged grid holds more rows
                QTest::addRow("%d rows%s", n, a ? ", maximised" : "") << n << a;
            }
        QTest::newRow("13 rows, maximised") << 0 << true; // as many rows as fill it, plus one
    }
    void columnsFitBesideTheScrollBar()
    {
        QFETCH(int, lignes);
        QFETCH(bool, agrandie);
        auto &c = agrandie ? this->agrandie(seance(2)) : editeur(seance(2));
        ListeRapport *l = c.ListView1;
        if (lignes == 0)
            lignes = (l->viewport()->height() / twipsVersPixels(l->hauteurLigneTwips())) + 1;
        // The rows but the last are there; the last one is added as the
        // rider adds it, and filled.
        while (l->nombreLignes() < lignes - 1)
            l->ajouterLigne(ligneOrdinaire(l->nombreLignes() + 1, QStringLiteral("Plat")));
        c.DisposerColonnes();
        c.MyButton1_Click();
        QCOMPARE(l->nombreLignes(), lignes);
        QTreeWidgetItem *nouvelle = l->ligne(lignes);
        QCOMPARE(l->ligneSelectionnee(), nouvelle);

        const bool defile = lignes * twipsVersPixels(l->hauteurLigneTwips()) > l->height() - 23;
        QTRY_COMPARE(l->verticalScrollBar()->isVisibleTo(l), defile);
        QTRY_VERIFY(!l->horizontalScrollBar()->isVisibleTo(l));
        int total = 0;
        for (int k = 1; k <= CreerCycle::NbColonnes; ++k)
            total += twipsVersPixels(l->largeurColonne(k));
        QVERIFY2(total <= l->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(total).arg(l->viewport()->width())));
        const QRect r = l->visualItemRect(nouvelle);
        QVERIFY2(l->viewport()->rect().contains(r), qPrintable(QStringLiteral("row at %1, %2").arg(r.top()).arg(r.bottom())));
        const int voulue = twipsVersPixels(lignes > 11 ? 1250 : 1320);
        const int derniere = twipsVersPixels(l->largeurColonne(CreerCycle::NbColonnes));
        QVERIFY(derniere <= voulue);
        QVERIFY(derniere >= voulue - l->verticalScrollBar()->width());

        // Rows deleted until the bar goes: the last column is whole again.
        while (l->nombreLignes() > 3)
            l->supprimerLigne(l->nombreLignes());
        QTRY_VERIFY(!l->verticalScrollBar()->isVisibleTo(l));
        QTRY_COMPARE(twipsVersPixels(l->largeurColonne(CreerCycle::NbColonnes)), voulue);
    }

    void minimisedKeepsEverything()
    {
        auto &c = editeur(seance(5));
        c.showMinimized();
        QTRY_VERIFY(c.estMinimisee());
        const auto avant = places(c);
        c.Form_Resize();
        c.BasculerPleinEcran();
        c.Form_DblClick();
        QCoreApplication::processEvents();
        QVERIFY(c.estMinimisee());
        QCOMPARE(places(c), avant);
        QCOMPARE(c.MyFrame2->toolTip(), QStringLiteral("Double Clickez pour Agrandir ou Diminuer la Liste en plein écran..."));
    }

    // The titles and the frame drag the window, except while it is
    // maximised: then a press leaves the drag origin as it was.
    void guardedDrags_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("Label8") << "Label8";
        QTest::newRow("Label9") << "Label9";
        QTest::newRow("MyFrame2") << "MyFrame2";
    }
    void guardedDrags()
    {
        QFETCH(QString, controle);
        auto &c = editeur(seance(2));
        QWidget *w = c.findChild<QWidget *>(controle);
        QVERIFY(w);
        const QPoint p(w->width() - 4, 4);
        c.drag = DragState{};
        envoyer(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        QVERIFY(c.drag.DeplacementEnCours);
        QVERIFY(c.drag.OrigineX > 0);
        envoyer(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        QVERIFY(!c.drag.DeplacementEnCours);

        c.BasculerPleinEcran();
        QTRY_COMPARE(c.size(), QSize(1280, 1024));
        c.drag = DragState{};
        c.drag.OrigineX = 1;
        c.drag.OrigineY = 2;
        const QPoint position = c.pos();
        envoyer(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        envoyer(w, QEvent::MouseMove, p + QPoint(50, 40), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!c.drag.DeplacementEnCours);
        QCOMPARE(c.drag.OrigineX, 1.f);
        QCOMPARE(c.drag.OrigineY, 2.f);
        QCOMPARE(c.pos(), position);
        envoyer(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestDisposition)

#include "test_disposition.moc"
