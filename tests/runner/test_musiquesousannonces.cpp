// The background music under the runner's cues, for real: the private sound
// server, the music engine's GStreamer players and the real cue player on a
// sink of the test's own. A piece ends inside the pause of the half-way cue:
// the pause lets its last moments play out (a piece paused there may never
// play again), the next piece comes while the cue holds the music and waits
// paused at its start, the resume after the cue starts it, and the change of
// piece inside the cue's wait does not stretch the wait. A piece that ends as
// a sequence's cues begin, or before them: the music comes back as soon as
// the cues let it go. The run started with the music playing: no cue is
// spoken over it, from "Top départ de l'entraînement" on.
#include "../media/ambiancesessai.h"
#include "korbalessai.h"
#include "musiqueannoncesessai.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "sonsdouble.h"

#include "media/filsmedia.h"
#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "platform/sortieaudio.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace korbalin;

class TestMusiqueSousAnnonces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A piece that ends as a sequence's cues begin (played out at the
    // sequence number's pause) or just before them: once the cues let the
    // music go, it comes back (the next piece) within the playlist watcher's
    // second, and no cue is spoken over it. A piece opened while the cues
    // held the music used to be heard only as long after its play as it had
    // waited: the 7 to 8 s of the cues.
    void musiqueApresLesAnnonces_data()
    {
        QTest::addColumn<int>("resteMs"); // of the first piece at the engine's call; < 0: since its end
        QTest::newRow("ends at the first cue") << 1150;
        QTest::newRow("ends before the cues") << -500;
    }
    void musiqueApresLesAnnonces()
    {
        QFETCH(int, resteMs);
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::CasEnchainement cas;
        cas.resteMs = resteMs;
        const test::Enchainement r = test::enchainerSequence(cas);
        QVERIFY2(r.erreur.isEmpty(), qPrintable(r.erreur));
        qInfo("music back %d ms after the last cue", r.depuisDerniereMs);
        QVERIFY2(r.musiqueSousAnnonces.isEmpty(), qPrintable(r.detail));
        QVERIFY2(r.depuisDerniereMs >= 0, qPrintable(r.detail));
        // The watcher's second, and as much again for a loaded machine.
        QVERIFY2(r.depuisDerniereMs <= 2000, qPrintable(r.detail));
    }

    // The run started with the music already playing ("Jouer ma Musique",
    // then "Démarrer Chrono"): the music pauses before "Top départ de
    // l'entraînement", stays paused through the countdown and its end, up to
    // the first sequence's pass cue, is never heard under a cue, and comes
    // back once the first sequence's cues are over.
    void departAvecLaMusique()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::BancMusiqueAnnonces banc({30000});
        QVERIFY2(banc.ok, qPrintable(banc.erreur));
        banc.confier({20});
        Korbal &k = *banc.k;
        k.MyButton19_Click();
        QTRY_VERIFY_WITH_TIMEOUT(banc.position() > 1500, 20000);
        k.MyButton1_Click();
        QVERIFY(!k.MyFrame2->isHidden());
        k.choisirCombo5(QStringLiteral("2"));
        k.MyButton3_Click();
        // The countdown, its end and the first sequence's cues: eight cues,
        // "topdepartentrainement", "dementrainement", "seance1", "seq1",
        // then the kind, cadence, chainring and gear.
        QTRY_VERIFY_WITH_TIMEOUT(banc.cues().size() >= 8 && g().NumSequence == 1 && k.Timer1->Enabled(), 60000);
        k.Timer1->setEnabled(false);
        QTest::qWait(3000);
        const test::Ecoute ecoute = banc.ecouter();
        const QList<test::Span> cues = banc.cues();
        QCOMPARE(cues.size(), 8);
        QString detail;
        for (const test::Span &s : cues)
            detail += QStringLiteral("%1-%2 ").arg(s.debutMs).arg(s.finMs);

        // Heard before the start: the monitor tells the music.
        const int avant = ecoute.premier(0, [&](int ms) { return ecoute.musique(ms); });
        QVERIFY2(avant >= 0 && avant < cues[0].debutMs, qPrintable(detail));
        for (const test::Span &s : cues)
            QVERIFY2(ecoute.musiqueDans(s).isEmpty(),
                     qPrintable(QStringLiteral("music under the cue at %1 ms; cues %2").arg(s.debutMs).arg(detail)));
        // Held from the start cue to the end of the pass cue.
        const QList<int> tenue = ecoute.musiqueDans({cues[0].debutMs, cues[2].finMs});
        QVERIFY2(tenue.isEmpty(), qPrintable(QStringLiteral("music at %1 ms; cues %2").arg(tenue.value(0)).arg(detail)));
        // Back after the first sequence's cues.
        const int apres = ecoute.premier(cues.last().finMs, [&](int ms) { return ecoute.musique(ms); });
        qInfo("music back %d ms after the first sequence's last cue", apres - cues.last().finMs);
        QVERIFY2(apres >= 0 && apres - cues.last().finMs <= 2000, qPrintable(detail));
    }

    void finDansLaPauseDuMiParcours_data()
    {
        QTest::addColumn<int>("resteMs"); // what is left of the first piece at the pause
        QTest::newRow("60 ms left") << 60;
        QTest::newRow("150 ms left") << 150;
        QTest::newRow("300 ms left") << 300;
    }
    void finDansLaPauseDuMiParcours()
    {
        QFETCH(int, resteMs);
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::PuitPrive puit(QStringLiteral("korbalin_musique_annonces"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SortieAudio *avant = definirSortieAudio(&sortie);
        auto remettre = qScopeGuard([avant] {
            sessionMci().definirObservateur({});
            if (formLoaded<LectMCI>())
                form<LectMCI>().Command2_Click();
            FormRegistry::instance().unloadAll();
            definirSortieAudio(avant);
            g() = Globales();
            definirEchelleTemps(1);
        });

        const QString dossier = test::dossierTemporaire();
        Korbal *k = nullptr;
        {
            test::SonsEnregistres muet; // the start-up's own cues
            k = &test::demarrerKorbal(dossier);
        }
        definirEchelleTemps(1);
        const QString ambiances = g().RepApp + QStringLiteral("/ambiances/");
        QString err;
        QVERIFY2(test::encoderMp3(ambiances + "a.mp3", test::SorteMp3{}, 2500, 0, &err), qPrintable(err));
        QVERIFY2(test::encoderMp3(ambiances + "b.mp3", test::SorteMp3{true, false, true}, 6000, 0, &err),
                 qPrintable(err));
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        const QString alias = l.AliasMci;
        e.File1->setPath(ambiances);

        // Every command to the music, with its time.
        QElapsedTimer horloge;
        horloge.start();
        struct Commande
        {
            QString texte;
            qint64 ms;
        };
        QList<Commande> commandes;
        sessionMci().definirObservateur([&](const QString &c, int) {
            if (c.contains(alias))
                commandes << Commande{c, horloge.elapsed()};
        });
        auto indice = [&](auto &&test) {
            for (int i = 0; i < commandes.size(); ++i)
                if (test(commandes[i].texte))
                    return i;
            return -1;
        };

        e.OuvrirListeMusiques();
        QCOMPARE(e.ListView1->topLevelItemCount(), 2);
        e.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        e.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        k->Check10->setChecked(true); // the music pauses around the cues
        k->Check8->setChecked(true);  // the half-way cue
        e.MyButton12->click();
        const QString position = QStringLiteral("status ") + alias + QStringLiteral(" position");
        const QString statutLongueur = QStringLiteral("status ") + alias + QStringLiteral(" length");
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(statutLongueur) > 0, 10000);
        const qint64 longueur = test::nombreMci(statutLongueur);
        QVERIFY2(std::abs(longueur - 2500) < 100, qPrintable(QString::number(longueur)));

        // The engine's position poll and the playlist's watcher, stepped
        // often: the end of the piece is seen at once, inside the cue's wait.
        QTimer pas;
        connect(&pas, &QTimer::timeout, &e, [&] {
            l.Timer1_Timer();
            e.SurveillerFinMusique();
        });
        pas.start(20);

        // A free chronometer of four seconds: its second tick is the
        // half-way cue, with the music paused around it.
        auto &G = g();
        G.NbSequences = 0;
        G.DureeSequence = Duree(4);
        G.TempsEcoule = Duree();
        k->Timer1_Timer();
        QElapsedTimer t;
        t.start();
        while (test::nombreMci(position) < longueur - resteMs && t.elapsed() < 20000)
            QTest::qWait(2);
        QVERIFY(t.elapsed() < 20000);
        const qint64 debutPause = horloge.elapsed();
        t.restart();
        k->Timer1_Timer();
        const qint64 dureeTic = t.elapsed();
        pas.stop();
        // The resume written at the tick's end is handled at the next poll.
        QTRY_VERIFY_WITH_TIMEOUT(g().CommandeLectureMusique.isEmpty(), 5000);

        const double cue = test::dureeEnregistrementMs(190);
        QStringList journal;
        for (const Commande &c : std::as_const(commandes))
            if (!c.texte.startsWith(QLatin1String("status")))
                journal << QStringLiteral("%1 %2").arg(c.ms - debutPause).arg(c.texte);
        const QString detail = journal.join(QStringLiteral("\n"));
        qInfo("half-way tick %lld ms (cue %.0f ms)", dureeTic, cue);

        // The next piece came inside the wait, and started paused.
        const int ouvertureB = indice([](const QString &c) { return c.contains(QLatin1String("b.mp3")); });
        QVERIFY2(ouvertureB >= 0, qPrintable(detail));
        QVERIFY2(commandes[ouvertureB].ms - debutPause < 1000, qPrintable(detail));
        const auto apres = [&](int i, const QString &texte) {
            for (int j = i + 1; j < commandes.size(); ++j)
                if (commandes[j].texte == texte)
                    return j;
            return -1;
        };
        QVERIFY2(apres(ouvertureB, QStringLiteral("seek ") + alias + QStringLiteral(" to start")) > ouvertureB,
                 qPrintable(detail));
        QVERIFY2(apres(ouvertureB, QStringLiteral("play ") + alias + QStringLiteral(" from 0")) < 0, qPrintable(detail));
        // It goes on with the resume that follows the cue, not before.
        const int reprise = apres(ouvertureB, QStringLiteral("play ") + alias);
        QVERIFY2(reprise > ouvertureB, qPrintable(detail));
        QVERIFY2(commandes[reprise].ms - debutPause >= 1000 + cue - 150, qPrintable(detail));
        // No second added: the wait and the cue, with room for a loaded
        // machine, but far from the second a stretched wait added.
        QVERIFY2(dureeTic < 1000 + cue + 600, qPrintable(QString::number(dureeTic) + "\n" + detail));

        // And the music goes on.
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(position) > 1500, 15000);
        QCOMPARE(e.Label6->text(), QStringLiteral("b.mp3"));
    }
};

QTEST_MAIN(TestMusiqueSousAnnonces)
#include "test_musiquesousannonces.moc"
