// End to end: a three-sequence workout entered in the editor and handed
// over by its Start, counted down and run in fast time by the window's own
// timers, with the real cue player into a sink of its own on the private
// sound server. Every cue the chain calls for is heard on the sink's monitor,
// in order, and nothing else. On an output that plays nothing the ride goes
// on without waiting on its cues.
#include "../editor/saisie.h"
#include "puitprive.h"
#include "deroulementessai.h"

#include "platform/sortieaudio.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

using namespace korbalin;

namespace {

// One second of the clock is a tenth of a second here; the cues keep their
// own length.
constexpr double kEchelle = 0.1;

// The chain: the countdown's start and end; for each sequence its pass
// (first only), number, kind, cadence, chainring and gear, then the half-way
// cue, at the clock's fifth tick after the engine (the one that shows
// 00:00:05); the closing words.
const QList<int> kChaine = {191, 189,                          //
                            166, 141, 130, 117, 282, 210, 190, // Plat, 90, 50, 17
                            142, 140, 123, 165, 162, 190,      // Sprint, 120, Grand Plateau, Petit Braquet
                            143, 134, 112, 266, 246, 190,      // Montée, 60 à 70, 34, 20
                            187, 188};

// The ride's own time besides its cues, in clock seconds: the countdown's
// three, each sequence's two one-second waits and its ten seconds and the
// one after, the wait before the closing words.
constexpr int kHorlogeS = 3 + 3 * (2 + 10 + 1) + 1;

// The cue output that notes each cue: when it began on the ride's clock,
// how long it held the thread, whether it was heard; `avant` runs before
// each one (its index in the ride).
class SortieNotee : public SortieAudio
{
public:
    explicit SortieNotee(SortieAudio &reelle) : m_reelle(reelle) {}
    bool jouer(const SonPcm &son) override
    {
        if (avant)
            avant(int(appels.size()));
        const qint64 debut = horloge.elapsed();
        const bool ok = m_reelle.jouer(son);
        appels.append({debut, horloge.elapsed() - debut, ok});
        return ok;
    }
    bool prechauffer(int taux, int canaux) override { return m_reelle.prechauffer(taux, canaux); }
    void appliquerVolumeOnde(const VolumeOnde &v) override { m_reelle.appliquerVolumeOnde(v); }

    struct Appel
    {
        qint64 debutMs;
        qint64 dureeMs;
        bool entendu;
    };
    QList<Appel> appels;
    QElapsedTimer horloge;
    std::function<void(int)> avant;

private:
    SortieAudio &m_reelle;
};

// Main window loaded in a fresh folder with every cue on (start-up's and the
// settings' own cues not part of the run), the countdown at 3 s and the
// clocks in fast time.
Korbal &monterKorbal()
{
    test::SonsEnregistres muet;
    Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
    k.Check2->setChecked(true);
    for (QCheckBox *c : k.casesOptions())
        c->setChecked(true);
    g().DureeChronoDepart = QStringLiteral("3");
    definirEchelleTemps(kEchelle);
    return k;
}

// The three sequences entered in the editor and handed over; true once the
// countdown frame is there to start.
bool confierTroisSequences(Korbal &k)
{
    auto &editeur = form<CreerCycle>();
    editeur.MyButton9_Click();
    if (!test::saisirSeance(editeur, {{"Plat", "90", "50", "17", "00:00:10"},
                                      {"Sprint", "120", "Grand Plateau", "Petit Braquet", "00:00:10"},
                                      {"Montée", "60 à 70", "34", "20", "00:00:10"}}))
        return false;
    editeur.CalculerDureeTotale();
    editeur.DemarrerSeance();
    return g().NbSequences == 3 && QTest::qWaitFor([&] { return k.MyButton1->Caption() == QLatin1String("Stop"); });
}

} // namespace

class TestBoutEnBout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void troisSequencesEntendues()
    {
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        test::PuitPrive puit(QStringLiteral("korbalin_bout_en_bout"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        test::EcranVeilleFactice ecran;
        auto remettre = qScopeGuard([avant] {
            FormRegistry::instance().unloadAll();
            definirSortieAudio(avant);
        });

        Korbal *k = &monterKorbal();
        auto echelle = qScopeGuard([] { definirEchelleTemps(0.001); });
        const QList<int> &chaine = kChaine;

        test::EnregistreurMoniteur moniteur;
        QString erreur;
        QVERIFY2(moniteur.start(&erreur), qPrintable(erreur));
        QTest::qWait(300);

        QVERIFY(confierTroisSequences(*k));
        k->MyButton3_Click();
        QTRY_COMPARE_WITH_TIMEOUT(k->MyButton1->Caption(), QStringLiteral("Start"), 60000);
        QCOMPARE(k->Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
        QTest::qWait(300);
        const QByteArray son = moniteur.stop();

        QList<double> correlations;
        const QList<double> debuts = test::retrouverEnregistrements(son, chaine, &correlations);
        QString detail;
        for (double r : std::as_const(correlations))
            detail += QString::number(r, 'f', 2) + QLatin1Char(' ');
        qInfo().noquote() << QStringLiteral("%1 of %2 cues heard in order; match of each: %3")
                                 .arg(debuts.size())
                                 .arg(chaine.size())
                                 .arg(detail);
        QCOMPARE(debuts.size(), chaine.size());
        // The half-way cue comes at its own tick: the clock counts from the
        // first tick after the engine, one step a tick, so at least three
        // whole ticks pass between the gear cue's end and the half-way cue,
        // never a burst straight after the gear cue.
        const double tic = 1000 * kEchelle;
        for (int i = 1; i < chaine.size(); ++i) {
            if (chaine[i] != 190)
                continue;
            const double finVitesse = debuts[i - 1] + test::dureeEnregistrementMs(chaine[i - 1]);
            const double ecart = debuts[i] - finVitesse;
            QVERIFY2(ecart >= 2.5 * tic,
                     qPrintable(QStringLiteral("half-way cue %1 ms after the gear cue's end").arg(ecart)));
        }
        // Nothing is heard after the last one.
        const double finDerniere = debuts.last() + test::dureeEnregistrementMs(chaine.last());
        QVERIFY2(test::finDuSon(son) <= finDerniere + 30,
                 qPrintable(QStringLiteral("sound until %1 ms, the last cue ends at %2 ms")
                                .arg(test::finDuSon(son))
                                .arg(finDerniere)));
    }

    // The same ride on an output that takes the cues' stream and plays
    // nothing: its sink suspended (as a tool that takes the sound card
    // suspends it) or a sink whose clock stands still (a pipe nobody reads,
    // as a hung device's), from before the ride or from the middle of a cue;
    // and a sink suspended before the ride and resumed at the second
    // sequence. A cue there is given up within about half a second (a click
    // waits no longer), the next ones fail at once, and once the sink plays
    // again the cues are heard in order; the ride lasts its clocks and the
    // cues heard, and no more. Each of those cues used to hold the ride for
    // its own length and three seconds more.
    void sortieQuiNeJouePas_data()
    {
        QTest::addColumn<bool>("suspendu"); // else the sink's clock stands still
        QTest::addColumn<int>("arret");     // the cue during which the sink stops (-1: before the ride)
        QTest::addColumn<int>("reprise");   // the cue before which it plays again (-1: never)
        QTest::newRow("sink suspended before the ride") << true << -1 << -1;
        QTest::newRow("sink's clock standing still before the ride") << false << -1 << -1;
        // The cadence cue "90", 1.4 s, straight after the kind cue.
        QTest::newRow("sink suspended during a cue") << true << int(kChaine.indexOf(117)) << -1;
        // The second sequence's number.
        QTest::newRow("sink resumed during the ride") << true << -1 << int(kChaine.indexOf(142));
    }
    void sortieQuiNeJouePas()
    {
        QFETCH(bool, suspendu);
        QFETCH(int, arret);
        QFETCH(int, reprise);
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitArretable puits(QStringLiteral("korbalin_ride"), suspendu);
        QVERIFY2(puits.ok(), qPrintable(puits.erreur()));
        auto &nul = puits.nul;
        SortiePulse pulse(test::adresseServeurSon(), puits.nom());
        SortieNotee sortie(pulse);
        SortieAudio *avant = definirSortieAudio(&sortie);
        test::EcranVeilleFactice ecran;
        // Its reader waits on the sink's monitor: it ends after the sink is
        // resumed.
        std::optional<test::EnregistreurMoniteur> moniteur;
        std::thread suspension;
        std::atomic<qint64> suspenduMs{-1};
        auto remettre = qScopeGuard([&] {
            if (suspension.joinable())
                suspension.join();
            if (nul)
                nul->suspendre(false);
            FormRegistry::instance().unloadAll();
            definirSortieAudio(avant);
            definirEchelleTemps(0.001);
        });
        Korbal *k = &monterKorbal();

        if (suspendu) {
            moniteur.emplace();
            QString erreur;
            QVERIFY2(moniteur->start(&erreur), qPrintable(erreur));
            QTest::qWait(300);
        }
        if (suspendu && arret < 0)
            QVERIFY(nul->suspendre(true));
        sortie.avant = [&](int i) {
            if (i == arret) {
                // Suspended while the cue plays, by another program.
                suspension = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    if (nul->suspendre(true))
                        suspenduMs = sortie.horloge.elapsed();
                });
            }
            if (i == reprise)
                nul->suspendre(false);
        };

        QVERIFY(confierTroisSequences(*k));
        sortie.horloge.start();
        k->MyButton3_Click();
        QTRY_COMPARE_WITH_TIMEOUT(k->MyButton1->Caption(), QStringLiteral("Start"), 300000);
        const qint64 dureeMs = sortie.horloge.elapsed();
        QCOMPARE(k->Label18->text(), QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
        if (suspension.joinable())
            suspension.join();
        QCOMPARE(sortie.appels.size(), kChaine.size());

        // The cues heard: those before the stop, or from the resumption on.
        const int premierMuet = arret >= 0 ? arret : 0;
        const int dernierMuet = reprise >= 0 ? reprise - 1 : int(kChaine.size()) - 1;
        double entendusMs = 0;
        QString detail;
        for (int i = 0; i < kChaine.size(); ++i) {
            const auto &a = sortie.appels[i];
            detail += QStringLiteral("%1: %2 ms%3; ").arg(kChaine[i]).arg(a.dureeMs).arg(a.entendu ? "" : " (given up)");
            const bool muet = i >= premierMuet && i <= dernierMuet;
            QVERIFY2(a.entendu == !muet, qPrintable(detail));
            if (!muet)
                entendusMs += test::dureeEnregistrementMs(kChaine[i]);
        }
        qInfo().noquote() << QStringLiteral("ride of %1 ms; cues: %2").arg(dureeMs).arg(detail);
        // A cue on the output that plays nothing holds the thread half a
        // second at most (bounds several times that, far below what it was).
        for (int i = premierMuet; i <= dernierMuet; ++i) {
            const auto &a = sortie.appels[i];
            const qint64 depuis = i == arret ? suspenduMs.load() : a.debutMs;
            QVERIFY2(i != arret || depuis >= 0, "the sink was not suspended");
            QVERIFY2(a.debutMs + a.dureeMs - depuis < 1500,
                     qPrintable(QStringLiteral("cue %1 held the ride %2 ms after the output stopped")
                                    .arg(kChaine[i])
                                    .arg(a.debutMs + a.dureeMs - depuis)));
        }
        // The ride: its clocks and its cues heard, with room for a loaded
        // machine; every cue given up used to add its length and 3 s.
        const double attenduMs = kHorlogeS * 1000 * kEchelle + entendusMs;
        QVERIFY2(dureeMs < attenduMs + 8000,
                 qPrintable(QStringLiteral("ride of %1 ms, %2 ms expected").arg(dureeMs).arg(attenduMs)));

        if (!moniteur)
            return;
        // What is heard: the cues played, in order, and nothing of those
        // given up (a suspended sink's monitor records nothing meanwhile).
        QVERIFY(nul->suspendre(false));
        QTest::qWait(300);
        const QByteArray son = moniteur->stop();
        const QList<int> entendus = reprise >= 0 ? kChaine.mid(reprise) : kChaine.mid(0, premierMuet);
        const QList<double> debuts = test::retrouverEnregistrements(son, entendus);
        QCOMPARE(debuts.size(), entendus.size());
        if (entendus.isEmpty()) {
            QCOMPARE(test::finDuSon(son), -1.0);
        } else if (reprise >= 0) {
            const auto spans = test::segmentsSonores(son, test::EnregistreurMoniteur::kTaux);
            QVERIFY(!spans.isEmpty());
            QVERIFY2(spans[0].debutMs >= debuts[0] - 30, qPrintable(QString::number(spans[0].debutMs)));
        } else {
            // The cue cut by the suspension is heard no further than its
            // own end.
            const double fin = debuts.last() + test::dureeEnregistrementMs(entendus.last())
                               + test::dureeEnregistrementMs(kChaine[arret]);
            QVERIFY2(test::finDuSon(son) <= fin + 30,
                     qPrintable(QStringLiteral("sound until %1 ms, %2 ms at most").arg(test::finDuSon(son)).arg(fin)));
        }
    }
};

QTEST_MAIN(TestBoutEnBout)
#include "test_bout_en_bout.moc"
