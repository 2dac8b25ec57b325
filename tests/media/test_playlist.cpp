// The ambiance playlist: the order of the ticked rows with and without
// repeat, the watcher that moves on at the end of a piece and stops at the
// end of the run, the repeat box, the player row, the main window's three
// requests, a search that finds no ticked row, and the end of a workout's
// countdown starting the music through the engine; for real, the silence
// between two pieces while a workout runs.
#include "../runner/deroulementessai.h"
#include "../runner/musiqueannoncesessai.h"
#include "ambiancesessai.h"
#include "common/attente.h"
#include "media/filsmedia.h"
#include "runner/korbal.h"
#include "testsupport.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace korbalin;
using test::BancAmbiances;

namespace {

const QString kAucune = QStringLiteral("Actuellement Aucune Ambiance Musicale Choisie");
const QString kDuree = QStringLiteral("0:03:00.000");
const QStringList kCinq{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"};

// The row (from 1) the engine was last asked to play since the last call,
// 0 for none; the request is then taken as served: the engine has opened
// the piece and its position starts from zero.
int demandee(BancAmbiances &banc)
{
    auto &l = banc.l();
    if (!l.Timer2->Enabled())
        return 0;
    l.Timer2->setEnabled(false);
    banc.e().Label5->setText(QStringLiteral("0:00:00.000"));
    g().DureeMusique = kDuree;
    const QString texte = l.Text1->text();
    if (!texte.startsWith(banc.ambiances()))
        return -1;
    return kCinq.indexOf(texte.mid(banc.ambiances().size())) + 1;
}

// One watcher tick once the engine's position has reached the length.
void finDuMorceau(EnrUneAnnonce &e)
{
    e.Label5->setText(g().DureeMusique);
    e.SurveillerFinMusique();
}

QList<MyButton *> rangee(EnrUneAnnonce &e)
{
    return {e.Command9, e.Command10, e.Command11, e.Command12, e.Command13};
}

} // namespace

class TestPlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { definirEchelleTemps(1); }

    void lignes2et4_data()
    {
        QTest::addColumn<bool>("repeter");
        QTest::addColumn<QList<int>>("suite");        // row asked for at each end, 0 = none
        QTest::addColumn<QList<bool>>("suivant");     // "Suivant->" enabled after that end
        QTest::addColumn<QList<bool>>("surveillance"); // watcher on after that end
        QTest::newRow("once") << false << QList<int>{4, 0} << QList<bool>{false, false} << QList<bool>{true, false};
        QTest::newRow("repeat") << true << QList<int>{4, 2, 4, 2} << QList<bool>{false, true, true, true}
                                << QList<bool>{true, true, true, true};
    }
    void lignes2et4()
    {
        QFETCH(bool, repeter);
        QFETCH(QList<int>, suite);
        QFETCH(QList<bool>, suivant);
        QFETCH(QList<bool>, surveillance);

        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &k = form<Korbal>();
        k.MyButton19->show();
        banc.cocher({2, 4});
        if (repeter) {
            QTest::mouseClick(e.Check2, Qt::LeftButton);
            QCOMPARE(e.Check2->checkState(), Qt::PartiallyChecked);
        }
        e.MyButton12->click();
        QCOMPARE(g().ModeListeMusique, QStringLiteral("oui"));
        QCOMPARE(demandee(banc), 2);
        QCOMPARE(e.Label6->text(), QStringLiteral("2.mp3"));
        QVERIFY(e.Timer4->Enabled());
        QVERIFY(k.MyButton19->isHidden());
        QVERIFY(!k.MyButton21->isHidden());

        // Mid-piece: nothing moves, "Suivant->" is there (one started of two).
        e.Label5->setText(QStringLiteral("0:01:00.000"));
        e.SurveillerFinMusique();
        QCOMPARE(demandee(banc), 0);
        QVERIFY(e.Command13->isEnabled());

        int jouees = 1;
        for (int i = 0; i < suite.size(); ++i) {
            finDuMorceau(e);
            QCOMPARE(demandee(banc), suite[i]);
            if (suite[i] != 0)
                ++jouees;
            QCOMPARE(g().NbMusiquesJouees, jouees);
            QCOMPARE(e.Command13->isEnabled(), suivant[i]);
            QCOMPARE(e.Timer4->Enabled(), surveillance[i]);
        }
    }

    // Every ticked piece unreadable, repeat on: the engine shows each failed
    // piece as ended so that the playlist moves on, once round the ticked
    // rows; then it stops asking, and the watcher opens nothing more.
    void toutIllisibleAvecRepetition()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &l = banc.l();
        banc.mci->illisibles << banc.ambiances() + "2.mp3" << banc.ambiances() + "4.mp3";
        banc.cocher({2, 4});
        QTest::mouseClick(e.Check2, Qt::LeftButton);
        e.MyButton12->click();
        const auto ouvertures = [&] {
            int n = 0;
            for (const QString &c : std::as_const(banc.mci->journal))
                n += c.startsWith(QLatin1String("open ")) && c.contains(QLatin1String(".mp3"));
            return n;
        };
        for (int seconde = 0; seconde < 8; ++seconde) {
            if (l.Timer2->Enabled()) {
                l.Timer2->setEnabled(false);
                l.Timer2_Timer();
            }
            l.Timer1_Timer();
            e.SurveillerFinMusique();
        }
        QCOMPARE(ouvertures(), 2);
        QVERIFY(!l.Timer2->Enabled());
    }

    // A playlist whose ticked pieces all failed, then a new one that starts
    // on an unreadable piece: the new one starts with a clean count of
    // failures, shows its first piece as ended and goes on to its second.
    void nouvelleListeApresEchecs()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &l = banc.l();
        banc.mci->illisibles << banc.ambiances() + "2.mp3" << banc.ambiances() + "4.mp3";
        const auto secondes = [&](int n) {
            for (int s = 0; s < n; ++s) {
                if (l.Timer2->Enabled()) {
                    l.Timer2->setEnabled(false);
                    l.Timer2_Timer();
                }
                l.Timer1_Timer();
                e.SurveillerFinMusique();
            }
        };
        banc.cocher({2, 4});
        e.MyButton12->click();
        secondes(6);
        QCOMPARE(l.EchecsListe, 2);

        e.ViderListeMusiques();
        banc.cocher({4, 5});
        banc.mci->prendre();
        e.MyButton12->click();
        secondes(3);
        const QStringList journal = banc.mci->prendre();
        QVERIFY(journal.filter(QStringLiteral("4.mp3")).size() == 1);
        QVERIFY2(!journal.filter(QStringLiteral("5.mp3")).isEmpty(), qPrintable(journal.join('\n')));
        QCOMPARE(l.EchecsListe, 0);
    }

    // "Quitter" from the library with the selection list emptied unloads the
    // window while the engine plays: the engine's position and the next open
    // it shows go nowhere, the window stays unloaded and no device is closed.
    void quitterPendantLaMusique()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &l = banc.l();
        banc.mci->reponses[QStringLiteral("status %1 length").arg(l.AliasMci)] = QStringLiteral("180000");
        banc.mci->reponses[QStringLiteral("status %1 position notify").arg(l.AliasMci)] = QStringLiteral("1250");
        l.Text1->setText(banc.ambiances() + "3.mp3");
        l.Timer2_Timer();
        QVERIFY(l.MediaOuvert);
        e.ViderListeMusiques();
        QCOMPARE(e.ListView1->topLevelItemCount(), 0);
        banc.mci->prendre();
        e.MyButton9->click();
        QVERIFY(!formLoaded<EnrUneAnnonce>());
        for (int i = 0; i < 8; ++i)
            l.Timer1_Timer();
        QCOMPARE(l.Label2->text(), QStringLiteral("0:00:01.250"));
        l.Command4_Click(); // the engine's next file, as its own list asks
        QVERIFY(!formLoaded<EnrUneAnnonce>());
        const QStringList journal = banc.mci->prendre();
        QVERIFY2(!journal.contains(QStringLiteral("close all")), qPrintable(journal.join('\n')));
        QVERIFY(journal.contains(QStringLiteral("play %1 from 0").arg(l.AliasMci)));
    }

    void caseRepeter_data()
    {
        QTest::addColumn<QList<int>>("cochees");
        QTest::addColumn<int>("premierClic");
        QTest::addColumn<int>("secondClic");
        QTest::newRow("2 of 5") << QList<int>{2, 4} << 2 << 2;
        QTest::newRow("all") << QList<int>{1, 2, 3, 4, 5} << 1 << 1;
        QTest::newRow("none") << QList<int>{} << 0 << 0;
    }
    void caseRepeter()
    {
        QFETCH(QList<int>, cochees);
        QFETCH(int, premierClic);
        QFETCH(int, secondClic);
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        banc.cocher(cochees);
        QTest::mouseClick(e.Check2, Qt::LeftButton);
        QCOMPARE(EnrUneAnnonce::valeurCase(e.Check2), premierClic);
        QTest::mouseClick(e.Check2, Qt::LeftButton);
        QCOMPARE(EnrUneAnnonce::valeurCase(e.Check2), secondClic);
        QCOMPARE(g().NbMusiquesCochees, int(cochees.size()));
    }

    // The countdown's request with a list never opened: nothing plays, the
    // watcher is off, and the main window shows "Arrêter la Musique".
    void timer12ListeJamaisOuverte()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &k = form<Korbal>();
        k.MyButton19->show();
        k.MyButton21->hide();
        e.Timer4->setEnabled(true);
        e.Timer12->setEnabled(true);
        QTRY_VERIFY(!e.Timer12->Enabled());
        QVERIFY(banc.mci->journal.isEmpty());
        QVERIFY(!banc.l().Timer2->Enabled());
        QVERIFY(banc.l().Text1->text().isEmpty());
        QVERIFY(!e.Timer4->Enabled());
        QVERIFY(k.MyButton19->isHidden());
        QVERIFY(!k.MyButton21->isHidden());
    }

    // "Jouer ma Musique".
    void timer13_data()
    {
        QTest::addColumn<QList<int>>("cochees"); // before; empty: the list was never opened
        QTest::addColumn<QList<int>>("apres");
        QTest::addColumn<int>("repeter");
        QTest::addColumn<bool>("attente");        // the start waited, the panel shown meanwhile
        QTest::newRow("list never opened") << QList<int>{} << QList<int>{1, 2, 3, 4, 5} << 1 << true;
        QTest::newRow("rows 1 and 3 ticked") << QList<int>{1, 3} << QList<int>{1, 3} << 0 << false;
    }
    void timer13()
    {
        QFETCH(QList<int>, cochees);
        QFETCH(QList<int>, apres);
        QFETCH(int, repeter);
        QFETCH(bool, attente);

        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &k = form<Korbal>();
        {
            const QSignalBlocker bloque(k.Check10);
            k.Check10->setChecked(false);
        }
        if (!cochees.isEmpty()) {
            banc.cocher(cochees);
            e.MyButton11->click();
        }
        definirEchelleTemps(0.02);
        // What the window shows while the start waits, if it waits.
        bool vuPendant = false;
        bool panneauPendant = false;
        QString textePendant = QStringLiteral("?");
        QTimer::singleShot(0, &e, [&] {
            vuPendant = true;
            panneauPendant = !e.MyFrame5->isHidden();
            textePendant = banc.l().Text1->text();
        });
        e.Timer13->setEnabled(true);
        e.Timer13_Timer();
        QVERIFY(!e.Timer13->Enabled());
        QVERIFY(k.Check10->isChecked());
        QCOMPARE(vuPendant, attente);
        if (attente) {
            QVERIFY(panneauPendant);
            QVERIFY(textePendant.isEmpty());
        }
        QCOMPARE(e.MyFrame5->isHidden(), !attente);
        QCOMPARE(BancAmbiances::cochees(), apres);
        QCOMPARE(EnrUneAnnonce::valeurCase(e.Check2), repeter);
        QCOMPARE(banc.l().Text1->text(), banc.ambiances() + QStringLiteral("1.mp3"));
        QVERIFY(banc.l().Timer2->Enabled());
        QVERIFY(k.MyButton19->isHidden());
        QVERIFY(!k.MyButton21->isHidden());
    }

    void timer14()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        e.Timer14->setEnabled(true);
        QTRY_VERIFY(!e.MyFrame5->isHidden());
        QVERIFY(!e.Timer14->Enabled());
        QCOMPARE(e.ListView1->topLevelItemCount(), 5);
    }

    // No title: within a tick the player row is disabled and the two status
    // labels hidden; once a piece starts they come back.
    void surveillanceSansTitre()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        banc.cocher({1, 3});
        e.MyButton12->click();
        QCOMPARE(demandee(banc), 1);
        e.SurveillerFinMusique();
        for (MyButton *b : rangee(e))
            QVERIFY(b->isEnabled());
        QVERIFY(!e.Label5->isHidden());
        QVERIFY(!e.Label7->isHidden());

        e.Label6->setText(kAucune);
        e.SurveillerFinMusique();
        for (MyButton *b : rangee(e))
            QVERIFY(!b->isEnabled());
        QVERIFY(e.Label5->isHidden());
        QVERIFY(e.Label7->isHidden());
        // A position equal to the length is no end without a title.
        e.Label5->setText(g().DureeMusique);
        e.SurveillerFinMusique();
        QCOMPARE(demandee(banc), 0);

        e.JouerMusiqueSuivante();
        QCOMPARE(demandee(banc), 3);
        e.SurveillerFinMusique();
        QVERIFY(!e.Label5->isHidden());
        QVERIFY(!e.Label7->isHidden());
        QVERIFY(e.Command10->isEnabled());
    }

    void play_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("titre");
        QTest::addColumn<int>("apres");
        QTest::newRow("at 1, a title") << 1 << true << 2;
        QTest::newRow("at 2, a title") << 2 << true << 2;
        QTest::newRow("at 6, a title") << 6 << true << 6;
        QTest::newRow("at 1, no title") << 1 << false << 1;
    }
    void play()
    {
        QFETCH(int, volume);
        QFETCH(bool, titre);
        QFETCH(int, apres);
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        e.VScroll1->setValue(volume);
        if (titre)
            e.Label6->setText(QStringLiteral("2.mp3"));
        e.Command10_Click();
        QCOMPARE(e.VScroll1->value(), apres);
        QCOMPARE(e.Timer4->Enabled(), titre);
        QVERIFY(banc.l().Timer2->Enabled());
        QVERIFY(!e.Command10->isEnabled());
        QVERIFY(e.Command9->isEnabled());
    }

    // The count says a row is ticked but none is, repeat on: the search
    // ends after one pass instead of going round for ever.
    void rechercheSansLigneCochee_data()
    {
        QTest::addColumn<int>("debut");
        QTest::newRow("from the top") << 1;
        QTest::newRow("from row 3") << 3;
        QTest::newRow("past the end") << 6;
    }
    void rechercheSansLigneCochee()
    {
        QFETCH(int, debut);
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        banc.cocher({});
        {
            const QSignalBlocker bloque(e.Check2);
            e.Check2->setCheckState(Qt::Checked);
        }
        g().NbMusiquesCochees = 1;
        g().DebutRecherche = debut;
        e.Timer4->setEnabled(true);
        e.JouerMusiqueSuivante();
        QCOMPARE(demandee(banc), 0);
        QVERIFY(!e.Timer4->Enabled());
    }

    // Stop stops and closes the piece and starts no other, even with a file
    // of the engine's own list selected (as after "Suivant->").
    void stop()
    {
        BancAmbiances banc(kCinq);
        auto &e = banc.e();
        auto &l = banc.l();
        QCOMPARE(l.File1->count(), 5);
        l.File1->setCurrentRow(2);
        const QString a = l.AliasMci;
        banc.mci->reponses["status " + a + " length"] = QStringLiteral("180000");
        l.Text1->setText(banc.ambiances() + QStringLiteral("3.mp3"));
        l.Command8_Click();
        QCOMPARE(g().DureeMusique, kDuree);
        e.Label6->setText(QStringLiteral("3.mp3"));
        banc.mci->journal.clear();

        e.Command11_Click();
        QVERIFY(!e.Command9->isEnabled());
        QCOMPARE(e.Label5->text(), QStringLiteral("0:00:00.000"));
        // The watcher ticking before the engine does takes it for no end.
        e.Timer4->setEnabled(true);
        e.SurveillerFinMusique();
        QVERIFY(!l.Timer2->Enabled());
        QTRY_VERIFY(!l.Timer3->Enabled());
        QTest::qWait(20);
        QCOMPARE(banc.mci->journal, QStringList({"stop " + a, "close " + a}));
        QCOMPARE(l.File1->currentRow(), 2);
    }

    // The end of a workout's countdown, its voice cues on, starts the ticked
    // music through the engine.
    void finDuCompteARebours()
    {
        test::MciDouble mci;
        test::BancDeroulement banc;
        auto &k = banc.k;
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        const QString ambiances = g().RepApp + QStringLiteral("/ambiances/");
        for (const QString &f : kCinq)
            QVERIFY(test::ecrireFichierEssai(ambiances + f));
        const QString a = l.AliasMci;
        mci.reponses["status " + a + " length"] = QStringLiteral("180000");
        mci.reponses["status " + a + " position notify"] = QStringLiteral("1000");
        e.OuvrirListeMusiques();
        for (int r : {2, 4})
            e.ListView1->topLevelItem(r - 1)->setCheckState(0, Qt::Checked);
        e.MyButton11->click();

        test::reglerAnnonces(k, true, true, banc.d);
        test::confierSeance(k, {test::sequence("00:00:10"), test::sequence("00:00:20")});
        k.choisirCombo5(QStringLiteral("1"));
        k.Timer4_Timer();
        k.MyButton3_Click();
        mci.journal.clear();
        k.Timer2_Timer();
        // The workout's clock is held: only the music goes on.
        k.Timer1->setEnabled(false);

        const QString chemin = ambiances + QStringLiteral("2.mp3");
        const QString ouverture = CommandesMci::texteOuvertureMpeg(chemin, a, l.Picture1);
        // The piece is opened, then played from its start: at once, or, when
        // the countdown's cue already holds the music, opened at its start
        // and played once the cue is over.
        const auto joueeDepuisLeDebut = [&] {
            const int o = int(mci.journal.indexOf(ouverture));
            if (o < 0)
                return false;
            const QStringList apres = mci.journal.mid(o + 1);
            if (apres.contains("play " + a + " from 0"))
                return true;
            const int debut = int(apres.indexOf("seek " + a + " to start"));
            return debut >= 0 && apres.indexOf("play " + a, debut) > debut;
        };
        QTRY_VERIFY2(joueeDepuisLeDebut(), qPrintable(mci.journal.join(" | ")));
        QCOMPARE(l.Text1->text(), chemin);
        QCOMPARE(g().ModeListeMusique, QStringLiteral("oui"));
        QVERIFY(k.MyButton19->isHidden());
        QVERIFY(!k.MyButton21->isHidden());
        QTRY_COMPARE(e.Label5->text(), QStringLiteral("0:00:01.000"));
        QCOMPARE(e.Label7->text(), QStringLiteral("0:03:00.000"));
        QCOMPARE(e.Label6->text(), QStringLiteral("2.mp3"));
    }

    // While a workout runs, with no cue near, the playlist goes from one
    // piece to the next within the watcher's second, the engine's poll and
    // the next piece's start (about 1.3 s at most, and what a busy machine
    // adds): never 2 s of silence, as there was on rides. Short pieces
    // on repeat, of lengths that end 0.3, 0.65 and 0 s into the watcher's
    // last second, for real on the private sound server (the monitor of a
    // sink of the test's own); the watcher's second at every place of the
    // run's, so that the pieces' ends fall at every place of both.
    void entreDeuxMorceauxPendantUneSeance_data()
    {
        QTest::addColumn<int>("veilleApresHorlogeMs");
        for (int ms : {0, 250, 500, 750})
            QTest::addRow("watcher %d ms after the run's second", ms) << ms;
    }
    void entreDeuxMorceauxPendantUneSeance()
    {
        QFETCH(int, veilleApresHorlogeMs);
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        QVERIFY(attendreFinDesFilsMedia(60000));
        const test::EntreMorceaux r =
            test::entreMorceauxPendantUneSeance({2300, 2650, 3000, 4000}, 15000, veilleApresHorlogeMs);
        QVERIFY2(r.erreur.isEmpty(), qPrintable(r.erreur));
        qInfo("%s", qPrintable(r.detail.section(QLatin1Char('\n'), 0, 0)));
        // A piece changed at least every 4 s, and each time at once.
        QVERIFY2(r.silences.size() >= 3, qPrintable(r.detail));
        for (int ms : r.silences)
            QVERIFY2(ms < 2000, qPrintable(r.detail));
    }
};

QTEST_MAIN(TestPlaylist)
#include "test_playlist.moc"
