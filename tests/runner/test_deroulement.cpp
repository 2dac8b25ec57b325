// The runner's controls: Start/Stop, the countdown, pause and resume, cancel
// and reset, the button states, the one-shot requests, the screen-saver
// guard, the time band and the hover texts; the screen painted before a cue
// holds the thread, and the countdown's music button.
#include "deroulementessai.h"

#include "media/enruneannonce.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace korbalin;

namespace {

const QString kPret = QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement");

void survoler(QWidget *w)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(4, 4), QPointF(4, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// What the watched widgets showed when they were last painted: a label's
// text, a button's state.
class Peintures : public QObject
{
public:
    void surveiller(QWidget *w) { w->installEventFilter(this); }
    QHash<QObject *, QString> vu;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            if (auto *l = qobject_cast<QLabel *>(o))
                vu[o] = l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(o))
                vu[o] = QLatin1String(b->isDown() ? "down" : "up") + QLatin1String(b->isEnabled() ? ", enabled" : ", disabled");
        }
        return false;
    }
};

} // namespace

class TestDeroulement : public QObject, private test::AvecBanc
{
    Q_OBJECT


    // A workout of two sequences handed over and counted down to its first
    // sequence, which is running.
    void lancerSeance(bool annonces)
    {
        test::reglerAnnonces(*k, annonces, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:10"), test::sequence("00:00:20")});
        k->choisirCombo5(QStringLiteral("1"));
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
        QCOMPARE(g().NumSequence, 1);
        QVERIFY(k->Timer1->Enabled());
        d->vider();
    }

private Q_SLOTS:
    void init() { monterBanc(); }
    void cleanup() { demonterBanc(); }

    void compteARebours_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("annonces");
        QTest::newRow("3 s, cues on") << "3" << true;
        QTest::newRow("3 s, cues off") << "3" << false;
        QTest::newRow("1 s") << "1" << true;
        QTest::newRow("16 s") << "16" << false;
    }
    void compteARebours()
    {
        QFETCH(QString, duree);
        QFETCH(bool, annonces);
        test::reglerAnnonces(*k, annonces, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:10"), test::sequence("00:00:20")});
        // Left by a training that ended with the voice cues off.
        g().FinEntrainement = QStringLiteral("terminer");
        k->choisirCombo5(duree);

        k->Timer4_Timer();
        QVERIFY(!k->Timer4->Enabled());
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Stop"));
        QVERIFY(!k->MyFrame2->isHidden());
        QVERIFY(k->MyButton3->isEnabled());
        // The reset that Start runs first has cleared the lead-in.
        QCOMPARE(g().DureeSequence, Duree());
        QVERIFY(d->journal.isEmpty());

        k->MyButton3_Click();
        QCOMPARE(d->journal, annonces ? QStringList({"non", "191"}) : QStringList());
        QVERIFY(g().FinEntrainement.isEmpty());
        QCOMPARE(k->Label9->text(), duree);
        QVERIFY(k->Timer2->Enabled());
        QVERIFY(!k->MyButton3->isEnabled());
        QVERIFY(k->Image7->isHidden());
        QVERIFY(!k->Label4->isHidden());
        if (annonces) {
            QCOMPARE(k->Label44->text(), QStringLiteral("Démarrage Séance d'Entraînement"));
            QCOMPARE(k->Label44->font().pointSizeF(), 18.0);
        }
        d->vider();

        const int n = duree.toInt();
        for (int t = 1; t < n; ++t) {
            k->Timer2_Timer();
            QCOMPARE(k->Label9->text(), QString::number(n - t));
            QVERIFY(!k->MyFrame2->isHidden());
        }
        QCOMPARE(g().NumSequence, 0);
        QVERIFY(d->journal.isEmpty());

        // The playlist's request may already have been served by the time
        // the tick returns: what counts is that it was made.
        QSignalSpy demandeMusique(form<EnrUneAnnonce>().Timer12, &VbTimer::EnabledChanged);
        k->Timer2_Timer();
        QCOMPARE(k->Label9->text(), QStringLiteral("0"));
        // The countdown's cue, then the first sequence's.
        QCOMPARE(d->journal.mid(0, 1), annonces ? QStringList({"189"}) : QStringList());
        QCOMPARE(k->Label18->text(), annonces ? QStringLiteral("Séance en Cours") : kPret);
        QCOMPARE(!demandeMusique.isEmpty() && demandeMusique.constFirst().constFirst().toBool(), annonces);
        QVERIFY(k->MyFrame2->isHidden());
        QVERIFY(!k->Timer2->Enabled());
        QCOMPARE(k->Label40->text(), QStringLiteral("00:00:30"));
        QVERIFY(!k->Picture6->isHidden());
        QCOMPARE(g().NumSequence, 1);
        QCOMPARE(k->Label16->text(), QStringLiteral("1/2"));
        QVERIFY(k->Timer1->Enabled());
    }

    // When a cue starts (the thread is then held until it has been heard),
    // the screen already shows what the handler set before it: the released
    // and disabled "Démarrer Chrono" at "top départ", "Séance en Cours" at
    // the countdown's end, the half-way value at the half-way cue.
    void ecranAvecLaVoix()
    {
        k->show();
        QVERIFY(QTest::qWaitForWindowExposed(k));
        test::reglerAnnonces(*k, true, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:04"), test::sequence("00:00:20")});
        k->choisirCombo5(QStringLiteral("1"));
        k->Timer4_Timer();
        Peintures peintures;
        for (QWidget *w : std::initializer_list<QWidget *>{k->MyButton3, k->Label18, k->Label6})
            peintures.surveiller(w);
        QTRY_COMPARE(peintures.vu.value(k->MyButton3), QStringLiteral("up, enabled"));

        QHash<int, QString> aLaVoix;
        d->pendantSon = [&](int numero) {
            QObject *w = numero == 191 ? static_cast<QObject *>(k->MyButton3)
                         : numero == 189 ? static_cast<QObject *>(k->Label18)
                         : numero == 190 ? static_cast<QObject *>(k->Label6)
                                         : nullptr;
            if (w && !aLaVoix.contains(numero))
                aLaVoix[numero] = peintures.vu.value(w);
        };
        QTest::mouseClick(k->MyButton3, Qt::LeftButton);
        k->Timer2_Timer();
        k->Timer1_Timer();
        k->Timer1_Timer();
        QCOMPARE(aLaVoix.value(191), QStringLiteral("up, disabled"));
        QCOMPARE(aLaVoix.value(189), QStringLiteral("Séance en Cours"));
        QCOMPARE(aLaVoix.value(190), QStringLiteral("02"));
    }

    // The countdown frame shows one music button, the one that matches
    // whether music plays, whatever an earlier run left shown.
    void boutonDeMusique_data()
    {
        QTest::addColumn<bool>("musique");    // music open in the engine
        QTest::addColumn<bool>("bibliotheque"); // the library lists a piece
        QTest::newRow("nothing plays, empty library") << false << false;
        QTest::newRow("nothing plays, a piece in the library") << false << true;
        QTest::newRow("music plays") << true << true;
    }
    void boutonDeMusique()
    {
        QFETCH(bool, musique);
        QFETCH(bool, bibliotheque);
        auto &bib = form<EnrUneAnnonce>();
        const QString dossier = g().RepApp + QStringLiteral("/ambiances");
        if (bibliotheque)
            QVERIFY(test::ecrireFichier(dossier + QStringLiteral("/piece.mp3"), "ID3"));
        bib.File1->setPath(dossier);
        bib.File1->Refresh();
        QCOMPARE(bib.File1->count(), bibliotheque ? 1 : 0);
        // Left by a run whose playlist found nothing to play.
        k->MyButton19->hide();
        k->MyButton21->show();
        form<LectMCI>().MediaOuvert = musique;

        test::confierSeance(*k, {test::sequence("00:00:10")});
        k->Timer4_Timer();
        QVERIFY(!k->MyFrame2->isHidden());
        QCOMPARE(k->MyButton21->isVisibleTo(k->MyFrame2), musique);
        QCOMPARE(k->MyButton19->isVisibleTo(k->MyFrame2), !musique && bibliotheque);
        form<LectMCI>().MediaOuvert = false;
    }

    // No workout loaded: Start counts nothing down and the clock runs on the
    // lists' duration; no run array is read (none exists).
    void chronometreLibre()
    {
        QCOMPARE(g().SequencesSeance.FCSeq.size(), 0);
        g().ModeAffichageFC = QStringLiteral("2");
        const QString bandeau = k->Label40->text();
        const QString ligne = k->Label44->text();

        k->MyButton1_Click();
        QVERIFY(k->Timer2->Enabled());
        QVERIFY(k->MyFrame2->isHidden());
        k->Timer2_Timer();
        QVERIFY(!k->Timer2->Enabled());
        QVERIFY(k->Timer1->Enabled());
        QVERIFY(!k->Picture6->isHidden());

        k->Combo3->setCurrentText(QStringLiteral("03"));
        k->Combo3_Click();
        QCOMPARE(g().DureeSequence, Duree(3));
        QStringList vus;
        for (int t = 0; t < 3; ++t) {
            k->Timer1_Timer();
            vus << k->Label4->text() + ':' + k->Label5->text() + ':' + k->Label6->text();
        }
        QCOMPARE(vus, QStringList({"00:00:02", "00:00:01", "00:00:00"}));
        QVERIFY(!k->Timer1->Enabled());
        for (QComboBox *c : {k->Combo1, k->Combo2, k->Combo3})
            QCOMPARE(c->currentText(), QStringLiteral("00"));
        QCOMPARE(g().NumSequence, 0);
        QVERIFY(d->journal.isEmpty());
        QCOMPARE(k->Label40->text(), bandeau);
        QCOMPARE(k->Label44->text(), ligne);
    }

    void pauseEtReprise_data()
    {
        QTest::addColumn<bool>("annonces");
        QTest::newRow("cues on") << true;
        QTest::newRow("cues off") << false;
    }
    void pauseEtReprise()
    {
        QFETCH(bool, annonces);
        lancerSeance(annonces);

        k->Command7_Click();
        QVERIFY(!k->Timer1->Enabled());
        QVERIFY(!k->Timer2->Enabled());
        QCOMPARE(k->Command7->Caption(), QStringLiteral("REPRENDRE"));
        QCOMPARE(d->journal, annonces ? QStringList({"197"}) : QStringList());
        d->vider();

        // The resume cue is spoken whatever the main switch says.
        k->Command7_Click();
        QCOMPARE(d->journal, QStringList({"198"}));
        QVERIFY(k->Timer1->Enabled());
        QVERIFY(!k->Timer2->Enabled());
        QVERIFY(k->Timer10->Enabled());
        QCOMPARE(k->Command7->Caption(), QStringLiteral("Pause"));
    }

    void remiseAZero_data()
    {
        QTest::addColumn<int>("numSequence");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QString>("caption");
        QTest::newRow("running sequence") << 3 << QString() << QStringList{"201"} << "Pause";
        QTest::newRow("no sequence yet") << 0 << QString() << QStringList() << "Pause";
        QTest::newRow("training ended") << 3 << "terminer" << QStringList() << "REPRENDRE";
    }
    void remiseAZero()
    {
        QFETCH(int, numSequence);
        QFETCH(QString, fin);
        QFETCH(QStringList, cues);
        QFETCH(QString, caption);
        auto &G = g();
        test::confierSeance(*k, {test::sequence("00:00:10"), test::sequence("00:00:20"), test::sequence("00:00:30")});
        G.NumSequence = numSequence;
        G.FinEntrainement = fin;
        G.DureeSequence = Duree(30);
        G.TempsEcoule = Duree(5);
        G.CompteurEditeur = 4;
        k->MyButton1->setCaption(QStringLiteral("Stop"));
        k->Command7->setCaption(QStringLiteral("REPRENDRE"));
        k->MyFrame2->show();
        k->Picture6->show();
        k->Timer1->setEnabled(true);
        k->Timer2->setEnabled(true);
        k->Timer10->setEnabled(true);
        for (QLabel *l : {k->Label4, k->Label5, k->Label6})
            l->setText(QStringLiteral("07"));
        for (QLabel *l : {k->Label10, k->Label11, k->Label12, k->Label15, k->Label16, k->Label17, k->Label20,
                          k->Label39, k->Label28, k->Label29, k->Label1, k->Label2, k->Label3, k->Label4})
            l->show();
        k->Label10->setText(QStringLiteral("90"));
        k->Label11->setText(QStringLiteral("Plat"));
        k->Label20->setText(QStringLiteral("50"));
        k->Combo2->setCurrentText(QStringLiteral("12"));
        k->Label18->hide();
        k->Image4->hide();

        k->MyButton4_Click();

        QCOMPARE(d->journal, cues);
        QCOMPARE(k->Command7->Caption(), caption);
        QCOMPARE(k->Label18->text(), kPret);
        QVERIFY(!k->Label18->isHidden());
        QVERIFY(!k->Image7->isHidden());
        QVERIFY(!k->Image4->isHidden());
        QVERIFY(k->Picture6->isHidden());
        for (QLabel *l : {k->Label4, k->Label5, k->Label6}) {
            QCOMPARE(l->text(), QStringLiteral("00"));
            QVERIFY(l->isHidden());
        }
        for (QLabel *l : {k->Label10, k->Label11, k->Label12, k->Label15, k->Label20})
            QVERIFY(l->text().isEmpty());
        for (QLabel *l : {k->Label10, k->Label11, k->Label12, k->Label15, k->Label16, k->Label17, k->Label20,
                          k->Label39, k->Label28, k->Label29, k->Label1, k->Label2, k->Label3})
            QVERIFY2(l->isHidden(), qPrintable(l->objectName()));
        for (QComboBox *c : {k->Combo1, k->Combo2, k->Combo3})
            QCOMPARE(c->currentText(), QStringLiteral("00"));
        QVERIFY(!k->Timer1->Enabled());
        QVERIFY(!k->Timer2->Enabled());
        QVERIFY(!k->Timer10->Enabled());
        QCOMPARE(G.DureeSequence, Duree());
        QCOMPARE(G.TempsEcoule, Duree());
        QCOMPARE(G.CompteurEditeur, 0);
        QCOMPARE(G.NumSequence, 0);
        // What the reset keeps.
        QCOMPARE(G.NbSequences, 3);
        QCOMPARE(G.SequencesSeance.DureeSeq.value(3), QStringLiteral("00:00:30"));
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Stop"));
        QVERIFY(!k->MyFrame2->isHidden());
    }

    void annulerEtRetour_data()
    {
        QTest::addColumn<bool>("annonces");
        QTest::newRow("cues on") << true;
        QTest::newRow("cues off") << false;
    }
    void annulerEtRetour()
    {
        QFETCH(bool, annonces);
        test::reglerAnnonces(*k, annonces, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:10")});
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
        d->vider();
        k->Combo1->show();

        k->MyButton2_Click();
        QCOMPARE(d->journal, QStringList({"201"}));
        QVERIFY(k->MyFrame2->isHidden());
        QVERIFY(k->Combo1->isHidden());
        QVERIFY(!k->Timer2->Enabled());
        QCOMPARE(k->Label18->text(), kPret);
    }

    // The regression of a training ended with the voice cues off: the next
    // workout's pause and cancel work as they should.
    void finSansAnnoncesPuisAnnulation()
    {
        // A one-sequence workout that ends with the voice cues off.
        test::reglerAnnonces(*k, false, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:01")});
        k->choisirCombo5(QStringLiteral("1"));
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
        QCOMPARE(g().NumSequence, 1);
        k->Timer1_Timer();
        QCOMPARE(g().FinEntrainement, QStringLiteral("terminer"));
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Start"));
        QCOMPARE(k->Label18->text(), kPret);

        // The next workout, cues on.
        test::reglerAnnonces(*k, true, false, *d);
        test::confierSeance(*k, {test::sequence("00:00:10"), test::sequence("00:00:20")});
        k->Timer4_Timer();
        k->MyButton3_Click();
        k->Timer2_Timer();
        QCOMPARE(g().NumSequence, 1);
        k->Timer3_Timer();
        QVERIFY(k->Command7->isEnabled());
        k->Command7_Click();
        QCOMPARE(k->Command7->Caption(), QStringLiteral("REPRENDRE"));
        d->vider();

        k->MyButton4_Click();
        QCOMPARE(k->Command7->Caption(), QStringLiteral("Pause"));
        QCOMPARE(d->journal, QStringList({"201"}));
    }

    void etatsDesBoutons()
    {
        k->Check2->setChecked(true);
        g().DureeSequence = Duree();
        k->Timer3_Timer();
        for (MyButton *b : {k->MyButton1, k->MyButton4, k->Command7})
            QVERIFY(!b->isEnabled());
        g().DureeSequence = Duree(1);
        k->Timer3_Timer();
        for (MyButton *b : {k->MyButton1, k->MyButton4, k->Command7})
            QVERIFY(b->isEnabled());
        QVERIFY(k->Check2->isChecked());

        // One of the eight boxes left ticked keeps the main switch on.
        const QList<QCheckBox *> options = k->casesOptions();
        for (QCheckBox *c : options)
            c->setChecked(c == k->Check13);
        d->vider();
        k->Timer3_Timer();
        QVERIFY(k->Check2->isChecked());
        QVERIFY(d->journal.isEmpty());

        // The last one unticked: the main switch goes off, as its rule says.
        k->Check13->setChecked(false);
        k->Timer3_Timer();
        QVERIFY(!k->Check2->isChecked());
        QCOMPARE(d->journal, QStringList({"200"}));
    }

    // Timer4 presses Start and Timer6 resets, each once, through the window's
    // own timers.
    void demandesDifferees()
    {
        test::confierSeance(*k, {test::sequence("00:00:10")});
        QVERIFY(k->Timer4->Enabled());
        QTRY_COMPARE(k->MyButton1->Caption(), QStringLiteral("Stop"));
        QVERIFY(!k->Timer4->Enabled());
        QVERIFY(!k->MyFrame2->isHidden());

        k->Label18->setText(QStringLiteral("Séance en Cours"));
        g().DureeSequence = Duree(10);
        k->Timer6->setEnabled(true);
        QTRY_COMPARE(k->Label18->text(), kPret);
        QVERIFY(!k->Timer6->Enabled());
        QCOMPARE(g().DureeSequence, Duree());
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Stop"));
    }

    void gardienEcranDeVeille()
    {
        auto &G = g();
        k->Timer9_Timer();
        QCOMPARE(G.EcranVeilleCoupe, QStringLiteral("oui"));
        QCOMPARE(ecran->coupures, 1);
        k->Timer9_Timer();
        QCOMPARE(G.EcranVeilleCoupe, QStringLiteral("oui"));
        QCOMPARE(ecran->coupures, 1);

        // The reset lets it go; the next tick holds it off again.
        k->MyButton4_Click();
        QCOMPARE(ecran->retablissements, 1);
        QVERIFY(!ecran->coupe);
        k->Timer9_Timer();
        QCOMPARE(ecran->coupures, 2);
        QCOMPARE(G.EcranVeilleCoupe, QStringLiteral("oui"));

        // Without a screen saver to hold off, nothing is done.
        k->MyButton4_Click();
        ecran->existe = false;
        G.EcranVeilleCoupe.clear();
        const int avant = ecran->retablissements;
        k->Timer9_Timer();
        QCOMPARE(G.EcranVeilleCoupe, QStringLiteral("non"));
        k->MyButton4_Click();
        QCOMPARE(ecran->coupures, 2);
        QCOMPARE(ecran->retablissements, avant);
    }

    void bandeauDuTempsEtSurvol()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{k->Picture6, k->Label40, k->Label44}) {
            k->Picture6->show();
            survoler(w);
            QVERIFY2(k->Picture6->isHidden(), qPrintable(w->objectName()));
            QVERIFY(k->Timer10->Enabled());
            QTRY_VERIFY(!k->Picture6->isHidden());
            QVERIFY(!k->Timer10->Enabled());
        }

        // While a sequence runs the buttons are enabled, and only then hovered.
        g().DureeSequence = Duree(5);
        k->Timer3_Timer();
        survoler(k->Command7);
        QCOMPARE(k->Label35->text(),
                 QStringLiteral("en Cliquant sur cette Commande, vous pourez faire une (Pause) ou (Reprendre) la "
                                "Séance d'Entrainement en cours..."));
        survoler(k->MyButton4);
        QCOMPARE(k->Label35->text(), QStringLiteral("Cliquez sur cette Commande et vous Annulerez Immédiatement la "
                                                    "Séances d'Entrainement en cours..."));
    }

    // A click on the time band, with no move over it first, reaches the
    // button beneath it: "Pause", then "REPRENDRE". While the workout is
    // paused the band stays away from its buttons; it comes back once the
    // workout runs again.
    void bandeauLaissePasserLesClics_data()
    {
        QTest::addColumn<QString>("sous");
        QTest::newRow("band") << "Picture6";
        QTest::newRow("time") << "Label40";
    }
    void bandeauLaissePasserLesClics()
    {
        QFETCH(QString, sous);
        lancerSeance(false);
        // The buttons are enabled while a sequence runs.
        k->Timer3_Timer();
        QVERIFY(k->Command7->isEnabled());
        k->move(100, 100);
        k->show();
        QVERIFY(!k->Picture6->isHidden());
        QWidget *bande = k->Picture6->objectName() == sous ? static_cast<QWidget *>(k->Picture6)
                                                           : k->Picture6->findChild<QWidget *>(sous);
        QVERIFY(bande);
        auto clic = [&](QWidget *bouton) {
            const QPoint centre = bouton->mapTo(k->MyFrame1, bouton->rect().center());
            QVERIFY(bande->geometry().isValid());
            const QPoint local = bande->mapFrom(k->MyFrame1, centre);
            QVERIFY2(bande->rect().contains(local), "the band covers the button");
            test::envoyerSouris(bande, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
            test::envoyerSouris(bande, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
        };

        clic(k->Command7);
        QCOMPARE(k->Command7->Caption(), QStringLiteral("REPRENDRE"));
        QVERIFY(!k->Timer1->Enabled());
        QVERIFY(k->Picture6->isHidden());
        QVERIFY(k->Timer10->Enabled());
        k->Timer10_Timer();
        QVERIFY2(k->Picture6->isHidden(), "paused: the band stays away from its buttons");

        // The band back over the buttons (as at a start): the click still
        // reaches "REPRENDRE".
        k->Picture6->show();
        clic(k->Command7);
        QCOMPARE(k->Command7->Caption(), QStringLiteral("Pause"));
        QVERIFY(k->Timer1->Enabled());
        QVERIFY(k->Timer10->Enabled());
        k->Timer10_Timer();
        QVERIFY(!k->Picture6->isHidden());
    }
};

QTEST_MAIN(TestDeroulement)
#include "test_deroulement.moc"
