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
// position 0 and never end.
#include "ecoutemusique.h"
#include "media/commandesmci.h"
#include "media/filsmedia.h"
#include "media/lecteurgst.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "tempsserveurrenverse.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {

constexpr int kLongueurMs = 2500;
constexpr int kRepereMs = 400;
// How long the piece stands paused: far longer than it takes to start.
constexpr int kTenueMs = 2500;
// The usual start time, and as much again for a loaded machine.
constexpr int kDemarrageMs = 1000;
// What the monitor heard against the piece from where it was first played.
constexpr int kEcartMaxMs = 500;

} // namespace

class TestRepriseMusique : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;

    static QString fichier(int sorte) { return QStringLiteral("%1.mp3").arg(sorte); }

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
            QVERIFY2(test::encoderMp3(m_dossier.filePath(fichier(i)), test::sortesMp3()[i].sorte, kLongueurMs,
                                      kRepereMs, &err),
                     qPrintable(err));
        }
    }

    void repriseApresPause_data()
    {
        QTest::addColumn<int>("jeuMs");    // played this long before the pause; < 0: held, never played
        QTest::addColumn<int>("departMs"); // where it was placed, or played from
        QTest::addColumn<int>("sorte");    // in test::sortesMp3()
        QTest::addColumn<bool>("renverse"); // the server reads its time below zero once played again
        const int n = int(test::sortesMp3().size());
        int i = 0;
        const auto ligne = [&](const QString &nom, int jeu, int depart, bool renverse = false) {
            QTest::newRow(qPrintable(nom + QStringLiteral(", ") + QLatin1String(test::sortesMp3()[i % n].nom)))
                << jeu << depart << i % n << renverse;
            ++i;
        };
        ligne(QStringLiteral("held at its start"), -1, 0);
        ligne(QStringLiteral("moved while held"), -1, 1000);
        for (int jeu : {0, 10, 20, 40, 60, 80, 120, 160, 300, 1000})
            ligne(QStringLiteral("played %1 ms").arg(jeu), jeu, 0);
        ligne(QStringLiteral("played from a place for 20 ms"), 20, 1000);
        const QString renverse = QStringLiteral(", its time below zero once played again");
        ligne(QStringLiteral("held at its start") + renverse, -1, 0, true);
        ligne(QStringLiteral("moved while held") + renverse, -1, 1000, true);
        ligne(QStringLiteral("played 300 ms") + renverse, 300, 0, true);
        ligne(QStringLiteral("played 1000 ms") + renverse, 1000, 0, true);
        ligne(QStringLiteral("played from a place for 1000 ms") + renverse, 1000, 1000, true);
    }
    void repriseApresPause()
    {
        QFETCH(int, jeuMs);
        QFETCH(int, departMs);
        QFETCH(int, sorte);
        QFETCH(bool, renverse);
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

        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(m_dossier.filePath(fichier(sorte)), QStringLiteral("m"), nullptr), int(MciOk));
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
        if (renverse)
            test::renverserTempsServeur();
        QCOMPARE(s.envoyer(QStringLiteral("play m")), int(MciOk));
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status m position")), longueur, 20000);
        QTest::qWait(300);
        s.envoyer(QStringLiteral("close m"));
        // The server did read that stream's time below zero.
        QCOMPARE(test::tempsRenversesRestants(), 0);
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
};

QTEST_MAIN(TestRepriseMusique)
#include "test_reprisemusique.moc"
