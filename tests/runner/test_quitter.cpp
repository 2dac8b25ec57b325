// Quit ends the program after its one-second wait, adding at most a tenth of
// a second of its own, whatever the program was doing and whatever it
// played: idle, during a ride with its music, after the end of a ride with
// its music, the music played by either engine (an mp3 file by the
// program's own GStreamer player, any other format by Qt Multimedia), with
// the sound server stopped (SIGSTOP) under the playing music, with a
// screen-saver service that never answers. Each case is a program of its own
// (this test program started again as the main program, see quitteressai.h)
// on the second private sound server and an X server of the test's own;
// Quit is timed from its start, as the program itself dates it, to the
// process gone as this process sees it. Nothing is lost by ending: the
// status is 0, nothing is written on the error output, the settings file
// written at start-up is whole.
#include "quitteressai.h"
#include "xvfbprive.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QStandardPaths>

#include <memory>

using namespace korbalin;

namespace {

// Under AddressSanitizer everything runs several times slower, and the
// system takes the sanitizer's shadow memory down with the process (1.5 s
// seen under a full test run): what the machine times, the wait's timer and
// the process's end, gets that much more room there. What the program itself
// adds keeps its bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLenteurMachine = 4;
#else
constexpr double kLenteurMachine = 1;
#endif
// The wait lasts its second; a loaded machine may stretch its timer, not by
// this much.
constexpr double kAttenteMaxMs = (1000 + 500) * kLenteurMachine;
// What the program may add to the wait: the music's stop and close in it,
// the screen saver given back after it.
constexpr double kDemontageMaxMs = 100;
// The system ending the process's threads and waking this one: a few
// milliseconds, a hundred or so on a loaded machine.
constexpr double kSortieMaxMs = 1000 * kLenteurMachine;

// Stands in for the session's screen-saver service and never answers.
class ServiceMuet : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int tenues = 0; // holds asked

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &)
    {
        ++tenues;
        setDelayedReply(true);
        return 0;
    }
    void UnInhibit(uint) { setDelayedReply(true); }
};

} // namespace

class TestQuitter : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::XvfbPrive> m_x;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        m_x = std::make_unique<test::XvfbPrive>();
        QVERIFY2(m_x->ok(), "Xvfb did not start");
    }

    void quitterDansLeTemps_data()
    {
        using test::Piece;
        QTest::addColumn<QByteArray>("moment");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("serveurArrete");
        QTest::addColumn<bool>("veilleMuette");
        QTest::newRow("idle") << QByteArray(test::kRepos) << int(Piece::Aucune) << false << false;
        QTest::newRow("during a ride, mp3 music") << QByteArray(test::kEnSeance) << int(Piece::Mp3) << false << false;
        QTest::newRow("after the end, mp3 music") << QByteArray(test::kApresFin) << int(Piece::Mp3) << false << false;
        QTest::newRow("after the end, music through Qt Multimedia")
            << QByteArray(test::kApresFin) << int(Piece::AutreFormat) << false << false;
        QTest::newRow("sound server stopped, mp3 music")
            << QByteArray(test::kEnSeance) << int(Piece::Mp3) << true << false;
        QTest::newRow("sound server stopped, music through Qt Multimedia")
            << QByteArray(test::kEnSeance) << int(Piece::AutreFormat) << true << false;
        QTest::newRow("screen-saver service that never answers")
            << QByteArray(test::kEnSeance) << int(Piece::Mp3) << false << true;
    }

    void quitterDansLeTemps()
    {
        QFETCH(QByteArray, moment);
        QFETCH(int, piece);
        QFETCH(bool, serveurArrete);
        QFETCH(bool, veilleMuette);
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        if (piece == int(test::Piece::AutreFormat) && !test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");

        const QString dossier = test::dossierTemporaire();
        if (piece != int(test::Piece::Aucune)) {
            QVERIFY(QDir().mkpath(dossier + "/ambiances"));
            QString erreur;
            QVERIFY2(test::ecrirePiece(dossier + "/ambiances", test::Piece(piece), 60000, &erreur), qPrintable(erreur));
        }

        // The session bus of the case, whose screen-saver service takes the
        // hold and never answers.
        QProcess bus;
        QString adresse;
        ServiceMuet service;
        const QString nomConnexion = QStringLiteral("service-muet");
        auto finBus = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus(nomConnexion);
            bus.terminate();
            bus.waitForFinished(5000);
        });
        if (veilleMuette) {
            bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
            if (!bus.waitForStarted(5000))
                QSKIP("dbus-daemon is not available");
            QVERIFY(bus.waitForReadyRead(10000));
            adresse = QString::fromUtf8(bus.readLine()).trimmed();
            QDBusConnection c = QDBusConnection::connectToBus(adresse, nomConnexion);
            QVERIFY(c.isConnected());
            QVERIFY(c.registerObject("/org/freedesktop/ScreenSaver", &service, QDBusConnection::ExportAllSlots));
            QVERIFY(c.registerService("org.freedesktop.ScreenSaver"));
        }

        test::CasQuitter cas;
        cas.moment = moment.constData();
        cas.piece = test::Piece(piece);
        cas.serveurArrete = serveurArrete;
        // With the service, Quit comes once the hold has reached it: the
        // program then has a call that will never be answered.
        const test::MesureQuitter m =
            test::quitterEnfant(cas, m_x->affichage(), serveur, dossier, QCoreApplication::applicationFilePath(),
                                adresse, veilleMuette ? std::function<bool()>([&] { return service.tenues > 0; })
                                                      : std::function<bool()>());
        QVERIFY2(m.erreur.isEmpty(), qPrintable(m.erreur));
        qInfo("Quit: its wait %.1f ms, the music closed %.1f ms after its start, %.1f ms from the wait's end to "
              "the program's end: %.1f ms added to the wait; %.1f ms more to the process gone, %.1f ms in all",
              m.attenteMs, m.fermetureMs, m.apresMs, m.demontageMs(), m.sortieMs, m.totalMs);

        QCOMPARE(m.code, 0);
        QVERIFY2(m.autres.isEmpty(), qPrintable(m.autres.join('\n')));
        QCOMPARE(m.sortie, QByteArray("PRET\n"));
        QVERIFY(m.musiqueFermee);
        QVERIFY2(m.attenteMs <= kAttenteMaxMs, qPrintable(QString::number(m.attenteMs)));
        QVERIFY2(m.demontageMs() <= kDemontageMaxMs, qPrintable(QString::number(m.demontageMs())));
        QVERIFY2(m.sortieMs <= kSortieMaxMs, qPrintable(QString::number(m.sortieMs)));
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), test::enregistrementParDefaut());
    }
};

KORBALIN_MAIN_QUITTER(TestQuitter)

#include "test_quitter.moc"
