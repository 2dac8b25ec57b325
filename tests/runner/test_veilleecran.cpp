// The screen saver during a workout on a desktop whose session has no
// screen-saver service (or refuses, or has no D-Bus at all): the private
// desktop of the test command, its X server's own screen saver set to come
// on after one idle second. A workout handed over and run by the program's
// own timers (in a process of its own, on that desktop, with the session
// bus the case gives) keeps the screen saver off for as long as it runs,
// however long nobody touches anything; the reset at its end gives the
// screen saver back with the program still open, and the guard's next tick
// holds it off again; at Quit the screen saver comes back. The server's
// state is read through its screen-saver extension. Skipped without the
// private desktop.
#include "../editor/saisie.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "platform/ecranveille.h"
#include "platform/veillex.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

#include <poll.h>

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace korbalin;

namespace {

constexpr int kAttenteMs = 60000;
// The X server's screen saver comes on after this many idle seconds.
constexpr int kDelaiEcranS = 1;

void ligne(const char *texte)
{
    std::puts(texte);
    std::fflush(stdout);
}

// Waits, the events dispatched meanwhile, for a line on the input (the
// parent's go-ahead). False when the input ends (the parent is gone).
bool ligneRecue()
{
    pollfd entree{0, POLLIN, 0};
    while (::poll(&entree, 1, 0) == 0)
        QTest::qWait(20);
    char tampon[16];
    return std::fgets(tampon, sizeof tampon, stdin) != nullptr;
}

// ---- The child: a workout run on the desktop, then Quit ---------------------

// The session's screen saver as the program uses it, saying "RENDU" on the
// output as soon as the program has given it back, and counting the holds.
class EcranVeilleSuivi : public EcranVeille
{
public:
    explicit EcranVeilleSuivi(EcranVeille &reel) : m_reel(reel) {}
    int coupures = 0;
    void preparer() override { m_reel.preparer(); }
    bool estActif() override { return m_reel.estActif(); }
    void couper() override
    {
        m_reel.couper();
        ++coupures;
    }
    void retablir() override
    {
        m_reel.retablir();
        ligne("RENDU");
    }
    void attendreReponses(int delaiMs) override { m_reel.attendreReponses(delaiMs); }

private:
    EcranVeille &m_reel;
};

// Two sequences of a minute, run at a twentieth of real time (six seconds),
// the guard ticking every 0.3 s; "TENUE" once the guard holds the screen
// saver off. The guard then pauses (the hold it took stays), so that the
// reset's give-back at the workout's end is seen before a tick takes the
// screen saver again: "RENDU" there, "FIN" once the window is reset. At the
// parent's go-ahead the guard goes on ("GARDE" once it has held the screen
// saver off again); at the next one, Quit.
int enfantSeance(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::SonsEnregistres muet;
    EcranVeilleSuivi suivi(ecranVeille());
    definirEcranVeille(&suivi);
    Korbal &k = test::demarrerKorbal(qEnvironmentVariable("KORBALIN_HOME"));
    definirEchelleTemps(0.05);
    g().DureeChronoDepart = QStringLiteral("2");
    auto &editeur = form<CreerCycle>();
    editeur.MyButton9_Click();
    if (!test::saisirSeance(editeur, {{"Plat", "90", "50", "17", "00:01:00"}, {"Plat", "90", "50", "17", "00:01:00"}}))
        return 2;
    editeur.CalculerDureeTotale();
    editeur.DemarrerSeance();
    if (!QTest::qWaitFor([&] { return k.MyButton1->Caption() == QLatin1String("Stop"); }, kAttenteMs))
        return 3;
    k.MyButton3_Click();
    if (!QTest::qWaitFor([] { return g().EcranVeilleCoupe == QLatin1String("oui"); }, kAttenteMs))
        return 4;
    ligne("TENUE");
    k.Timer9->setEnabled(false);
    if (!QTest::qWaitFor([&] { return k.MyButton1->Caption() == QLatin1String("Start"); }, kAttenteMs))
        return 5;
    ligne("FIN");
    if (!ligneRecue())
        return 6;
    const int coupures = suivi.coupures;
    k.Timer9->setEnabled(true);
    if (!QTest::qWaitFor([&] { return suivi.coupures > coupures; }, kAttenteMs))
        return 9;
    ligne("GARDE");
    if (!ligneRecue())
        return 7;
    k.Command4_Click();
    return 8; // Quit ends the process with status 0 before this
}

// ---- The child: the X server's suspend, asked and given back ----------------

// Reads a line on its input before each step, so that the parent checks the
// server between them with this process still connected.
int enfantSuspension(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!VeilleX::disponible())
        return 2;
    VeilleX::suspendre(true);
    VeilleX::suspendre(true); // asked twice, counted once
    ligne("SUSPENDU");
    if (!ligneRecue())
        return 3;
    VeilleX::suspendre(false);
    ligne("RENDU");
    ligneRecue();
    return 0;
}

// ---- The parent -------------------------------------------------------------

bool bureauPret()
{
    return !qEnvironmentVariableIsEmpty("KORBALIN_TEST_BUREAU")
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// The test's own connection to the private desktop; the X server's screen
// saver set to come on after one idle second while it lives, then put back
// as it was.
class EcranDeVeilleX
{
public:
    EcranDeVeilleX() : d(XOpenDisplay(qgetenv("KORBALIN_TEST_BUREAU").constData()))
    {
        int evenement = 0, erreur = 0;
        if (!d || !XScreenSaverQueryExtension(d, &evenement, &erreur))
            return;
        XGetScreenSaver(d, &m_delai, &m_intervalle, &m_noir, &m_expositions);
        XSetScreenSaver(d, kDelaiEcranS, 0, DefaultBlanking, DefaultExposures);
        XResetScreenSaver(d);
        XSync(d, False);
        m_ok = true;
    }
    ~EcranDeVeilleX()
    {
        if (m_ok) {
            XSetScreenSaver(d, m_delai, m_intervalle, m_noir, m_expositions);
            XResetScreenSaver(d);
        }
        if (d)
            XCloseDisplay(d);
    }
    EcranDeVeilleX(const EcranDeVeilleX &) = delete;
    EcranDeVeilleX &operator=(const EcranDeVeilleX &) = delete;

    bool ok() const { return m_ok; }
    struct Etat
    {
        bool allume = false; // the screen saver is on
        qint64 inactifMs = 0; // since the last input
    };
    Etat etat() const
    {
        XScreenSaverInfo *info = XScreenSaverAllocInfo();
        Etat e;
        if (info && XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) {
            e.allume = info->state == ScreenSaverOn;
            e.inactifMs = qint64(info->idle);
        }
        XFree(info);
        return e;
    }
    // Input as the rider's: the pointer moves by one pixel and back.
    void toucher() const
    {
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove_relative", "--", "1", "0"});
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove_relative", "--", "-1", "0"});
    }

    Display *const d;

private:
    bool m_ok = false;
    int m_delai = 0, m_intervalle = 0, m_noir = 0, m_expositions = 0;
};

// Stands in for the session's screen-saver service and refuses every hold.
class ServiceQuiRefuse : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int refus = 0;

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &)
    {
        ++refus;
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("non"));
        return 0;
    }
    void UnInhibit(uint) {}
};

// The child's environment: the private desktop, X11, the session bus the
// case gives, no sound server.
QProcessEnvironment environnementEnfant(const QString &bus, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORBALIN_HOME", runtime + "/programme");
    env.insert("DISPLAY", qEnvironmentVariable("KORBALIN_TEST_BUREAU"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("PULSE_SERVER", runtime + "/aucun-serveur-son");
    return env;
}

} // namespace

class TestVeilleEcran : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tenueDurantLaSeance_data()
    {
        QTest::addColumn<QString>("session");
        QTest::newRow("no D-Bus") << "aucun bus";
        QTest::newRow("D-Bus without the service") << "bus sans service";
        QTest::newRow("a service that refuses") << "service qui refuse";
    }
    void tenueDurantLaSeance()
    {
        QFETCH(QString, session);
        if (!bureauPret())
            QSKIP("no private desktop (Xvfb with openbox) or xdotool: run through tools/korbalin.sh test");
        EcranDeVeilleX x;
        QVERIFY2(x.ok(), "the private desktop's X server has no screen-saver extension");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());

        // The session bus of the case.
        QProcess bus;
        QString adresse = QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/aucun-bus");
        ServiceQuiRefuse service;
        const QString nomConnexion = QStringLiteral("service-qui-refuse");
        if (session != QLatin1String("aucun bus")) {
            bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
            if (!bus.waitForStarted(5000))
                QSKIP("dbus-daemon is not available");
            QVERIFY(bus.waitForReadyRead(10000));
            adresse = QString::fromUtf8(bus.readLine()).trimmed();
            QVERIFY(!adresse.isEmpty());
        }
        auto fin = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus(nomConnexion);
            bus.terminate();
            bus.waitForFinished(5000);
        });
        if (session == QLatin1String("service qui refuse")) {
            QDBusConnection c = QDBusConnection::connectToBus(adresse, nomConnexion);
            QVERIFY(c.isConnected());
            QVERIFY(c.registerObject("/org/freedesktop/ScreenSaver", &service, QDBusConnection::ExportAllSlots));
            QVERIFY(c.registerService("org.freedesktop.ScreenSaver"));
        }

        QProcess enfant;
        enfant.setProcessEnvironment(environnementEnfant(adresse, runtime.path()));
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(), {"--enfant-seance"});
        QVERIFY(enfant.waitForStarted(10000));
        QByteArray sortie;
        const auto lu = [&](const char *mot) {
            sortie += enfant.readAllStandardOutput();
            return sortie.contains(mot);
        };

        // Until the guard holds it off, the rider's input keeps the screen
        // saver away (the start, the countdown and the guard's first tick
        // may take their time on a busy machine).
        QDeadlineTimer limite(kAttenteMs);
        while (!lu("TENUE\n") && enfant.state() == QProcess::Running && !limite.hasExpired()) {
            x.toucher();
            QTest::qWait(200);
        }
        QVERIFY2(sortie.contains("TENUE\n"),
                 qPrintable(QStringLiteral("the guard never held the screen saver off (exit %1): %2")
                                .arg(enfant.exitCode())
                                .arg(QString::fromUtf8(sortie))));
        if (session == QLatin1String("service qui refuse"))
            QTRY_COMPARE_WITH_TIMEOUT(service.refus, 1, kAttenteMs);

        // Then nobody touches anything: the screen saver stays off while the
        // workout runs, well past its own delay, until the reset gives it
        // back (the output is read before the server, so a state read while
        // "RENDU" was still unsaid was read before the give-back).
        qint64 inactifMax = 0;
        while (!lu("RENDU\n") && enfant.state() == QProcess::Running) {
            const EcranDeVeilleX::Etat e = x.etat();
            QVERIFY2(!e.allume, qPrintable(QStringLiteral("the screen saver came on during the run, after %1 ms idle")
                                               .arg(e.inactifMs)));
            inactifMax = std::max(inactifMax, e.inactifMs);
            QTest::qWait(100);
        }
        QVERIFY2(sortie.contains("RENDU\n"), sortie.constData());
        QVERIFY2(inactifMax >= kDelaiEcranS * 1000 + 1500,
                 qPrintable(QStringLiteral("the run ended after only %1 ms idle").arg(inactifMax)));

        // The reset at the workout's end gave the screen saver back: it comes
        // on with the program still open (its guard paused).
        QTRY_VERIFY_WITH_TIMEOUT(lu("FIN\n"), kAttenteMs);
        QTRY_VERIFY_WITH_TIMEOUT(x.etat().allume, kAttenteMs);
        QCOMPARE(enfant.state(), QProcess::Running);

        // The guard goes on: its next tick holds the screen saver off again.
        // A hold does not put out a screen saver already on: the rider's
        // input does, and then, nobody touching anything, it stays off well
        // past its delay.
        enfant.write("\n");
        QTRY_VERIFY_WITH_TIMEOUT(lu("GARDE\n"), kAttenteMs);
        x.toucher();
        QTRY_VERIFY_WITH_TIMEOUT(!x.etat().allume, kAttenteMs);
        QTRY_VERIFY_WITH_TIMEOUT(x.etat().inactifMs >= kDelaiEcranS * 1000 + 1500, kAttenteMs);
        QVERIFY2(!x.etat().allume, "the guard did not hold the screen saver off again after the reset");
        QCOMPARE(enfant.state(), QProcess::Running);

        // Quit ends the program; the screen saver is the desktop's again.
        enfant.write("\n");
        QVERIFY(enfant.state() == QProcess::NotRunning || enfant.waitForFinished(kAttenteMs));
        QCOMPARE(enfant.exitStatus(), QProcess::NormalExit);
        QCOMPARE(enfant.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(x.etat().allume, kAttenteMs);
    }

    // The X server's suspend itself: held for as long as asked (asked twice,
    // given back once), then let go while the program still runs.
    void suspensionRendue()
    {
        if (!bureauPret())
            QSKIP("no private desktop (Xvfb with openbox) or xdotool: run through tools/korbalin.sh test");
        EcranDeVeilleX x;
        QVERIFY2(x.ok(), "the private desktop's X server has no screen-saver extension");
        QTemporaryDir runtime;
        QProcess enfant;
        enfant.setProcessEnvironment(
            environnementEnfant(QStringLiteral("unix:path=") + runtime.path() + "/aucun-bus", runtime.path()));
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        x.toucher();
        enfant.start(QCoreApplication::applicationFilePath(), {"--enfant-suspension"});
        QVERIFY(enfant.waitForStarted(10000));
        QByteArray sortie;
        QDeadlineTimer limite(kAttenteMs);
        while (!sortie.contains("SUSPENDU\n") && enfant.state() == QProcess::Running && !limite.hasExpired()) {
            x.toucher();
            QTest::qWait(200);
            sortie += enfant.readAllStandardOutput();
        }
        QVERIFY2(sortie.contains("SUSPENDU\n"), sortie.constData());

        // Held: idle well past the delay, and off.
        QTRY_VERIFY_WITH_TIMEOUT(x.etat().inactifMs >= kDelaiEcranS * 1000 + 1500, kAttenteMs);
        QVERIFY(!x.etat().allume);

        // Given back once: the screen saver comes on, the program running.
        enfant.write("\n");
        QTRY_VERIFY_WITH_TIMEOUT((sortie += enfant.readAllStandardOutput()).contains("RENDU\n"), kAttenteMs);
        QTRY_VERIFY_WITH_TIMEOUT(x.etat().allume, kAttenteMs);
        QCOMPARE(enfant.state(), QProcess::Running);
        enfant.write("\n");
        QVERIFY(enfant.state() == QProcess::NotRunning || enfant.waitForFinished(kAttenteMs));
        QCOMPARE(enfant.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--enfant-seance") == 0)
        return enfantSeance(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--enfant-suspension") == 0)
        return enfantSuspension(argc, argv);
    // xdotool, run by the test, works on the private desktop.
    if (!qEnvironmentVariableIsEmpty("KORBALIN_TEST_BUREAU"))
        qputenv("DISPLAY", qgetenv("KORBALIN_TEST_BUREAU"));
    QApplication app(argc, argv);
    TestVeilleEcran t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_veilleecran.moc"
