// Benchmark, not a timed test: mp3 files as a real encoder writes them
// (GStreamer's LAME encoder; KORBALIN_BENCH_MP3_S seconds long, 300 by
// default). For each kind (constant or variable bit rate, with or without a
// Xing/Info frame, with an ID3v2 tag) prints the time the open takes and the
// reported length against what the decoders really give; then, on the
// private sound server's monitor, the time from "play from 0" to the first
// sound heard for a file without a header (several tries), with the
// machine's load. It fails only when a file cannot be made or opened.
#include "media/commandesmci.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

namespace {

QString chargeMachine()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}


} // namespace

class BenchMp3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ouvertureEtLongueur()
    {
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        const int s = qEnvironmentVariableIntValue("KORBALIN_BENCH_MP3_S") > 0
                          ? qEnvironmentVariableIntValue("KORBALIN_BENCH_MP3_S")
                          : 300;
        struct Sorte
        {
            const char *nom;
            test::SorteMp3 sorte;
        };
        const Sorte sortes[] = {
            {"CBR 128 kbit/s, no header", {false, false, false}},
            {"CBR 128 kbit/s, Xing", {false, true, false}},
            {"VBR, no header", {true, false, false}},
            {"VBR, Xing", {true, true, false}},
            {"VBR, ID3v2, no header", {true, false, true}},
            {"CBR, ID3v2, no header", {false, false, true}},
        };
        QTemporaryDir d;
        for (const Sorte &x : sortes) {
            const QString f = d.filePath(QStringLiteral("m.mp3"));
            QString err;
            QVERIFY2(test::encoderMp3(f, x.sorte, s * 1000, 0, &err), qPrintable(err));
            const qint64 decodes = test::echantillonsDecodes(f, &err);
            QVERIFY2(decodes > 0, qPrintable(err));
            SessionMci session;
            QElapsedTimer t;
            t.start();
            const int r = session.ouvrirMpegVideo(f, QStringLiteral("Aform1"), nullptr);
            const double ouverture = t.nsecsElapsed() / 1e6;
            QCOMPARE(r, int(MciOk));
            const qint64 longueur = test::nombreMci(session, QStringLiteral("status Aform1 length"));
            const double vrai = decodes * 1000.0 / x.sorte.frequence;
            qInfo("%s, %d s (%lld bytes): open %.1f ms, length %lld ms, decoded %.1f ms, error %+.1f ms "
                  "(source %d ms; load %s)",
                  x.nom, s, QFileInfo(f).size(), ouverture, longueur, vrai, longueur - vrai, s * 1000,
                  qPrintable(chargeMachine()));
            session.envoyer(QStringLiteral("close Aform1"));
            QFile::remove(f);
        }
    }

    void premierSon()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        test::EcouteMp3 banc(QStringLiteral("korbalin_bench_mp3"), test::SorteMp3{false, false, true}, 2000);
        QVERIFY2(banc.ok(), qPrintable(banc.erreur));
        const QString f = banc.fichier;
        QString err;
        QList<int> mesures;
        for (int essai = 0; essai < 5; ++essai) {
            test::EnregistreurMoniteur moniteur;
            QVERIFY2(moniteur.start(&err), qPrintable(err));
            QTRY_VERIFY_WITH_TIMEOUT(moniteur.enregistreMs() > 200, 10000);
            SessionMci session;
            const qint64 demande = moniteur.enregistreMs();
            QCOMPARE(session.ouvrirMpegVideo(f, QStringLiteral("Aform2"), nullptr), int(MciOk));
            session.envoyer(QStringLiteral("play Aform2 from 0"));
            QTest::qWait(1000);
            session.envoyer(QStringLiteral("close Aform2"));
            const QByteArray son = moniteur.stop();
            const auto spans = test::segmentsSonores(son, test::EnregistreurMoniteur::kTaux, 6, 60);
            QVERIFY2(!spans.isEmpty(), "nothing heard");
            mesures << int(spans.first().debutMs - demande);
        }
        std::sort(mesures.begin(), mesures.end());
        QStringList t;
        for (int m : mesures)
            t << QString::number(m);
        qInfo("mp3 without a header, open + \"play from 0\" to the first sound on the monitor: %s ms "
              "(median %d ms; load %s)",
              qPrintable(t.join(QStringLiteral(", "))), mesures[mesures.size() / 2], qPrintable(chargeMachine()));
    }
};

QTEST_MAIN(BenchMp3)
#include "test_bench_mp3.moc"
