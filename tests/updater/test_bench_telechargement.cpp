// Benchmark, not a timed test: downloads a 50 MB file from the test command's
// HTTPS server on 127.0.0.1 with the updater's downloader and with curl, in
// the same run, five times each in turn (who goes first alternating), and prints the rates (best and
// median of each). It fails only when a download does not arrive whole.
#include "serveuressai.h"
#include "updater/cdownloaderkr1.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace korbalin;

namespace {

// Decimal megabytes, so a run's rate in MB/s is kTaille / seconds / 1e6: a 2 s download gives
// 25.0.
constexpr qint64 kTaille = 50LL * 1000 * 1000;

// Streams the file through SHA-256. It returns empty when the file cannot be opened or read, which
// never equals a real hash, so a missing file counts as a wrong download.
QByteArray empreinte(const QString &chemin)
{
    QFile f(chemin);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return h.result();
}

// Takes the list by value so the caller's order is kept. With five rates, index 2 is the middle
// one; for an even count this picks the upper of the two middle values; empty gives 0.
double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

class TestBenchTelechargement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void debit()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        if (curl.isEmpty())
            QSKIP("curl is not installed");

        const QString site = test::nouveauSite();
        // The seeded generator gives the same pseudo-random body on every run. fillRange writes
        // 12,500,000 words, exactly kTaille bytes.
        QByteArray corps(kTaille, Qt::Uninitialized);
        QRandomGenerator gen(1234);
        gen.fillRange(reinterpret_cast<quint32 *>(corps.data()), int(kTaille / 4));
        QVERIFY(test::publier(site, QStringLiteral("pourMAJ/Korbalin"), corps));
        const QByteArray attendu = QCryptographicHash::hash(corps, QCryptographicHash::Sha256);
        // Only the hash is kept, so the 50 MB body is not held during the downloads.
        corps.clear();
        const QString adresse = test::adresseSite(site, QStringLiteral("pourMAJ/Korbalin"));

        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        QList<double> nous, eux;
        auto parNous = [&]() -> bool {
            // A fresh downloader per run; a certificate setting it refuses counts as a failed run.
            CDownloaderKR1 d(dossier.path());
            if (!d.setCertificats(test::certificatServeur(), test::origineServeur()))
                return false;
            bool fini = false;
            bool ok = false;
            QEventLoop boucle;
            // Any of the three signals ends the wait, but only Finished marks the run as good.
            connect(&d, &CDownloaderKR1::Finished, &boucle, [&] { fini = ok = true; boucle.quit(); });
            connect(&d, &CDownloaderKR1::Error, &boucle, [&] { fini = true; boucle.quit(); });
            connect(&d, &CDownloaderKR1::Echec, &boucle, [&] { fini = true; boucle.quit(); });
            QElapsedTimer t;
            t.start();
            if (!d.GetFile(adresse, dossier.path() + QStringLiteral("/nous.bin"), true))
                return false;
            // GetFile may already have emitted its signal, in which case exec would wait for
            // nothing.
            if (!fini)
                boucle.exec();
            const double s = t.nsecsElapsed() / 1e9;
            if (!ok || empreinte(dossier.path() + QStringLiteral("/nous.bin")) != attendu)
                return false;
            nous << kTaille / s / 1e6;
            return true;
        };
        // curl, same server, same file, also written to disk.
        auto parCurl = [&]() -> bool {
            QProcess p;
            QElapsedTimer t;
            t.start();
            p.start(curl, {QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("--noproxy"),
                           QStringLiteral("*"), QStringLiteral("--cacert"), test::certificatServeur(),
                           QStringLiteral("-o"), dossier.path() + QStringLiteral("/curl.bin"), adresse});
            // Five minutes at most; a curl that runs longer fails the run.
            if (!p.waitForFinished(300000))
                return false;
            const double s = t.nsecsElapsed() / 1e9;
            if (p.exitCode() != 0 || empreinte(dossier.path() + QStringLiteral("/curl.bin")) != attendu)
                return false;
            eux << kTaille / s / 1e6;
            return true;
        };
        // Alternating who goes first keeps warm caches from always favouring the same downloader.
        for (int tour = 0; tour < 5; ++tour) {
            if (tour % 2 == 0) {
                QVERIFY(parNous());
                QVERIFY(parCurl());
            } else {
                QVERIFY(parCurl());
                QVERIFY(parNous());
            }
        }
        const double mNous = mediane(nous), mEux = mediane(eux);
        // QVERIFY leaves debit on any failure, so both lists hold five rates here and max_element
        // never sees an empty list.
        std::printf("telechargement_50MB CDownloaderKR1_MBps=%.1f (meilleur %.1f) curl_MBps=%.1f (meilleur %.1f) "
                    "rapport_median=%.0f%%\n",
                    mNous, *std::max_element(nous.begin(), nous.end()), mEux,
                    *std::max_element(eux.begin(), eux.end()), 100.0 * mNous / mEux);
        std::fflush(stdout);
    }
};

QTEST_MAIN(TestBenchTelechargement)
#include "test_bench_telechargement.moc"
