// The platform pieces of start-up and quit: the single-instance lock and the
// screen saver over D-Bus (a private bus with a stand-in service). The data
// folder's rule is common.dossiers'.
#include "platform/ecranveille.h"
#include "platform/instanceunique.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QElapsedTimer>
#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace korbalin;

// Stands in for the session's screen saver service: it answers, refuses, or
// never answers (its thread holds the call until the test lets it go).
class FauxServiceEcran : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    enum Mode { Repond, Refuse, Muet };
    explicit FauxServiceEcran(Mode mode) : m_mode(mode) {}
    QStringList appels()
    {
        QMutexLocker l(&m_mutex);
        return m_appels;
    }
    void liberer() { m_liberation.release(1000); }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &raison)
    {
        {
            QMutexLocker l(&m_mutex);
            m_appels << QStringLiteral("Inhibit %1 / %2").arg(application, raison);
        }
        if (m_mode == Refuse)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("non"));
        else if (m_mode == Muet)
            m_liberation.acquire();
        return 42;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker l(&m_mutex);
        m_appels << QStringLiteral("UnInhibit %1").arg(cookie);
    }

private:
    Mode m_mode;
    QMutex m_mutex;
    QStringList m_appels;
    QSemaphore m_liberation;
};

// One service on the private bus, in a thread of its own, under a connection
// of its own (each one is a new owner of the name).
class ServiceSurLeBus
{
public:
    ServiceSurLeBus(const QString &adresse, FauxServiceEcran::Mode mode, const QString &nom)
        : service(new FauxServiceEcran(mode)), m_nom(nom)
    {
        m_fil.start();
        service->moveToThread(&m_fil);
        m_connexion = QDBusConnection::connectToBus(adresse, nom);
        m_ok = m_connexion.isConnected() &&
               m_connexion.registerObject("/org/freedesktop/ScreenSaver", service, QDBusConnection::ExportAllSlots) &&
               m_connexion.registerService("org.freedesktop.ScreenSaver");
    }
    ~ServiceSurLeBus()
    {
        service->liberer();
        m_connexion.unregisterService("org.freedesktop.ScreenSaver");
        m_connexion.unregisterObject("/org/freedesktop/ScreenSaver");
        QDBusConnection::disconnectFromBus(m_nom);
        m_fil.quit();
        m_fil.wait();
        delete service;
    }
    bool ok() const { return m_ok; }
    FauxServiceEcran *service;

private:
    QString m_nom;
    QThread m_fil;
    QDBusConnection m_connexion{QString()};
    bool m_ok = false;
};

class TestPlateforme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uneSeuleInstance()
    {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        InstanceUnique a;
        QCOMPARE(QFileInfo(a.chemin()).absolutePath(), runtime.path());
        QVERIFY(a.acquerir());
        {
            InstanceUnique b;
            QVERIFY(!b.acquerir());
        }
        a.liberer();
        InstanceUnique c;
        QVERIFY(c.acquerir());
    }

    // The screen saver over D-Bus, on a private session bus (the program's
    // connection to it lasts the process, so every case is here, each service
    // a new owner of the name).
    void ecranDeVeille()
    {
        QProcess bus;
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not available");
        QVERIFY(bus.waitForReadyRead(5000));
        const QString adresse = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!adresse.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", adresse.toUtf8());
        auto fin = qScopeGuard([&] {
            bus.terminate();
            bus.waitForFinished(5000);
        });

        EcranVeille &e = ecranVeille();
        // The guard's tick, as the runner's guard runs it.
        const auto garde = [&e] {
            if (e.estActif())
                e.couper();
        };

        // No such service on the bus: nothing to hold off, nothing fails.
        e.preparer();
        QTest::qWait(100);
        QVERIFY(!e.estActif());
        e.couper();
        e.retablir();

        {
            // A service that answers: held off once, let go once.
            ServiceSurLeBus s(adresse, FauxServiceEcran::Repond, "service-repond");
            QVERIFY(s.ok());
            QTRY_VERIFY(e.estActif());
            e.couper();
            QVERIFY(!e.estActif());
            e.couper();
            e.retablir();
            QVERIFY(e.estActif());
            e.retablir();
            QTRY_COMPARE(s.service->appels(),
                         QStringList({"Inhibit Korbalin / Séance d'entraînement en cours", "UnInhibit 42"}));
            // Held off again, and let go as the program's end lets it go.
            e.couper();
            QTRY_COMPARE(s.service->appels().size(), 3);
            e.retablir();
            QTRY_COMPARE(s.service->appels().size(), 4);
            QCOMPARE(s.service->appels().last(), QStringLiteral("UnInhibit 42"));

            // Quit: the release is with the service when the wait for the
            // answers returns, also when the hold's own answer was still on
            // its way at the release.
            e.couper();
            QTRY_COMPARE(s.service->appels().size(), 5);
            e.retablir();
            e.attendreReponses(5000);
            QCOMPARE(s.service->appels().size(), 6);
            QCOMPARE(s.service->appels().last(), QStringLiteral("UnInhibit 42"));
            e.couper();
            e.retablir();
            e.attendreReponses(5000);
            QCOMPARE(s.service->appels().mid(6),
                     QStringList({"Inhibit Korbalin / Séance d'entraînement en cours", "UnInhibit 42"}));
        }

        {
            // A service that refuses: asked once, not at every tick after.
            ServiceSurLeBus s(adresse, FauxServiceEcran::Refuse, "service-refuse");
            QVERIFY(s.ok());
            QTRY_VERIFY(e.estActif());
            for (int i = 0; i < 10; ++i) {
                garde();
                QTest::qWait(20);
            }
            QCOMPARE(s.service->appels().size(), 1);
            QVERIFY(!e.estActif());
            // The run's end: nothing is held off, nothing to let go.
            e.retablir();
            QTest::qWait(50);
            QCOMPARE(s.service->appels().size(), 1);
        }

        {
            // A service that never answers: the guard runs and the window
            // keeps dispatching its events (a 10 ms timer keeps ticking), and
            // the question is not asked again meanwhile.
            ServiceSurLeBus s(adresse, FauxServiceEcran::Muet, "service-muet");
            QVERIFY(s.ok());
            QTRY_VERIFY(e.estActif());
            QElapsedTimer horloge;
            horloge.start();
            qint64 dernier = 0;
            qint64 ecartMax = 0;
            int tics = 0;
            QTimer tic;
            tic.setTimerType(Qt::PreciseTimer);
            connect(&tic, &QTimer::timeout, [&] {
                const qint64 t = horloge.elapsed();
                ecartMax = std::max(ecartMax, t - dernier);
                dernier = t;
                ++tics;
            });
            tic.start(10);
            QTimer tour;
            int tours = 0;
            connect(&tour, &QTimer::timeout, [&] {
                garde();
                ++tours;
            });
            tour.start(50);
            QTest::qWait(800);
            tic.stop();
            tour.stop();
            e.retablir();
            // Quit's wait for the answers is bounded: this one never comes.
            QElapsedTimer attente;
            attente.start();
            e.attendreReponses(100);
            QVERIFY2(attente.elapsed() < 5000, qPrintable(QString::number(attente.elapsed())));
            QVERIFY2(tours >= 5, qPrintable(QString::number(tours)));
            QVERIFY2(ecartMax < 400, qPrintable(QStringLiteral("the window stood still %1 ms").arg(ecartMax)));
            QVERIFY2(tics >= 20, qPrintable(QString::number(tics)));
            QCOMPARE(s.service->appels().size(), 1);
            // Let go, its late answer is dealt with: the cookie it gives back is
            // let go too, as the guard no longer wants it.
            s.service->liberer();
            QTRY_COMPARE(s.service->appels().size(), 2);
            QCOMPARE(s.service->appels().last(), QStringLiteral("UnInhibit 42"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlateforme)
#include "test_plateforme.moc"
