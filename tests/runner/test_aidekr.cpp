// The help-video window: its buttons, the videos they open, the missing-video
// box, closing and dragging. With KORBALIN_CAPTURES set to a folder, the
// window is also captured there (run under a real display).
#include "bureaudouble.h"
#include "korbalessai.h"

#include "common/twips.h"
#include "common/dossiers.h"
#include "runner/aidekr.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {


} // namespace

class TestAideKR : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        test::repartirDeZero(test::dossierTemporaire());
        g().RepApp = qEnvironmentVariable("KORBALIN_HOME");
        QVERIFY(QDir(g().RepApp).mkpath("Vid"));
    }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void fenetre()
    {
        AideKR &a = form<AideKR>();
        QCOMPARE(a.windowTitle(), QStringLiteral("Aide en Vidéo pour Korbalin..."));
        QVERIFY(a.windowFlags() & Qt::Tool);
        QVERIFY(!(a.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(a.MyFrame3->geometry(), rectTwips(0, 0, 12855, 5655));
        QVERIFY(!a.MyFrame3->headerVisible());
        QCOMPARE(a.size(), a.MyFrame3->size());
        QCOMPARE(a.MyButton9->Caption(), QStringLiteral("Fermer cette Page"));
        QCOMPARE(a.MyButton9->geometry(), rectTwips(4920, 4920, 3015, 615));
        QCOMPARE(a.MyButton9->ToolTipTitle(), QStringLiteral("Infos:"));
        QCOMPARE(a.MyButton9->ToolTipText(), QStringLiteral("Cliquez pour Fermer cette Aide..."));
        QCOMPARE(a.Image1->toolTip(), QStringLiteral("Cliquez pour Afficher l'Aide en Vidéo..."));
        QVERIFY(a.Image5->isHidden());
        // Captions fit their buttons in the window's font.
        for (MyButton *b : a.findChildren<MyButton *>()) {
            const QFontMetrics fm(b->font());
            const int place = b->width() - 8 - (b->Picture().isNull() ? 0 : b->Picture().width() + 6);
            QVERIFY2(fm.horizontalAdvance(b->Caption()) <= place, qPrintable(b->objectName()));
        }
    }

    // Each button hands its own video to the desktop.
    void videos_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("fichier");
        QTest::newRow("MyButton1") << 1 << "Création d'une Séance" << QPoint(120, 960) << "Création d'une Séance.avi";
        QTest::newRow("MyButton2") << 2 << "Ajouter et Liste Séances" << QPoint(120, 1920)
                                   << "Création d'une Séance.avi";
        QTest::newRow("MyButton3") << 3 << "Enregistrer Une Séance" << QPoint(120, 2880)
                                   << "Enregistrer Une Séance.avi";
        QTest::newRow("MyButton4") << 4 << "Supprimer Une Ligne" << QPoint(120, 3840) << "Supprimer Une Ligne.avi";
        QTest::newRow("MyButton5") << 5 << "Compte à Rebours" << QPoint(6480, 960) << "Compte à Rebours.avi";
        QTest::newRow("MyButton6") << 6 << "Affichage Infos et Vidéos" << QPoint(6480, 1920) << "Infos & Vidéos.avi";
        QTest::newRow("MyButton7") << 7 << "Ambiance Musicale" << QPoint(6480, 2880) << "Ambiance Musicale.avi";
        QTest::newRow("MyButton8") << 8 << "Enregistrer Une Annonce Vocale" << QPoint(6480, 3840)
                                   << "Enregistrer Une Annonce Vocale.avi";
    }
    void videos()
    {
        QFETCH(int, n);
        QFETCH(QString, caption);
        QFETCH(QPoint, place);
        QFETCH(QString, fichier);
        // Every video is present, so a button opening the wrong one shows.
        const QString vid = g().RepApp + "/Vid/";
        for (int i = 1; i <= 8; ++i)
            QVERIFY(test::ecrireFichier(vid + AideKR::fichierVideo(i), "RIFF"));
        test::MessageBoxRecorder boites;
        test::OuvreurEnregistre ouvreur;
        AideKR &a = form<AideKR>();
        MyButton *b = a.boutonsVideo().at(n - 1);
        QCOMPARE(b->objectName(), QStringLiteral("MyButton%1").arg(n));
        QCOMPARE(b->Caption(), caption);
        QCOMPARE(b->geometry(), rectTwips(place.x(), place.y(), 6255, 855));
        // 20.25 points, smaller only where the face found is too wide for it.
        QFont nominal = b->font();
        nominal.setPointSizeF(20.25);
        if (QFontMetrics(nominal).horizontalAdvance(caption) <= b->width() - 16)
            QCOMPARE(b->font().pointSizeF(), 20.25);
        else
            QVERIFY(b->font().pointSizeF() < 20.25);
        QCOMPARE(b->font().families().value(0), QStringLiteral("Times New Roman"));
        a.show();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(vid + fichier)});
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(a.isVisible()); // the window stays open
    }

    void videoManquante()
    {
        test::MessageBoxRecorder boites;
        test::OuvreurEnregistre ouvreur;
        AideKR &a = form<AideKR>();
        a.MyButton7_Click();
        QVERIFY(ouvreur.ouverts.isEmpty());
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Impossible d'Afficher l'Aide..."));
        QCOMPARE(boites.shown[0].text, QStringLiteral("Impossible car Le Fichier Vidéo a Disparu...!"));
        QCOMPARE(boites.shown[0].style, vbSystemModal + vbExclamation + vbOKOnly);
        // A folder of the video's name counts as present.
        QVERIFY(QDir(g().RepApp).mkpath("Vid/Ambiance Musicale.avi"));
        a.MyButton7_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(g().RepApp + "/Vid/Ambiance Musicale.avi")});
    }

    // Installed where the rider cannot write, the program keeps the rider's
    // files in a data folder of the rider's own, while its help videos may
    // stand beside it: a video is looked for in the data folder's "Vid"
    // first, then in the program's own.
    void videosDesDeuxDossiers_data()
    {
        QTest::addColumn<bool>("donnees");   // the video is in the data folder's "Vid"
        QTest::addColumn<bool>("programme"); // in "Vid" beside the program
        QTest::addColumn<bool>("partage");   // in the install's share/korbalin/Vid
        QTest::addColumn<QString>("ouverte"); // "donnees", "programme", "partage", "" none
        QTest::newRow("data folder only") << true << false << false << "donnees";
        QTest::newRow("beside the program only") << false << true << false << "programme";
        QTest::newRow("install's shared data only") << false << false << true << "partage";
        QTest::newRow("both: the data folder's") << true << true << false << "donnees";
        QTest::newRow("beside and shared: beside") << false << true << true << "programme";
        QTest::newRow("neither") << false << false << false << "";
    }
    void videosDesDeuxDossiers()
    {
        QFETCH(bool, donnees);
        QFETCH(bool, programme);
        QFETCH(bool, partage);
        QFETCH(QString, ouverte);
        // An install under a prefix: the program in bin/, its data in share/.
        QTemporaryDir installation;
        QVERIFY(installation.isValid());
        const QString bin = installation.path() + "/bin";
        QVERIFY(QDir().mkpath(bin));
        remplacerDossierExecutable(bin);
        auto remettre = qScopeGuard([] { remplacerDossierExecutable(QString()); });
        const QString nom = AideKR::fichierVideo(5);
        const QMap<QString, QString> chemins = {
            {QStringLiteral("donnees"), g().RepApp + "/Vid/" + nom},
            {QStringLiteral("programme"), bin + "/Vid/" + nom},
            {QStringLiteral("partage"), installation.path() + "/share/korbalin/Vid/" + nom},
        };
        for (const auto &[ou, present] : {std::pair{QStringLiteral("donnees"), donnees},
                                          std::pair{QStringLiteral("programme"), programme},
                                          std::pair{QStringLiteral("partage"), partage}}) {
            if (!present)
                continue;
            QVERIFY(QDir().mkpath(QFileInfo(chemins[ou]).absolutePath()));
            QVERIFY(test::ecrireFichier(chemins[ou], "RIFF"));
        }
        test::MessageBoxRecorder boites;
        test::OuvreurEnregistre ouvreur;
        form<AideKR>().MyButton5_Click();
        if (ouverte.isEmpty()) {
            QVERIFY(ouvreur.ouverts.isEmpty());
            QCOMPARE(boites.shown.size(), 1);
        } else {
            QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(chemins[ouverte])});
            QVERIFY(boites.shown.isEmpty());
        }
    }

    // "Fermer cette Page" unloads the window; the next show loads a new one,
    // centred on the screen.
    void fermerEtRouvrir()
    {
        QPointer<AideKR> premiere = &form<AideKR>();
        premiere->show();
        premiere->move(0, 0);
        QTest::mouseClick(premiere->MyButton9, Qt::LeftButton);
        QVERIFY(!formLoaded<AideKR>());
        QVERIFY(!premiere->isVisible());
        QTRY_VERIFY(premiere.isNull());
        AideKR &seconde = form<AideKR>();
        seconde.show();
        // Centred, give or take the borders the desktop adds around it.
        const QRect ecran = seconde.screen()->availableGeometry();
        const QRect f = seconde.frameGeometry();
        const int bord = (f.width() - seconde.width()) / 2 + 1;
        QVERIFY(qAbs(f.center().x() - ecran.center().x()) <= bord);
        QVERIFY(qAbs(f.center().y() - ecran.center().y()) <= (f.height() - seconde.height()) / 2 + 1);
    }

    void deplacement()
    {
        AideKR &a = form<AideKR>();
        a.show();
        a.move(40, 50);
        // On the frame, and on a picture that passes its press on to it.
        for (QWidget *w : {static_cast<QWidget *>(a.MyFrame3), static_cast<QWidget *>(a.Image6)}) {
            const QPoint depart = a.pos();
            test::envoyerSouris(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
            test::envoyerSouris(w, QEvent::MouseMove, {35, 20}, Qt::NoButton, Qt::LeftButton);
            test::envoyerSouris(w, QEvent::MouseButtonRelease, {35, 20}, Qt::LeftButton, Qt::NoButton);
            QCOMPARE(a.pos(), depart + QPoint(30, 15));
            QVERIFY(!a.drag.DeplacementEnCours);
        }
    }

    void capture()
    {
        const QString dossier = qEnvironmentVariable("KORBALIN_CAPTURES");
        if (dossier.isEmpty())
            QSKIP("KORBALIN_CAPTURES not set");
        AideKR &a = form<AideKR>();
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QTest::qWait(400);
        const QRect f = a.frameGeometry();
        a.screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height()).save(dossier + "/aidekr.png");
    }
};

QTEST_MAIN(TestAideKR)
#include "test_aidekr.moc"
