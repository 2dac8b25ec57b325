// Where the grid and its floating controls stand in the editor window, and
// what covers the window in each of its states. With KORBALIN_APERCU_MS=<ms>
// the editor stays shown that long in each state (an open list; the first
// start; the help panel; maximised; the heart-rate panel), for screenshots
// (xvfb-run, QT_QPA_PLATFORM=xcb); each state is announced on the standard
// error output as "apercu: <state>".
#include "grille.h"

#include "common/polices.h"

#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace korbalin;
using namespace korbalin::test;

namespace {
void montrerUnMoment(const char *etat)
{
    const int ms = qEnvironmentVariableIntValue("KORBALIN_APERCU_MS");
    if (ms <= 0)
        return;
    qInfo("apercu: %s", etat);
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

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
        // The grid's narrow face, chosen so that its values fit the columns.
        QCOMPARE(c.ListView1->font().family(), kPoliceEtroite);
        QCOMPARE(c.ListView1->font().pointSizeF(), 10.0);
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

        if (qEnvironmentVariableIntValue("KORBALIN_APERCU_MS") > 0) {
            c.Move(100, 100);
            c.FermerEditeurs();
            cliquer(c, 3, 6);
            montrerUnMoment("liste ouverte");
        }
    }

    // The window in each of its states, as the rider meets them.
    void windowStates()
    {
        auto &c = form<CreerCycle>();
        c.show();
        QCoreApplication::processEvents();
        // First shown: the first-start panel covers it all.
        QCOMPARE(c.childAt(c.rect().center())->window(), static_cast<QWidget *>(&c));
        QVERIFY(c.MyFrame4->isAncestorOf(c.childAt(c.ListView1->geometry().center())));
        QVERIFY(c.MyFrame4->isAncestorOf(c.childAt(c.MyButton5->geometry().center())));
        montrerUnMoment("premier demarrage");

        c.MyButton9_Click();
        c.ListView1->viderLignes();
        c.ListView1->ajouterLigne(ligneEntete("Tour du Lac", "Oui", "2", "01:10:00"));
        const char *genres[] = {"Echauffement", "Plat", "Force 2", "Sprint", "Récupération", "Montée", "Danseuse",
                                "Vélocité", "Repos", "Faux Plat", "Accélération", "Retour au Calme", "Décrassage"};
        for (int i = 0; i < 13; ++i)
            c.ListView1->ajouterLigne(ligneOrdinaire(i + 2, QString::fromUtf8(genres[i]), "00:05:00"));
        c.ListView1->ajouterLigne(ligneNouvelle(15));
        c.LigneReference = c.ListView1->reference(c.ListView1->ligne(1));
        c.DisposerColonnes();
        c.MyButton11->show();
        c.MyButton11_MouseMove();
        c.MyButton11_Click();
        // The help panel over the grid, its red word on "(Rouge)".
        QCOMPARE(c.childAt(c.Picture3->geometry().center())->window(), static_cast<QWidget *>(&c));
        QVERIFY(c.Picture3->isAncestorOf(c.childAt(c.Picture3->geometry().center())));
        QVERIFY(c.Label24->isVisible());
        montrerUnMoment("aide");

        c.MyButton12_Click();
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        QTRY_VERIFY(c.width() > 994);
        // The grid reaches down to the button rows, which stay in the window.
        QTRY_VERIFY(c.MyButton1->geometry().bottom() < c.height());
        QVERIFY(c.MyButton7->y() > c.ListView1->geometry().bottom());
        QVERIFY(c.MyButton2->y() > c.MyButton7->geometry().bottom());
        QVERIFY(c.MyButton1->y() > c.MyButton2->geometry().bottom());
        montrerUnMoment("agrandi");

        c.AfficherCalculFC();
        QVERIFY(c.Picture8->isAncestorOf(c.childAt(c.rect().center())) || c.childAt(c.rect().center()) == c.Picture8);
        montrerUnMoment("frequence cardiaque");
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestApercu)
#include "test_apercu.moc"
