// The platform pieces of start-up and quit: the single-instance lock, the
// data folder, and the screen saver over D-Bus (a private bus with a stand-in
// service).
#include "platform/dossierprogramme.h"
#include "platform/ecranveille.h"
#include "platform/instanceunique.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <QThread>

using namespace korbalin;

// Stands in for the session's screen saver service.
class FauxServiceEcran : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList appels()
    {
        QMutexLocker l(&m_mutex);
        return m_appels;
    }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &raison)
    {
        QMutexLocker l(&m_mutex);
        m_appels << QStringLiteral("Inhibit %1 / %2").arg(application, raison);
        return 42;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker l(&m_mutex);
        m_appels << QStringLiteral("UnInhibit %1").arg(cookie);
    }

private:
    QMutex m_mutex;
    QStringList m_appels;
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

    void dossierDesDonnees()
    {
        const QString base = test::dossierTemporaire();
        qputenv("KORBALIN_HOME", (base + "/portable/Korbalin/").toLocal8Bit());
        const QString d = dossierProgramme();
        QCOMPARE(d, base + "/portable/Korbalin");
        QVERIFY(QFileInfo(d).isDir());
        qunsetenv("KORBALIN_HOME");
        // The test program's folder is writable: it is the program's folder.
        QCOMPARE(dossierProgramme(), QCoreApplication::applicationDirPath());
    }

    void ecranDeVeille()
    {
        // A private session bus for this test only.
        QProcess bus;
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not available");
        QVERIFY(bus.waitForReadyRead(5000));
        const QString adresse = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!adresse.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", adresse.toUtf8());

        EcranVeille &e = ecranVeille();
        // No such service on the bus: nothing to hold off, nothing fails.
        QVERIFY(!e.estActif());
        e.couper();
        e.retablir();

        QThread fil;
        fil.start();
        auto *service = new FauxServiceEcran;
        service->moveToThread(&fil);
        QDBusConnection c = QDBusConnection::connectToBus(adresse, "service-ecran");
        QVERIFY(c.isConnected());
        QVERIFY(c.registerObject("/org/freedesktop/ScreenSaver", service, QDBusConnection::ExportAllSlots));
        QVERIFY(c.registerService("org.freedesktop.ScreenSaver"));

        QVERIFY(e.estActif());
        e.couper();
        QVERIFY(!e.estActif());
        e.couper();
        e.retablir();
        QVERIFY(e.estActif());
        e.retablir();
        QCOMPARE(service->appels(),
                 QStringList({"Inhibit Korbalin / Séance d'entraînement en cours", "UnInhibit 42"}));

        c.unregisterService("org.freedesktop.ScreenSaver");
        QDBusConnection::disconnectFromBus("service-ecran");
        fil.quit();
        fil.wait();
        delete service;
        bus.terminate();
        bus.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestPlateforme)
#include "test_plateforme.moc"
