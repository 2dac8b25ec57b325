// An mp3 piece paused and played again, for real: the music engine's mp3
// device on the private sound server, heard on the monitor of a sink of the
// test's own (the piece a tone, opening with a 1000 Hz mark). Whatever the
// piece did before the pause (held at its start, played a moment or not even
// that, played a while, moved), once played again it is heard within the
// usual start time, from where it stood: then no gap inside it, and the
// music heard in all is the piece once from where it was first played,
// never from its start again, never skipped. A piece played and paused
// before its first sound had gone out used to stay silent after the play
// for as long as it had stood paused. A piece whose stream the sound server
// reads below zero once played again (as it now and then does for a stream
// paused after it had played all it held) used to play nothing more, read
// position 0 and never end. A piece heard, then paused while its stream's
// time ran on (a stream run dry on a loaded machine, a sink the server
// suspended while it stood) used to begin again from its start.
#include "ecoutemusique.h"
#include "media/commandesmci.h"
#include "media/filsmedia.h"
#include "media/lecteurgst.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "tempsserveurrenverse.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {

// The pieces' lengths: most rows play the short one; those that play a
// piece a while before the pause, a longer one.
constexpr int kLongueursMs[] = {2500, 8000, 22500};
constexpr int kRepereMs = 400;
// How long the piece stands paused: far longer than it takes to start.
constexpr int kTenueMs = 2500;
// The usual start time, and as much again for a loaded machine.
constexpr int kDemarrageMs = 1000;
// What the monitor heard against the piece from where it was first played.
constexpr int kEcartMaxMs = 500;

// What the sound server's library reads of the music's stream.
enum Temps {
    Justes,            // its own times
    Renverse,          // below zero once played again
    CourtEnPause,      // run on through each pause that follows play
    CourtPuisRenverse, // run on, and the new stream's below zero once it plays
};

// The library's own times again at the end of each row.
struct TempsJustesEnSortant
{
    ~TempsJustesEnSortant()
    {
        test::faireCourirTempsEnPause(false);
        test::renverserTempsServeur(0);
    }
};

} // namespace

class TestRepriseMusique : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;

    static QString fichier(int sorte, int longueurMs = kLongueursMs[0])
    {
        return QStringLiteral("%1-%2.mp3").arg(sorte).arg(longueurMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(m_dossier.isValid());
        // GStreamer's plugins loaded beforehand, as the program does.
        LecteurGst::preparer();
        for (int i = 0; i < test::sortesMp3().size(); ++i) {
            QString err;
            for (int longueur : kLongueursMs)
                QVERIFY2(test::encoderMp3(m_dossier.filePath(fichier(i, longueur)), test::sortesMp3()[i].sorte,
                                          longueur, kRepereMs, &err),
                         qPrintable(err));
        }
    }

    void repriseApresPause_data()
    {
        QTest::addColumn<int>("jeuMs");    // played this long before the pause; < 0: held, never played
        QTest::addColumn<int>("departMs"); // where it was placed, or played from
        QTest::addColumn<int>("sorte");    // in test::sortesMp3()
        QTest::addColumn<int>("temps");   // Temps
        QTest::addColumn<int>("longueurMs"); // of the piece
        const int n = int(test::sortesMp3().size());
        int i = 0;
        const auto ligne = [&](const QString &nom, int jeu, int depart, Temps temps = Justes,
                               int longueur = kLongueursMs[0]) {
            QTest::newRow(qPrintable(nom + QStringLiteral(", ") + QLatin1String(test::sortesMp3()[i % n].nom)))
                << jeu << depart << i % n << int(temps) << longueur;
            ++i;
        };
        ligne(QStringLiteral("held at its start"), -1, 0);
        ligne(QStringLiteral("moved while held"), -1, 1000);
        for (int jeu : {0, 10, 20, 40, 60, 80, 120, 160, 300, 1000})
            ligne(QStringLiteral("played %1 ms").arg(jeu), jeu, 0);
        ligne(QStringLiteral("played from a place for 20 ms"), 20, 1000);
        const QString renverse = QStringLiteral(", its time below zero once played again");
        ligne(QStringLiteral("held at its start") + renverse, -1, 0, Renverse);
        ligne(QStringLiteral("moved while held") + renverse, -1, 1000, Renverse);
        ligne(QStringLiteral("played 300 ms") + renverse, 300, 0, Renverse);
        ligne(QStringLiteral("played 1000 ms") + renverse, 1000, 0, Renverse);
        ligne(QStringLiteral("played from a place for 1000 ms") + renverse, 1000, 1000, Renverse);
        // Heard, then its time run on through the pause: it goes on from
        // where it stood. Not heard yet: from where it was first played.
        const QString court = QStringLiteral(", its time run on through the pause");
        const int moyenne = kLongueursMs[1];
        for (int jeu : {1000, 5000})
            ligne(QStringLiteral("played %1 ms").arg(jeu) + court, jeu, 0, CourtEnPause, moyenne);
        ligne(QStringLiteral("played 20000 ms") + court, 20000, 0, CourtEnPause, kLongueursMs[2]);
        ligne(QStringLiteral("played from a place for 1000 ms") + court, 1000, 3000, CourtEnPause, moyenne);
        ligne(QStringLiteral("played 1000 ms") + court + QStringLiteral(", then below zero once played again"),
              1000, 0, CourtPuisRenverse, moyenne);
        ligne(QStringLiteral("played from a place for 2000 ms") + court
                  + QStringLiteral(", then below zero once played again"),
              2000, 3000, CourtPuisRenverse, moyenne);
        ligne(QStringLiteral("moved while held") + court, -1, 1000, CourtEnPause);
        for (int jeu : {20, 80})
            ligne(QStringLiteral("played %1 ms").arg(jeu) + court, jeu, 0, CourtEnPause);
    }
    void repriseApresPause()
    {
        QFETCH(int, jeuMs);
        QFETCH(int, departMs);
        QFETCH(int, sorte);
        QFETCH(int, temps);
        QFETCH(int, longueurMs);
        KORBALIN_EXIGER_SERVEUR_SON();
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::PuitPrive puit(QStringLiteral("korbalin_reprise"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        QVERIFY(puit.occuper());
        test::EnregistreurMoniteur moniteur;
        QString err;
        QVERIFY2(moniteur.start(&err), qPrintable(err));
        // The sink's silence has reached the monitor.
        QTRY_VERIFY_WITH_TIMEOUT(moniteur.enregistreMs() > 200, 10000);

        const TempsJustesEnSortant tempsJustes;
        test::faireCourirTempsEnPause(temps == CourtEnPause || temps == CourtPuisRenverse);
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(m_dossier.filePath(fichier(sorte, longueurMs)), QStringLiteral("m"), nullptr),
                 int(MciOk));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status m length"));
        if (jeuMs < 0) {
            QCOMPARE(s.envoyer(QStringLiteral("seek m to %1").arg(departMs)), int(MciOk));
        } else {
            QCOMPARE(s.envoyer(QStringLiteral("play m from %1").arg(departMs)), int(MciOk));
            QTest::qWait(jeuMs);
            QCOMPARE(s.envoyer(QStringLiteral("stop m")), int(MciOk));
        }
        QTest::qWait(kTenueMs);
        const int reprise = int(moniteur.enregistreMs());
        if (temps == Renverse || temps == CourtPuisRenverse)
            test::renverserTempsServeur();
        QCOMPARE(s.envoyer(QStringLiteral("play m")), int(MciOk));
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status m position")), longueur,
                                  int(longueur) + 20000);
        QTest::qWait(300);
        s.envoyer(QStringLiteral("close m"));
        // The server did read that stream's time below zero, or ran it on
        // through the pause of a piece heard.
        QCOMPARE(test::tempsRenversesRestants(), 0);
        if (temps != Justes && temps != Renverse && jeuMs >= 1000)
            QVERIFY2(test::fluxJoues() >= 2, "its time did not run on: the piece was not made again");
        test::Ecoute ecoute;
        ecoute.son = moniteur.stop();

        const int entendu = ecoute.premier(reprise, [&](int ms) { return ecoute.musique(ms); });
        const int fin = ecoute.finMusique();
        const test::Span silence = ecoute.plusLongSilence(entendu, fin);
        const int total = ecoute.musiqueEntendueMs(0);
        const QString detail = QStringLiteral("played again at %1 ms, heard at %2 ms, to %3 ms; longest silence "
                                              "%4-%5 ms; %6 ms heard of %7 ms")
                                   .arg(reprise)
                                   .arg(entendu)
                                   .arg(fin)
                                   .arg(silence.debutMs)
                                   .arg(silence.finMs)
                                   .arg(total)
                                   .arg(longueur - departMs);
        qInfo("%s", qPrintable(detail));
        QVERIFY2(entendu >= 0 && entendu - reprise <= kDemarrageMs, qPrintable(detail));
        QVERIFY2(silence.finMs - silence.debutMs <= kDemarrageMs, qPrintable(detail));
        QVERIFY2(std::abs(total - (longueur - departMs)) <= kEcartMaxMs, qPrintable(detail));
    }

    // A sound server that keeps giving a broken time to every stream that
    // plays: a new pipeline is not made at every preparation, but at most
    // one each half second; once the times are right again, the piece goes
    // on from where it stood.
    void refaitsEspaces()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::PuitPrive puit(QStringLiteral("korbalin_refaits"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        QVERIFY(puit.occuper());
        const TempsJustesEnSortant tempsJustes;
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(m_dossier.filePath(fichier(0, kLongueursMs[2])), QStringLiteral("m"), nullptr), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("play m from 3000")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status m position")) >= 4000, 10000);
        // Only the streams played from now on are counted.
        test::faireCourirTempsEnPause(true);
        test::renverserTempsServeur(1 << 30);
        const int positionAvant = int(test::nombreMci(s, QStringLiteral("status m position")));
        constexpr int kDureeMs = 5000;
        QTest::qWait(kDureeMs);
        const int fluxFaits = test::fluxJoues();
        test::renverserTempsServeur(0);
        qInfo("%d streams played in %d ms of broken times, from %d ms", fluxFaits, kDureeMs, positionAvant);
        QVERIFY2(fluxFaits >= 2, "the broken times never made a new pipeline");
        QVERIFY2(fluxFaits <= kDureeMs / 500 + 2, qPrintable(QStringLiteral("%1 pipelines made in %2 ms")
                                                                  .arg(fluxFaits)
                                                                  .arg(kDureeMs)));
        // It plays again from where it stood: its position runs on past
        // where it was, never from its start.
        qint64 plusBasse = positionAvant;
        qint64 position = -1;
        QElapsedTimer attente;
        attente.start();
        while (attente.elapsed() < 10000 && position < positionAvant + 1000) {
            position = test::nombreMci(s, QStringLiteral("status m position"));
            plusBasse = std::min(plusBasse, position);
            QTest::qWait(40);
        }
        QVERIFY2(position >= positionAvant + 1000, qPrintable(QStringLiteral("at %1 ms 10 s later").arg(position)));
        QVERIFY2(plusBasse >= positionAvant - kEcartMaxMs,
                 qPrintable(QStringLiteral("went back to %1 ms from %2 ms").arg(plusBasse).arg(positionAvant)));
        s.envoyer(QStringLiteral("close m"));
    }
};

QTEST_MAIN(TestRepriseMusique)
#include "test_reprisemusique.moc"
