// Benchmark, not a timed test: plays a chain of six cues, as the runner speaks
// them at the start of a sequence, into a null sink of its own on the private
// sound server, and measures on the sink's monitor the silence the player adds
// between two cues, beyond the silence inside the recordings. It prints its
// figures and fails only when no sound came out.
#include "puitprive.h"
#include "platform/sortieaudio.h"
#include "runner/sons.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace korbalin;

namespace {

constexpr int kSeuil = 10; // |sample - 128| above this is sound (8 bits)

struct Cue
{
    QString nom;
    double dureeMs = 0;  // length of the recording
    double debutMs = 0;  // first sound inside it
    double finMs = 0;    // last sound inside it
    QList<float> forme;  // the recording at the monitor's rate
};

bool mesurerEnregistrement(Cue *c)
{
    const int n = numeroDuSon(c->nom);
    if (!n)
        return false;
    const test::FormeSon f = test::formeEnregistrement(n);
    c->forme = f.echantillons;
    c->dureeMs = f.dureeMs;
    c->debutMs = f.debutSonMs;
    c->finMs = f.finSonMs;
    return f.debutSonMs >= 0;
}

// First sample of sound at or after `depuisMs` on the monitor, in ms; -1 if none.
double premierSon(const QByteArray &u8, double depuisMs)
{
    const auto taux = double(test::EnregistreurMoniteur::kTaux);
    for (qint64 i = qint64(std::ceil(depuisMs * taux / 1000.0)); i < u8.size(); ++i)
        if (std::abs(int(uchar(u8[i])) - 128) > kSeuil)
            return 1000.0 * double(i) / taux;
    return -1;
}

double dernierSon(const QByteArray &u8)
{
    for (qint64 i = u8.size() - 1; i >= 0; --i)
        if (std::abs(int(uchar(u8[i])) - 128) > kSeuil)
            return 1000.0 * double(i + 1) / test::EnregistreurMoniteur::kTaux;
    return -1;
}

// Where the recording starts on the monitor, in ms: the offset within
// `autourMs` ± 80 ms where the monitor matches the recording best.
double caler(const QByteArray &u8, const Cue &c, double autourMs)
{
    const double taux = test::EnregistreurMoniteur::kTaux;
    const auto centre = qint64(std::llround(autourMs * taux / 1000.0));
    const qint64 marge = qint64(0.080 * taux);
    return 1000.0 * double(test::meilleurCalage(u8, c.forme, centre - marge, centre + marge).decalage) / taux;
}

} // namespace

class BenchSons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chaineDeSixAnnonces()
    {
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        test::PuitPrive puit(QStringLiteral("korbalin_bench"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        auto remettre = qScopeGuard([avant] { definirSortieAudio(avant); });

        QList<Cue> chaine;
        for (const char *nom : {"seance2.wav", "seq3.wav", "montee.wav", "80 à 90.wav", "P42.wav", "B17.wav"}) {
            Cue c;
            c.nom = QString::fromUtf8(nom);
            QVERIFY2(mesurerEnregistrement(&c), nom);
            chaine.append(c);
        }

        QElapsedTimer t;
        t.start();
        QVERIFY(prechaufferSons());
        const qint64 ouvertureMs = t.elapsed();

        for (int tour = 1; tour <= 2; ++tour) {
            test::EnregistreurMoniteur rec;
            QString err;
            QVERIFY2(rec.start(&err), qPrintable(err));
            QTest::qWait(300);
            QList<qint64> appels;
            for (const Cue &c : std::as_const(chaine)) {
                t.restart();
                NomSon = c.nom;
                NumeroSon();
                JouerSon();
                appels.append(t.elapsed());
            }
            QTest::qWait(300);
            const QByteArray moniteur = rec.stop();
            QVERIFY2(test::crete(moniteur) > kSeuil, "no sound came out on the monitor");

            // Walk the chain: each cue begins at the first sound after the last
            // sound of the one before; the gap is what lies between the end of a
            // recording and the start of the next, beyond their own silence.
            QList<double> debuts;
            double d = premierSon(moniteur, 0);
            QVERIFY(d >= 0);
            debuts.append(caler(moniteur, chaine[0], d - chaine[0].debutMs));
            QList<double> trous;
            for (int k = 1; k < chaine.size(); ++k) {
                const double apres = debuts[k - 1] + chaine[k - 1].finMs + 3.0;
                d = premierSon(moniteur, apres);
                if (d < 0) {
                    qWarning("cue %d (%s) not found on the monitor", k + 1, qPrintable(chaine[k].nom));
                    break;
                }
                debuts.append(caler(moniteur, chaine[k], d - chaine[k].debutMs));
                trous.append(debuts[k] - (debuts[k - 1] + chaine[k - 1].dureeMs));
            }
            double somme = 0;
            for (const Cue &c : std::as_const(chaine))
                somme += c.dureeMs;
            const double entendu = dernierSon(moniteur) - debuts[0] + (chaine.last().dureeMs - chaine.last().finMs);

            QString ligne;
            double maxTrou = 0, totalTrous = 0;
            for (double g : std::as_const(trous)) {
                ligne += QString::number(g, 'f', 1) + QLatin1Char(' ');
                maxTrou = std::max(maxTrou, g);
                totalTrous += g;
            }
            QString appelsTxt;
            for (int k = 0; k < appels.size(); ++k)
                appelsTxt += QStringLiteral("%1/%2 ").arg(appels[k]).arg(qRound(chaine[k].dureeMs));
            if (tour == 1)
                qInfo().noquote() << QStringLiteral("stream opened in %1 ms; chain 1 starts at once, "
                                                    "chain 2 with the stream warm")
                                         .arg(ouvertureMs);
            qInfo().noquote() << QStringLiteral("chain %1: gaps added between cues (ms): %2| mean %3, max %4")
                                     .arg(tour)
                                     .arg(ligne)
                                     .arg(trous.isEmpty() ? 0.0 : totalTrous / trous.size(), 0, 'f', 1)
                                     .arg(maxTrou, 0, 'f', 1);
            qInfo().noquote() << QStringLiteral("chain %1: first sound to end of last recording %2 ms for %3 ms "
                                                "of recordings")
                                     .arg(tour)
                                     .arg(entendu, 0, 'f', 1)
                                     .arg(somme, 0, 'f', 1);
            qInfo().noquote() << QStringLiteral("chain %1: JouerSon held the thread / recording length (ms): %2")
                                     .arg(tour)
                                     .arg(appelsTxt);
            QCOMPARE(debuts.size(), chaine.size());
        }
    }
};

QTEST_GUILESS_MAIN(BenchSons)
#include "test_bench_sons.moc"
