// The program's sounds on a sound server that stops answering: the second
// private server of the test command, stopped with SIGSTOP as a hung server
// would be. While it is stopped, every command of a wav file's device (play,
// pause, position, seek, close), a cue and the master volume return at once or
// within their bound; once it goes on (SIGCONT), sound comes back. Stopped in
// bursts, a piece of music still plays. A watchdog
// resumes the server after a while whatever happens, so that a fault shows
// as a slow call, never as a test that hangs.
#include "mp3essai.h"
#include "nombremci.h"
#include "serveursonarretable.h"
#include "testsupport.h"

#include "media/appareillecture.h"
#include "media/commandesmci.h"
#include "media/filsmedia.h"
#include "platform/sortieaudio.h"
#include "platform/volumemaitre.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

using namespace korbalin;

namespace {

// Longest a call may take while the server is stopped. The faults seen
// waited until the server went on; the watchdog makes that
// test::ServeurSonArretable::kGardeMs.
constexpr qint64 kBorneMs = 3000;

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

private Q_SLOTS:
    // A wav file's device: it plays, the server stops, and pause, position,
    // play, seek and close all return at once; the server goes on and a new
    // device plays its sound to the end.
    void fichierWav()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        {
            std::unique_ptr<AppareilLecture> a = ouvrirSonPcm(ton(4000));
            QVERIFY(a);
            QCOMPARE(commande(*a, "play"), int(MciOk));
            QTRY_VERIFY_WITH_TIMEOUT(a->positionMs() > 300, 10000);

            serveur.arreter();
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
    // stopped server goes at once too. Its thread, left to end by itself, is
    // one the end of the application waits for: none may be inside the sound
    // library when its static destructors run.
    void fermetureAvantConnexion()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        QVERIFY(attendreFinDesFilsMedia(kAttenteFinFilsMs));
        serveur.arreter();
        std::unique_ptr<AppareilLecture> a = ouvrirSonPcm(ton(500));
        QVERIFY(a);
        QElapsedTimer t;
        t.start();
        QCOMPARE(commande(*a, "play"), int(MciOk));
        QTest::qWait(200);
        a.reset();
        QVERIFY2(t.elapsed() < 200 + kBorneMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!attendreFinDesFilsMedia(200));
        serveur.reprendre();
        QVERIFY(attendreFinDesFilsMedia(kAttenteFinFilsMs));
    }

    // A cue: held about a second at most by the stopped server, then every
    // cue fails at once; the server goes on and cues are heard again.
    void sons()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        SortiePulse sortie(serveur.adresse());
        QVERIFY(sortie.jouer(ton(200, 11025)));

        serveur.arreter();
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

    // The server stopped 190 ms of every 200 ms, as a server just started
    // on a loaded machine: a pipeline takes long to get ready, and the piece
    // plays all the same, from where it was placed, then to its end once the
    // server runs again. A player whose pipeline got ready more than 200 ms
    // after it was made used to make it again without end: the piece stayed
    // where it was placed.
    void musiqueLente_data()
    {
        QTest::addColumn<int>("departMs");
        QTest::newRow("from its start") << 0;
        QTest::newRow("from a place") << 1500;
    }
    void musiqueLente()
    {
        QFETCH(int, departMs);
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("m.mp3"));
        QString err;
        QVERIFY2(test::encoderMp3(f, test::SorteMp3{true, false, false, 48000}, 5000, 0, &err), qPrintable(err));
        QVERIFY(attendreFinDesFilsMedia(kAttenteFinFilsMs));
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform9"), nullptr), int(MciOk));
        const auto position = [&] { return test::nombreMci(s, QStringLiteral("status Aform9 position")); };
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform9 length"));
        serveur.arreterParRafales(190, 10);
        QCOMPARE(s.envoyer(QStringLiteral("play Aform9 from %1").arg(departMs)), int(MciOk));
        // A second of it at a twentieth of the server's time, and as much
        // again for a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(position() >= departMs + 1000, 12000);
        serveur.reprendre();
        QTRY_COMPARE_WITH_TIMEOUT(position(), longueur, 20000);
        s.envoyer(QStringLiteral("close Aform9"));
    }

    // The master volume: reading, writing and closing never wait.
    void volume()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        std::unique_ptr<VolumeMaitre> v = ouvrirVolumeServeur(serveur.adresse());
        QVERIFY(v);
        QVERIFY(v->aVolume());
        const double avant = v->volume();
        serveur.arreter();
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
