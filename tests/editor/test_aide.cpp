// The editor's help panel: shown and hidden by its icon (stopping a preview
// and closing the volume window on the way), moved by its handles with any
// button, its video list, the warning button that opens it; and the hover
// hints that the editor's controls write into it.
#include "grille.h"

#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "../runner/bureaudouble.h"
#include "common/dossiers.h"
#include "runner/aidekr.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace korbalin;
using namespace korbalin::test;

namespace {

void envoyer(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::NoButton,
             Qt::MouseButtons bs = Qt::NoButton)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, bs, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void clic(QWidget *w)
{
    const QPoint p(w->width() / 2, w->height() / 2);
    envoyer(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    envoyer(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// A drag with `bouton` by `delta` pixels; the pressed control moves with
// the panel, so each position is taken where the pointer now is over it.
void glisser(QWidget *w, QPoint delta, Qt::MouseButton bouton)
{
    const QPoint depart(6, 6);
    const QPoint global = w->mapToGlobal(depart);
    envoyer(w, QEvent::MouseButtonPress, depart, bouton, bouton);
    for (int pas = 1; pas <= 2; ++pas) {
        const QPoint ou = global + delta * pas / 2;
        QMouseEvent e(QEvent::MouseMove, QPointF(w->mapFromGlobal(ou)), QPointF(ou), Qt::NoButton, bouton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    envoyer(w, QEvent::MouseButtonRelease, w->mapFromGlobal(global + delta), bouton, Qt::NoButton);
}

const QString kDeplacer = QStringLiteral(
    "Vous pouvez me Déplacer en restant (Cliqué-Gauche), de cette façon vous pourrez avoir de l'information sans "
    "vous géner, au fur et à mesure de votre Création...");

} // namespace

class TestAide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // Two clicks show and hide the panel; the third shows it where it was
    // dragged meanwhile.
    void iconTogglesThePanel()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        QVERIFY(!c.Picture3->isVisible());
        clic(c.Image2);
        QVERIFY(c.Picture3->isVisible());
        // Above the grid and its floating controls.
        QCOMPARE(c.childAt(c.Picture3->geometry().center()) == c.ListView1->viewport(), false);
        const QPoint avant = c.Picture3->pos();
        glisser(c.Label25, QPoint(-40, 25), Qt::LeftButton);
        const QPoint deplace = avant + QPoint(-40, 25);
        QCOMPARE(c.Picture3->pos(), deplace);
        clic(c.Image2);
        QVERIFY(!c.Picture3->isVisible());
        clic(c.Image2);
        QVERIFY(c.Picture3->isVisible());
        QCOMPARE(c.Picture3->pos(), deplace);
        // "X" hides it.
        QTest::mouseClick(c.MyButton12, Qt::LeftButton);
        QVERIFY(!c.Picture3->isVisible());
        QCOMPARE(c.MyButton12->ToolTipTitle(), QStringLiteral("Fermer l'Info:"));
        QCOMPARE(c.MyButton12->ToolTipText(), QStringLiteral("Cliquez pour Quitter l'Info..."));
    }

    // Each click of the icon stops a media being previewed and closes a
    // visible volume window, whether it shows or hides the panel; the grid's
    // open list stays.
    void iconStopsPreviewAndVolume_data()
    {
        QTest::addColumn<bool>("panneauOuvert");
        QTest::addColumn<bool>("media");
        QTest::newRow("shows, preview loaded") << false << true;
        QTest::newRow("hides, preview loaded") << true << true;
        QTest::newRow("shows, nothing loaded") << false << false;
    }
    void iconStopsPreviewAndVolume()
    {
        QFETCH(bool, panneauOuvert);
        QFETCH(bool, media);
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        c.Picture3->setVisible(panneauOuvert);
        auto &lecteur = form<LectMCI>();
        lecteur.Timer3->setEnabled(false);
        lecteur.Text1->setText(media ? g().RepAnnonces + "bip.wav" : QString());
        form<VolumeGeneral>().show();

        c.Image2_Click();
        QCOMPARE(c.Picture3->isVisible(), !panneauOuvert);
        QCOMPARE(lecteur.Timer3->Enabled(), media);
        QVERIFY(!formLoaded<VolumeGeneral>());
        QVERIFY(c.Combo1->isVisible());
        QVERIFY(c.Timer1->Enabled());
    }

    // The panel moves by its handles with any button, also while the editor
    // is maximised; the window stays where it is.
    void draggingThePanel_data()
    {
        QTest::addColumn<QString>("poignee");
        QTest::addColumn<int>("bouton");
        QTest::addColumn<bool>("agrandi");
        QTest::newRow("Déplacez-moi..., right button") << "Label25" << int(Qt::RightButton) << false;
        QTest::newRow("Déplacez-moi..., maximised") << "Label25" << int(Qt::RightButton) << true;
        QTest::newRow("help text") << "Label23" << int(Qt::LeftButton) << false;
        QTest::newRow("text area") << "Picture5" << int(Qt::LeftButton) << true;
        QTest::newRow("panel") << "Picture3" << int(Qt::MiddleButton) << false;
    }
    void draggingThePanel()
    {
        QFETCH(QString, poignee);
        QFETCH(int, bouton);
        QFETCH(bool, agrandi);
        auto &c = editeur({ligneEntete()});
        if (agrandi) {
            c.BasculerPleinEcran();
            QVERIFY(c.estMaximisee());
        }
        c.Picture3->show();
        c.Picture3->raise();
        QWidget *w = c.Picture3->findChild<QWidget *>(poignee);
        if (!w && poignee == "Picture3")
            w = c.Picture3;
        QVERIFY(w);
        const QPoint fenetre = c.pos();
        const QPoint avant = c.Picture3->pos();
        glisser(w, QPoint(-70, 30), Qt::MouseButton(bouton));
        QCOMPARE(c.Picture3->pos(), avant + QPoint(-70, 30));
        QCOMPARE(c.pos(), fenetre);
        QVERIFY(!c.drag.DeplacementEnCours);
    }

    // Hover hints: each writes its text and hides the red word; the warning
    // button shows the design text with its red word.
    void hints_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("texte"); // empty: the text stays
        QTest::newRow("video zone") << "Image1"
                                    << "Si vous avez besoin d'Aide Visuellement, Cliquez ici et consultez les Vidéos...";
        QTest::newRow("Déplacez-moi...") << "Label25" << kDeplacer;
        QTest::newRow("panel") << "Picture3" << kDeplacer;
        QTest::newRow("text area") << "Picture5" << kDeplacer;
        QTest::newRow("thin bar") << "MyButton7"
                                  << "Cliquez ici pour Mettre en Mode Normal ou Total, pratique pour les Séances "
                                     "d'Entrainement comportant beaucoup de Séquences...";
        QTest::newRow("add a sequence") << "MyButton1"
                                        << "Ajouter une Séquence (Nouvelle Ligne) à la Séance d'Entrainement en cours "
                                           "de Réalisation.";
        QTest::newRow("new workout") << "MyButton2"
                                     << "Efface Complètement la Liste Actuelle, pour Créer une Nouvelle Séance.\r\n";
        QTest::newRow("add a workout") << "MyButton4" << "";
        QTest::newRow("start") << "MyButton5"
                               << "Démarrer la Séance d'Entrainement que vous venez de Réaliser ou que vous venez de "
                                  "Charger.";
        QTest::newRow("back") << "MyButton6" << "Aller à la Page Principale, sans Vider la Liste Actuelle.";
        QTest::newRow("empty the list") << "Command4"
                                        << "Vider la Liste, signifie que la Liste Actuellement en Cours sera "
                                           "complètement éffacée, ainsi vous serez prêt à en Créer une autre";
        QTest::newRow("list of workouts") << "Command5"
                                          << "Charger ou Ajouter une Séance d'Entrainement déjà Réalisée et "
                                             "Enregistrée.";
        QTest::newRow("save") << "Command6"
                              << "Enregistrer la Séance d'Entrainement de la Liste en lui donnant le (Nom) de votre "
                                 "choix.";
        QTest::newRow("print") << "Command35" << "Imprimer la Séance d'Entrainement Actuellement Affichée.";
    }
    void hints()
    {
        QFETCH(QString, controle);
        QFETCH(QString, texte);
        auto &c = editeur({ligneEntete()});
        c.Picture3->show();
        c.Label23->setText(CreerCycle::kTexteLignesRouges);
        c.Label24->show();
        QVERIFY(c.Label24->isVisible());
        QWidget *w = c.findChild<QWidget *>(controle);
        QVERIFY(w);
        w->show();
        envoyer(w, QEvent::MouseMove, QPoint(3, 3));
        QCOMPARE(c.Label23->text(), texte.isEmpty() ? CreerCycle::kTexteLignesRouges : texte);
        QVERIFY(c.Label24->isHidden());
        // Hovering alone moves nothing.
        QCOMPARE(c.Picture3->pos(), QPoint(twipsVersPixels(8500), twipsVersPixels(1200)));
    }

    void warningButton()
    {
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        c.MyButton11->show();
        c.Label23->setText(QStringLiteral("autre chose"));
        c.Label24->hide();
        envoyer(c.MyButton11, QEvent::MouseMove, QPoint(3, 3));
        QCOMPARE(c.Label23->text(), CreerCycle::kTexteLignesRouges);
        QVERIFY(c.Label24->isVisibleTo(c.Picture3));
        // The red word lies on the word "(Rouge)" of the text: inside the
        // text's box, as wide as the word.
        const QRect mot = c.Label24->geometry();
        QVERIFY(c.Label23->geometry().adjusted(-1, -1, 1, 1).contains(mot));
        const int largeur = QFontMetrics(c.Label23->font()).horizontalAdvance(QStringLiteral("Rouge"));
        QVERIFY(std::abs(mot.width() - largeur) <= 2);

        // Its click closes the list, stops a preview and opens the panel.
        cliquer(c, 2, 5);
        QVERIFY(c.Combo1->isVisible());
        form<LectMCI>().Text1->setText(g().RepAnnonces + "bip.wav");
        QTest::mouseClick(c.MyButton11, Qt::LeftButton);
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(form<LectMCI>().Timer3->Enabled());
        QVERIFY(c.Picture3->isVisible());
        QVERIFY(c.Label24->isVisible());
    }

    // The red word shows only while the panel's text holds its word, and
    // over that word, whatever way the warning button is reached or the
    // text changes without a pointer motion: a click with no motion over
    // the button first (a pointer that jumps there, a tap), the button
    // pressed from the keyboard, a hint written by a command while the red
    // word shows, the red word asked for over another hint, the panel opened
    // by its icon over another hint; and a text changed under it by a writer
    // that does not hide it leaves nothing drawn over the new text.
    void redWordOnlyOverItsWord_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("motRouge"); // the red word shown afterwards
        QTest::newRow("warning button clicked, no motion over it") << "clic" << true;
        QTest::newRow("warning button pressed from the keyboard") << "clavier" << true;
        QTest::newRow("a command's hint over the red word") << "commande" << false;
        QTest::newRow("red word asked over another hint") << "demande" << false;
        QTest::newRow("panel opened by its icon over another hint") << "icone" << false;
        QTest::newRow("text changed under the red word") << "texte" << false;
    }
    void redWordOnlyOverItsWord()
    {
        QFETCH(QString, chemin);
        QFETCH(bool, motRouge);
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        c.MyButton11->show();
        // Another hint in the panel, from hovering a command.
        c.MyButton1_MouseMove();
        const QString autre = c.Label23->text();
        QVERIFY(autre != CreerCycle::kTexteLignesRouges);
        MessageBoxRecorder boites;
        const auto image = [&] { return c.Picture5->grab().toImage(); };
        if (chemin == QLatin1String("clic")) {
            QTest::mouseClick(c.MyButton11, Qt::LeftButton);
        } else if (chemin == QLatin1String("clavier")) {
            QTest::keyClick(c.MyButton11, Qt::Key_Space);
        } else if (chemin == QLatin1String("commande")) {
            c.MyButton11_MouseMove();
            c.MyButton11_Click();
            QVERIFY(c.Label24->isVisible());
            // "Ajouter une Séquence" refused: the last row is unfinished.
            QTest::mouseClick(c.MyButton1, Qt::LeftButton);
            QCOMPARE(boites.shown.size(), 1);
        } else if (chemin == QLatin1String("demande")) {
            c.Picture3->show();
            c.Label24->show();
        } else if (chemin == QLatin1String("icone")) {
            QTest::mouseClick(c.Image2, Qt::LeftButton);
        } else {
            c.MyButton11_MouseMove();
            c.MyButton11_Click();
            QVERIFY(c.Label24->isVisible());
            c.Label23->setText(autre);
            // The panel as drawn with the red word still shown, then hidden.
            const QImage vue = image();
            c.Label24->hide();
            QCOMPARE(vue, image());
            return;
        }
        QVERIFY(c.Picture3->isVisible());
        QCOMPARE(c.Label24->isVisible(), motRouge);
        QCOMPARE(c.Label23->text() == CreerCycle::kTexteLignesRouges, motRouge);
        if (motRouge) {
            // Over the word "(Rouge)" of the text: inside the text's box, as
            // wide as the word.
            const QRect mot = c.Label24->geometry();
            QVERIFY(c.Label23->geometry().adjusted(-1, -1, 1, 1).contains(mot));
            const int largeur = QFontMetrics(c.Label23->font()).horizontalAdvance(QStringLiteral("Rouge"));
            QVERIFY(std::abs(mot.width() - largeur) <= 2);
        }
    }

    // The video icon of the editor and the picture and "Cliquez ICI >>" of
    // the first-start panel all show the one help-video window, and nothing
    // else changes.
    void helpVideoWindow_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("editor icon") << "Image6";
        QTest::newRow("first-start picture") << "Image7";
        QTest::newRow("Cliquez ICI >>") << "Label20";
    }
    void helpVideoWindow()
    {
        QFETCH(QString, controle);
        auto &c = form<CreerCycle>();
        c.show();
        if (controle == "Image6")
            c.MyButton9_Click();
        QWidget *w = c.findChild<QWidget *>(controle);
        QVERIFY(w && w->isVisible());
        const bool panneau = c.MyFrame4->isVisible();
        for (int fois = 0; fois < 2; ++fois) {
            clic(w);
            QVERIFY(formLoaded<AideKR>());
            QVERIFY(form<AideKR>().isVisible());
        }
        QCOMPARE(FormRegistry::instance().isLoaded<AideKR>(), true);
        QVERIFY(!c.Picture3->isVisible());
        QCOMPARE(c.MyFrame4->isVisible(), panneau);
        QVERIFY(c.isVisible());
    }

    // The video lists of the editor's help panel and of the main window's
    // show the data folder's videos, then those that only the program's own
    // folder holds (an install the rider cannot write); each opens from
    // where it is.
    void videosDesDeuxDossiers()
    {
        QTemporaryDir installation;
        QVERIFY(installation.isValid());
        remplacerDossierExecutable(installation.path());
        auto remettre = qScopeGuard([] { remplacerDossierExecutable(QString()); });
        const QString donnees = QDir(g().RepApp).filePath(QStringLiteral("Vid"));
        const QString aCote = installation.path() + QStringLiteral("/Vid");
        QVERIFY(QDir().mkpath(donnees) && QDir().mkpath(aCote));
        for (const QString &f : {donnees + "/creer.avi", donnees + "/musique.avi", aCote + "/annonce.avi",
                                 aCote + "/musique.avi", aCote + "/notes.txt"}) {
            QFile v(f);
            QVERIFY(v.open(QIODevice::WriteOnly));
        }
        auto &c = editeur({ligneEntete()});
        const QStringList attendus{"creer.avi", "musique.avi", "annonce.avi"};
        auto &k = form<Korbal>();
        for (QComboBox *liste : {static_cast<QComboBox *>(c.Combo6), k.Combo6}) {
            QStringList vus;
            for (int i = 0; i < liste->count(); ++i)
                vus << liste->itemText(i);
            QCOMPARE(vus, attendus);
        }
        OuvreurEnregistre bureau;
        MessageBoxRecorder boites;
        c.Combo6->setCurrentIndex(2);
        Q_EMIT c.Combo6->activated(2);
        c.Combo6->setCurrentIndex(1);
        Q_EMIT c.Combo6->activated(1);
        k.Combo6->setCurrentIndex(2);
        Q_EMIT k.Combo6->activated(2);
        QCOMPARE(bureau.ouverts, (QList<QUrl>{QUrl::fromLocalFile(aCote + "/annonce.avi"),
                                               QUrl::fromLocalFile(donnees + "/musique.avi"),
                                               QUrl::fromLocalFile(aCote + "/annonce.avi")}));
        QVERIFY(boites.shown.isEmpty());
    }

    // A video chosen in the panel opens with its default program; a file
    // gone since start-up opens nothing and says nothing.
    void videoList()
    {
        QDir(g().RepApp).mkpath(QStringLiteral("Vid"));
        for (const char *f : {"creer.avi", "parti.avi"}) {
            QFile v(QDir(g().RepApp).filePath(QStringLiteral("Vid/") + QLatin1String(f)));
            QVERIFY(v.open(QIODevice::WriteOnly));
        }
        auto &c = editeur({ligneEntete()});
        c.Picture3->show();
        QFile::remove(QDir(g().RepApp).filePath(QStringLiteral("Vid/parti.avi")));
        OuvreurEnregistre bureau;
        MessageBoxRecorder boites;
        for (int i : {0, 1}) {
            c.Combo6->setCurrentIndex(i);
            Q_EMIT c.Combo6->activated(i);
        }
        QCOMPARE(bureau.ouverts, (QList<QUrl>{QUrl::fromLocalFile(QDir(g().RepApp).filePath("Vid/creer.avi")),
                                               QUrl::fromLocalFile(QDir(g().RepApp).filePath("Vid/parti.avi"))}));
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(c.Picture3->isVisible());
        QCOMPARE(c.Combo6->currentText(), QStringLiteral("parti.avi"));
    }
};

QTEST_MAIN(TestAide)
#include "test_aide.moc"
