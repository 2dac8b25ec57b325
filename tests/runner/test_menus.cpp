// The main window's menus, welcome page, help panel, hover help, music
// buttons, web pages, the master-volume window's placement and dragging.
// With KORBALIN_CAPTURES set to a folder, the help panel is also captured
// there (run under a real display).
#include "bureaudouble.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/twips.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "platform/adresses.h"
#include "runner/aidekr.h"
#include "runner/menus.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAction>
#include <QDir>
#include <functional>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace korbalin;

namespace {



// With KORBALIN_CAPTURES set, saves the screen under the window and `aussi`
// there as <nom>.png.
void capturer(QWidget &k, const QRect &aussi, const QString &nom)
{
    // The folder is read at each call; when the variable is unset or empty the function returns
    // before the 400 ms wait, so runs without it take no extra time.
    const QString dossier = qEnvironmentVariable("KORBALIN_CAPTURES");
    if (dossier.isEmpty())
        return;
    // qWait processes events while it waits, so a menu shown just before has time to be painted
    // before the screen is grabbed.
    QTest::qWait(400);
    // A null `aussi` is replaced by the window's own frame, so the union is the window alone;
    // otherwise it spans both, e.g. a frame (0,0,800,600) and a menu (700,500,200,300) give
    // (0,0,900,800).
    const QRect r = k.frameGeometry().united(aussi.isNull() ? k.frameGeometry() : aussi);
    // Window id 0 grabs from the screen itself, so the rectangle is taken in screen coordinates,
    // which is what frameGeometry gives for a top-level window; the image lands in the folder as
    // <nom>.png.
    k.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(dossier + "/" + nom + ".png");
}

// pagesWeb puts these three into the environment and expects the same one back from the opener
// when the connection is up; nothing here contacts them.
const QString kSiteAuteur = QStringLiteral("https://auteur.example/accueil");
const QString kPresentation = QStringLiteral("https://auteur.example/korbal?v=1");
const QString kPartenaire = QStringLiteral("http://partenaire.example/velo");

} // namespace

// init gives each test a freshly started Korbal in m_k and a new sound recorder in m_sons; cleanup
// unloads the registry's forms, clears the placement screen and deletes the recorder, so a test
// starts from none of the previous one's windows.
class TestMenus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Owned through a raw pointer and deleted in cleanup; directSeance reads the sounds it
        // records.
        m_sons = new test::SonsEnregistres;
        m_k = &test::demarrerKorbal(test::dossierTemporaire());
        // The same null rectangle is set again in cleanup, so only placementVolume and
        // commandesVolume, which set their own screen, run with one.
        Korbal::definirEcranPlacement(QRect());
    }
    void cleanup()
    {
        // Forms are unloaded before the recorder is deleted; m_k is left pointing at the unloaded
        // window and is only set again by the next init.
        FormRegistry::instance().unloadAll();
        Korbal::definirEcranPlacement(QRect());
        delete m_sons;
    }

    void captionsDesMenus()
    {
        Korbal &k = *m_k;
        // Entries are compared in order, separators included as "-", so an item moved, added or
        // renamed fails; the version submenu's title is taken from the window rather than spelled
        // out, and only its prefix is checked below.
        const QStringList principal = {
            "Envoyer un Message à l'Auteur (plus disponible)...", "-", "Visiter le Site de l'Auteur", "-",
            "En Savoir plus (Présentation de Korbal Version 1) sur Site", "-",
            "Site d'un Partenaire Actif et Amoureux du Cycle...", "-", k.mnVerAct->title(), "-",
            "Création ou Liste de (Séances d'Entraînement)", "-", "Réglage Paramètres des Avertissements Sonores",
            "-", "Annonces Vocales et Ambiance Musicale", "-", "Aide en Vidéo"};
        QCOMPARE(test::entreesMenu(k.mnMenuKorb, test::Entree::Legende), principal);
        QVERIFY(k.mnVerAct->title().startsWith("Version Actuelle"));
        QCOMPARE(test::entreesMenu(k.mnVerAct, test::Entree::Legende), QStringList{"Désormais ce Logiciel est Gratuit et sans Mise à Jour..."});
        QCOMPARE(test::entreesMenu(k.mnAnnVocabl, test::Entree::Legende),
                 QStringList({"Enregistrer une Annonce Vocale", "-", "Ajuster les Propriétés Audio", "-",
                              "Régler le Volume Général du Son", "-",
                              "Mettre une Ambiance Musicale pendant la (Séance d'Entraînement)"}));
        QCOMPARE(test::entreesMenu(k.mnMenu1, test::Entree::Legende), QStringList({"Ajuster les Propriétés Audio", "-",
                                                    "Régler le Volume Général du Son", "-",
                                                    "Sélectionner mes Musiques Préférées..."}));
        QCOMPARE(test::entreesMenu(k.mnMenu2, test::Entree::Legende),
                 QStringList({"Régler le Volume Général du Son", "-", "Ajuster les Propriétés Audio"}));
    }

    // "Menu" opens the main menu 1900 twips left of and 3950 above the
    // button; the music buttons open theirs below them on a right click only.
    void ouvertureDesMenus()
    {
        Korbal &k = *m_k;
        // With the window at the origin, the expected menu points below depend only on the twips
        // offsets and mapToGlobal.
        k.move(0, 0);
        k.show();
        k.Picture2->hide();
        QTest::mouseClick(k.Command2, Qt::LeftButton);
        QTRY_VERIFY(k.mnMenuKorb->isVisible());
        // 7725 - 1900 = 5825 twips across and 6840 - 3950 = 2890 twips down from the window's
        // corner, each turned into pixels before being mapped to the screen.
        QCOMPARE(k.mnMenuKorb->pos(), k.mapToGlobal(QPoint(twipsVersPixels(7725 - 1900), twipsVersPixels(6840 - 3950))));
        capturer(k, k.mnMenuKorb->geometry(), "menu");
        // Hidden first, so the check after the right click can only see a menu that this click
        // opened.
        k.mnMenuKorb->hide();
        // A right click on "Menu" opens nothing.
        QTest::mouseClick(k.Command2, Qt::RightButton);
        QVERIFY(!k.mnMenuKorb->isVisible());

        // Both shown by hand so that the music button is visible when it receives its clicks.
        k.MyFrame2->show();
        k.MyButton19->show();
        QTest::mouseClick(k.MyButton19, Qt::RightButton);
        QTRY_VERIFY(k.mnMenu1->isVisible());
        // The music menu sits at 8400 - 800 = 7600 twips across and 2880 + 1335 + 400 = 4615 twips
        // down, inside the window.
        QCOMPARE(k.mnMenu1->pos(), k.mapToGlobal(QPoint(twipsVersPixels(8400 - 800), twipsVersPixels(2880 + 1335 + 400))));
        QVERIFY(k.MyButton19->isVisible()); // no music started
        k.mnMenu1->hide();
        // A left click starts the music instead of opening the menu, which swaps in MyButton21,
        // the button the next right click uses.
        QTest::mouseClick(k.MyButton19, Qt::LeftButton);
        QVERIFY(!k.mnMenu1->isVisible());
        QVERIFY(k.MyButton21->isVisible());
        QTest::mouseClick(k.MyButton21, Qt::RightButton);
        QTRY_VERIFY(k.mnMenu2->isVisible());
        // The stop button's menu opens at exactly the point of the start button's menu.
        QCOMPARE(k.mnMenu2->pos(), k.mnMenu1->pos());
        capturer(k, k.mnMenu2->geometry(), "menu_musique");
    }

    // Start and stop of the music swap the two buttons and make their
    // one-shot requests.
    void boutonsMusique()
    {
        Korbal &k = *m_k;
        k.MyFrame2->show();
        k.MyButton19->show();
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        QVERIFY(!e.Timer13->Enabled());
        // Starting switches on Timer13 of EnrUneAnnonce and leaves Timer3 of LectMCI off, so the
        // start does not also make the stop's request; stopping then switches Timer3 on.
        k.MyButton19->click();
        QVERIFY(e.Timer13->Enabled());
        QVERIFY(!l.Timer3->Enabled());
        QVERIFY(!k.MyButton21->isHidden());
        QVERIFY(k.MyButton19->isHidden());
        k.MyButton21->click();
        QVERIFY(l.Timer3->Enabled());
        QVERIFY(k.MyButton21->isHidden());
        QVERIFY(!k.MyButton19->isHidden());
    }

    void pagesWeb_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("connecte");
        QTest::addColumn<QString>("ouverte");
        QTest::addColumn<int>("style");
        // The offline box is an exclamation with one OK button; only the author's site adds
        // vbSystemModal. The online rows carry -1, which is never read because the else branch
        // alone compares the style.
        const int boite = vbExclamation + vbOKOnly;
        QTest::newRow("author's site, offline") << "mnVisitSite" << false << QString() << vbSystemModal + boite;
        QTest::newRow("presentation, offline") << "mnMenuKorbal" << false << QString() << boite;
        QTest::newRow("partner, offline") << "mnPartenaire" << false << QString() << boite;
        QTest::newRow("author's site, online") << "mnVisitSite" << true << kSiteAuteur << -1;
        QTest::newRow("presentation, online") << "mnMenuKorbal" << true << kPresentation << -1;
        QTest::newRow("partner, online") << "mnPartenaire" << true << kPartenaire << -1;
    }
    void pagesWeb()
    {
        QFETCH(QString, item);
        QFETCH(bool, connecte);
        QFETCH(QString, ouverte);
        QFETCH(int, style);
        // The three variables are unset right after the trigger and before any QCOMPARE, so a
        // failing row cannot leave them set for the rows and tests after it.
        qputenv("KORBALIN_SITE_AUTEUR", kSiteAuteur.toUtf8());
        qputenv("KORBALIN_SITE_PRESENTATION", kPresentation.toUtf8());
        qputenv("KORBALIN_SITE_PARTENAIRE", kPartenaire.toUtf8());
        // The connection answers `connecte`; `questions` counts how often it was asked, which must
        // be once per item.
        test::ConnexionFixe connexion(connecte);
        test::OuvreurEnregistre ouvreur;
        test::MessageBoxRecorder boites;
        // The row's item is looked up by object name, so a renamed action yields a null pointer
        // here rather than a failed comparison.
        m_k->findChild<QAction *>(item)->trigger();
        for (const char *v : {"KORBALIN_SITE_AUTEUR", "KORBALIN_SITE_PRESENTATION", "KORBALIN_SITE_PARTENAIRE"})
            qunsetenv(v);
        QCOMPARE(connexion.questions, 1);
        // The single connection check also writes the message, in both states.
        QCOMPARE(g().MessageConnexion, connecte ? QStringLiteral("Vous êtes Connecté au Réseau")
                                                : QStringLiteral("Vous n'êtes pas Connecté au Réseau"));
        if (connecte) {
            QVERIFY(boites.shown.isEmpty());
            QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl(ouverte)});
        } else {
            QVERIFY(ouvreur.ouverts.isEmpty());
            QCOMPARE(boites.shown.size(), 1);
            QCOMPARE(boites.shown[0].title, QStringLiteral("Impossibilité de se Connecter..."));
            QCOMPARE(boites.shown[0].text,
                     QStringLiteral("Vous n'êtes pas Connecté à Internet, veuillez essayer ultérieurement."));
            QCOMPARE(boites.shown[0].style, style);
        }
    }

    // An address of another kind in the settings is never handed over.
    void adresseNonWeb()
    {
        // The author's entry is not a web address and the partner's is; the first trigger opens
        // nothing and shows no box even with the connection up.
        QVERIFY(test::ecrireFichier(g().RepApp + "/adresses.ini", "SITE_AUTEUR=file:///etc/passwd\n"
                                                                  "SITE_PARTENAIRE=https://partenaire.example/\n"));
        test::ConnexionFixe connexion(true);
        test::OuvreurEnregistre ouvreur;
        test::MessageBoxRecorder boites;
        m_k->mnVisitSite->trigger();
        QVERIFY(ouvreur.ouverts.isEmpty());
        QVERIFY(boites.shown.isEmpty());
        m_k->mnPartenaire->trigger(); // the file is read at each use
        // The partner's web address from the file is opened as written.
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl("https://partenaire.example/")});
    }

    // The pair main window + volume window is centred across the screen, the
    // volume window against the main window's right edge and centred on it
    // vertically; the main window's top stays.
    void placementVolume_data()
    {
        // Each expected volume x is the main window's x plus its 779 px width: 421 + 779 = 1200,
        // 101 + 779 = 880, 2341 + 779 = 3120; the half pixels of the sums below round up, 420.5 to
        // 421 and 256.5 to 257.
        QTest::addColumn<QRect>("ecran");
        QTest::addColumn<QPoint>("principale");
        QTest::addColumn<QPoint>("volume");
        // Main window 779 x 513 px (11685 x 7695 twips) at top 100; volume
        // window 300 x 200 px (4500 x 3000 twips).
        // (28800 - 11685 - 4500) / 2 = 6307.5 twips = 420.5 px;
        // volume top = 1500 + (7695 - 3000) / 2 = 3847.5 twips = 256.5 px.
        QTest::newRow("1920 px") << QRect(0, 0, 1920, 1080) << QPoint(421, 100) << QPoint(1200, 257);
        // (19200 - 16185) / 2 = 1507.5 twips = 100.5 px.
        QTest::newRow("1280 px") << QRect(0, 0, 1280, 1024) << QPoint(101, 100) << QPoint(880, 257);
        // A screen on the right of another: the same place across it.
        QTest::newRow("second screen") << QRect(1920, 0, 1920, 1080) << QPoint(2341, 100) << QPoint(3120, 257);
    }
    void placementVolume()
    {
        QFETCH(QRect, ecran);
        QFETCH(QPoint, principale);
        QFETCH(QPoint, volume);
        Korbal &k = *m_k;
        // The worked numbers of the data rows assume this size; a different one fails here first
        // rather than in the positions.
        QCOMPARE(k.size(), QSize(779, 513));
        // x = 7 differs from every expected x, so an unplaced window fails; top 100 is the value
        // that must stay.
        k.move(7, 100);
        auto &v = form<VolumeGeneral>();
        // Without a title bar, so that its outer size is its own here.
        v.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        // The same 300 x 200 the data rows were worked out with.
        v.setFixedSize(300, 200);
        // The row's screen replaces the real one, so the result does not depend on the machine's
        // display.
        Korbal::definirEcranPlacement(ecran);
        k.mnVolume->trigger();
        QVERIFY(v.isVisible());
        QCOMPARE(k.pos(), principale);
        QCOMPARE(v.pos(), volume);
    }

    // The other volume commands place it the same way; "Régler Volume" of
    // the welcome page loads a fresh window each time.
    void commandesVolume()
    {
        Korbal &k = *m_k;
        Korbal::definirEcranPlacement(QRect(0, 0, 1920, 1080));
        const std::function<void()> commandes[] = {[&] { k.mnRGS->trigger(); }, [&] { k.mnRGS2->trigger(); },
                                                   [&] { k.MyButton13->click(); }};
        for (const auto &commande : commandes) {
            // Hidden before each command, so the visibility check sees that command's own show.
            form<VolumeGeneral>().hide();
            // Moved back to x = 0 each time, so every command has to place it again.
            k.move(0, 100);
            commande();
            const QRect v = form<VolumeGeneral>().frameGeometry();
            QVERIFY(form<VolumeGeneral>().isVisible());
            // Integer halving with + 1 rounds half up: with widths 779 and 300, (1920 - 779 - 300
            // + 1) / 2 = 842 / 2 = 421, the x of placementVolume's first row.
            QCOMPARE(k.x(), (1920 - k.width() - v.width() + 1) / 2);
            // Flush against the main window's right edge, with no gap.
            QCOMPARE(form<VolumeGeneral>().x(), k.x() + k.width());
        }
        // QPointer turns null once the window it watches is destroyed, which lets the loop wait
        // for that below.
        QPointer<VolumeGeneral> avant = &form<VolumeGeneral>();
        for (int i = 0; i < 2; ++i) {
            k.MyButton14->click();
            QVERIFY(formLoaded<VolumeGeneral>());
            VolumeGeneral *apres = &form<VolumeGeneral>();
            // Each click loads a new object, never the one loaded before.
            QVERIFY(apres != avant.data());
            QVERIFY(apres->isVisible());
            // At this point the old window is either already destroyed or at least hidden.
            QVERIFY(!avant || !avant->isVisible());
            // QTRY_VERIFY keeps processing events until the old window is gone, as its destruction
            // may only come from the event loop.
            QTRY_VERIFY(avant.isNull());
            avant = apres;
        }
    }

    // "Quitter cette Page et Démarrer" closes the master-volume window one
    // tick later; a click on the page leaves it loaded. Clicks inside the
    // volume panel keep the page.
    void pageAccueil()
    {
        Korbal &k = *m_k;
        k.show();
        QVERIFY(k.Picture2->isVisible());
        form<VolumeGeneral>().show();
        // Neither click, the second at (5, 5) inside Frame5, may hide the page.
        QTest::mouseClick(k.Label37, Qt::LeftButton);
        QTest::mouseClick(k.Frame5, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(k.Picture2->isVisible());

        QTest::mouseClick(k.Image3, Qt::LeftButton);
        QVERIFY(!k.Picture2->isVisible());
        // 20 ms is twice Timer7's 10 ms interval, long enough for it to have closed the volume
        // window had this click started it.
        QTest::qWait(20);
        QVERIFY(formLoaded<VolumeGeneral>());
        QVERIFY(!k.Timer7->Enabled());

        k.Picture2->show();
        QTest::mouseClick(k.MyButton15, Qt::LeftButton);
        QVERIFY(!k.Picture2->isVisible());
        // This button, unlike the picture, starts Timer7 at 10 ms; after closing the volume window
        // the timer switches itself off.
        QCOMPARE(k.Timer7->Interval(), 10);
        QVERIFY(k.Timer7->Enabled());
        QTRY_VERIFY(!formLoaded<VolumeGeneral>());
        QVERIFY(!k.Timer7->Enabled());
    }

    void pageAccueilClics_data()
    {
        QTest::addColumn<QString>("controle");
        // Each of these controls, clicked at a point of its own, must hide the page.
        for (const char *n : {"Picture2", "MyFrame3", "Image1", "Image3", "Image5", "Image10", "Image11", "Image12"})
            QTest::newRow(n) << QString(n);
    }
    void pageAccueilClics()
    {
        QFETCH(QString, controle);
        Korbal &k = *m_k;
        k.show();
        QWidget *w = k.findChild<QWidget *>(controle);
        // A point of the control that no other control covers.
        const QPoint p = controle == "Picture2" ? QPoint(k.Picture2->width() - 1, k.Picture2->height() - 1)
                                                : QPoint(2, 2);
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
        QVERIFY(!k.Picture2->isVisible());
    }

    // "Direct Séance" cancels a running workout, keeps a paused one, and
    // opens the editor.
    void directSeance_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("annulations");
        QTest::addColumn<QList<int>>("sons");
        // "Pause" on Command7 stands for a running workout, "REPRENDRE" for a paused one; only the
        // running one is cancelled and plays sound 201.
        QTest::newRow("running") << "Pause" << 1 << QList<int>{201};
        QTest::newRow("paused") << "REPRENDRE" << 0 << QList<int>{};
    }
    void directSeance()
    {
        QFETCH(QString, pause);
        QFETCH(int, annulations);
        QFETCH(QList<int>, sons);
        Korbal &k = *m_k;
        // The workout state is set by hand: a sequence number past the first, the page hidden,
        // Picture6 shown and Timer10 on.
        g().NumSequence = 2; // a workout is under way
        k.show();
        k.Picture2->hide();
        k.Picture6->show();
        k.Timer10->setEnabled(true);
        k.Command7->setCaption(pause);
        // Cancellation is counted as Click signals of MyButton4, whether or not anything listens
        // to them.
        QSignalSpy annuler(k.MyButton4, &MyButton::Click);
        // Sounds recorded while the window started are cleared, so only those of the click are
        // compared.
        m_sons->joues.clear();
        QTest::mouseClick(k.MyButton5, Qt::LeftButton);
        QCOMPARE(annuler.count(), annulations);
        QCOMPARE(m_sons->joues, sons); // "seanceAnnule.wav" for a cancelled workout
        QVERIFY(form<CreerCycle>().isVisible());
        QVERIFY(!k.isVisible());
        QVERIFY(k.Picture6->isHidden());
        QVERIFY(!k.Timer10->Enabled());
        // The countdown frame stays as the run has it: a workout cancelled or
        // paused has none.
        QVERIFY(k.MyFrame2->isHidden());
    }

    // The windows the menu reaches.
    void fenetresDuMenu()
    {
        Korbal &k = *m_k;
        k.show();
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        // MyFrame1 gets a size of its own before any command, so the two widths checked below can
        // be told apart.
        e.MyFrame1->setGeometry(0, 0, 500, 300);

        // Every item of the recorder and the music library leads to its window.
        for (QAction *a : {k.mnEnrAnnVocale, k.mnambiance, k.mnSelctMusiqPrefere})
            QVERIFY(a->isEnabled());
        k.mnEnrAnnVocale_Click();
        // Recording an announcement switches on LectMCI's Timer3, the same timer the music stop
        // button enables.
        QVERIFY(l.Timer3->Enabled());
        QVERIFY(!k.isVisible());
        QVERIFY(e.isVisible());
        // Without the library frame the window is 9100 twips wide; with it, as after the next
        // command, its width equals the 500 given to MyFrame1 above.
        QCOMPARE(e.width(), twipsVersPixels(9100));
        QVERIFY(e.MyFrame1->isHidden());

        e.hide();
        k.show();
        k.mnSelctMusiqPrefere_Click();
        QVERIFY(!k.isVisible());
        QVERIFY(e.isVisible());
        QCOMPARE(e.width(), 500);
        QVERIFY(!e.MyFrame1->isHidden());
        QVERIFY(e.Timer14->Enabled());

        k.show();
        // The video help opens over the main window, which stays visible.
        k.mnAideVideo->trigger();
        QVERIFY(formLoaded<AideKR>() && form<AideKR>().isVisible());
        QVERIFY(k.isVisible());

        // The launcher reports pavucontrol as present; each of the three audio items starts it by
        // its full path.
        test::LanceurEnregistre lanceur({"pavucontrol"});
        for (QAction *a : {k.mnAjusterAudio, k.mnAjustAudio, k.mnAjustAudio2})
            a->trigger();
        QCOMPARE(lanceur.demarres, QList<QStringList>(3, QStringList{"/usr/bin/pavucontrol"}));
        // Nothing present: nothing is started, nothing is said.
        test::MessageBoxRecorder boites;
        // With no program present, triggering the item starts nothing and opens no message box.
        lanceur.presents.clear();
        k.mnAjusterAudio->trigger();
        QCOMPARE(lanceur.demarres.size(), 3);
        QVERIFY(boites.shown.isEmpty());
    }

    void panneauAide()
    {
        Korbal &k = *m_k;
        k.show();
        k.Picture2->hide();
        QVERIFY(!k.Picture3->isVisible());
        // Image13 toggles the panel: a first click shows it, a second hides it.
        QTest::mouseClick(k.Image13, Qt::LeftButton);
        QVERIFY(k.Picture3->isVisible());
        QTest::mouseClick(k.Image13, Qt::LeftButton);
        QVERIFY(!k.Picture3->isVisible());
        // Either of the two buttons hides a panel shown just before.
        for (MyButton *x : {k.MyButton11, k.MyButton12}) {
            k.Picture3->show();
            QTest::mouseClick(x, Qt::LeftButton);
            QVERIFY(!k.Picture3->isVisible());
        }
        // The help text is inside the panel's visible part.
        k.Picture3->show();
        QVERIFY(k.Label35->isVisible());
        // The label's bottom-right corner, mapped into the panel, must lie inside the panel's
        // rectangle, so the text is not cut off.
        QVERIFY(k.Picture3->rect().contains(k.Label35->mapTo(k.Picture3, k.Label35->rect().bottomRight())));

        // Hover texts; the last one stays.
        struct Survol { QWidget *w; QString texte; };
        const Survol survols[] = {
            {k.Command4, "Cliquez sur cette Commande et vous Quitterez le Programme tout simplement..."},
            {k.MyButton5, "Cliquez sur cette Commande et vous Afficherez la Page des Création et Compositions de "
                          "Séances d'Entrainement..."},
            {k.Image15, "Si vous avez besoin d'Aide Visuellement, Cliquez ici et consultez les Vidéos..."},
        };
        for (const Survol &s : survols) {
            // A move with no button held is hover, not the start of a drag.
            test::envoyerSouris(s.w, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
            QCOMPARE(k.Label35->text(), s.texte);
        }
        test::envoyerSouris(k.Command2, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
        for (const char *offre : {"Paramètres", "Mise à Jour", "Séances d'Entraînement", "Ambiances Musicales",
                                  "Propriétés Audio"})
            QVERIFY2(k.Label35->text().contains(QString::fromUtf8(offre)), offre);
        // Label18's hover leaves the text Command2 put there.
        test::envoyerSouris(k.Label18, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
        QVERIFY(k.Label35->text().contains("Propriétés Audio"));

        // A null rectangle captures the window alone.
        capturer(k, QRect(), "panneau_aide");
    }

    // Only a plain file of "Vid" itself is handed to the desktop; a missing
    // one does nothing and says nothing.
    void listeVideos_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<bool>("ouverte");
        // Only the first item is written below; the second row's file is never created, and item 0
        // of the list is that same missing name.
        QTest::newRow("present") << "Compte à Rebours.avi" << true;
        QTest::newRow("missing") << "Ambiance Musicale.avi" << false;
        QTest::newRow("a folder") << "Dossier.avi" << false;
        QTest::newRow("path outside") << "../secret.avi" << false;
        QTest::newRow("backslash") << "..\\secret.avi" << false;
        QTest::newRow("absolute") << "/tmp/secret.avi" << false;
        // Two links are made below: this one points at a file outside Vid, the next at a file
        // inside it; only the target's place decides, not the link's name.
        QTest::newRow("link out of Vid") << "lien.avi" << false;
        QTest::newRow("link inside Vid") << "lien interne.avi" << true;
    }
    void listeVideos()
    {
        QFETCH(QString, entree);
        QFETCH(bool, ouverte);
        Korbal &k = *m_k;
        const QString vid = g().RepApp + "/Vid/";
        QVERIFY(test::ecrireFichier(vid + "Compte à Rebours.avi", "RIFF"));
        QVERIFY(test::ecrireFichier(g().RepApp + "/secret.avi", "RIFF"));
        // A folder whose name ends in .avi, to check that a name alone is not enough.
        QVERIFY(QDir().mkpath(vid + "Dossier.avi"));
        QVERIFY(QFile::link(g().RepApp + "/secret.avi", vid + "lien.avi"));
        QVERIFY(QFile::link(vid + "Compte à Rebours.avi", vid + "lien interne.avi"));
        // Item 0 names a missing file, item 1 the row's entry, the one activated below.
        k.Combo6->addItems({"Ambiance Musicale.avi", entree});
        test::OuvreurEnregistre ouvreur;
        test::MessageBoxRecorder boites;
        // A change of the list's text by code does nothing.
        k.Combo6->setCurrentIndex(1);
        QVERIFY(ouvreur.ouverts.isEmpty());
        k.show();
        k.Picture2->hide();
        k.Picture3->show();
        // Emitting activated stands in for a user's choice, the only path that opens anything.
        Q_EMIT k.Combo6->activated(1);
        // The opened address is the entry's own path in Vid, so an accepted link is handed over
        // under its own name rather than its target's.
        QCOMPARE(ouvreur.ouverts, ouverte ? QList<QUrl>{QUrl::fromLocalFile(vid + entree)} : QList<QUrl>{});
        QVERIFY(boites.shown.isEmpty());
    }

    void adresseAuteur()
    {
        // No adresses.ini is written here, so the label shows the default address.
        QCOMPARE(m_k->adresseAuteur->text(), Adresses::parDefaut().courriel);
        // The address panel starts hidden; MyButton20 closes it again after it is shown.
        QVERIFY(m_k->Picture12->isHidden());
        m_k->Picture12->show();
        m_k->MyButton20->click();
        QVERIFY(m_k->Picture12->isHidden());
    }

    // The window moves with a press and move on its panels, their labels and
    // pictures, by exactly the pointer's movement; not on the help panel.
    void deplacement_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<bool>("bouge");
        QTest::newRow("main panel") << "MyFrame1" << true;
        QTest::newRow("status line") << "Label18" << true;
        QTest::newRow("large picture") << "Image7" << true;
        QTest::newRow("countdown frame") << "MyFrame2" << true;
        QTest::newRow("countdown title") << "Label13" << true;
        QTest::newRow("countdown digits") << "Label9" << true;
        QTest::newRow("settings page") << "Picture1" << true;
        QTest::newRow("settings frame") << "MyFrame4" << true;
        QTest::newRow("settings label") << "Label22" << true;
        QTest::newRow("help panel") << "Picture3" << false;
        QTest::newRow("help text") << "Label35" << false;
    }
    void deplacement()
    {
        QFETCH(QString, controle);
        QFETCH(bool, bouge);
        Korbal &k = *m_k;
        k.Picture2->hide();
        k.show();
        QWidget *w = k.findChild<QWidget *>(controle);
        // The control's container is shown the way the window itself shows it: MyFrame2 and
        // Picture3 directly, Picture1 through its menu command.
        if (k.MyFrame2->isAncestorOf(w) || w == k.MyFrame2)
            k.MyFrame2->show();
        if (k.Picture1->isAncestorOf(w) || w == k.Picture1)
            k.mnsons_Click();
        if (k.Picture3->isAncestorOf(w) || w == k.Picture3)
            k.Picture3->show();
        k.move(100, 100);
        QVERIFY(w->isVisible());
        // Press at (2, 2) and move to (32, 17): a pointer movement of (30, 15), so a window at
        // (100, 100) must end at (130, 115).
        test::envoyerSouris(w, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
        test::envoyerSouris(w, QEvent::MouseMove, {32, 17}, Qt::NoButton, Qt::LeftButton);
        test::envoyerSouris(w, QEvent::MouseButtonRelease, {32, 17}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(k.pos(), bouge ? QPoint(130, 115) : QPoint(100, 100));
        // The release ends any drag in progress, including on the controls that do not move the
        // window.
        QVERIFY(!k.drag.DeplacementEnCours);
    }

    void estConnecte()
    {
        test::ConnexionFixe connexion(false);
        QVERIFY(!EstConnecte());
        QCOMPARE(g().MessageConnexion, QStringLiteral("Vous n'êtes pas Connecté au Réseau"));
        // The fixed answer can be changed between calls, and each call of EstConnecte rewrites the
        // message.
        connexion.connecte = true;
        QVERIFY(EstConnecte());
        QCOMPARE(g().MessageConnexion, QStringLiteral("Vous êtes Connecté au Réseau"));
    }

private:
    test::SonsEnregistres *m_sons = nullptr;
    Korbal *m_k = nullptr;
};

// QTEST_MAIN creates the application object, so the widgets and timers above can run.
QTEST_MAIN(TestMenus)
#include "test_menus.moc"
