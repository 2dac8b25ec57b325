// The sequence clock: the time left in the sequence and in the workout, the
// half-way cue, the one-second wait at 00:00:00, the heart-rate line, and
// ticks: one step each, on a one-second grid from the engine's return, a tick
// held back by a cue or a wait run once afterwards, none while paused.
#include "deroulementessai.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace korbalin;

namespace {

const QString kNonDefinie = QStringLiteral("\r\nFréquence de Travail NON Définie");

QString chiffres(const Korbal &k)
{
    return k.Label4->text() + ':' + k.Label5->text() + ':' + k.Label6->text();
}

// Whether the tick that ends the sequence let window events through
// (its one-second wait) before the engine was called: a zero-delay call
// queued before the tick has run by then only if the tick waited.
struct SondeAttente
{
    bool attenteAvantMoteur = false;
    bool moteurAppele = false;
    explicit SondeAttente(Korbal *k)
    {
        auto distribue = std::make_shared<bool>(false);
        QTimer::singleShot(0, k, [distribue] { *distribue = true; });
        // The tick switches the clock off right before it calls the engine.
        m_connexion = QObject::connect(k->Timer1, &VbTimer::EnabledChanged, k, [this, distribue](bool on) {
            if (on || moteurAppele)
                return;
            moteurAppele = true;
            attenteAvantMoteur = *distribue;
        });
    }
    ~SondeAttente() { QObject::disconnect(m_connexion); }
    SondeAttente(const SondeAttente &) = delete;
    SondeAttente &operator=(const SondeAttente &) = delete;

private:
    QMetaObject::Connection m_connexion;
};

} // namespace

class TestHorloge : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DeroulementEnregistre> d;
    Korbal *k = nullptr;

    // Sequence 1 loaded and its clock switched on, as the engine leaves it,
    // in a workout with `restant` left; a long second sequence follows, which
    // the engine loads when the clock ends the first.
    void lancer(const test::LigneSeance &ligne, const QString &restant = QStringLiteral("01:00:00"),
                int alternance = 0, bool seule = false)
    {
        QList<test::LigneSeance> lignes{ligne};
        if (!seule)
            lignes << test::sequence(QStringLiteral("00:10:00"));
        test::confierSeance(*k, lignes);
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);
        auto &G = g();
        G.DureeRestanteSeance = Duree::fromText(restant);
        k->Label40->setText(restant);
        k->Label44->setText(kNonDefinie);
        G.AlternanceFC = alternance;
        G.NumSequence = 1;
        G.TempsEcoule = Duree();
        G.DureeSequence = Duree::fromText(ligne.duree);
        k->Timer1->setEnabled(true);
    }

    // Start, a one-second countdown and its end, every wait at `echelle`:
    // the engine loads sequence 1 and returns.
    void jusquAuMoteur(double echelle)
    {
        definirEchelleTemps(echelle);
        k->choisirCombo5(QStringLiteral("1"));
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
    }

private Q_SLOTS:
    void init()
    {
        d = std::make_unique<test::DeroulementEnregistre>();
        k = &test::demarrerKorbal(test::dossierTemporaire());
        // The half-way warning only: the engine that loads the next sequence
        // speaks nothing.
        test::reglerAnnonces(*k, true, false, *d);
        for (QCheckBox *c : k->casesOptions())
            c->setChecked(c == k->Check8);
    }

    // Whether the engine has loaded the second sequence.
    static bool suivanteChargee() { return g().NumSequence == 2; }

    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        k = nullptr;
        d.reset();
    }

    void moitieDeSequence_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("avertir");
        QTest::addColumn<int>("ticMoitie"); // the tick that speaks the cue, 0: none
        QTest::newRow("60 s") << "00:01:00" << true << 30;
        QTest::newRow("5 s") << "00:00:05" << true << 2;
        QTest::newRow("1 s") << "00:00:01" << true << 0;
        QTest::newRow("60 s, no warning") << "00:01:00" << false << 0;
    }
    void moitieDeSequence()
    {
        QFETCH(QString, duree);
        QFETCH(bool, avertir);
        QFETCH(int, ticMoitie);
        // The main switch is not what the half-way cue looks at.
        for (QCheckBox *c : {k->Check2, k->Check8}) {
            const QSignalBlocker bloque(c);
            c->setChecked(c == k->Check8 && avertir);
        }
        lancer(test::sequence(duree));
        d->vider();
        const int n = Duree::fromText(duree).seconds();

        for (int t = 1; t <= n; ++t) {
            std::unique_ptr<SondeAttente> sonde;
            if (t == n)
                sonde = std::make_unique<SondeAttente>(k);
            k->Timer1_Timer();
            const QString reste = Duree(n - t).text();
            if (t < n) {
                QCOMPARE(chiffres(*k), reste);
                QCOMPARE(k->Label16->text(), QStringLiteral("1/2"));
            }
            QCOMPARE(k->Label40->text(), Duree(3600 - t).text());
            QCOMPARE(d->journal, t >= ticMoitie && ticMoitie > 0 ? QStringList({"190"}) : QStringList());
            if (t == ticMoitie)
                QCOMPARE(g().MoitieSequence, reste);
            QCOMPARE(suivanteChargee(), t == n);
            // 00:00:00 stays one second before the engine comes.
            if (sonde) {
                QVERIFY(sonde->moteurAppele);
                QVERIFY(sonde->attenteAvantMoteur);
            }
        }
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - n));
        QCOMPARE(g().DureeSequence, Duree::hms(0, 10, 0));
        QVERIFY(k->Timer1->Enabled());
    }

    // With the music interrupted by the cues, the half-way cue pauses it and
    // resumes it.
    void moitieAvecMusique()
    {
        test::reglerAnnonces(*k, true, true, *d);
        lancer(test::sequence("00:00:04"));
        for (int t = 1; t <= 2; ++t)
            k->Timer1_Timer();
        QCOMPARE(d->journal, QStringList({"non", "190", "oui"}));
        QCOMPARE(g().CommandeLectureMusique, QStringLiteral("oui"));
    }

    // The tick handler called while a tick waits (the half-way cue's pause of
    // the music) does nothing: the clock itself holds such a tick back (see
    // grille), and one run all the same must not count a second twice.
    void ticPendantUnTic()
    {
        test::reglerAnnonces(*k, true, true, *d);
        lancer(test::sequence("00:00:04"));
        k->Timer1_Timer();
        QString vuDedans;
        QTimer::singleShot(0, k, [&] {
            k->Timer1_Timer();
            vuDedans = chiffres(*k);
        });
        k->Timer1_Timer();
        QCOMPARE(vuDedans, QStringLiteral("00:00:02"));
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:02"));
        QCOMPARE(g().DureeRestanteSeance, Duree(3600 - 2));
        QCOMPARE(d->journal, QStringList({"non", "190", "oui"}));
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:01"));
        QCOMPARE(g().NumSequence, 1);
    }

    // The tick handler called while the engine runs (here in its wait after
    // the clock's start) does nothing; the first tick after the engine shows
    // the duration minus one second.
    void ticPendantLeMoteur()
    {
        test::confierSeance(*k, {test::sequence("00:00:02"), test::sequence("00:00:05")});
        QString vuDedans;
        bool premier = true;
        connect(k->Timer1, &VbTimer::EnabledChanged, k, [&](bool on) {
            if (!on || !premier)
                return;
            premier = false;
            QTimer::singleShot(0, k, [&] {
                k->Label4->setText("--");
                k->Timer1_Timer();
                vuDedans = chiffres(*k);
            });
        });
        jusquAuMoteur(echelleTemps());
        QCOMPARE(g().NumSequence, 1);
        QCOMPARE(vuDedans, QStringLiteral("--:00:00"));
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:01"));
        k->Timer1_Timer();
        QVERIFY(suivanteChargee());
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:04"));
    }

    // The remaining times never go below 00:00:00.
    void restesJamaisNegatifs()
    {
        lancer(test::sequence("00:00:05"), QStringLiteral("00:00:02"));
        for (int t = 1; t <= 5; ++t)
            k->Timer1_Timer();
        QCOMPARE(k->Label40->text(), QStringLiteral("00:00:00"));
        QCOMPARE(g().DureeRestanteSeance, Duree());
        QCOMPARE(g().TempsRestant, 0);
        QVERIFY(suivanteChargee());
    }

    // Paused, the clock does not tick; resumed, it goes on from where it was.
    void pauseEtReprise()
    {
        k->Check2->setChecked(false);
        lancer(test::sequence("00:00:10"));
        k->Timer1_Timer();
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:08"));
        k->Command7_Click();
        QVERIFY(!k->Timer1->isRunning());
        // Many seconds of the clock (one is a millisecond here).
        QTest::qWait(50);
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:08"));
        k->Command7_Click();
        QVERIFY(k->Timer1->isRunning());
        k->Timer1_Timer();
        QCOMPARE(chiffres(*k), QStringLiteral("00:00:07"));
    }

    // An announcement row has no time to count: its first tick ends it at
    // once, without the one-second wait, and leaves the workout's time as it
    // is.
    void ligneAnnonce()
    {
        test::LigneSeance annonce{QStringLiteral("Annonce Vocale"), QString(), QString(), QString(),
                                  QStringLiteral("00:00:00"), QStringLiteral("bonjour.wav")};
        lancer(annonce, QStringLiteral("00:20:00"));
        for (QLabel *l : {k->Label4, k->Label5, k->Label6})
            l->setText(QStringLiteral("07"));
        SondeAttente sonde(k);
        k->Timer1_Timer();
        QVERIFY(sonde.moteurAppele);
        QVERIFY(!sonde.attenteAvantMoteur);
        QCOMPARE(k->Label40->text(), QStringLiteral("00:20:00"));
        QCOMPARE(g().DureeRestanteSeance, Duree::hms(0, 20, 0));
        QCOMPARE(chiffres(*k), QStringLiteral("07:07:07"));
        QVERIFY(suivanteChargee());
        QVERIFY(d->journal.isEmpty());
    }

    void modesAffichage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fc");
        QTest::addColumn<int>("alternance");
        QTest::addColumn<QStringList>("lignes"); // after ticks 1, 2, 3
        const QString n = kNonDefinie;
        QTest::newRow("1, set") << "1" << "150- 80 %" << 1 << QStringList{"150", "150", "150"};
        QTest::newRow("1, not set") << "1" << "000" << 0 << QStringList{"000", "000", "000"};
        QTest::newRow("2, set") << "2" << "150- 80 %" << 1 << QStringList{" 80 %", " 80 %", " 80 %"};
        QTest::newRow("2, not set") << "2" << "000" << 0 << QStringList{n, n, n};
        QTest::newRow("2, empty") << "2" << "" << 0 << QStringList{n, n, n};
        QTest::newRow("2, short") << "2" << "150-" << 1 << QStringList{n, n, n};
        QTest::newRow("2, blanks") << "2" << "  000  " << 0 << QStringList{n, n, n};
        QTest::newRow("3, set") << "3" << "150-80 %" << 1 << QStringList{"150", "80 %", "150"};
        QTest::newRow("3, not set") << "3" << "---" << 0 << QStringList{n, n, n};
        QTest::newRow("1, two-digit beats") << "1" << "55-50 %" << 1 << QStringList{"55", "55", "55"};
        QTest::newRow("2, two-digit beats") << "2" << "55-50 %" << 1 << QStringList{"50 %", "50 %", "50 %"};
        QTest::newRow("3, two-digit beats") << "3" << "55- 50 %" << 1 << QStringList{"55", " 50 %", "55"};
        QTest::newRow("other mode") << "" << "150- 80 %" << 1 << QStringList{n, n, n};
    }
    void modesAffichage()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fc);
        QFETCH(int, alternance);
        QFETCH(QStringList, lignes);
        g().ModeAffichageFC = mode;
        auto ligne = test::sequence("00:00:10");
        ligne.fc = fc;
        lancer(ligne, QStringLiteral("01:00:00"), alternance);
        QStringList vues;
        for (int t = 0; t < 3; ++t) {
            k->Timer1_Timer();
            vues << k->Label44->text();
        }
        QCOMPARE(vues, lignes);
    }

    // The clock's grid, through the window's own timers, a cue holding the
    // thread for real: a sequence of 4 s counts from the engine's return, its
    // first tick comes one second after that return and the next one a
    // second later, and the engine comes again 5 s after its return (4 ticks,
    // then the one-second wait at 00:00:00), whatever the cue, and with the
    // music interrupted around the half-way cue too: no second is lost.
    // Timers never run early; how late a loaded machine may run one is the
    // margin below.
    void grille_data()
    {
        QTest::addColumn<QString>("son");   // the cue that holds the thread
        QTest::addColumn<int>("tenueMs");   // this long (ms of the clock)
        QTest::addColumn<bool>("musique"); // the music interrupted by the cues
        QTest::newRow("gear cue 1.5 s") << "B17.wav" << 1500 << false;
        QTest::newRow("half-way cue 0.7 s") << "miparcours.wav" << 700 << false;
        QTest::newRow("half-way cue 0.7 s, music interrupted") << "miparcours.wav" << 700 << true;
    }
    void grille()
    {
        QFETCH(QString, son);
        QFETCH(int, tenueMs);
        QFETCH(bool, musique);
        constexpr double kEchelle = 0.25; // one second of the clock: 250 ms
        constexpr double kRetard = 0.4;   // lateness allowed to a loaded machine (s of the clock)
        constexpr double kAvance = 0.01;  // timers count whole milliseconds
        constexpr int kDuree = 4;

        struct SonQuiTient : test::DeroulementEnregistre
        {
            int numero = 0;
            int tenueMs = 0;
            void jouer(int n) override
            {
                test::DeroulementEnregistre::jouer(n);
                if (n == numero)
                    QThread::msleep(ulong(msEchelle(tenueMs)));
            }
        } sons;
        sons.numero = numeroDuSon(son);
        sons.tenueMs = tenueMs;
        QVERIFY(sons.numero > 0);
        test::reglerAnnonces(*k, true, musique, sons);
        test::confierSeance(*k, {test::sequence("00:00:04"), test::sequence("00:10:00")});
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);

        QElapsedTimer chrono;
        chrono.start();
        const auto maintenant = [&] { return double(chrono.nsecsElapsed()) / 1e9 / kEchelle; };
        struct Tic
        {
            double quand;
            QString affiche;
        };
        QList<Tic> tics; // sequence 1's
        disconnect(k->Timer1, &VbTimer::Timer, k, &Korbal::Timer1_Timer);
        const auto sondeTic = connect(k->Timer1, &VbTimer::Timer, k, [&] {
            const double quand = maintenant();
            const bool premiere = g().NumSequence == 1;
            k->Timer1_Timer();
            if (premiere)
                tics.append({quand, chiffres(*k)});
        });
        double retour = -1;
        double appelSuivant = -1; // the tick switches the clock off right before it calls the engine
        const auto sondeArret = connect(k->Timer1, &VbTimer::EnabledChanged, k, [&](bool on) {
            if (!on && retour >= 0 && appelSuivant < 0)
                appelSuivant = maintenant();
        });

        jusquAuMoteur(kEchelle);
        retour = maintenant();
        QCOMPARE(g().NumSequence, 1);
        QTRY_VERIFY_WITH_TIMEOUT(suivanteChargee(), 60000);
        disconnect(sondeTic);
        disconnect(sondeArret);
        k->MyButton4_Click();
        definirEchelleTemps(0.001);
        QVERIFY(sons.joues.contains(sons.numero));

        QStringList vus;
        for (const Tic &t : std::as_const(tics))
            vus << t.affiche;
        QCOMPARE(vus, QStringList({"00:00:03", "00:00:02", "00:00:01", "00:00:00"}));
        const auto ecart = [&](double t) { return QStringLiteral("%1 s after the engine's return").arg(t - retour); };
        // No tick before its point of the grid.
        for (int n = 1; n <= kDuree; ++n)
            QVERIFY2(tics[n - 1].quand >= retour + n - kAvance, qPrintable(QStringLiteral("tick %1: %2").arg(n).arg(
                                                                   ecart(tics[n - 1].quand))));
        // The first value is shown one second, from one second after the
        // return.
        QVERIFY2(tics[0].quand <= retour + 1 + kRetard, qPrintable(ecart(tics[0].quand)));
        QVERIFY2(tics[1].quand - tics[0].quand >= 1 - kRetard,
                 qPrintable(QStringLiteral("%1 s").arg(tics[1].quand - tics[0].quand)));
        // d + 1 seconds from the return to the engine's next call.
        QVERIFY2(appelSuivant >= retour + kDuree + 1 - kAvance && appelSuivant <= retour + kDuree + 1 + kRetard,
                 qPrintable(ecart(appelSuivant)));
    }

    // The edge cases of a sequence run through the window's own timers, from
    // the countdown on, with every cue on and every cue holding the thread for
    // two and a half seconds of the clock: the engine's chain of cues lasts
    // far longer than the sequences. Each sequence still starts from its full
    // duration at the first tick after the engine, counts one second a tick,
    // speaks the half-way cue at the tick that shows half the duration, and
    // shows 00:00:00 one second before the engine comes again.
    void ticsReels_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("avertir");
        QTest::addColumn<QString>("moitie"); // what the tick of the half-way cue shows; empty: none
        QTest::newRow("00:01:00") << "00:01:00" << true << "00:00:30";
        QTest::newRow("00:00:05") << "00:00:05" << true << "00:00:03";
        QTest::newRow("00:00:01") << "00:00:01" << true << "";
        QTest::newRow("00:01:00, no warning") << "00:01:00" << false << "";
    }
    void ticsReels()
    {
        QFETCH(QString, duree);
        QFETCH(bool, avertir);
        QFETCH(QString, moitie);
        const int n = Duree::fromText(duree).seconds();
        constexpr double kEchelle = 0.01; // one second of the clock: 10 ms
        constexpr int kTenueMs = 2500;    // each cue holds the thread this long (clock time)

        QElapsedTimer chrono;
        chrono.start();
        const auto maintenant = [&] { return double(chrono.nsecsElapsed()) / 1e6 / (1000 * kEchelle); };
        struct Son
        {
            int numero;
            QString affiche;
        };
        struct SonsQuiTiennent : test::DeroulementEnregistre
        {
            std::function<void(int)> observer;
            void jouer(int numero) override
            {
                test::DeroulementEnregistre::jouer(numero);
                observer(numero);
                QThread::msleep(ulong(msEchelle(kTenueMs)));
            }
        } sons;
        QList<Son> entendus;
        sons.observer = [&](int numero) { entendus.append({numero, chiffres(*k)}); };

        test::reglerAnnonces(*k, true, false, sons);
        {
            const QSignalBlocker bloque(k->Check8);
            k->Check8->setChecked(avertir);
        }
        test::confierSeance(*k, {test::sequence(duree), test::sequence("00:10:00")});
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);

        // Each tick as the clock handles it: what it shows after, and when
        // it came (in seconds of the clock).
        struct Tic
        {
            double quand;
            QString affiche;
            int sequence;
        };
        QList<Tic> tics;
        disconnect(k->Timer1, &VbTimer::Timer, k, &Korbal::Timer1_Timer);
        const auto sondeTic = connect(k->Timer1, &VbTimer::Timer, k, [&] {
            const double quand = maintenant();
            const int sequence = g().NumSequence;
            k->Timer1_Timer();
            tics.append({quand, chiffres(*k), sequence});
        });
        // The engine's call at the end of the sequence: the tick switches the
        // clock off right before it.
        double arretHorloge = -1;
        const auto sondeArret = connect(k->Timer1, &VbTimer::EnabledChanged, k, [&](bool on) {
            if (!on && arretHorloge < 0 && g().NumSequence == 1)
                arretHorloge = maintenant();
        });

        jusquAuMoteur(kEchelle);
        QCOMPARE(g().NumSequence, 1);
        QVERIFY(k->Timer1->Enabled());
        QVERIFY2(entendus.size() >= 5, "the engine's chain of cues holds the thread");
        // Ticks that came while the engine ran did nothing.
        for (const Tic &t : std::as_const(tics))
            QCOMPARE(t.affiche, QStringLiteral("00:00:00"));
        const qsizetype apresMoteur = tics.size();

        QTRY_VERIFY_WITH_TIMEOUT(suivanteChargee(), 60000);
        disconnect(sondeTic);
        disconnect(sondeArret);
        k->MyButton4_Click();
        definirEchelleTemps(0.001);

        // The ticks of sequence 1 after the engine: one step each, from its
        // full duration.
        QStringList vus;
        QList<double> quand;
        for (const Tic &t : tics.mid(apresMoteur))
            if (t.sequence == 1) {
                vus << t.affiche;
                quand << t.quand;
            }
        QStringList attendus;
        for (int t = 1; t <= n; ++t)
            attendus << Duree(n - t).text();
        QCOMPARE(vus, attendus);
        // 00:00:00 stays one second before the engine's call.
        QVERIFY(arretHorloge > 0 && !quand.isEmpty());
        QVERIFY2(arretHorloge - quand.last() >= 0.9,
                 qPrintable(QStringLiteral("%1 s").arg(arretHorloge - quand.last())));
        // The half-way cue at its own tick, once.
        QStringList moities;
        for (const Son &s : std::as_const(entendus))
            if (s.numero == 190)
                moities << s.affiche;
        QCOMPARE(moities, moitie.isEmpty() ? QStringList() : QStringList{moitie});
    }
};

QTEST_MAIN(TestHorloge)
#include "test_horloge.moc"
