// The master-volume class: its rounding and its guards over a double of the
// system's control, then both real ways against the private sound server, on
// a sink of the test's own: the server's (libpulse) and the mixer's (ALSA
// "Master" on "default", which ALSA's PulseAudio plugin routes to that sink).
// Every value set is checked by the server's own word (pactl), and changes
// made behind the class's back must show through it.
#include "media/clsovmastervolume.h"
#include "puitprive.h"
#include "testsupport.h"
#include "volumedouble.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sink's channel volumes in the server's raw steps (65536: 100 %).
QList<uint> volumesPuits(const QString &puits)
{
    QList<uint> v;
    const QString sortie = pactl({QStringLiteral("get-sink-volume"), puits});
    const QRegularExpression re(QStringLiteral(":\\s*(\\d+)\\s*/"));
    for (auto it = re.globalMatch(sortie.section(QLatin1Char('\n'), 0, 0)); it.hasNext();)
        v.append(it.next().captured(1).toUInt());
    return v;
}

bool muetPuits(const QString &puits)
{
    return pactl({QStringLiteral("get-sink-mute"), puits}).contains(QLatin1String("yes"));
}

void reglerPuits(const QString &puits, const QString &volume)
{
    pactl({QStringLiteral("set-sink-volume"), puits, volume});
}

uint brut(int pourcent)
{
    return uint(std::nearbyint(pourcent / 100.0 * 65536));
}

} // namespace

class TestVolumeMaitre : public QObject
{
    Q_OBJECT

    // The private server, a sink of this test's own made this process's
    // default (PULSE_SINK), and ALSA's "default" pointed at it.
    std::unique_ptr<test::PuitPrive> m_puits;
    QTemporaryDir m_alsa;

    // At the start of a test function that needs the sink: skips or fails
    // that function (a macro, so that QSKIP and QVERIFY return from it).
#define EXIGER_PUITS()                                                                                              \
    do {                                                                                                           \
        KORBALIN_EXIGER_SERVEUR_SON();                                                                             \
        QVERIFY2(m_puits && m_puits->ok(), m_puits ? qPrintable(m_puits->erreur()) : "no sink");                   \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        if (test::adresseServeurSon().isEmpty())
            return;
        m_puits = std::make_unique<test::PuitPrive>(QStringLiteral("korbalin_volume"));
        if (!m_puits->ok())
            return;
        m_puits->rendreParDefaut();
        // ALSA reads its configuration once, at its first use in the process:
        // ours alone, "default" the PulseAudio plugin on the private sink (the
        // system's would set "default" to the server's default sink after
        // reading ours, in its hooks).
        QFile f(m_alsa.filePath(QStringLiteral("asoundrc")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("pcm.!default { type pulse device \"%1\" }\n"
                               "ctl.!default { type pulse sink \"%1\" }\n")
                    .arg(m_puits->nom())
                    .toUtf8());
        f.close();
        qputenv("ALSA_CONFIG_PATH", f.fileName().toLocal8Bit());
    }

    // ---- Rounding and names ------------------------------------------------

    void percentOfFraction_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("pourcent");
        QTest::newRow("half to even, down") << 0.125 << 12;
        QTest::newRow("half to even, up") << 0.135 << 14;
        QTest::newRow("mixer 21627 of 65535") << fractionMelangeur(21627, 0, 65535) << 33;
        QTest::newRow("mixer 32768 of 65535") << fractionMelangeur(32768, 0, 65535) << 50;
        QTest::newRow("server 50 %") << fractionServeur(32768) << 50;
        QTest::newRow("server over-amplified") << fractionServeur(brut(120)) << 100;
        QTest::newRow("full") << 1.0 << 100;
        QTest::newRow("silent") << 0.0 << 0;
        QTest::newRow("unreadable") << -1.0 << 0;
        QTest::newRow("empty mixer range") << fractionMelangeur(5, 0, 0) << 0;
    }
    void percentOfFraction()
    {
        QFETCH(double, fraction);
        QFETCH(int, pourcent);
        QCOMPARE(int(pourcentVolume(fraction)), pourcent);
    }

    void rawValues_data()
    {
        QTest::addColumn<int>("pourcent");
        QTest::addColumn<int>("melangeur");
        QTest::addColumn<int>("serveur");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("50") << 50 << 32768 << 32768;
        QTest::newRow("33") << 33 << 21627 << 21627;
        QTest::newRow("100") << 100 << 65535 << 65536;
    }
    void rawValues()
    {
        QFETCH(int, pourcent);
        QFETCH(int, melangeur);
        QFETCH(int, serveur);
        QCOMPARE(valeurMelangeur(pourcent / 100.0, 0, 65535), long(melangeur));
        QCOMPARE(int(valeurServeur(pourcent / 100.0)), serveur);
        // What is written reads back as the same percent.
        QCOMPARE(int(pourcentVolume(fractionMelangeur(melangeur, 0, 65535))), pourcent);
        QCOMPARE(int(pourcentVolume(fractionServeur(uint(serveur)))), pourcent);
        // A mixer whose range does not start at 0.
        QCOMPARE(int(pourcentVolume(fractionMelangeur(valeurMelangeur(pourcent / 100.0, -6000, 0), -6000, 0))),
                 pourcent);
    }

    void deviceNames_data()
    {
        QTest::addColumn<QString>("brut");
        QTest::addColumn<bool>("serveur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("NUL then garbage") << QStringLiteral("ABC  ") + QChar(0) + QChar(0) + QStringLiteral("garbage")
                                          << true << QStringLiteral("ABC");
        QTest::newRow("spaces around") << QStringLiteral("  Carte son  ") << false << QStringLiteral("Carte son");
        QTest::newRow("long name cut to 31")
            << QStringLiteral("Built-in Audio Analog Stereo Output") << true
            << QStringLiteral("Built-in Audio Analog Stereo Ou");
        QTest::newRow("server, unreadable") << QString() << true << QStringLiteral("Not Identified");
        QTest::newRow("mixer, unreadable") << QString() << false << QString();
    }
    void deviceNames()
    {
        QFETCH(QString, brut);
        QFETCH(bool, serveur);
        QFETCH(QString, attendu);
        auto etat = std::make_shared<test::EtatVolume>();
        etat->nom = brut;
        etat->serveur = serveur;
        clsOvMasterVolume v(std::make_unique<test::VolumeEssai>(etat));
        QCOMPARE(v.GetActiveDeviceName(), attendu);
    }

    // ---- Guards --------------------------------------------------------------

    void writesOutsideRangeIgnored_data()
    {
        QTest::addColumn<int>("valeur");
        QTest::newRow("101") << 101;
        QTest::newRow("-1") << -1;
        QTest::newRow("32767") << 32767;
    }
    void writesOutsideRangeIgnored()
    {
        QFETCH(int, valeur);
        auto etat = std::make_shared<test::EtatVolume>();
        clsOvMasterVolume v(std::make_unique<test::VolumeEssai>(etat));
        v.setPercent(qint16(valeur));
        QCOMPARE(etat->ecrituresVolume, 0);
        QCOMPARE(v.Percent(), qint16(50));
        v.setPercent(100);
        QCOMPARE(etat->ecrituresVolume, 1);
        QCOMPARE(v.Percent(), qint16(100));
    }

    // A device whose volume control is missing (the mute one found): reads
    // 0, ignores writes; and the reverse.
    void missingControls()
    {
        auto etat = std::make_shared<test::EtatVolume>();
        etat->aVolume = false;
        etat->volume = 0.8;
        etat->muet = true;
        {
            clsOvMasterVolume v(std::make_unique<test::VolumeEssai>(etat));
            QVERIFY(v.MuteEnabled());
            QVERIFY(!v.VolumeEnabled());
            QCOMPARE(v.Percent(), qint16(0));
            v.setPercent(30);
            QCOMPARE(etat->ecrituresVolume, 0);
            QVERIFY(v.Mute());
        }
        etat->aVolume = true;
        etat->aMuet = false;
        clsOvMasterVolume v(std::make_unique<test::VolumeEssai>(etat));
        QVERIFY(!v.Mute());
        v.setMute(false);
        QCOMPARE(etat->ecrituresMuet, 0);
        QCOMPARE(v.Percent(), qint16(80));

        clsOvMasterVolume rien{std::unique_ptr<VolumeMaitre>()};
        QVERIFY(!rien.UseAudioInterface() && !rien.MuteEnabled() && !rien.VolumeEnabled());
        QCOMPARE(rien.Percent(), qint16(0));
        QCOMPARE(rien.GetNumberOfDevices(), 0);
        QCOMPARE(rien.GetActiveDeviceName(), QString());
    }

    // ---- The sound server's way ------------------------------------------------

    void serverPath()
    {
        EXIGER_PUITS();
        const QString puits = m_puits->nom();
        reglerPuits(puits, QStringLiteral("100%"));
        pactl({QStringLiteral("set-sink-mute"), puits, QStringLiteral("0")});

        clsOvMasterVolume v(ouvrirVolumeServeur());
        QVERIFY(v.UseAudioInterface());
        QVERIFY(v.MuteEnabled());
        QVERIFY(v.VolumeEnabled());
        QCOMPARE(v.GetNumberOfDevices(), 2); // the channels of a stereo sink
        QVERIFY(!v.GetActiveDeviceName().isEmpty());
        QCOMPARE(v.Percent(), qint16(100));

        v.setPercent(30);
        QTRY_COMPARE(volumesPuits(puits), QList<uint>({brut(30), brut(30)}));
        QCOMPARE(v.Percent(), qint16(30));
        v.setMute(true);
        QTRY_VERIFY(muetPuits(puits));
        QVERIFY(v.Mute());

        // A second object reads what the server holds.
        {
            clsOvMasterVolume autre(ouvrirVolumeServeur());
            QCOMPARE(autre.Percent(), qint16(30));
            QVERIFY(autre.Mute());
        }

        // Changes made by another program show through the class.
        pactl({QStringLiteral("set-sink-mute"), puits, QStringLiteral("0")});
        reglerPuits(puits, QStringLiteral("75%"));
        QTRY_COMPARE_WITH_TIMEOUT(v.Percent(), qint16(75), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!v.Mute(), 10000);

        // Over-amplified by another program: read as 100; out of range: no change.
        reglerPuits(puits, QStringLiteral("120%"));
        QTRY_COMPARE_WITH_TIMEOUT(v.Percent(), qint16(100), 10000);
        v.setPercent(101);
        QTest::qWait(100);
        QCOMPARE(volumesPuits(puits), QList<uint>({brut(120), brut(120)}));

        // The balance between the channels is kept.
        pactl({QStringLiteral("set-sink-volume"), puits, QStringLiteral("40%"), QStringLiteral("80%")});
        QTRY_COMPARE_WITH_TIMEOUT(v.Percent(), qint16(80), 10000);
        v.setPercent(40);
        QTRY_COMPARE(volumesPuits(puits), QList<uint>({brut(20), brut(40)}));
        reglerPuits(puits, QStringLiteral("100%"));
    }

    // The sink going away leaves the defaults, never a wait or a crash.
    void sinkRemoved()
    {
        EXIGER_PUITS();
        test::PuitPrive ephemere(QStringLiteral("korbalin_volume_eph"));
        QVERIFY(ephemere.ok());
        const QByteArray avant = qgetenv("PULSE_SINK");
        qputenv("PULSE_SINK", ephemere.nom().toUtf8());
        auto acces = ouvrirVolumeServeur();
        qputenv("PULSE_SINK", avant);
        QVERIFY(acces);
        clsOvMasterVolume v(std::move(acces));
        QVERIFY(v.VolumeEnabled());
        v.setPercent(60);
        QTRY_COMPARE(volumesPuits(ephemere.nom()).value(0), brut(60));
        ephemere.decharger();
        QTRY_COMPARE_WITH_TIMEOUT(v.Percent(), qint16(0), 10000);
        QVERIFY(!v.Mute());
        QCOMPARE(v.GetNumberOfDevices(), 0);
        QCOMPARE(v.GetActiveDeviceName(), QStringLiteral("Not Identified"));
        QElapsedTimer t;
        t.start();
        v.setPercent(50);
        v.setMute(true);
        QVERIFY(t.elapsed() < 1000);
    }

    // No server at that address: null at once, and not taken for a silent one.
    void noServer()
    {
        QTemporaryDir d;
        bool silencieux = true;
        QElapsedTimer t;
        t.start();
        QVERIFY(!ouvrirVolumeServeur(QStringLiteral("unix:") + d.filePath(QStringLiteral("rien")), &silencieux));
        QVERIFY(!silencieux);
        QVERIFY(t.elapsed() < 1000);
    }

    // ---- The mixer's way ---------------------------------------------------------

    void mixerPath()
    {
        EXIGER_PUITS();
        const QString puits = m_puits->nom();
        reglerPuits(puits, QStringLiteral("100%"));
        pactl({QStringLiteral("set-sink-mute"), puits, QStringLiteral("0")});

        clsOvMasterVolume v(ouvrirVolumeMelangeur());
        QVERIFY(!v.UseAudioInterface());
        QVERIFY(v.VolumeEnabled());
        QVERIFY(v.MuteEnabled());
        QCOMPARE(v.Percent(), qint16(100));

        v.setPercent(40);
        QTRY_COMPARE(volumesPuits(puits), QList<uint>({brut(40), brut(40)}));
        QCOMPARE(v.Percent(), qint16(40));
        v.setMute(true);
        QTRY_VERIFY(muetPuits(puits));
        QVERIFY(v.Mute());
        v.setMute(false);
        QTRY_VERIFY(!muetPuits(puits));

        // Another program's changes are seen.
        reglerPuits(puits, QStringLiteral("65%"));
        QTRY_COMPARE_WITH_TIMEOUT(v.Percent(), qint16(65), 10000);
        pactl({QStringLiteral("set-sink-mute"), puits, QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(v.Mute(), 10000);
        pactl({QStringLiteral("set-sink-mute"), puits, QStringLiteral("0")});

        v.setPercent(-1);
        v.setPercent(101);
        QTest::qWait(100);
        QCOMPARE(volumesPuits(puits).value(0), brut(65));
        reglerPuits(puits, QStringLiteral("100%"));
    }

    // An ALSA device that does not exist: no control, nothing happens.
    void mixerMissing()
    {
        clsOvMasterVolume v(ouvrirVolumeMelangeur(QStringLiteral("korbalin_aucun_peripherique")));
        QVERIFY(!v.UseAudioInterface());
        QVERIFY(!v.VolumeEnabled());
        QVERIFY(!v.MuteEnabled());
        QCOMPARE(v.Percent(), qint16(0));
        v.setPercent(50);
        v.setMute(true);
        QVERIFY(!v.Mute());
        QCOMPARE(v.GetActiveDeviceName(), QString());
    }

    // The program's choice: the server's way when one answers.
    void choice()
    {
        EXIGER_PUITS();
        clsOvMasterVolume v;
        QVERIFY(v.UseAudioInterface());
    }
};

QTEST_GUILESS_MAIN(TestVolumeMaitre)
#include "test_volumemaitre.moc"
