// Benchmark, not a timed test: how soon a sound is heard after it is asked
// for, on a null sink of its own of the private sound server, whose monitor
// is recorded with a small latency and dated on the monotonic clock. Prints,
// five times each: a wav file opened and played through the media commands
// (the request to its first sound on the monitor); a cue on the program's
// output after it has rested (its stream held, the sink idle) and a cue right
// after another (the stream still running). It fails only when a sound is
// never heard.
#include "horloge.h"
#include "puitprive.h"
#include "testsupport.h"

#include "media/appareilcapture.h"
#include "media/commandesmci.h"
#include "platform/sortieaudio.h"

#include <QTemporaryDir>
#include <QTest>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

using namespace korbalin;

namespace {

using test::maintenantNs;

// Records a sink's monitor (unsigned 8-bit mono, 8000 Hz, 5 ms pieces) and
// dates each sample.
class Moniteur
{
public:
    static constexpr int kTaux = 8000;
    ~Moniteur() { arreter(); }
    bool demarrer(const QString &puits)
    {
        const pa_sample_spec ss{PA_SAMPLE_U8, kTaux, 1};
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = kTaux / 200;
        const QByteArray serveur = test::adresseServeurSon().toUtf8();
        const QByteArray source = (puits + ".monitor").toUtf8();
        int err = 0;
        m_s = pa_simple_new(serveur.isEmpty() ? nullptr : serveur.constData(), "korbalin-bench", PA_STREAM_RECORD,
                            source.constData(), "moniteur", &ss, nullptr, &attr, &err);
        if (!m_s)
            return false;
        m_fil = std::thread([this] {
            char tampon[kTaux / 200];
            int e = 0;
            while (!m_fin) {
                if (pa_simple_read(m_s, tampon, sizeof tampon, &e) < 0)
                    break;
                const qint64 lu = maintenantNs();
                const pa_usec_t latence = pa_simple_get_latency(m_s, &e);
                std::lock_guard v(m_m);
                // Each piece is dated on its own: the monitor stops while
                // its sink is suspended, so that the samples do not follow
                // the clock evenly.
                m_dates.append(lu - qint64(latence) * 1000 - qint64(sizeof tampon) * 1000000000LL / kTaux);
                m_donnees.append(tampon, sizeof tampon);
            }
        });
        return true;
    }
    void arreter()
    {
        m_fin = true;
        if (m_fil.joinable())
            m_fil.join();
        if (m_s)
            pa_simple_free(m_s);
        m_s = nullptr;
    }
    // Monotonic time (ns) of the first sample after `depuisNs` that is not
    // silence; -1 while there is none.
    qint64 premierSon(qint64 depuisNs)
    {
        std::lock_guard v(m_m);
        constexpr int piece = kTaux / 200;
        for (qsizetype p = 0; p < m_dates.size(); ++p) {
            for (int k = 0; k < piece; ++k) {
                const qint64 t = m_dates[p] + qint64(k) * 1000000000LL / kTaux;
                if (t >= depuisNs && std::abs(int(uchar(m_donnees[p * piece + k])) - 128) > 10)
                    return t;
            }
        }
        return -1;
    }

private:
    pa_simple *m_s = nullptr;
    std::thread m_fil;
    std::atomic<bool> m_fin{false};
    std::mutex m_m;
    QByteArray m_donnees;
    QList<qint64> m_dates; // of each piece of kTaux / 200 samples
};

SonPcm ton(int ms)
{
    SonPcm s;
    s.taux = 11025;
    s.canaux = 1;
    s.echantillons = test::tonS16(11025, 440, ms, 0.5);
    return s;
}

QString liste(const QList<double> &v)
{
    QString r;
    for (double x : v)
        r += QString::number(x, 'f', 1) + QLatin1Char(' ');
    QList<double> t = v;
    std::sort(t.begin(), t.end());
    return r + QStringLiteral("ms (median %1 ms)").arg(t.isEmpty() ? -1 : t[t.size() / 2], 0, 'f', 1);
}

} // namespace

class BenchPremierSon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void premierSon()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_bench_premierson"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        Moniteur moniteur;
        QVERIFY(moniteur.demarrer(puit.nom()));
        QTest::qWait(300);

        // A wav file through the media commands.
        QTemporaryDir d;
        const QString wav = d.filePath(QStringLiteral("annonce.wav"));
        QVERIFY(ecrireWav(wav, test::tonS16(22050, 440, 1500, 0.5), 22050, 16, 1));
        QList<double> fichier;
        for (int i = 0; i < 5; ++i) {
            const QString alias = QStringLiteral("bench%1").arg(i);
            const qint64 demande = maintenantNs();
            QCOMPARE(mci().ouvrirMpegVideo(wav, alias, nullptr), int(MciOk));
            mci().envoyer(QStringLiteral("play ") + alias + QStringLiteral(" from 0"));
            qint64 entendu = -1;
            QTRY_VERIFY_WITH_TIMEOUT((entendu = moniteur.premierSon(demande)) >= 0, 10000);
            fichier << double(entendu - demande) / 1e6;
            // Played to its end (1.5 s), closed, then a pause in silence.
            QTest::qWait(2000);
            mci().envoyer(QStringLiteral("close ") + alias);
            QTest::qWait(1000);
        }

        // Cues: after a rest, and right after another.
        SortiePulse sortie(test::adresseServeurSon());
        QVERIFY(sortie.prechauffer(11025, 1));
        QList<double> apresRepos, enChaine;
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(4500); // longer than the output's rest delay
            qint64 appel = maintenantNs();
            QVERIFY(sortie.jouer(ton(300)));
            qint64 entendu = -1;
            QTRY_VERIFY_WITH_TIMEOUT((entendu = moniteur.premierSon(appel)) >= 0, 10000);
            apresRepos << double(entendu - appel) / 1e6;
            // The next one: its sound follows the first one's end.
            QTest::qWait(400);
            appel = maintenantNs();
            QVERIFY(sortie.jouer(ton(300)));
            QTRY_VERIFY_WITH_TIMEOUT((entendu = moniteur.premierSon(appel)) >= 0, 10000);
            enChaine << double(entendu - appel) / 1e6;
        }
        qInfo().noquote() << "wav file, request to first sound:" << liste(fichier);
        qInfo().noquote() << "cue after a rest, call to first sound:" << liste(apresRepos);
        qInfo().noquote() << "cue 0.4 s after another, call to first sound:" << liste(enChaine);
    }
};

QTEST_MAIN(BenchPremierSon)
#include "test_bench_premierson.moc"
