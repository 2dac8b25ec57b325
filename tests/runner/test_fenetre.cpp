// The main window as designed: its controls, their texts and places, its
// timers and its popup menus. With KORBALIN_CAPTURES set to a folder, the
// pages are also captured from the screen there (run under a real display).
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/twips.h"
#include "editor/creercycle.h"
#include "editor/imprimerkr1.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "updater/telemisejourkr1.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>

using namespace korbalin;

namespace {

// Lists a menu's visible entries in order, each as its object name and each separator as "-", so
// that hidden items drop out and the result can be compared whole against an expected list.
QStringList itemsVisibles(const QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        if (a->isVisible())
            l << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return l;
}


// Saves what the screen shows at the window's place as nom.png in the KORBALIN_CAPTURES folder,
// and does nothing when that variable is unset or empty.
void capturer(Korbal &k, const QString &nom)
{
    const QString dossier = qEnvironmentVariable("KORBALIN_CAPTURES");
    if (dossier.isEmpty())
        return;
    // Raising the window and waiting 300 ms puts it on top and lets it repaint before the screen
    // is read.
    k.raise();
    QTest::qWait(300);
    QScreen *ecran = k.screen();
    // Window id 0 grabs from the whole desktop at the window's position and size, so the capture
    // is what the display shows rather than a fresh rendering of the widget.
    const QPixmap pm = ecran->grabWindow(0, k.x(), k.y(), k.width(), k.height());
    pm.save(dossier + "/" + nom + ".png");
}

} // namespace

// Each test gets a new main window from init, and cleanup unloads every form afterwards, so no
// state carries from one test to the next.
class TestFenetre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The sound double is made before the main window starts and lives until cleanup.
        m_sons = new test::SonsEnregistres;
        // m_k only points at the window; this class never deletes it.
        m_k = &test::demarrerKorbal(test::dossierTemporaire());
    }
    void cleanup()
    {
        // Forms are unloaded first and the sound double is deleted only after that, the reverse of
        // init's order.
        FormRegistry::instance().unloadAll();
        delete m_sons;
    }

    void controlesNommes()
    {
        Korbal &k = *m_k;
        // Every member carries its own name, so other windows and tests find
        // it by name.
        const QList<QWidget *> membres = {
            k.MyFrame1, k.MyFrame2, k.MyFrame3, k.MyFrame4, k.Frame5, k.Picture1, k.Picture2, k.Picture3,
            k.Picture5, k.Picture6, k.Picture12, k.Label9, k.Label13, k.Label18, k.Label44, k.Combo5, k.Combo6,
            k.Check1, k.Check13, k.Command4, k.MyButton19, k.MyButton21, k.Image7, k.Image19};
        // findChild returns the first match, so this also fails if another widget higher in the
        // tree carries the same name.
        for (QWidget *w : membres) {
            QVERIFY(!w->objectName().isEmpty());
            QCOMPARE(k.findChild<QWidget *>(w->objectName()), w);
        }
        QCOMPARE(k.Label13->text(), QStringLiteral("Compte à Rebours avant le Démarrage de la Séance d'Entraînement"));
        QCOMPARE(k.Label31->text(), QStringLiteral("Jouer les  Musiques d'Ambiances en (Continu) en tant que Musique "
                                                   "de fond, donc sans coupure par les Avertissements Sonores."));
        QCOMPARE(k.Label7->text(), QStringLiteral(" Activer les Annonces Sonores et Vocales"));
        QCOMPARE(k.MyFrame4->Caption(),
                 QStringLiteral("Réglage des Paramètres pour les Avertissements Sonores pour Korbalin..."));
        QCOMPARE(k.Command4->ToolTipTitle(), QStringLiteral("Quitter:"));
        QCOMPARE(k.Command4->ToolTipText(), QStringLiteral("Fermer cette Fenêtre et Quitter le Programme..."));
        QCOMPARE(k.MyButton10->Caption(), QStringLiteral("Enregistrer la Durée"));
        // Font sizes are compared exactly in points: 144, 180 and 36.
        QCOMPARE(k.Label9->font().pointSize(), 144);
        QCOMPARE(k.Label4->font().pointSize(), 180);
        QCOMPARE(k.Label18->font().pointSize(), 36);
        // The parameter check boxes carry no text of their own.
        for (QCheckBox *c : k.casesParametres())
            QVERIFY(c->text().isEmpty());
    }

    void placesDonnees()
    {
        Korbal &k = *m_k;
        // rectTwips turns a twip rectangle into pixels, and both buttons are expected on exactly
        // the same rectangle.
        QCOMPARE(k.MyButton19->geometry(), rectTwips(8400, 2880, 1815, 1335));
        QCOMPARE(k.MyButton21->geometry(), rectTwips(8400, 2880, 1815, 1335));
        QCOMPARE(k.Frame5->geometry(), rectTwips(2040, 2760, 7455, 3495));
        QCOMPARE(k.Picture2->geometry(), rectTwips(0, 0, 11700, 7725));
        // For Combo6 only the top-left corner and the width are compared, not the height.
        QCOMPARE(k.Combo6->geometry().topLeft(), rectTwips(2040, 600, 0, 0).topLeft());
        QCOMPARE(k.Combo6->width(), twipsVersPixels(2895));
        QCOMPARE(k.Image15->geometry(), rectTwips(1920, 480, 3135, 615));
        // Only MyButton12's position is checked, not its size.
        QCOMPARE(k.MyButton12->pos(), rectTwips(5400, 840, 0, 0).topLeft());
        QCOMPARE(k.Picture5->geometry(), rectTwips(0, 1320, 5775, 2220));
        QCOMPARE(k.Picture12->geometry(), rectTwips(3480, 3000, 4815, 2655));
        QCOMPARE(k.Picture3->width(), twipsVersPixels(5775));
        // The help text must be seen: the panel holds its sub-panel whole,
        // and ends above the row of buttons, which it must not cover.
        QVERIFY(k.Picture3->rect().contains(k.Picture5->geometry()));
        // mapTo gives each button's top-left in the window's coordinates whatever its parent;
        // geometry().bottom() is the panel's last pixel row, so the strict < leaves at least one
        // row between them.
        for (MyButton *b : {k.MyButton5, k.Command2, k.Command4})
            QVERIFY2(k.Picture3->geometry().bottom() < b->mapTo(&k, QPoint(0, 0)).y(), qPrintable(b->objectName()));
    }

    // Everything drawn stays inside its panel, and no design text is cut.
    void rienNeDepasse()
    {
        Korbal &k = *m_k;
        const auto enfants = k.findChildren<QWidget *>();
        // isWindow skips the popups among the children, unnamed widgets are skipped, and names
        // starting with "qt_" belong to Qt's own inner widgets.
        for (QWidget *w : enfants) {
            // The welcome page is a little larger than the window; the heart-rate
            // line is sized for its 80 pt form, which starts above the band.
            if (w->isWindow() || w == k.Picture2 || w == k.Label44 || w->objectName().isEmpty() ||
                w->objectName().startsWith("qt_"))
                continue;
            QWidget *p = w->parentWidget();
            // A child's geometry is in its parent's coordinates, so it must fit inside the
            // parent's rect starting at 0,0.
            QVERIFY2(p->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        for (QLabel *l : k.findChildren<QLabel *>()) {
            // Labels with no text are skipped.
            if (l->text().isEmpty())
                continue;
            const QFontMetrics fm(l->font());
            if (l->wordWrap()) {
                // The 100000-pixel height keeps the height from limiting the layout, so the height
                // returned is what the wrapped text needs.
                const QRect besoin = fm.boundingRect(QRect(0, 0, l->width(), 100000),
                                                     int(l->alignment()) | Qt::TextWordWrap, l->text());
                QVERIFY2(besoin.width() <= l->width() && besoin.height() <= l->height(), qPrintable(l->objectName()));
                continue;
            }
            // One line: the ink of the text, placed as the label places it.
            QVERIFY2(fm.horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
            // Any alignment other than top counts as vertically centred: a label 40 pixels high
            // with a font 20 pixels high starts at 10, and its baseline lies at 10 plus the
            // ascent.
            const int haut = (l->alignment() & Qt::AlignTop) ? 0 : (l->height() - fm.height()) / 2;
            const int ligneDeBase = haut + fm.ascent();
            // tightBoundingRect is relative to the baseline, with a negative top above it, so the
            // check keeps the ink from rising above the label or falling below it.
            const QRect encre = fm.tightBoundingRect(l->text());
            QVERIFY2(ligneDeBase + encre.top() >= 0 && ligneDeBase + encre.bottom() <= l->height(),
                     qPrintable(l->objectName()));
        }
        for (MyButton *b : k.findChildren<MyButton *>()) {
            const QFontMetrics fm(b->font());
            // Eight pixels go to the borders; a picture takes its width, at most the height minus
            // 4, plus 6: a 121-wide, 89-high button with a 32-wide picture keeps 121 - 8 - 38 = 75
            // pixels for its caption.
            int place = b->width() - 8;
            if (!b->Picture().isNull())
                place -= std::min(b->Picture().width(), b->height() - 4) + 6;
            const QRect besoin = fm.boundingRect(QRect(0, 0, place, 100000), Qt::AlignCenter | Qt::TextWordWrap,
                                                 b->Caption());
            QVERIFY2(besoin.width() <= place && besoin.height() <= b->height() - 4, qPrintable(b->objectName()));
        }
    }

    // Every label of every window shows its text as typed: the labels carry
    // file, piece and workout names, and a name holding markup ("<b>",
    // "<img src=…>") must not be drawn as markup.
    void etiquettesEnTexteSimple()
    {
        // The update window is a local object here, not taken through form<>, and it goes when the
        // test ends.
        TeleMiseJourKR1 maj;
        const QList<QWidget *> fenetres = {m_k, &form<CreerCycle>(), &form<EnrUneAnnonce>(), &form<LectMCI>(),
                                           &form<VolumeGeneral>(), &form<ImprimerKR1>(), &maj};
        for (QWidget *f : fenetres) {
            int textes = 0;
            for (const QLabel *l : f->findChildren<QLabel *>()) {
                // The picture controls show no text.
                if (!l->pixmap().isNull() || l->objectName().startsWith(QLatin1String("Image"))
                    || l->objectName() == QLatin1String("AffBMP"))
                    continue;
                // Only labels that can hold text are counted.
                ++textes;
                QVERIFY2(l->textFormat() == Qt::PlainText,
                         qPrintable(QString::fromLatin1(f->metaObject()->className()) + QLatin1Char('/')
                                    + l->objectName() + ": " + l->text()));
            }
            // Each window must have at least one text label, so that the check above is never
            // empty.
            QVERIFY2(textes > 0, f->metaObject()->className());
        }
    }

    void minuteries()
    {
        Korbal &k = *m_k;
        // Each entry pairs a timer with its expected interval in milliseconds and whether it runs
        // at start.
        struct M { VbTimer *t; int intervalle; bool actif; };
        // Of the nine timers listed, only Timer3 is expected to be running; Timer5 is not checked.
        const M attendus[] = {{k.Timer1, 1000, false}, {k.Timer2, 1000, false}, {k.Timer3, 1000, true},
                              {k.Timer4, 100, false},  {k.Timer6, 100, false},  {k.Timer7, 10000, false},
                              {k.Timer8, 100, false},  {k.Timer9, 6000, false}, {k.Timer10, 1000, false}};
        for (const M &m : attendus) {
            QCOMPARE(m.t->Interval(), m.intervalle);
            QCOMPARE(m.t->Enabled(), m.actif);
        }
    }

    void menus()
    {
        Korbal &k = *m_k;
        // Nine entries with a separator between each pair, eight separators in all.
        const QStringList attendu = {"mnEnvoyer", "-", "mnVisitSite", "-", "mnMenuKorbal", "-", "mnPartenaire",
                                     "-", "mnVerAct", "-", "mnCreat", "-", "mnsons", "-", "mnAnnVocabl", "-",
                                     "mnAideVideo"};
        QCOMPARE(test::entreesMenu(k.mnMenuKorb, test::Entree::Nom), attendu);
        QCOMPARE(k.mnMenuKorb->title(), QStringLiteral("Menu"));
        QCOMPARE(k.mnsons->text(), QStringLiteral("Réglage Paramètres des Avertissements Sonores"));
        QCOMPARE(k.mnMenuKorbal->text(),
                 QStringLiteral("En Savoir plus (Présentation de Korbal Version 1) sur Site"));
        QCOMPARE(k.mnDesisntal->text(), QStringLiteral("Désinstaller Korbal"));
        // A submenu is hidden through its menuAction, and mnSortir is a hidden action of its own.
        QVERIFY(!k.mnSyst->menuAction()->isVisible());
        QVERIFY(!k.mnSauvegarde->menuAction()->isVisible());
        QVERIFY(!k.mnSortir->isVisible());
        // itemsVisibles still reads a hidden submenu's items, so what is checked is what would
        // show if the submenu appeared.
        QCOMPARE(itemsVisibles(k.mnSauvegarde), QStringList({"mnImport"}));
        QCOMPARE(itemsVisibles(k.mnVerAct), QStringList({"mnMAJ"}));
        QCOMPARE(itemsVisibles(k.mnAnnVocabl),
                 QStringList({"mnEnrAnnVocale", "-", "mnAjusterAudio", "-", "mnVolume", "-", "mnambiance"}));
        QCOMPARE(itemsVisibles(k.mnMenu1), QStringList({"mnAjustAudio", "-", "mnRGS", "-", "mnSelctMusiqPrefere"}));
        QCOMPARE(itemsVisibles(k.mnMenu2), QStringList({"mnRGS2", "-", "mnAjustAudio2"}));
        // Each item carries its small picture.
        for (QAction *a : {k.mnEnvoyer, k.mnVisitSite, k.mnCreat, k.mnsons, k.mnAideVideo, k.mnRGS2})
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    }

    void captures()
    {
        // The whole test is skipped without a capture folder, since it needs a real display.
        if (qEnvironmentVariable("KORBALIN_CAPTURES").isEmpty())
            QSKIP("KORBALIN_CAPTURES not set");
        Korbal &k = *m_k;
        k.centrerSurEcran();
        k.show();
        // Capturing before the window is exposed would grab whatever was on the screen beneath it.
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        capturer(k, "accueil");
        // Hiding the welcome page shows the main page underneath it.
        k.Picture2->hide();
        capturer(k, "principale");
        k.mnsons_Click();
        capturer(k, "parametres");
        // The countdown page is put together by hand from its frame and button, with a sample
        // workout name.
        k.Picture1->hide();
        k.MyFrame2->show();
        k.MyButton19->show();
        k.Label19->setText("Séance Pyramide");
        capturer(k, "compte_a_rebours");
        k.MyFrame2->hide();
        k.Image7->hide();
        k.Label18->hide();
        // The casts give the braced list a single element type, QWidget *, which the range loop
        // needs.
        for (QWidget *w : {static_cast<QWidget *>(k.Label1), static_cast<QWidget *>(k.Label2),
                           static_cast<QWidget *>(k.Label3), static_cast<QWidget *>(k.Label4),
                           static_cast<QWidget *>(k.Label5), static_cast<QWidget *>(k.Label6),
                           static_cast<QWidget *>(k.Label28), static_cast<QWidget *>(k.Label29),
                           static_cast<QWidget *>(k.Label16), static_cast<QWidget *>(k.Label17),
                           static_cast<QWidget *>(k.Label11), static_cast<QWidget *>(k.Label10),
                           static_cast<QWidget *>(k.Label20), static_cast<QWidget *>(k.Label15),
                           static_cast<QWidget *>(k.Picture6)})
            w->show();
        // Sample values typed in for the capture; no timer runs to change them.
        k.Label4->setText("00");
        k.Label5->setText("04");
        k.Label6->setText("59");
        k.Label17->setText("1/2");
        k.Label16->setText("3/12");
        k.Label11->setText("Montée");
        k.Label10->setText("70 à 80");
        k.Label20->setText("Grand Plateau");
        k.Label15->setText("17");
        k.Label40->setText("00:42:17");
        capturer(k, "seance");
        // The help panel is shown over the run page, as the last capture.
        k.Picture3->show();
        capturer(k, "aide");
    }

private:
    // Owned by the test: made in init and deleted in cleanup.
    test::SonsEnregistres *m_sons = nullptr;
    Korbal *m_k = nullptr;
};

// QTEST_MAIN makes the application object and runs every private slot in order, with init and
// cleanup around each test.
QTEST_MAIN(TestFenetre)
#include "test_fenetre.moc"
