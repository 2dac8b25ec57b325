// The first-start panel and its buttons (sound test, sound settings page,
// master volume beside the editor, the desktop's sound settings), the
// window's drag by that panel, and the editor's side timers.
#include "grille.h"

#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "../runner/bureaudouble.h"
#include "runner/korbal.h"
#include "runner/panneau.h"
#include "runner/sons.h"
#include "sonsdouble.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

using namespace korbalin;
using namespace korbalin::test;

namespace {

void envoyer(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The editor as it is first shown: covered by the first-start panel.
CreerCycle &premierAffichage()
{
    auto &c = form<CreerCycle>();
    c.show();
    QCoreApplication::processEvents();
    return c;
}

} // namespace

class TestPanneaux : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        preparerDossiers();
        definirEchelleTemps(1);
    }
    void cleanup()
    {
        definirEchelleTemps(1);
        FormRegistry::instance().unloadAll();
    }

    void firstStartPanel()
    {
        auto &c = premierAffichage();
        QVERIFY(c.MyFrame4->isVisible());
        QCOMPARE(c.MyFrame4->Caption(), QStringLiteral("Premier Démarrage..."));
        QCOMPARE(c.MyFrame4->pos(), QPoint(0, 0));
        // As large as the window, so that its frame shows whole.
        QCOMPARE(c.MyFrame4->size(), c.size());
        // It covers the editor: the grid cannot be reached.
        QCOMPARE(c.childAt(c.ListView1->geometry().center())->window(), static_cast<QWidget *>(&c));
        QVERIFY(c.MyFrame4->isAncestorOf(c.childAt(c.ListView1->geometry().center())));

        struct Bouton
        {
            MyButton *b;
            const char *caption, *titre, *texte;
        };
        const Bouton boutons[] = {
            {c.MyButton8, "Tester le Niveau Sonore", "Test Volume:", "Cliquez pour écoutez le Volume Sonore Actuel..."},
            {c.MyButton24, "Voir les Paramètres Sonores", "Les Paramètres:",
             "Cliquez ici pour Voir ou Modifier les Paramètres Sonores..."},
            {c.MyButton13, "Régler Volume", "Volume du Son:",
             "Cliquez ici pour Régler le Volume Général du Son de votre Ordinateur..."},
            {c.MyButton10, "Afficher les Propriétés Audio", "Propriétes Audio:",
             "Cliquez ici pour Afficher les Propriétes Audio..."},
            {c.MyButton9, "Créer ou Charger\r\nune Séance d'Entrainement", "Créer une Séance:",
             "Cliquez ici pour Créer une Séance composée de Séquence(s)..."},
        };
        for (const Bouton &b : boutons) {
            QCOMPARE(b.b->Caption(), QString::fromUtf8(b.caption));
            QCOMPARE(b.b->ToolTipTitle(), QString::fromUtf8(b.titre));
            QCOMPARE(b.b->ToolTipText(), QString::fromUtf8(b.texte));
            QVERIFY(b.b->isVisible());
        }
        QCOMPARE(c.Label20->text(), QStringLiteral("Cliquez ICI >>"));
        QCOMPARE(c.Image7->toolTip(), QStringLiteral("Cliquez pour Afficher l'Aide en Vidéo..."));

        QTest::mouseClick(c.MyButton9, Qt::LeftButton);
        QVERIFY(!c.MyFrame4->isVisible());
        QCOMPARE(c.childAt(c.ListView1->geometry().center()), c.ListView1->viewport());
    }

    // "Voir les Paramètres Sonores": back to the main window, whose settings
    // page opens a moment later; the panel waits for the next visit.
    void soundSettingsPage_data()
    {
        QTest::addColumn<bool>("enPause");
        QTest::newRow("no workout paused") << false;
        QTest::newRow("a workout paused") << true;
    }
    void soundSettingsPage()
    {
        QFETCH(bool, enPause);
        definirEchelleTemps(0.1);
        auto &c = premierAffichage();
        auto &k = form<Korbal>();
        k.Command7->setCaption(enPause ? QStringLiteral("REPRENDRE") : QStringLiteral("Pause"));
        k.MyFrame2->show();
        k.MyButton3->setEnabled(false);
        form<VolumeGeneral>().show();

        QTest::mouseClick(c.MyButton24, Qt::LeftButton);
        QVERIFY(!c.isVisible());
        QVERIFY(k.isVisible());
        QVERIFY(!k.MyFrame2->isVisible());
        QVERIFY(k.MyButton3->isEnabled());
        QVERIFY(!formLoaded<VolumeGeneral>());
        for (QLabel *l : {k.Label4, k.Label5, k.Label6})
            QCOMPARE(l->isVisibleTo(&k), enPause);
        QCOMPARE(k.Image4->isVisibleTo(&k), !enPause);
        QCOMPARE(k.Image7->isVisibleTo(&k), !enPause);
        QVERIFY(k.Timer8->Enabled());
        QTRY_VERIFY(k.Picture1->isVisible());
        QVERIFY(!k.Timer8->Enabled());
        QVERIFY(c.MyFrame4->isVisibleTo(&c));
    }

    // The master volume beside the editor: the two windows centred side by
    // side on the screen, the volume window at the editor's right edge and
    // centred on it; a maximised editor is not moved.
    void volumeBeside()
    {
        auto &c = premierAffichage();
        c.move(5, 40);
        QTRY_COMPARE(c.pos(), QPoint(5, 40));
        QTest::mouseClick(c.MyButton13, Qt::LeftButton);
        auto &v = form<VolumeGeneral>();
        QVERIFY(v.isVisible());
        const float ecran = QGuiApplication::primaryScreen()->geometry().width() * 15.f;
        QCOMPARE(ecran, 19200.f);
        const float largeurVolume = v.frameGeometry().width() * 15.f;
        const float hauteurVolume = v.frameGeometry().height() * 15.f;
        QTRY_VERIFY(std::abs(c.Left() - (ecran - c.Width() - largeurVolume) / 2) <= 15);
        QTRY_VERIFY(std::abs(v.Left() - (c.Left() + c.Width())) <= 15);
        QVERIFY(std::abs(v.Top() - (c.Top() + (c.Height() - hauteurVolume) / 2)) <= 15);
        v.Unload();
        c.MyButton9_Click();
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        const QPoint ici = c.pos();
        c.MyButton13_Click();
        QVERIFY(form<VolumeGeneral>().isVisible());
        QCOMPARE(c.pos(), ici);
    }

    // The desktop's sound settings start on their own, the first one
    // installed; with none, nothing opens and nothing is said.
    void soundSettingsProgram_data()
    {
        QTest::addColumn<QStringList>("installes");
        QTest::addColumn<QList<QStringList>>("demarres");
        QTest::newRow("pavucontrol") << QStringList{"pavucontrol", "gnome-control-center"}
                                     << QList<QStringList>{{"/usr/bin/pavucontrol"}};
        QTest::newRow("GNOME") << QStringList{"gnome-control-center"}
                               << QList<QStringList>{{"/usr/bin/gnome-control-center", "sound"}};
        QTest::newRow("none") << QStringList{} << QList<QStringList>{};
    }
    void soundSettingsProgram()
    {
        QFETCH(QStringList, installes);
        QFETCH(QList<QStringList>, demarres);
        auto &c = premierAffichage();
        LanceurEnregistre lanceur(QSet<QString>(installes.begin(), installes.end()));
        MessageBoxRecorder boites;
        QTest::mouseClick(c.MyButton10, Qt::LeftButton);
        QCOMPARE(lanceur.demarres, demarres);
        QVERIFY(boites.shown.isEmpty());
        // Nothing else of the editor changes.
        QVERIFY(c.isVisible());
        QVERIFY(c.MyFrame4->isVisible());
    }

    // "Tester le Niveau Sonore" plays the program's last cue again, as it
    // was played, and nothing before any cue.
    void replayLastCue()
    {
        auto &c = premierAffichage();
        SonsEnregistres sons;
        NomSon = ValeurSon();
        QTest::mouseClick(c.MyButton8, Qt::LeftButton);
        QVERIFY(sons.joues.isEmpty());

        NomSon = ValeurSon(QStringLiteral("echauffement.wav"));
        NumeroSon();
        JouerSon();
        QCOMPARE(sons.joues.size(), 1);
        QTest::mouseClick(c.MyButton8, Qt::LeftButton);
        QTest::mouseClick(c.MyButton8, Qt::LeftButton);
        QCOMPARE(sons.joues, QList<int>(3, sons.joues.first()));
        QVERIFY(NomSon.estNumero());
    }

    // The first-start panel drags the window, also when it is maximised;
    // the frame does not while maximised.
    void dragByThePanel()
    {
        auto &c = premierAffichage();
        c.move(20, 30);
        QTRY_COMPARE(c.pos(), QPoint(20, 30));
        const QPoint p(300, 8); // on the panel's header
        QCOMPARE(c.MyFrame4->childAt(p), nullptr);
        envoyer(c.MyFrame4, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        QMouseEvent m(QEvent::MouseMove, QPointF(p), QPointF(c.MyFrame4->mapToGlobal(p) + QPoint(30, 20)),
                      Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(c.MyFrame4, &m);
        envoyer(c.MyFrame4, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        QTRY_COMPARE(c.pos(), QPoint(50, 50));

        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        c.drag = DragState{};
        envoyer(c.MyFrame4, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(c.drag.DeplacementEnCours);
        envoyer(c.MyFrame4, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        c.MyButton9_Click();
        envoyer(c.MyFrame2, QEvent::MouseButtonPress, QPoint(c.MyFrame2->width() - 3, c.MyFrame2->height() - 3),
                Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!c.drag.DeplacementEnCours);
    }

    // The duration picker shows only inside the grid's visible band: hidden
    // within 150 twips of the top or 300 of the bottom (both bounds hide).
    void pickerBand_data()
    {
        QTest::addColumn<float>("depuisHaut"); // picker top, twips below the grid's top
        QTest::addColumn<bool>("visible");
        const float H = 4095; // the grid's 4090 twips, in whole pixels
        QTest::newRow("100 below the top") << 105.f << false;
        QTest::newRow("on the top bound") << 150.f << false;
        QTest::newRow("just inside the top") << 165.f << true;
        QTest::newRow("middle") << H / 2 << true;
        QTest::newRow("just inside the bottom") << H - 315 << true;
        QTest::newRow("on the bottom bound") << H - 300 << false;
        QTest::newRow("200 above the bottom") << H - 195 << false;
    }
    void pickerBand()
    {
        QFETCH(float, depuisHaut);
        QFETCH(bool, visible);
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        QCOMPARE(c.ListView1->height() * 15, 4095);
        deplacerTwips(c.Picture2, 9530, 1080 + depuisHaut);
        c.Picture2->setVisible(!visible);
        c.Timer3_Timer();
        QCOMPARE(c.Picture2->isVisible(), visible);
        QVERIFY(!c.Timer3->Enabled()); // the tick never switches its timer
    }

    // The refusal timer ends the bubble and the list once, 800 ms after it
    // was first switched on, although the placement switches it on again
    // every tick.
    void refusalTimer()
    {
        definirEchelleTemps(0.1);
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 3); // a name: refused
        QVERIFY(c.Picture1->isVisible());
        QVERIFY(c.Timer2->Enabled());
        QVERIFY(c.Timer1->Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(!c.Timer2->Enabled(), 10000);
        QVERIFY(!c.Picture1->isVisible());
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
    }

    // The blink timer is never switched on; its tick blinks the video
    // picture of the first-start panel.
    void blinkTimer()
    {
        auto &c = premierAffichage();
        QVERIFY(!c.Timer8->Enabled());
        QCOMPARE(c.Timer8->Interval(), 600);
        QVERIFY(c.Image7->isVisible());
        c.Timer8_Timer();
        QVERIFY(!c.Image7->isVisible());
        c.Timer8_Timer();
        QVERIFY(c.Image7->isVisible());
    }

    // The hover timer is on from the load on; it rests while the window is
    // hidden (no pointer can be over the grid) and ticks while it is shown.
    // The heart-rate panel's timer waits for the panel.
    void hoverTimerRestsWhileHidden()
    {
        auto &c = form<CreerCycle>();
        QVERIFY(!c.isVisible());
        QVERIFY(c.Timer9->Enabled());
        QVERIFY(!c.Timer9->isRunning());
        QCOMPARE(c.Timer9->Interval(), 10);
        c.show();
        QVERIFY(c.Timer9->isRunning());
        c.hide();
        QVERIFY(c.Timer9->Enabled());
        QVERIFY(!c.Timer9->isRunning());
        QVERIFY(!c.Timer10->Enabled());
        QVERIFY(!c.Timer1->Enabled() && !c.Timer2->Enabled() && !c.Timer3->Enabled());
    }

    // The heart-rate panel opens over the editor from the header button,
    // closing the grid's list: at (0, 360), or centred when maximised.
    void heartRatePanel()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 5);
        c.Combo13->show();
        QTest::mouseClick(c.MyButton25, Qt::LeftButton);
        QVERIFY(c.Picture8->isVisible());
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Combo13->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.ligneCliquee());
        QVERIFY(c.Image11->isVisibleTo(c.Picture8));
        QVERIFY(c.Timer10->Enabled());
        QCOMPARE(c.Picture8->pos(), QPoint(0, twipsVersPixels(360)));
        QCOMPARE(c.childAt(c.ListView1->geometry().center())->parentWidget(), c.Picture8);
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        const auto centre = [&] {
            const QPoint attendu((c.width() - c.Picture8->width()) / 2, (c.height() - c.Picture8->height()) / 2);
            return (c.Picture8->pos() - attendu).manhattanLength() <= 2;
        };
        QTRY_VERIFY(centre());
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestPanneaux)
#include "test_panneaux.moc"
