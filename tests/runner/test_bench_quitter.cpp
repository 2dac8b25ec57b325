// Benchmark, not a timed test: Quit after a ride with music, in a program of
// its own (see quitteressai.h) on the second private sound server and an X
// server of the bench's own. For each case, KORBALIN_BENCH_N times (3 by
// default), it prints the time from Quit's start to the process gone, the
// part its one-second wait took, what the program added to the wait (the
// music's stop and close, the screen saver given back) and the exit after
// the program's end, with their medians and the worst. A case whose Quit did not end within
// 20 s is said so. It fails only when a case cannot be set up.
#include "quitteressai.h"
#include "xvfbprive.h"

#include <QStandardPaths>

#include <algorithm>

using namespace korbalin;

namespace {

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

} // namespace

class BenchQuitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void apresUneSeance_data()
    {
        using test::Piece;
        QTest::addColumn<QByteArray>("moment");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("serveurArrete");
        QTest::newRow("after the end, mp3 music") << QByteArray(test::kApresFin) << int(Piece::Mp3) << false;
        QTest::newRow("during a ride, mp3 music") << QByteArray(test::kEnSeance) << int(Piece::Mp3) << false;
        QTest::newRow("after the end, music through Qt Multimedia")
            << QByteArray(test::kApresFin) << int(Piece::AutreFormat) << false;
        QTest::newRow("sound server stopped, mp3 music") << QByteArray(test::kEnSeance) << int(Piece::Mp3) << true;
        QTest::newRow("sound server stopped, music through Qt Multimedia")
            << QByteArray(test::kEnSeance) << int(Piece::AutreFormat) << true;
    }
    void apresUneSeance()
    {
        QFETCH(QByteArray, moment);
        QFETCH(int, piece);
        QFETCH(bool, serveurArrete);
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_ARRETABLE(serveur);
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        if (piece == int(test::Piece::AutreFormat) && !test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        test::XvfbPrive x;
        QVERIFY2(x.ok(), "Xvfb did not start");
        const int n = qEnvironmentVariableIsSet("KORBALIN_BENCH_N")
                          ? std::max(1, qEnvironmentVariableIntValue("KORBALIN_BENCH_N"))
                          : 3;

        test::CasQuitter cas;
        cas.moment = moment.constData();
        cas.piece = test::Piece(piece);
        cas.serveurArrete = serveurArrete;
        QList<double> totaux, attentes, demontages, sorties;
        int inacheves = 0;
        for (int i = 0; i < n; ++i) {
            const QString dossier = test::dossierTemporaire();
            QVERIFY(QDir().mkpath(dossier + "/ambiances"));
            QString erreur;
            QVERIFY2(test::ecrirePiece(dossier + "/ambiances", cas.piece, 60000, &erreur), qPrintable(erreur));
            const test::MesureQuitter m =
                test::quitterEnfant(cas, x.affichage(), serveur, dossier, QCoreApplication::applicationFilePath());
            if (m.totalMs < 0 && m.erreur.startsWith(QLatin1String("Quit did not end"))) {
                ++inacheves;
                continue;
            }
            QVERIFY2(m.erreur.isEmpty(), qPrintable(m.erreur));
            totaux << m.totalMs;
            attentes << m.attenteMs;
            demontages << m.demontageMs();
            sorties << m.sortieMs;
        }

        const auto ligne = [](const char *quoi, const QList<double> &v) {
            QString s;
            for (double x : v)
                s += QString::number(x, 'f', 1) + QLatin1Char(' ');
            qInfo().noquote() << QStringLiteral("  %1: %2ms (median %3 ms, worst %4 ms)")
                                     .arg(QLatin1String(quoi), s)
                                     .arg(mediane(v), 0, 'f', 1)
                                     .arg(v.isEmpty() ? -1.0 : *std::max_element(v.begin(), v.end()), 0, 'f', 1);
        };
        ligne("Quit's start to the process gone", totaux);
        ligne("  of which its wait (the music's stop and close in it)", attentes);
        ligne("  added to the wait by the program", demontages);
        ligne("  the program's end to the process gone", sorties);
        if (inacheves > 0)
            qInfo("  %d of %d did not end within 20 s of Quit", inacheves, n);
    }
};

KORBALIN_MAIN_QUITTER(BenchQuitter)

#include "test_bench_quitter.moc"
