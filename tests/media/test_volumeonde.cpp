// The wave volume of the announcements window: the step and balance table as
// the 100 ms timer applies it, the fades as tables of steps, the music and
// master volume bar, and the wave volume heard on the cue path of the private
// sound server (attenuated, silent, on streams already open and new ones).
#include "puitprive.h"
#include "testsupport.h"
#include "volumedouble.h"

#include "common/forms.h"
#include "common/vbtimer.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "platform/sortieaudio.h"
#include "platform/volumeonde.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>

using namespace korbalin;

namespace {

// Rows: step 1 to 7; columns: balance -2 to 2.
const quint32 kTable[7][5] = {
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000},
    {0x00002828, 0x16972828, 0x28282828, 0x28281192, 0x28280000},
    {0x00005050, 0x2D2D5050, 0x50505050, 0x50502323, 0x50500000},
    {0x00007C7C, 0x46067C7C, 0x7C7C7C7C, 0x7C7C3677, 0x7C7C0000},
    {0x0000A7A7, 0x5E4EA7A7, 0xA7A7A7A7, 0xA7A7495A, 0xA7A70000},
    {0x0000D3D3, 0x5CADD3D3, 0xD3D3D3D3, 0xD3D35CAD, 0xD3D30000},
    {0x0000FFFF, 0x9000FFFF, 0xFFFFFFFF, 0xFFFF6FFF, 0xFFFF0000},
};

constexpr quint32 kAutre = 0x12345678; // a value another program set

// One fade step: the bar's step after the tick, the panel's caption and the
// wave volume the next 100 ms tick applies.
struct Pas
{
    int pas;
    const char *legende;
    quint32 onde;
};

} // namespace

class TestVolumeOnde : public QObject
{
    Q_OBJECT

    test::VolumeInstalle *m_volume = nullptr;

    EnrUneAnnonce &fenetre()
    {
        auto &e = form<EnrUneAnnonce>();
        // Ticks are driven by hand, but for the tests that let the timers run.
        e.Timer2->setEnabled(false);
        return e;
    }

    void verifierFondu(EnrUneAnnonce &e, VbTimer *minuterie, void (EnrUneAnnonce::*tic)(), const QList<Pas> &pas)
    {
        for (const Pas &p : pas) {
            QVERIFY(minuterie->Enabled());
            (e.*tic)();
            QCOMPARE(e.VScroll1->value(), p.pas);
            QCOMPARE(e.MyFrame2->Caption(), QString::fromUtf8(p.legende));
            e.Timer2_Timer();
            QCOMPARE(volumeOnde().valeur(), p.onde);
        }
        // At the end of the bar the next tick stops the fade.
        const int fin = e.VScroll1->value();
        (e.*tic)();
        QCOMPARE(e.VScroll1->value(), fin);
        QVERIFY(!minuterie->Enabled());
        QVERIFY(e.MyButton1->isEnabled());
        QVERIFY(e.MyButton2->isEnabled());
    }

private Q_SLOTS:
    void init()
    {
        definirEchelleTemps(1);
        m_volume = new test::VolumeInstalle;
        volumeOnde().definir(0xFFFFFFFF);
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        delete m_volume;
        QLocale::setDefault(QLocale::c());
        volumeOnde().definir(0xFFFFFFFF);
    }

    // The load puts the bar at 7 and the timer runs from then on.
    void loaded()
    {
        auto &e = form<EnrUneAnnonce>();
        QCOMPARE(e.VScroll1->value(), 7);
        QCOMPARE(e.MyFrame2->Caption(), QStringLiteral("Volume 6"));
        QVERIFY(e.Timer2->Enabled());
        QCOMPARE(e.Timer2->Interval(), 100);
        volumeOnde().definir(0x7C7C7C7C); // another program lowered it
        QTRY_COMPARE_WITH_TIMEOUT(volumeOnde().valeur(), 0xFFFFFFFFu, 10000);
        e.VScroll1->setValue(4);
        QCOMPARE(e.MyFrame2->Caption(), QStringLiteral("Volume 3"));
        QTRY_COMPARE_WITH_TIMEOUT(volumeOnde().valeur(), 0x7C7C7C7Cu, 10000);
        // The balance and fade controls lie below the window's bottom edge;
        // the fade speed cannot change.
        for (QWidget *w : std::initializer_list<QWidget *>{e.MyButton1, e.MyButton2, e.HScroll1, e.HScroll3})
            QVERIFY2(w->y() >= e.height(), qPrintable(w->objectName()));
        QVERIFY(e.Label4->isHidden());
        QVERIFY(e.Label10->isHidden());
        QCOMPARE(e.HScroll3->minimum(), e.HScroll3->maximum());
        QCOMPARE(e.Timer5->Interval(), 100);
        QVERIFY(!e.Timer10->Enabled() && !e.Timer11->Enabled());
    }

    void table_data()
    {
        QTest::addColumn<int>("pas");
        QTest::addColumn<int>("balance");
        QTest::addColumn<quint32>("attendu");
        for (int pas = 1; pas <= 7; ++pas)
            for (int b = -2; b <= 2; ++b)
                QTest::addRow("step %d balance %d", pas, b) << pas << b << kTable[pas - 1][b + 2];
    }
    void table()
    {
        QFETCH(int, pas);
        QFETCH(int, balance);
        QFETCH(quint32, attendu);
        auto &e = fenetre();
        volumeOnde().definir(kAutre);
        e.VScroll1->setValue(pas);
        e.HScroll1->setValue(balance);
        e.Timer2_Timer();
        QCOMPARE(volumeOnde().valeur(), attendu);
        // Low 16 bits left, high 16 bits right, onto a stereo stream.
        QCOMPARE(volumeOnde().volumeCanal(0, 2), uint(std::nearbyint((attendu & 0xFFFF) / 65535.0 * 65536)));
        QCOMPARE(volumeOnde().volumeCanal(1, 2), uint(std::nearbyint((attendu >> 16) / 65535.0 * 65536)));
    }

    // Steps 8 to 11 set nothing: another program's value stays.
    void upperStepsSetNothing_data()
    {
        QTest::addColumn<int>("pas");
        for (int pas = 8; pas <= 11; ++pas)
            QTest::addRow("step %d", pas) << pas;
    }
    void upperStepsSetNothing()
    {
        QFETCH(int, pas);
        auto &e = fenetre();
        e.VScroll1->setValue(pas);
        QCOMPARE(e.MyFrame2->Caption(), QStringLiteral("Volume %1").arg(pas - 1));
        volumeOnde().definir(kAutre);
        e.Timer2_Timer();
        QCOMPARE(volumeOnde().valeur(), kAutre);
    }

    void fadeDown()
    {
        auto &e = fenetre();
        e.Command3->setText(QStringLiteral("Stopper l'Enregistrement en Cours"));
        e.MyButton1->click();
        QVERIFY(!e.MyButton1->isEnabled());
        QVERIFY(e.MyButton2->isEnabled());
        QVERIFY(!e.Timer6->Enabled());
        QCOMPARE(e.Command3->text(), QStringLiteral("Enregistrement Stoppé"));
        verifierFondu(e, e.Timer5, &EnrUneAnnonce::Timer5_Timer,
                      {{6, "Volume 5", 0xD3D3D3D3},
                       {5, "Volume 4", 0xA7A7A7A7},
                       {4, "Volume 3", 0x7C7C7C7C},
                       {3, "Volume 2", 0x50505050},
                       {2, "Volume 1", 0x28282828},
                       {1, "Volume 0", 0x00000000}});
    }

    void fadeUp()
    {
        auto &e = fenetre();
        e.VScroll1->setValue(1);
        e.Command3->setText(QStringLiteral("Ecouter"));
        e.MyButton2->click();
        QVERIFY(e.MyButton1->isEnabled());
        QVERIFY(!e.MyButton2->isEnabled());
        QCOMPARE(e.Command3->text(), QStringLiteral("Ecouter"));
        // Above step 7 the wave volume stays where step 7 put it.
        verifierFondu(e, e.Timer6, &EnrUneAnnonce::Timer6_Timer,
                      {{2, "Volume 1", 0x28282828},
                       {3, "Volume 2", 0x50505050},
                       {4, "Volume 3", 0x7C7C7C7C},
                       {5, "Volume 4", 0xA7A7A7A7},
                       {6, "Volume 5", 0xD3D3D3D3},
                       {7, "Volume 6", 0xFFFFFFFF},
                       {8, "Volume 7", 0xFFFFFFFF},
                       {9, "Volume 8", 0xFFFFFFFF},
                       {10, "Volume 9", 0xFFFFFFFF},
                       {11, "Volume 10", 0xFFFFFFFF}});
    }

    // "Maxi" during a fade down reverses it at once; the user taking the bar
    // stops any fade.
    void fadeReversedAndStopped()
    {
        auto &e = fenetre();
        e.MyButton1->click();
        e.Timer5_Timer();
        e.Timer5_Timer();
        QCOMPARE(e.VScroll1->value(), 5);
        e.MyButton2->click();
        QVERIFY(!e.Timer5->Enabled());
        QVERIFY(e.Timer6->Enabled());
        e.Timer6_Timer();
        QCOMPARE(e.VScroll1->value(), 6);

        e.VScroll1->setSliderDown(true);
        e.VScroll1->setSliderPosition(3);
        e.VScroll1->setSliderDown(false);
        QVERIFY(!e.Timer5->Enabled());
        QVERIFY(!e.Timer6->Enabled());
        QVERIFY(e.MyButton1->isEnabled() && e.MyButton2->isEnabled());
        QCOMPARE(e.MyFrame2->Caption(), QStringLiteral("Volume 2"));
    }

    // With the real timers: a whole fade down, the wave volume following.
    void fadeRuns()
    {
        auto &e = form<EnrUneAnnonce>();
        e.MyButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!e.Timer5->Enabled(), 20000);
        QCOMPARE(e.VScroll1->value(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(volumeOnde().valeur(), 0u, 10000);
    }

    // The music and master volume bar: the player's bar, its label in the
    // user's number format, and the master volume (loading its window).
    void musicAndMasterBar()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        auto &e = fenetre();
        QVERIFY(!formLoaded<VolumeGeneral>());
        m_volume->etat->volume = 0.9;
        e.VScroll2->setValue(55);
        QCOMPARE(form<LectMCI>().VScroll1->value(), 55);
        QCOMPARE(e.Label24->text(), QStringLiteral("Volume 5,5"));
        QVERIFY(formLoaded<VolumeGeneral>());
        QVERIFY(!form<VolumeGeneral>().isVisible());
        QCOMPARE(m_volume->etat->volume, 0.55);
        e.VScroll2->setValue(100);
        QCOMPARE(e.Label24->text(), QStringLiteral("Volume 10"));
    }

    // "Volume" shows the master-volume window against this window's right
    // edge, centred on its height.
    void volumeButton()
    {
        auto &e = fenetre();
        e.setFixedSize(600, 400);
        e.move(100, 120);
        e.MyButton15->click();
        auto &v = form<VolumeGeneral>();
        QVERIFY(v.isVisible());
        QVERIFY(std::abs(v.x() - (e.x() + e.width())) <= 1);
        QVERIFY(std::abs(v.y() - (e.y() + (e.height() - v.frameGeometry().height()) / 2)) <= 1);
    }

    // Heard on the cue path: the wave volume applies to a stream already
    // open and to a new one; step 1 is silence.
    void heardOnCuePath()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puits(QStringLiteral("korbalin_onde"));
        QVERIFY2(puits.ok(), qPrintable(puits.erreur()));
        puits.rendreParDefaut();
        SortiePulse sortie;
        struct Installee
        {
            SortieAudio *avant;
            ~Installee() { definirSortieAudio(avant); }
        } installee{definirSortieAudio(&sortie)};
        QVERIFY(sortie.prechauffer(22050, 1));

        // The level heard (the root of the recording's energy, so that a click
        // as a stream starts weighs little) and how long sound was heard (ms),
        // for a 300 ms tone.
        int duree = 0;
        auto crete = [&](int canaux) {
            test::EnregistreurMoniteur rec;
            QString err;
            if (!rec.start(&err))
                return -1;
            QTest::qWait(150);
            SonPcm son;
            son.taux = 22050;
            son.canaux = canaux;
            const QByteArray mono = test::tonS16(22050, 440, 300, 0.9);
            if (canaux == 1) {
                son.echantillons = mono;
            } else {
                for (int i = 0; i + 1 < mono.size(); i += 2)
                    son.echantillons.append(mono.mid(i, 2)).append(mono.mid(i, 2));
            }
            sortie.jouer(son);
            QTest::qWait(150);
            const QByteArray enregistre = rec.stop();
            duree = 0;
            for (const test::Span &s : test::segmentsSonores(enregistre, test::EnregistreurMoniteur::kTaux, 4))
                duree += s.finMs - s.debutMs;
            double energie = 0;
            for (char c : enregistre)
                energie += std::pow(double(quint8(c)) - 128.0, 2);
            return int(std::sqrt(energie));
        };

        volumeOnde().definir(0xFFFFFFFF);
        const int plein = crete(1);
        QVERIFY2(plein > 1000, qPrintable(QString::number(plein)));
        QVERIFY2(duree > 250, qPrintable(QString::number(duree)));
        // Step 4: 0x7C7C of 0xFFFF, 48.6 % on the server's scale, which is
        // cubic: 11.5 % of the amplitude.
        volumeOnde().definir(0x7C7C7C7C);
        const int ouvert = crete(1);
        QVERIFY2(duree > 250, qPrintable(QString::number(duree)));
        const int nouveau = crete(2);
        QVERIFY2(duree > 250, qPrintable(QString::number(duree)));
        for (int c : {ouvert, nouveau})
            QVERIFY2(c > plein * 0.06 && c < plein * 0.18,
                     qPrintable(QStringLiteral("%1 of %2").arg(c).arg(plein)));
        volumeOnde().definir(0);
        const int silence = crete(1);
        // Nothing heard but, at most, a click as the stream starts.
        QVERIFY2(duree < 30 && silence < plein * 0.03,
                 qPrintable(QStringLiteral("%1 ms, level %2 of %3").arg(duree).arg(silence).arg(plein)));
        volumeOnde().definir(0xFFFFFFFF);
    }
};

QTEST_MAIN(TestVolumeOnde)
#include "test_volumeonde.moc"
