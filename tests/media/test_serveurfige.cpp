// The program's sounds on a sound server that stops answering: the second
// private server of the test command, stopped with SIGSTOP as a hung server
// would be. While it is stopped, every command of a wav file's device (play,
// pause, position, seek, close), a cue and the master volume return at once or
// within their bound; once it goes on (SIGCONT), sound comes back. A watchdog
// resumes the server after a while whatever happens, so that a fault shows
// as a slow call, never as a test that hangs.
#include "testsupport.h"

#include "media/appareillecture.h"
#include "platform/sortieaudio.h"
#include "platform/volumemaitre.h"

#include <QElapsedTimer>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/types.h>

using namespace korbalin;

namespace {

// Longest a call may take while the server is stopped. The faults seen
// waited until the server went on; the watchdog makes that kGardeMs.
constexpr qint64 kBorneMs = 3000;
constexpr int kGardeMs = 15000;

class ServeurFigeable
{
public:
    ServeurFigeable()
        : m_adresse(qEnvironmentVariable("KORBALIN_TEST_SERVEUR_FIGEABLE"))
        , m_pid(qEnvironmentVariableIntValue("KORBALIN_TEST_SERVEUR_FIGEABLE_PID"))
    {
    }
    ~ServeurFigeable() { reprendre(); }
    bool ok() const { return !m_adresse.isEmpty() && m_pid > 1; }
    QString adresse() const { return m_adresse; }

    void figer()
    {
        reprendre();
        ::kill(pid_t(m_pid), SIGSTOP);
        m_fige = true;
        m_garde = std::thread([this] {
            std::unique_lock v(m_m);
            m_cv.wait_for(v, std::chrono::milliseconds(kGardeMs), [this] { return !m_fige; });
            ::kill(pid_t(m_pid), SIGCONT);
        });
    }
    void reprendre()
    {
        {
            std::lock_guard v(m_m);
            m_fige = false;
        }
        m_cv.notify_all();
        if (m_garde.joinable())
            m_garde.join();
        if (ok())
            ::kill(pid_t(m_pid), SIGCONT);
    }

private:
    QString m_adresse;
    int m_pid;
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_fige = false;
    std::thread m_garde;
};

#define EXIGER_SERVEUR_FIGEABLE(s)                                                                  \
    do {                                                                                           \
        if (!(s).ok()) {                                                                           \
            if (::korbalin::test::sonExige())                                                      \
                QFAIL("the test command gave no second sound server");                             \
            QSKIP("no second private sound server: run the tests through tools/korbalin.sh test");  \
        }                                                                                          \
    } while (false)

SonPcm ton(int ms, int taux = 22050)
{
    SonPcm s;
    s.taux = taux;
    s.canaux = 1;
    s.echantillons = test::tonS16(taux, 440, ms, 0.3);
    return s;
}

int commande(AppareilLecture &a, const QString &verbe, const QStringList &mots = {}, QString *reponse = nullptr)
{
    return a.executer(verbe, mots, reponse);
}

} // namespace

class TestServeurFige : public QObject
{
    Q_OBJECT

    QByteArray m_serveurAvant;

private Q_SLOTS:
    void init()
    {
        // The wav device reaches the server the program's way: PULSE_SERVER.
        m_serveurAvant = qgetenv("PULSE_SERVER");
        const QByteArray a = qgetenv("KORBALIN_TEST_SERVEUR_FIGEABLE");
        if (!a.isEmpty())
            qputenv("PULSE_SERVER", a);
    }
    void cleanup()
    {
        if (m_serveurAvant.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_serveurAvant);
    }

    // A wav file's device: it plays, the server stops, and pause, position,
    // play, seek and close all return at once; the server goes on and a new
    // device plays its sound to the end.
    void fichierWav()
    {
        ServeurFigeable serveur;
        EXIGER_SERVEUR_FIGEABLE(serveur);
        {
            std::unique_ptr<AppareilLecture> a = ouvrirSonPcm(ton(4000));
            QVERIFY(a);
            QCOMPARE(commande(*a, "play"), int(MciOk));
            QTRY_VERIFY_WITH_TIMEOUT(a->positionMs() > 300, 10000);

            serveur.figer();
            // Long enough for the device's thread to be held in a write.
            QTest::qWait(600);
            QElapsedTimer t;
            t.start();
            QString reponse;
            QCOMPARE(commande(*a, "stop"), int(MciOk));
            QCOMPARE(commande(*a, "status", {"position"}, &reponse), int(MciOk));
            QCOMPARE(commande(*a, "play"), int(MciOk));
            QCOMPARE(commande(*a, "seek", {"to", "1000"}), int(MciOk));
            QCOMPARE(commande(*a, "play", {"from", "500"}), int(MciOk));
            QCOMPARE(commande(*a, "stop"), int(MciOk));
            const qint64 commandes = t.elapsed();
            t.restart();
            a.reset();
            const qint64 fermeture = t.elapsed();
            QVERIFY2(commandes < kBorneMs, qPrintable(QString::number(commandes)));
            QVERIFY2(fermeture < kBorneMs, qPrintable(QString::number(fermeture)));
        }
        serveur.reprendre();

        std::unique_ptr<AppareilLecture> b = ouvrirSonPcm(ton(1000));
        QVERIFY(b);
        QCOMPARE(commande(*b, "play"), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(b->finAtteinte(), 20000);
        QCOMPARE(b->positionMs(), b->longueur());
    }

    // A device closed while its thread is held opening its stream on the
    // stopped server goes at once too.
    void fermetureAvantConnexion()
    {
        ServeurFigeable serveur;
        EXIGER_SERVEUR_FIGEABLE(serveur);
        serveur.figer();
        std::unique_ptr<AppareilLecture> a = ouvrirSonPcm(ton(500));
        QVERIFY(a);
        QElapsedTimer t;
        t.start();
        QCOMPARE(commande(*a, "play"), int(MciOk));
        QTest::qWait(200);
        a.reset();
        QVERIFY2(t.elapsed() < 200 + kBorneMs, qPrintable(QString::number(t.elapsed())));
    }

    // A cue: held about a second at most by the stopped server, then every
    // cue fails at once; the server goes on and cues are heard again.
    void sons()
    {
        ServeurFigeable serveur;
        EXIGER_SERVEUR_FIGEABLE(serveur);
        SortiePulse sortie(serveur.adresse());
        QVERIFY(sortie.jouer(ton(200, 11025)));

        serveur.figer();
        QElapsedTimer t;
        t.start();
        QVERIFY(!sortie.jouer(ton(200, 11025)));
        const qint64 premier = t.elapsed();
        t.restart();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sortie.jouer(ton(200, 11025)));
        const qint64 suivants = t.elapsed();
        QVERIFY2(premier < kBorneMs, qPrintable(QString::number(premier)));
        QVERIFY2(suivants < 500, qPrintable(QString::number(suivants)));

        serveur.reprendre();
        QTRY_VERIFY_WITH_TIMEOUT(sortie.jouer(ton(200, 11025)), 10000);
    }

    // The master volume: reading, writing and closing never wait.
    void volume()
    {
        ServeurFigeable serveur;
        EXIGER_SERVEUR_FIGEABLE(serveur);
        std::unique_ptr<VolumeMaitre> v = ouvrirVolumeServeur(serveur.adresse());
        QVERIFY(v);
        QVERIFY(v->aVolume());
        const double avant = v->volume();
        serveur.figer();
        QElapsedTimer t;
        t.start();
        v->volume();
        v->definirVolume(0.4);
        v->muet();
        v->definirMuet(true);
        v->definirMuet(false);
        v->nombrePeripheriques();
        v->nomPeripherique();
        v.reset();
        QVERIFY2(t.elapsed() < kBorneMs, qPrintable(QString::number(t.elapsed())));
        serveur.reprendre();
        // The server answers again.
        std::unique_ptr<VolumeMaitre> w = ouvrirVolumeServeur(serveur.adresse());
        QVERIFY(w);
        QVERIFY(w->volume() >= 0);
        w->definirVolume(avant);
    }
};

QTEST_MAIN(TestServeurFige)
#include "test_serveurfige.moc"
