// The master-volume window over a double of the system's volume control: what
// its load writes, what its 200 ms monitor mirrors into the main window, the
// editor and the announcements window (texts and colours at the advice
// boundaries, mute pictures), the bar and box writing back, and the monitor
// stopping when the window is unloaded.
#include "../runner/korbalessai.h"
#include "sonsdouble.h"
#include "volumedouble.h"

#include "editor/creercycle.h"
#include "media/clsovmastervolume.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "widgets/barremontante.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace korbalin;

namespace {

QColor couleur(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

const QColor kRouge(255, 0, 0);
const QColor kMarine(0, 0, 128);
const QColor kVert(0, 255, 0);
const QColor kNoir(0, 0, 0);

} // namespace

class TestVolumeGeneral : public QObject
{
    Q_OBJECT

    test::SonsEnregistres *m_sons = nullptr;
    test::VolumeInstalle *m_volume = nullptr;
    Korbal *m_k = nullptr;

    std::shared_ptr<test::EtatVolume> etat() { return m_volume->etat; }

private Q_SLOTS:
    void init()
    {
        m_sons = new test::SonsEnregistres;
        m_volume = new test::VolumeInstalle;
        m_k = &test::demarrerKorbal(test::dossierTemporaire());
        // The editor, the announcements window and the engine are loaded by
        // the start-up; the monitor's ticks are driven by hand below.
        QVERIFY(formLoaded<VolumeGeneral>());
        QVERIFY(formLoaded<CreerCycle>());
        QVERIFY(formLoaded<EnrUneAnnonce>());
        form<VolumeGeneral>().Tmr_Spy->setEnabled(false);
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        delete m_volume;
        delete m_sons;
    }

    // The load's diagnostic texts and the controls' states, by way.
    void load_data()
    {
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<bool>("aVolume");
        QTest::addColumn<bool>("aMuet");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("classe");
        QTest::newRow("server") << true << true << true << "(Pour Vista et supérieur)"
                                << "Volume supporté => Vrai\r\nMute supporté => Vrai";
        QTest::newRow("server, no volume") << true << false << true << "(Pour Vista et supérieur)"
                                           << "Volume supporté => Faux\r\nMute supporté => Vrai";
        QTest::newRow("mixer, nothing") << false << false << false << "(Pour XP et inférieur)"
                                        << "Volume supporté => Faux\r\nMute supporté => Faux";
    }
    void load()
    {
        QFETCH(bool, serveur);
        QFETCH(bool, aVolume);
        QFETCH(bool, aMuet);
        QFETCH(QString, os);
        QFETCH(QString, classe);
        form<VolumeGeneral>().Unload();
        etat()->serveur = serveur;
        etat()->aVolume = aVolume;
        etat()->aMuet = aMuet;
        etat()->canaux = 2;
        etat()->ecrituresVolume = etat()->ecrituresMuet = 0;
        auto &v = form<VolumeGeneral>();
        QCOMPARE(v.windowTitle(), QStringLiteral("      Volume Général"));
        QCOMPARE(v.Lbl_OS->text(), os);
        QCOMPARE(v.Lbl_Class->text(), classe);
        QCOMPARE(v.Lbl_SoundCard[0]->text(), QStringLiteral("Nombre de cartes : '2'"));
        QCOMPARE(v.Txt_CardName->text(), QStringLiteral("Sortie d'essai"));
        QCOMPARE(v.VScroll1->isEnabled(), aVolume);
        QCOMPARE(v.Chk_Mute->isEnabled(), aMuet);
        QVERIFY(v.Tmr_Spy->Enabled());
        QCOMPARE(v.Tmr_Spy->Interval(), 200);
        // Loading reads and writes nothing yet: the first tick does.
        QCOMPARE(etat()->ecrituresVolume, 0);
        QCOMPARE(etat()->ecrituresMuet, 0);
    }

    // The monitor's texts and colours around the advice boundaries, and
    // where it writes the volume.
    void monitor_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<QString>("conseil");
        QTest::addColumn<QColor>("couleur");
        const QString faible = QStringLiteral("Le Volume de votre (Son) semble un peu faible...");
        const QString bon = QStringLiteral("Le Volume de votre (Son) semble satisfaisant...");
        const QString fort = QStringLiteral("Le Volume de votre (Son) semble un peu fort...");
        QTest::newRow("0") << 0 << "Le Volume de votre (Son) semble insuffisant..." << kRouge;
        QTest::newRow("49") << 49 << "Le Volume de votre (Son) semble insuffisant..." << kRouge;
        QTest::newRow("50") << 50 << faible << kVert;
        QTest::newRow("74") << 74 << faible << kVert;
        QTest::newRow("75") << 75 << bon << kMarine;
        QTest::newRow("85") << 85 << bon << kMarine;
        QTest::newRow("86") << 86 << fort << kNoir;
        QTest::newRow("100") << 100 << fort << kNoir;
    }
    void monitor()
    {
        QFETCH(int, p);
        QFETCH(QString, conseil);
        QFETCH(QColor, couleur);
        auto &v = form<VolumeGeneral>();
        etat()->volume = p / 100.0;
        v.Tmr_Spy_Timer();
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel (%1%)").arg(p));
        QCOMPARE(m_k->Label36->text(), conseil);
        QCOMPARE(::couleur(m_k->Label36), couleur);
        QCOMPARE(v.Lbl_Volume->text(), QStringLiteral("%1 %").arg(p));
        QCOMPARE(g().VolumeActuel, QString::number(p));
        QCOMPARE(v.VScroll1->value(), p);
        QCOMPARE(form<EnrUneAnnonce>().VScroll2->value(), p);
        QCOMPARE(form<LectMCI>().VScroll1->value(), p);
        // Only what the system said is written back: the volume is unchanged.
        QCOMPARE(etat()->volume, p / 100.0);
    }

    // Muting from the system's own control, then unmuting.
    void muteMirrored()
    {
        auto &v = form<VolumeGeneral>();
        v.Tmr_Spy_Timer();
        QVERIFY(!v.Chk_Mute->isChecked());
        QCOMPARE(m_k->Label34->text(), QStringLiteral("Le (Son) est Activé."));
        QCOMPARE(couleur(m_k->Label34), kMarine);
        QVERIFY(!m_k->Image17->isHidden());
        QVERIFY(m_k->Image18->isHidden());
        QCOMPARE(v.Image3->pixmap().cacheKey(), v.Image1->pixmap().cacheKey());
        QCOMPARE(g().EtatMuet, 0);

        etat()->muet = true;
        v.Tmr_Spy_Timer();
        QVERIFY(v.Chk_Mute->isChecked());
        QCOMPARE(g().EtatMuet, 1);
        QCOMPARE(m_k->Label34->text(), QStringLiteral("Mais le (Son) est Désactivé."));
        QCOMPARE(couleur(m_k->Label34), kRouge);
        QVERIFY(m_k->Image17->isHidden());
        QVERIFY(!m_k->Image18->isHidden());
        QCOMPARE(v.Image3->pixmap().cacheKey(), v.Image4->pixmap().cacheKey());
        QCOMPARE(form<CreerCycle>().Image4->pixmap().cacheKey(), v.Image4->pixmap().cacheKey());
        QVERIFY(etat()->muet); // the box's click wrote the same state back

        etat()->muet = false;
        v.Tmr_Spy_Timer();
        QVERIFY(!v.Chk_Mute->isChecked());
        QCOMPARE(m_k->Label34->text(), QStringLiteral("Le (Son) est Activé."));
        QCOMPARE(form<CreerCycle>().Image4->pixmap().cacheKey(), v.Image1->pixmap().cacheKey());
        QVERIFY(!etat()->muet);
    }

    // The user's bar and box set the master volume and mute.
    void barAndBox()
    {
        auto &v = form<VolumeGeneral>();
        etat()->volume = 0.8;
        v.Tmr_Spy_Timer();
        v.VScroll1->setValue(30);
        QCOMPARE(etat()->volume, 0.30);
        v.Tmr_Spy_Timer();
        QCOMPARE(v.Lbl_Volume->text(), QStringLiteral("30 %"));
        QCOMPARE(form<EnrUneAnnonce>().VScroll2->value(), 30);
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel (30%)"));
        v.Chk_Mute->click();
        QVERIFY(etat()->muet);
        v.Chk_Mute->click();
        QVERIFY(!etat()->muet);
    }

    // The monitor shows what the system says and never writes it back: a
    // volume between two percents or above 100 %, and the mute, stay as the
    // system has them while only the welcome page is shown. A step of the
    // bar the rider takes (a real key press) is written.
    void monitorNeWritesBack_data()
    {
        QTest::addColumn<double>("systeme");
        QTest::addColumn<bool>("muet");
        QTest::addColumn<int>("touche");
        QTest::addColumn<double>("apres");
        QTest::newRow("33.3 %") << 0.333 << false << int(Qt::Key_Up) << 0.34;
        QTest::newRow("120 %, muted") << 1.2 << true << int(Qt::Key_Down) << 0.99;
        QTest::newRow("150 %") << 1.5 << false << int(Qt::Key_PageDown) << 0.90;
    }
    void monitorNeWritesBack()
    {
        QFETCH(double, systeme);
        QFETCH(bool, muet);
        QFETCH(int, touche);
        QFETCH(double, apres);
        auto &v = form<VolumeGeneral>();
        etat()->volume = systeme;
        etat()->muet = muet;
        etat()->ecrituresVolume = etat()->ecrituresMuet = 0;
        for (int i = 0; i < 5; ++i)
            v.Tmr_Spy_Timer();
        QCOMPARE(v.Chk_Mute->isChecked(), muet);
        QCOMPARE(etat()->ecrituresVolume, 0);
        QCOMPARE(etat()->ecrituresMuet, 0);
        QCOMPARE(etat()->volume, systeme);

        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.VScroll1->setFocus();
        QTest::keyClick(v.VScroll1, Qt::Key(touche));
        QCOMPARE(etat()->ecrituresVolume, 1);
        QCOMPARE(etat()->volume, apres);
        QCOMPARE(etat()->ecrituresMuet, 0);
    }

    // Every volume bar drawn with its maximum at the top goes up for an
    // upward gesture: a click on its upper arrow raises it, and the music
    // volume bar's change reaches the player and the master volume.
    void barresMontantes()
    {
        auto &v = form<VolumeGeneral>();
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        etat()->volume = 0.5;
        v.Tmr_Spy_Timer();
        for (QScrollBar *b : {v.VScroll1, e.VScroll1, e.VScroll2, l.VScroll1}) {
            QVERIFY2(qobject_cast<BarreMontante *>(b), qPrintable(b->objectName()));
            QVERIFY(b->invertedAppearance());
        }
        e.show();
        e.OuvrirListeMusiques();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QCOMPARE(e.VScroll2->value(), 50);
        // The upper arrow: the top of the bar, inside its first arrow.
        QTest::mouseClick(e.VScroll2, Qt::LeftButton, {}, QPoint(e.VScroll2->width() / 2, 3));
        QCOMPARE(e.VScroll2->value(), 51);
        QCOMPARE(l.VScroll1->value(), 51);
        QCOMPARE(etat()->volume, 0.51);
        const int pas = e.VScroll1->value();
        QTest::mouseClick(e.VScroll1, Qt::LeftButton, {}, QPoint(e.VScroll1->width() / 2, e.VScroll1->height() - 3));
        QCOMPARE(e.VScroll1->value(), pas - 1);
    }

    // No volume control: the bar is disabled, and a volume that cannot be
    // read is written nowhere as one: the main window shows no figure and
    // no advice, the music-volume bar and the music keep theirs.
    void noVolumeControl()
    {
        form<VolumeGeneral>().Unload();
        etat()->aVolume = false;
        etat()->volume = 0.9;
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        e.VScroll2->setValue(64); // the music's own volume (this loads the window)
        etat()->ecrituresVolume = 0;
        auto &v = form<VolumeGeneral>();
        v.Tmr_Spy_Timer();
        QVERIFY(!v.VScroll1->isEnabled());
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel ()"));
        QCOMPARE(m_k->Label36->text(), QString());
        QCOMPARE(v.Lbl_Volume->text(), QString());
        QCOMPARE(e.VScroll2->value(), 64);
        QCOMPARE(l.VScroll1->value(), 64);
        QVERIFY(g().VolumeActuel != QStringLiteral("0"));
        QCOMPARE(etat()->ecrituresVolume, 0);
    }

    // Controls that go away (a sound server gone) and come back: the bar,
    // the box and the diagnostics follow at the next tick; meanwhile the
    // bar, the box, the mute texts and the music keep what they showed, and
    // nothing is written back to the system.
    void controlesQuiReviennent()
    {
        auto &v = form<VolumeGeneral>();
        auto &l = form<LectMCI>();
        etat()->volume = 0.8;
        etat()->muet = true;
        v.Tmr_Spy_Timer();
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel (80%)"));
        QVERIFY(v.Chk_Mute->isChecked());
        const int musique = l.VScroll1->value();
        etat()->ecrituresVolume = etat()->ecrituresMuet = 0;

        etat()->aVolume = false;
        etat()->aMuet = false;
        etat()->volume = 0.0;
        etat()->muet = false;
        v.Tmr_Spy_Timer();
        QVERIFY(!v.VScroll1->isEnabled());
        QVERIFY(!v.Chk_Mute->isEnabled());
        QCOMPARE(v.Lbl_Class->text(), QStringLiteral("Volume supporté => Faux\r\nMute supporté => Faux"));
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel ()"));
        QCOMPARE(v.VScroll1->value(), 80);
        QVERIFY(v.Chk_Mute->isChecked());
        QCOMPARE(m_k->Label34->text(), QStringLiteral("Mais le (Son) est Désactivé."));
        QCOMPARE(g().EtatMuet, 1);
        QCOMPARE(l.VScroll1->value(), musique);

        etat()->aVolume = true;
        etat()->aMuet = true;
        etat()->volume = 0.42;
        v.Tmr_Spy_Timer();
        QVERIFY(v.VScroll1->isEnabled());
        QVERIFY(v.Chk_Mute->isEnabled());
        QCOMPARE(v.Lbl_Class->text(), QStringLiteral("Volume supporté => Vrai\r\nMute supporté => Vrai"));
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel (42%)"));
        QCOMPARE(v.Lbl_Volume->text(), QStringLiteral("42 %"));
        QVERIFY(!v.Chk_Mute->isChecked());
        QCOMPARE(m_k->Label34->text(), QStringLiteral("Le (Son) est Activé."));
        QCOMPARE(l.VScroll1->value(), 42);
        QCOMPARE(etat()->ecrituresVolume, 0);
        QCOMPARE(etat()->ecrituresMuet, 0);
    }

    // The monitor runs by itself while the window is loaded, hidden or not;
    // "Quitter" stops it and releases the volume object; the texts keep
    // their last state until the window is loaded again.
    void monitorStopsWhenUnloaded()
    {
        definirEchelleTemps(1);
        auto &v = form<VolumeGeneral>();
        v.Tmr_Spy->setEnabled(true);
        QVERIFY(!v.isVisible());
        etat()->volume = 0.64;
        QTRY_COMPARE_WITH_TIMEOUT(m_k->Label38->text(), QStringLiteral("Volume Actuel (64%)"), 10000);
        const long avant = etat().use_count();
        QPointer<VolumeGeneral> fenetre = &v;
        v.show();
        v.MyButton7->click();
        QVERIFY(!formLoaded<VolumeGeneral>());
        QCOMPARE(etat().use_count(), avant - 1); // the volume object is gone
        etat()->volume = 0.12;
        QTest::qWait(600);
        QCOMPARE(m_k->Label38->text(), QStringLiteral("Volume Actuel (64%)"));
        QVERIFY(fenetre.isNull());
        // Shown again: mirrored again.
        m_k->MyButton14->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_k->Label38->text(), QStringLiteral("Volume Actuel (12%)"), 10000);
    }

    // Closed from the desktop: as "Quitter".
    void desktopClose()
    {
        auto &v = form<VolumeGeneral>();
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.close();
        QVERIFY(!formLoaded<VolumeGeneral>());
    }

    // The window's controls fit its client area, and none covers another.
    void layout()
    {
        auto &v = form<VolumeGeneral>();
        QCOMPARE(v.height(), 416);
        QVERIFY(v.width() >= 131);
        // Wide enough for a window manager's title bar to show the whole
        // caption beside the window's icon and close button (bold 8-point
        // sans serif, about 80 pixels of buttons and margins).
        QFont titre(QStringLiteral("Sans"));
        titre.setPointSizeF(8);
        titre.setBold(true);
        QVERIFY2(QFontMetrics(titre).horizontalAdvance(v.windowTitle()) + 80 <= v.width(),
                 qPrintable(QString::number(v.width())));
        const QList<QWidget *> visibles = {v.VScroll1, v.Chk_Mute, v.Label1, v.Image3, v.Image2, v.MyButton10,
                                           v.MyButton7};
        for (QWidget *w : visibles)
            QVERIFY2(QRect(QPoint(0, 0), v.size()).contains(w->geometry()), qPrintable(w->objectName()));
        for (int i = 0; i < visibles.size(); ++i)
            for (int j = i + 1; j < visibles.size(); ++j)
                QVERIFY2(!visibles[i]->geometry().intersects(visibles[j]->geometry()),
                         qPrintable(visibles[i]->objectName() + QLatin1Char('/') + visibles[j]->objectName()));
        for (MyButton *b : {v.MyButton10, v.MyButton7})
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->Caption()));
        // The diagnostic controls lie beyond the right edge.
        for (QWidget *w : std::initializer_list<QWidget *>{v.Image1, v.Image4, v.Lbl_OS, v.Lbl_Class,
                                                             v.Lbl_SoundCard[0], v.Lbl_SoundCard[1], v.Txt_CardName})
            QVERIFY(w->x() >= v.width());
    }
};

QTEST_MAIN(TestVolumeGeneral)
#include "test_volumegeneral.moc"
