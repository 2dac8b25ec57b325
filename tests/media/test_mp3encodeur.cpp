// mp3 files as a real encoder writes them (GStreamer's LAME encoder, made at
// test time): with and without a Xing/Info frame, constant and variable bit
// rate, with an ID3v2 tag. Their length as the commands report it against
// what the decoders really give; playback on the private sound server: the
// start heard in full, the end reached at exactly the length; a stop just
// after the start resumed where the sound stopped; the playlist moving on at
// the end of every piece; and every command answering at once while the
// sound server is stopped by SIGSTOP, the sound back after SIGCONT.
#include "ambiancesessai.h"
#include "media/filsmedia.h"
#include "media/commandesmci.h"
#include "media/lecteurgst.h"
#include "media/tramesmpeg.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "serveursonarretable.h"
#include "testsupport.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace korbalin;

Q_DECLARE_METATYPE(korbalin::test::SorteMp3)

namespace {


// The main frequency of a stretch of a monitor recording (unsigned 8-bit),
// by its zero crossings.
double frequence(const QByteArray &u8, int debutMs, int finMs)
{
    const int taux = test::EnregistreurMoniteur::kTaux;
    const int a = std::max(0, debutMs * taux / 1000);
    const int b = std::min(int(u8.size()), finMs * taux / 1000);
    int passages = 0;
    for (int i = a + 1; i < b; ++i)
        passages += (int(uchar(u8[i - 1])) < 128) != (int(uchar(u8[i])) < 128);
    return b > a ? passages / 2.0 / ((b - a) / double(taux)) : 0;
}

int dureeEntendue(const QByteArray &u8)
{
    int total = 0;
    for (const auto &s : test::segmentsSonores(u8, test::EnregistreurMoniteur::kTaux, 6, 60))
        total += s.finMs - s.debutMs;
    return total;
}

#define EXIGER_ENCODEUR()                                                                          \
    do {                                                                                           \
        if (!test::encodeurMp3Present())                                                           \
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");                         \
    } while (false)

} // namespace

class TestMp3Encodeur : public QObject
{
    Q_OBJECT

    static void sortes()
    {
        QTest::addColumn<test::SorteMp3>("sorte");
        QTest::newRow("CBR") << test::SorteMp3{false, false, false};
        QTest::newRow("CBR, Xing") << test::SorteMp3{false, true, false};
        QTest::newRow("VBR") << test::SorteMp3{true, false, false};
        QTest::newRow("VBR, Xing") << test::SorteMp3{true, true, false};
        QTest::newRow("VBR, ID3v2") << test::SorteMp3{true, false, true};
        QTest::newRow("CBR, ID3v2, Xing") << test::SorteMp3{false, true, true};
        QTest::newRow("MPEG-2 22050 Hz mono") << test::SorteMp3{false, false, false, 22050, 1};
    }

private Q_SLOTS:
    void longueur_data() { sortes(); }
    // The frames give exactly the samples the decoders give; the length
    // reported after the open is within 50 ms of it, and the open waits for
    // nothing (Qt Multimedia gives no length for a file without a header
    // until it has played it: a wait for one would last its full 3 s).
    void longueur()
    {
        EXIGER_ENCODEUR();
        QFETCH(test::SorteMp3, sorte);
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("musique.mp3"));
        QString err;
        QVERIFY2(test::encoderMp3(f, sorte, 5000, 0, &err), qPrintable(err));
        const qint64 decodes = test::echantillonsDecodes(f, &err);
        QVERIFY2(decodes > 0, qPrintable(err));
        const auto trames = lireDureeMpeg(f);
        QVERIFY(trames);
        QCOMPARE(trames->echantillons, decodes);
        QCOMPARE(trames->frequence, sorte.frequence);
        QCOMPARE(trames->trameInfo, sorte.xing);

        SessionMci s;
        QElapsedTimer t;
        t.start();
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform1"), nullptr), int(MciOk));
        const qint64 ouverture = t.elapsed();
        QVERIFY2(ouverture < SessionMci::kAttenteOuvertureMs - 500, qPrintable(QString::number(ouverture)));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform1 length"));
        const double vrai = decodes * 1000.0 / sorte.frequence;
        QVERIFY2(std::abs(longueur - vrai) <= 50,
                 qPrintable(QStringLiteral("%1 ms against %2 ms decoded").arg(longueur).arg(vrai)));
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform1 position")), qint64(0));
        QCOMPARE(s.envoyer(QStringLiteral("close Aform1")), int(MciOk));
    }

    // libsndfile's own mp3 carries a LAME tag: the encoder's delay and
    // padding, which the decoders trim.
    void longueurEtiquetteLame()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("sf.mp3"));
        QVERIFY(test::ecrireMp3(f, 1500));
        const auto trames = lireDureeMpeg(f);
        QVERIFY(trames);
        QVERIFY(trames->trameInfo);
        QVERIFY(trames->retardEncodeur > 0);
        QCOMPARE(trames->echantillons, qint64(44100 * 1500 / 1000));
        if (test::encodeurMp3Present())
            QCOMPARE(test::echantillonsDecodes(f), trames->echantillons);
    }

    void lecture_data()
    {
        QTest::addColumn<test::SorteMp3>("sorte");
        QTest::newRow("CBR") << test::SorteMp3{false, false, false};
        QTest::newRow("VBR, ID3v2") << test::SorteMp3{true, false, true};
        QTest::newRow("MPEG-2 22050 Hz mono") << test::SorteMp3{false, false, false, 22050, 1};
    }
    // Played from 0 at once after the open: the first sound heard is the
    // mark at the file's start, nothing of it lost; all of it is heard, and
    // at the end the position is exactly the length.
    void lecture()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        EXIGER_ENCODEUR();
        QFETCH(test::SorteMp3, sorte);
        test::EcouteMp3 banc(QStringLiteral("korbalin_mp3"), sorte, 3000, 400);
        QVERIFY2(banc.ok(), qPrintable(banc.erreur));
        const QString f = banc.fichier;
        QString err;

        test::EnregistreurMoniteur moniteur;
        QVERIFY2(moniteur.start(&err), qPrintable(err));
        // The silence is being recorded: the request's place in it is known.
        QTRY_VERIFY_WITH_TIMEOUT(moniteur.enregistreMs() > 200, 10000);
        SessionMci s;
        const qint64 demande = moniteur.enregistreMs();
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform2"), nullptr), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform2 from 0")), int(MciOk));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform2 length"));
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform2 position notify")), longueur, 20000);
        // The end is published by the player's thread just after the last
        // position: wait for it.
        QString mode;
        QTRY_VERIFY_WITH_TIMEOUT((s.envoyer(QStringLiteral("status Aform2 mode"), &mode), mode == QStringLiteral("stopped")), 10000);
        QTest::qWait(300);
        const QByteArray son = moniteur.stop();
        const auto spans = test::segmentsSonores(son, test::EnregistreurMoniteur::kTaux, 6, 60);
        QVERIFY2(!spans.isEmpty(), "nothing heard");
        const int debut = spans.first().debutMs;
        const double repere = frequence(son, debut + 30, debut + 330);
        const double suite = frequence(son, debut + 600, debut + 1600);
        const int entendu = dureeEntendue(son);
        const QString texte = QStringLiteral("first sound %1 ms after the request, %2 Hz then %3 Hz, %4 ms heard")
                                  .arg(debut - demande)
                                  .arg(repere)
                                  .arg(suite)
                                  .arg(entendu);
        qInfo("%s", qPrintable(texte));
        QVERIFY2(std::abs(repere - 1000) < 120, qPrintable(texte));
        QVERIFY2(std::abs(suite - 440) < 60, qPrintable(texte));
        QVERIFY2(std::abs(entendu - 3000) <= 100, qPrintable(texte));
        // (How soon the sound comes is the benchmark's: the first player of
        // a process loads GStreamer's plugins, which a loaded machine makes
        // slow.)
        QVERIFY2(debut >= demande, qPrintable(texte));
    }

    void stopApresOuverture_data()
    {
        QTest::addColumn<int>("apresMs");
        QTest::newRow("15 ms") << 15;
        QTest::newRow("300 ms") << 300;
        QTest::newRow("1500 ms") << 1500;
    }
    // "play from 0", then "stop" soon after, then "play" a second later: the
    // position held while stopped, the sound going on where it stopped, all
    // of the piece heard once (within 100 ms).
    void stopApresOuverture()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        EXIGER_ENCODEUR();
        QFETCH(int, apresMs);
        test::EcouteMp3 banc(QStringLiteral("korbalin_mp3_stop"), test::SorteMp3{}, 3000);
        QVERIFY2(banc.ok(), qPrintable(banc.erreur));
        const QString f = banc.fichier;
        QString err;
        test::EnregistreurMoniteur moniteur;
        QVERIFY2(moniteur.start(&err), qPrintable(err));
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform3"), nullptr), int(MciOk));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform3 length"));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform3 from 0")), int(MciOk));
        QTest::qWait(apresMs);
        QCOMPARE(s.envoyer(QStringLiteral("stop Aform3")), int(MciOk));
        const qint64 arret = test::nombreMci(s, QStringLiteral("status Aform3 position"));
        QTest::qWait(1000);
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform3 position")), arret);
        QCOMPARE(s.envoyer(QStringLiteral("play Aform3")), int(MciOk));
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform3 position")), longueur, 20000);
        QTest::qWait(300);
        const QByteArray son = moniteur.stop();
        const int entendu = dureeEntendue(son);
        const QString texte = QStringLiteral("stopped at %1 ms, %2 ms heard of 3000").arg(arret).arg(entendu);
        qInfo("%s", qPrintable(texte));
        QVERIFY2(arret >= 0 && arret < longueur, qPrintable(texte));
        QVERIFY2(std::abs(entendu - 3000) <= 100, qPrintable(texte));
    }

    void arretDansLesDerniersInstants_data()
    {
        QTest::addColumn<int>("resteMs");      // what is left of the piece at the stop, as published
        QTest::addColumn<int>("retardMs");     // positions published that late
        QTest::addColumn<int>("secondArretMs"); // >= 0: "stop" again that long after the first
        QTest::addColumn<bool>("jusquAuBout"); // the piece plays out to its end
        for (int reste : {30, 60, 90, 120, 150, 200, 300, 400, 700, 1000})
            QTest::newRow(qPrintable(QStringLiteral("%1 ms left").arg(reste))) << reste << 0 << -1 << (reste <= 400);
        // The runner's pause comes again (a resume written over before the
        // engine read it) while the end is not in yet.
        for (const auto &[reste, second] : {std::pair{30, 0}, std::pair{200, 20}, std::pair{400, 150}})
            QTest::newRow(qPrintable(QStringLiteral("%1 ms left, stopped again %2 ms later").arg(reste).arg(second)))
                << reste << 0 << second << true;
        // The player's thread kept off the processor: the position the
        // engine reads at the stop is late; where the piece stands counts.
        QTest::newRow("1000 ms left as published 700 ms late") << 1000 << 700 << -1 << true;
        QTest::newRow("1000 ms left as published 700 ms late, stopped again 100 ms later") << 1000 << 700 << 100 << true;
        QTest::newRow("1500 ms left as published 700 ms late") << 1500 << 700 << -1 << false;
    }
    // "stop" near the end of a piece, then "play" a moment later (the
    // runner's pause and resume around a cue): the piece always reaches its
    // end, at exactly its length. A GStreamer pipeline paused in its last
    // moments now and then played nothing more once resumed (position 0, no
    // end, its stream held on the server: the music stopped for good), so
    // in its last moments the piece plays out to its end without waiting
    // for the resume, whatever other "stop" follows and however late the
    // positions come; earlier, the stop holds its position until the play.
    // A second stop, or a late position, used to pause it in its last
    // moments.
    void arretDansLesDerniersInstants()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        EXIGER_ENCODEUR();
        QFETCH(int, resteMs);
        QFETCH(int, retardMs);
        QFETCH(int, secondArretMs);
        QFETCH(bool, jusquAuBout);
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("fin.mp3"));
        QString err;
        QVERIFY2(test::encoderMp3(f, test::SorteMp3{}, 2000, 0, &err), qPrintable(err));
        LecteurGst::definirRetardPositions(retardMs);
        const auto remettre = qScopeGuard([] { LecteurGst::definirRetardPositions(0); });
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform7"), nullptr), int(MciOk));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform7 length"));
        const QString position = QStringLiteral("status Aform7 position");
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7 from 0")), int(MciOk));
        QElapsedTimer t;
        t.start();
        while (test::nombreMci(s, position) < longueur - resteMs && t.elapsed() < 20000)
            QTest::qWait(2);
        QCOMPARE(s.envoyer(QStringLiteral("stop Aform7")), int(MciOk));
        const qint64 arret = test::nombreMci(s, position);
        if (secondArretMs >= 0) {
            QTest::qWait(secondArretMs);
            QCOMPARE(s.envoyer(QStringLiteral("stop Aform7")), int(MciOk));
        }
        QString mode;
        auto arrete = [&] {
            s.envoyer(QStringLiteral("status Aform7 mode"), &mode);
            return mode == QStringLiteral("stopped");
        };
        if (jusquAuBout) {
            // Played out: the end comes without a resume, and the resume
            // finds the piece at its end.
            QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, position), longueur, 10000);
            QCOMPARE(s.envoyer(QStringLiteral("play Aform7")), int(MciOk));
            QCOMPARE(test::nombreMci(s, position), longueur);
            QVERIFY(arrete());
            return;
        }
        QTest::qWait(400);
        QCOMPARE(test::nombreMci(s, position), arret);
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7")), int(MciOk));
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, position), longueur, 10000);
        // The end itself comes from the player's thread just after.
        QTRY_VERIFY_WITH_TIMEOUT(arrete(), 10000);
    }

    // A playlist of two pieces without a length header, repeat on: the
    // engine's length matches its end position, so the playlist moves on at
    // the end of each and comes round again.
    void listeEnchainee()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        EXIGER_ENCODEUR();
        test::PuitPrive puit(QStringLiteral("korbalin_mp3_liste"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        test::BancAmbiances banc({"a.mp3", "b.mp3"});
        QString err;
        QVERIFY2(test::encoderMp3(banc.ambiances() + "a.mp3", test::SorteMp3{}, 1200, 0, &err), qPrintable(err));
        QVERIFY2(test::encoderMp3(banc.ambiances() + "b.mp3", test::SorteMp3{true, false, true}, 1200, 0, &err),
                 qPrintable(err));
        banc.mci.reset(); // the program's own commands
        auto &e = banc.e();
        auto &l = banc.l();
        const test::PiecesOuvertes pieces;
        const QStringList &ouverts = pieces.noms;
        l.Timer1->setEnabled(true);
        banc.cocher({1, 2});
        QTest::mouseClick(e.Check2, Qt::LeftButton); // repeat
        QVERIFY(e.Check2->isChecked());
        e.MyButton12->click();
        QTRY_VERIFY_WITH_TIMEOUT(ouverts.size() >= 3, 30000);
        QCOMPARE(ouverts.mid(0, 3), (QStringList{"a.mp3", "b.mp3", "a.mp3"}));
        QVERIFY(g().DureeMusique != QStringLiteral("0:00:01.000"));
    }

    // The sound server stopped by SIGSTOP: every command of an mp3 answers
    // at once (stop, play, seek, close, a new open); after SIGCONT the sound
    // comes back.
    void serveurArrete()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        EXIGER_ENCODEUR();
        // GStreamer's sinks of one process share their connection to the
        // sound server while one of them stays open, whatever server the
        // environment names since: the players of the tests before, still
        // closing on their threads, end first, so that the players here
        // connect to the stoppable server.
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("m.mp3"));
        QString err;
        QVERIFY2(test::encoderMp3(f, test::SorteMp3{}, 8000, 0, &err), qPrintable(err));
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform4"), nullptr), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform4 from 0")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform4 position")) > 300, 10000);

        serveur.arreter();
        QTest::qWait(200);
        // A blocked command would take as long as the server stays stopped;
        // an answer within a second is an answer at once, whatever the
        // machine's load.
        const QStringList commandes{"stop Aform4", "status Aform4 position", "play Aform4",
                                    "stop Aform4", "play Aform4 from 2000", "seek Aform4 to 1000",
                                    "setaudio Aform4 volume to 500", "play Aform4", "stop Aform4",
                                    "close Aform4"};
        qint64 pire = 0;
        QString lente;
        QElapsedTimer t;
        for (const QString &c : commandes) {
            t.start();
            s.envoyer(c);
            QTest::qWait(50);
            const qint64 duree = t.elapsed() - 50;
            if (duree > pire) {
                pire = duree;
                lente = c;
            }
        }
        t.start();
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform5"), nullptr), int(MciOk));
        s.envoyer(QStringLiteral("play Aform5 from 0"));
        s.envoyer(QStringLiteral("stop Aform5"));
        s.envoyer(QStringLiteral("close Aform5"));
        const qint64 ouverture = t.elapsed();
        const QString texte = QStringLiteral("slowest command %1 ms (%2), open-play-stop-close %3 ms")
                                  .arg(pire)
                                  .arg(lente)
                                  .arg(ouverture);
        qInfo("%s", qPrintable(texte));
        QVERIFY2(pire < 1000 && ouverture < 1000, qPrintable(texte));

        serveur.reprendre();
        test::EnregistreurMoniteur moniteur;
        QVERIFY2(moniteur.start(&err), qPrintable(err));
        QCOMPARE(s.ouvrirMpegVideo(f, QStringLiteral("Aform6"), nullptr), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform6 from 0")), int(MciOk));
        // Half the piece: room for the recorder to join and the resumed
        // server to catch up on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform6 position")) > 4000, 30000);
        const QByteArray son = moniteur.stop();
        s.envoyer(QStringLiteral("close Aform6"));
        QVERIFY2(test::crete(son) > 20, qPrintable(QString::number(test::crete(son))));
    }
};

QTEST_MAIN(TestMp3Encodeur)
#include "test_mp3encodeur.moc"
