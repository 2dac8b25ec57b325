// The synchronous sound output: wav decoding from memory, playback of sounds
// of several formats and of a wav file through the private sound server, and
// a quick, silent failure when there is no server, no output device, or an
// output that plays nothing.
#include "puitprive.h"
#include "serveursonarretable.h"
#include "platform/sortieaudio.h"
#include "platform/volumeonde.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QTcpServer>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <optional>
#include <thread>

using namespace korbalin;

namespace {

using test::le16;
using test::le32;

// A PCM RIFF WAVE image, written by hand (pad byte after an odd data chunk).
QByteArray wavPcm(int canaux, int taux, int bits, const QByteArray &donnees)
{
    const int bloc = canaux * bits / 8;
    QByteArray fmt = le16(1) + le16(canaux) + le32(quint32(taux)) + le32(quint32(taux * bloc)) + le16(bloc) + le16(bits);
    QByteArray corps = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data" + le32(quint32(donnees.size())) + donnees;
    if (donnees.size() & 1)
        corps += '\0';
    return "RIFF" + le32(quint32(corps.size())) + corps;
}

QByteArray s16(const QList<int> &valeurs)
{
    QByteArray b;
    for (int v : valeurs)
        b += le16(v);
    return b;
}

// A tone as 8-bit unsigned mono samples.
QByteArray tonU8(int taux, int ms)
{
    const QByteArray s = test::tonS16(taux, 660, ms, 0.6);
    QByteArray u8(s.size() / 2, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const qint16 *>(s.constData());
    for (int i = 0; i < u8.size(); ++i)
        u8[i] = char(128 + p[i] / 256);
    return u8;
}

// The same tone on both channels, 16 bits.
QByteArray tonS16Stereo(int taux, int ms)
{
    const QByteArray s = test::tonS16(taux, 440, ms, 0.6);
    QByteArray out;
    for (int i = 0; i + 1 < s.size(); i += 2)
        out += s.mid(i, 2) + s.mid(i, 2);
    return out;
}


// A 440 Hz tone of `ms` at `amplitude` (0..1), as a cue is played.
SonPcm ton(int ms, double amplitude)
{
    SonPcm son;
    son.taux = 11025;
    son.canaux = 1;
    son.echantillons = test::tonS16(11025, 440, ms, amplitude);
    return son;
}

// A 300 ms cue played on `sortie` is heard whole on the monitor of the
// server's sink (the one the tests' recorder takes).
void entenduEntier(SortiePulse &sortie)
{
    test::EnregistreurMoniteur rec;
    QString err;
    QVERIFY2(rec.start(&err), qPrintable(err));
    QTest::qWait(100);
    QVERIFY(sortie.jouer(ton(300, 0.6)));
    QTest::qWait(200);
    const auto spans = test::segmentsSonores(rec.stop(), test::EnregistreurMoniteur::kTaux);
    QCOMPARE(spans.size(), 1);
    QVERIFY2(std::abs(spans[0].finMs - spans[0].debutMs - 300) < 40,
             qPrintable(QString::number(spans[0].finMs - spans[0].debutMs)));
}

} // namespace

class TestSortieAudio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<int>("taux");
        QTest::addColumn<int>("canaux");
        QTest::addColumn<QList<int>>("echantillons");
        QTest::newRow("8 bits mono, longueur impaire")
            << wavPcm(1, 11025, 8, QByteArray("\x80\xff\x00", 3)) << 11025 << 1 << QList<int>{0, 32512, -32768};
        QTest::newRow("16 bits stéréo")
            << wavPcm(2, 22050, 16, s16({1000, -1000, 32767, -32768, 0, 5})) << 22050 << 2
            << QList<int>{1000, -1000, 32767, -32768, 0, 5};
    }
    void decodage()
    {
        QFETCH(QByteArray, wav);
        QFETCH(int, taux);
        QFETCH(int, canaux);
        QFETCH(QList<int>, echantillons);
        SonPcm son;
        QString err;
        QVERIFY2(decoderWav(wav, &son, &err), qPrintable(err));
        QCOMPARE(son.taux, taux);
        QCOMPARE(son.canaux, canaux);
        QCOMPARE(son.images(), echantillons.size() / canaux);
        QList<int> lus;
        const auto *p = reinterpret_cast<const qint16 *>(son.echantillons.constData());
        for (qsizetype i = 0; i < son.echantillons.size() / 2; ++i)
            lus.append(p[i]);
        QCOMPARE(lus, echantillons);
    }

    void decodageRefuse_data()
    {
        QTest::addColumn<QByteArray>("octets");
        const QByteArray bon = wavPcm(1, 11025, 8, QByteArray(400, '\x90'));
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("texte") << QByteArray("ceci n'est pas un son, seulement du texte sans en-tête");
        QTest::newRow("en-tête coupé") << bon.left(30);
        QTest::newRow("sans échantillon") << wavPcm(1, 11025, 8, QByteArray());
    }
    void decodageRefuse()
    {
        QFETCH(QByteArray, octets);
        SonPcm son;
        QString err;
        QVERIFY(!decoderWav(octets, &son, &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(son.estVide());
        SortiePulse sortie(QStringLiteral("unix:/nonexistent/korbalin/native"));
        QVERIFY(!sortie.jouerWav(octets));
    }

    // No sound server, or one that never answers: nothing is played, without
    // hanging, and the next sounds do not try again at once.
    void serveurAbsent_data()
    {
        QTest::addColumn<bool>("muet");
        QTest::newRow("socket absent") << false;
        QTest::newRow("serveur qui ne répond pas") << true;
    }
    void serveurAbsent()
    {
        QFETCH(bool, muet);
        QTcpServer serveurMuet; // accepts connections (the system does) and never speaks
        QString adresse = QStringLiteral("unix:/nonexistent/korbalin/native");
        if (muet) {
            QVERIFY(serveurMuet.listen(QHostAddress::LocalHost));
            adresse = QStringLiteral("tcp:127.0.0.1:%1").arg(serveurMuet.serverPort());
        }
        const QByteArray wav = wavPcm(1, 11025, 8, tonU8(11025, 300));
        SortiePulse sortie(adresse);
        QElapsedTimer t;
        t.start();
        QVERIFY(!sortie.prechauffer(11025, 1));
        const qint64 premier = t.elapsed();
        // Bounds far above a busy machine's, below one more connection delay.
        QVERIFY2(premier < (muet ? SortiePulse::kDelaiConnexionMs + 1000 : 1000), qPrintable(QString::number(premier)));
        t.restart();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sortie.jouerWav(wav));
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    void peripheriqueAbsent()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        SortiePulse sortie(test::adresseServeurSon(), QStringLiteral("korbalin_pas_de_tel_puit"));
        QElapsedTimer t;
        t.start();
        QVERIFY(!sortie.jouerWav(wavPcm(1, 11025, 8, tonU8(11025, 300))));
        QVERIFY(!sortie.jouerWav(wavPcm(1, 11025, 8, tonU8(11025, 300))));
        QVERIFY2(t.elapsed() < SortiePulse::kDelaiConnexionMs, qPrintable(QString::number(t.elapsed())));
    }

    // Sounds of two formats and a wav file longer than what is written ahead,
    // in turn on the same output: each is heard whole, and each call lasts as
    // long as its sound.
    void formatsEtFichier()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_sortie"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        QVERIFY(sortie.prechauffer(11025, 1));

        const QByteArray mono8 = wavPcm(1, 11025, 8, tonU8(11025, 250));
        const QString fichier = test::dossierTemporaire() + "/annonce.wav";
        {
            QFile f(fichier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(wavPcm(2, 22050, 16, tonS16Stereo(22050, 2600)));
        }
        test::EnregistreurMoniteur rec;
        QString err;
        QVERIFY2(rec.start(&err), qPrintable(err));
        QTest::qWait(100);
        QList<qint64> durees;
        QElapsedTimer t;
        auto jouer = [&](auto &&f) {
            t.restart();
            const bool ok = f();
            durees.append(t.elapsed());
            QTest::qWait(200);
            return ok;
        };
        QVERIFY(jouer([&] { return sortie.jouerWav(mono8); }));
        QVERIFY(jouer([&] { return sortie.jouerFichierWav(fichier); }));
        QVERIFY(jouer([&] { return sortie.jouerWav(mono8); }));
        QVERIFY(!sortie.jouerFichierWav(fichier + ".absent"));
        const QByteArray moniteur = rec.stop();

        const QList<int> attendus{250, 2600, 250};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(durees[i] >= attendus[i] * 9 / 10, qPrintable(QString::number(durees[i])));
        const auto spans = test::segmentsSonores(moniteur, test::EnregistreurMoniteur::kTaux);
        QCOMPARE(spans.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const int d = spans[i].finMs - spans[i].debutMs;
            QVERIFY2(std::abs(d - attendus[i]) < 40, qPrintable(QStringLiteral("sound %1: %2 ms").arg(i).arg(d)));
        }
    }

    // The output's stream closes once nothing has played for a few seconds:
    // its sink goes idle (the server rests, the card may sleep). The next
    // sound after such a rest is heard whole.
    void reposEntreLesSons()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_repos"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        const auto etatPuits = [&] {
            QProcess p;
            p.start(QStringLiteral("pactl"), {"list", "short", "sinks"});
            p.waitForFinished(5000);
            for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
                if (l.section('\t', 1, 1) == puit.nom())
                    return l.section('\t', 4, 4).trimmed();
            return QString();
        };
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        QVERIFY(sortie.prechauffer(11025, 1));

        const QByteArray mono8 = wavPcm(1, 11025, 8, tonU8(11025, 250));
        const auto fluxSurPuits = [&] { return puit.entrees().size(); };
        QVERIFY(sortie.jouerWav(mono8));
        QCOMPARE(fluxSurPuits(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(fluxSurPuits(), 0, 30000);
        QVERIFY2(etatPuits() != QLatin1String("RUNNING"), qPrintable(etatPuits()));

        test::EnregistreurMoniteur rec;
        QString err;
        QVERIFY2(rec.start(&err), qPrintable(err));
        QTest::qWait(100);
        QVERIFY(sortie.jouerWav(mono8));
        QTest::qWait(200);
        const auto spans = test::segmentsSonores(rec.stop(), test::EnregistreurMoniteur::kTaux);
        QCOMPARE(spans.size(), 1);
        QVERIFY2(std::abs(spans[0].finMs - spans[0].debutMs - 250) < 40,
                 qPrintable(QString::number(spans[0].finMs - spans[0].debutMs)));
    }

    // A sink that keeps a steady buffer of its own, as a sound card's does
    // (here a pipe read at a card's pace, which the sink keeps full): its
    // latency never falls to nothing. A sound there is heard once the sink
    // has played what it held when it took the sound's end, about the
    // sound's length and the buffer's (the pipe's 64 KiB, 0.37 s). Such a
    // sound used to be waited for three seconds more and taken as not heard.
    void tamponStable()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitTuyau tuyau(QStringLiteral("korbalin_tampon"));
        QVERIFY2(tuyau.ok(), qPrintable(tuyau.erreur()));
        QVERIFY(tuyau.lire());
        SortiePulse sortie(test::adresseServeurSon(), tuyau.nom());
        QVERIFY(sortie.prechauffer(11025, 1));
        SonPcm son;
        son.taux = 11025;
        son.canaux = 1;
        son.echantillons = test::tonS16(11025, 440, 300, 0.6);
        QElapsedTimer t;
        for (int i = 0; i < 3; ++i) {
            t.restart();
            QVERIFY(sortie.jouer(son));
            QVERIFY2(t.elapsed() >= 270 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        }
        QTRY_VERIFY2(tuyau.crete() > 0.4 * 32768, qPrintable(QString::number(tuyau.crete())));
    }

    // An output that takes the stream and plays nothing: its sink suspended
    // (as a tool that takes the sound card suspends it), or a sink whose
    // clock stands still (a pipe nobody reads, as a hung device's), from
    // before the first sound or from the middle of one. That sound is given
    // up within about half a second of the stop, the next ones fail at once
    // while the output plays nothing, and once it plays again the next sound
    // plays whole, with nothing of what was given up heard late. Such a
    // sound used to be waited for its own length and three seconds more.
    void sortieQuiNeJouePas_data()
    {
        QTest::addColumn<bool>("suspendu"); // else the sink's clock stands still
        QTest::addColumn<bool>("pendant");  // stopped while a sound plays, else before
        QTest::addColumn<bool>("deplace");  // the stream moved onto a suspended sink
        QTest::newRow("sink suspended before the sounds") << true << false << false;
        QTest::newRow("sink suspended while a sound plays") << true << true << false;
        QTest::newRow("stream moved onto a suspended sink while a sound plays") << true << true << true;
        QTest::newRow("sink's clock standing still before the sounds") << false << false << false;
        QTest::newRow("sink's clock stopping while a sound plays") << false << true << false;
    }
    void sortieQuiNeJouePas()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        QFETCH(bool, suspendu);
        QFETCH(bool, pendant);
        QFETCH(bool, deplace);
        test::PuitArretable puits(QStringLiteral("korbalin_arrete"), suspendu);
        QVERIFY2(puits.ok(), qPrintable(puits.erreur()));
        // Where another program (a mixer) moves the stream: suspended
        // already, and the one whose monitor is recorded.
        std::optional<test::PuitPrive> ailleurs;
        if (deplace) {
            ailleurs.emplace(QStringLiteral("korbalin_ailleurs"));
            QVERIFY2(ailleurs->ok(), qPrintable(ailleurs->erreur()));
            ailleurs->rendreParDefaut();
            QVERIFY(ailleurs->suspendre(true));
        }
        auto &nul = deplace ? ailleurs : puits.nul;
        auto &tuyau = puits.tuyau;
        // The sink is suspended or stands still now, or a moment after the
        // long sound began (its time noted).
        const auto arreter = [&] {
            if (deplace) {
                const QStringList entrees = puits.nul->entrees();
                return entrees.size() == 1
                       && QProcess::execute(QStringLiteral("pactl"),
                                            {QStringLiteral("move-sink-input"), entrees.first(), ailleurs->nom()})
                              == 0;
            }
            return suspendu ? nul->suspendre(true) : (tuyau->arreterLecture(), true);
        };
        auto remettre = qScopeGuard([&] {
            if (nul)
                nul->suspendre(false);
        });
        if (!suspendu && pendant)
            QVERIFY(tuyau->lire());
        SortiePulse sortie(test::adresseServeurSon(), puits.nom());
        QVERIFY(sortie.prechauffer(11025, 1));
        if (!pendant)
            QVERIFY(arreter());

        QElapsedTimer t;
        std::atomic<qint64> arretMs{0};
        std::atomic<bool> arrete{false};
        std::thread arret;
        t.start();
        if (pendant) {
            arret = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                arrete = arreter();
                arretMs = t.elapsed();
            });
        }
        const bool joue = sortie.jouer(ton(8000, 0.3));
        const qint64 premierMs = t.elapsed();
        if (arret.joinable())
            arret.join();
        QVERIFY(!pendant || arrete);
        QVERIFY(!joue);
        // Bounds several times what it takes, far below what it took.
        QVERIFY2(premierMs - arretMs < 2000,
                 qPrintable(QStringLiteral("given up %1 ms after the output stopped").arg(premierMs - arretMs)));
        t.restart();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sortie.jouer(ton(300, 0.3)));
        QVERIFY2(t.elapsed() < 1000, qPrintable(QStringLiteral("5 sounds failed in %1 ms").arg(t.elapsed())));

        // The output plays again: the next sound is played whole.
        if (suspendu) {
            QVERIFY(nul->suspendre(false));
            entenduEntier(sortie);
        } else {
            // What the sink put into the pipe before it stood still comes
            // out first (it is the device's); then the new sound, louder.
            QVERIFY(tuyau->lire());
            QTRY_VERIFY(tuyau->lus() >= 4 * test::PuitTuyau::kTaux / 10);
            QVERIFY(sortie.jouer(ton(300, 0.9)));
            QVERIFY2(tuyau->crete() > 0.6 * 32768, qPrintable(QString::number(tuyau->crete())));
        }
    }

    // A cue on a sink the server has said is suspended fails at once, with
    // no word to the server: as fast with the server stopped (SIGSTOP, as on
    // a machine too loaded to run it), where any question to it would hold
    // the cue a second for its answer. Once the server runs and the sink is
    // resumed, the next cue is heard whole.
    void sortieSuspendueRefuseeSansAttente()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        const auto suspendre = [&](bool oui) {
            return QProcess::execute(QStringLiteral("pactl"),
                                     {QStringLiteral("-s"), serveur.adresse(), QStringLiteral("suspend-sink"),
                                      serveur.puits(), oui ? QStringLiteral("1") : QStringLiteral("0")})
                   == 0;
        };
        SortiePulse sortie(serveur.adresse(), serveur.puits());
        // Whatever fails, the server runs again and the sink is resumed
        // before the output goes.
        auto remettre = qScopeGuard([&] {
            serveur.reprendre();
            suspendre(false);
        });
        QVERIFY(sortie.prechauffer(11025, 1));
        QVERIFY(suspendre(true));
        // Given up: the server's word that the sink is suspended has come by
        // then, with its first answer at the latest.
        QVERIFY(!sortie.jouer(ton(300, 0.3)));

        serveur.arreter();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!sortie.jouer(ton(300, 0.3)));
        const qint64 refus = t.elapsed();
        serveur.reprendre();
        QVERIFY2(refus < 500,
                 qPrintable(QStringLiteral("5 cues on the suspended sink failed in %1 ms, the server stopped")
                                .arg(refus)));

        QVERIFY(suspendre(false));
        entenduEntier(sortie);
    }

    // A volume another program sets on one of the program's streams is put
    // back by the next wave-volume request, though the wave volume itself did
    // not change.
    void volumeRemisEnPlace()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_remise"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        struct Installee
        {
            SortieAudio *avant;
            ~Installee()
            {
                volumeOnde().definir(0xFFFFFFFFu);
                definirSortieAudio(avant);
            }
        } installee{definirSortieAudio(&sortie)};
        QVERIFY(sortie.prechauffer(22050, 1));

        const auto pactl = [](const QStringList &args) {
            QProcess p;
            p.start(QStringLiteral("pactl"), args);
            p.waitForFinished(5000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        // Our stream: the one sink input on the test's own sink.
        const QStringList entrees = puit.entrees();
        QCOMPARE(entrees.size(), 1);
        const QString entree = entrees.first();
        const auto volume = [&]() -> long {
            const QString tout = pactl({"list", "sink-inputs"});
            const int debut = tout.indexOf(QStringLiteral("#") + entree + QLatin1Char('\n'));
            if (debut < 0)
                return -1;
            const auto m = QRegularExpression(QStringLiteral("Volume:\\s*[\\w-]+:\\s*(\\d+)")).match(tout, debut);
            return m.hasMatch() ? m.captured(1).toLong() : -1;
        };

        // The wave volume at step 4, requested every 100 ms as the
        // announcements window does.
        QTimer tic;
        QObject::connect(&tic, &QTimer::timeout, [] { volumeOnde().definir(0x7C7C7C7Cu); });
        volumeOnde().definir(0x7C7C7C7Cu);
        tic.start(100);
        const long voulu = long(volumeOnde().volumeCanal(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(volume(), voulu, 10000);
        for (int fois = 0; fois < 2; ++fois) {
            pactl({"set-sink-input-volume", entree, "100%"});
            QTRY_COMPARE_WITH_TIMEOUT(volume(), voulu, 10000);
        }
    }
};

QTEST_GUILESS_MAIN(TestSortieAudio)
#include "test_sortieaudio.moc"
