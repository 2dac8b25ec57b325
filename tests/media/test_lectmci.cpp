// The music engine and its player window, against the recording double of
// the media commands: the exact command sequences of open, stop and close,
// toggle, previous and next, the end rule with and without the playlist, the
// runner's "non"/"oui" requests (a replaced request is lost), a file that
// cannot be opened, the time text, volume, speed, video placement, seeking
// and the colour mix of the progress bar; then one real run of the engine on
// the private sound server.
#include "common/globales.h"
#include "media/barresmedia.h"
#include "media/capturedialogues.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "mcidouble.h"
#include "runner/demandemusique.h"
#include "mp3essai.h"
#include "puitprive.h"
#include "testsupport.h"
#include "widgets/listefichiers.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace korbalin;

namespace {

void ecrire(const QString &chemin, const QByteArray &octets = QByteArray("ID3"))
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}


} // namespace

class TestLectMCI : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<test::MciDouble> m_mci;
    QString m_musiques;

    // The engine, loaded, its two running timers held so that only the
    // handlers a test calls send commands.
    LectMCI &moteur()
    {
        // The announcements window, loaded before the engine at start-up,
        // opens the recorder's device as it loads: those commands are not
        // the engine's.
        if (!formLoaded<EnrUneAnnonce>()) {
            form<EnrUneAnnonce>();
            m_mci->prendre();
        }
        auto &l = form<LectMCI>();
        l.Timer1->setEnabled(false);
        l.Timer9->setEnabled(false);
        return l;
    }
    QString chemin(const QString &nom) const { return m_musiques + nom; }
    QStringList ouverture(LectMCI &l, const QString &fichier) const
    {
        const QString a = l.AliasMci;
        return {CommandesMci::texteOuvertureMpeg(fichier, a, l.Picture1), "where " + a + " destination",
                "play " + a + " from 0", "set " + a + " audio all on", "set " + a + " time format milliseconds",
                "status " + a + " length"};
    }

private Q_SLOTS:
    void init()
    {
        g() = Globales();
        m_dossier = std::make_unique<QTemporaryDir>();
        m_musiques = m_dossier->path() + QStringLiteral("/ambiances/");
        QDir().mkpath(m_musiques);
        for (const char *n : {"a.mp3", "b.mp3", "c.mp3"})
            ecrire(m_musiques + QLatin1String(n));
        m_mci = std::make_unique<test::MciDouble>();
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        m_mci.reset();
        m_dossier.reset();
        QLocale::setDefault(QLocale::c());
    }

    void formatTemps_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("texte");
        QTest::newRow("0") << qint64(0) << "0:00:00.000";
        QTest::newRow("une seconde") << qint64(1000) << "0:00:01.000";
        QTest::newRow("59,999 s") << qint64(59999) << "0:00:59.999";
        QTest::newRow("1 h 2 min 5,123 s") << qint64(3725123) << "1:02:05.123";
        QTest::newRow("dix heures") << qint64(36000000) << "10:00:00.000";
    }
    void formatTemps()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, texte);
        QCOMPARE(LectMCI::FormatTemps(ms), texte);
    }

    void chargement()
    {
        auto &l = moteur();
        QVERIFY(QRegularExpression(QStringLiteral("^Aform\\d{1,2}$")).match(l.AliasMci).hasMatch());
        QVERIFY(!l.isVisible());
        QVERIFY(!l.MediaOuvert);
        QCOMPARE(l.Label2->text(), QStringLiteral("0:00:00.000"));
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), QStringLiteral("0:00:00.000"));
        QCOMPARE(l.VScroll1->value(), 100);
        QCOMPARE(l.PicVolume->niveau(), 1.0);
        QVERIFY(m_mci->journal.isEmpty());
    }

    // Two requests before the tick play once, the path written last.
    void jouerTexte()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        m_mci->reponses["status " + a + " length"] = "185250";
        l.Text1->setText(chemin("a.mp3"));
        l.Timer2->setEnabled(true);
        l.Text1->setText(chemin("b.mp3"));
        l.Timer2->setEnabled(true);
        QTRY_VERIFY(!l.Timer2->Enabled());
        QTest::qWait(20);
        QCOMPARE(m_mci->journal, ouverture(l, chemin("b.mp3")));
        QCOMPARE(m_mci->parents.value(a.toLower()).data(), l.Picture1);
        QVERIFY(l.MediaOuvert);
        QVERIFY(!l.EnPause);
        QCOMPARE(l.Label1->text(), QStringLiteral("0:03:05.250"));
        QCOMPARE(form<EnrUneAnnonce>().Label7->text(), QStringLiteral("0:03:05.250"));
        QCOMPARE(g().DureeMusique, QStringLiteral("0:03:05.250"));
        QCOMPARE(g().CheminMediaCourant, chemin("b.mp3"));
        // No entry of the list selected: the file's own name.
        QCOMPARE(form<EnrUneAnnonce>().Label1->text(), QStringLiteral("b.mp3"));
    }

    void aucunFichier_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::newRow("vide") << "";
        QTest::newRow("blancs") << "   ";
        QTest::newRow("absent") << "/nulle/part/musique.mp3";
    }
    void aucunFichier()
    {
        QFETCH(QString, texte);
        test::MessageBoxRecorder boites;
        auto &l = moteur();
        l.Text1->setText(texte);
        l.Timer2_Timer();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].text, QStringLiteral("Aucune Musique d'Ambiance Sélectionnée..."));
        QCOMPARE(boites.shown[0].style, 64);
        QVERIFY(boites.shown[0].title.isEmpty()); // the program's title
        QVERIFY(m_mci->journal.isEmpty());
        QVERIFY(!l.MediaOuvert);
    }

    // Stop and close: the two commands, the position text back to 0; the
    // path, the length text, the pause flag and the caption stay.
    void arretEtFermeture()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        l.Command5_Click(); // paused
        l.Label2->setText(QStringLiteral("0:00:12.000"));
        const QString longueur = l.Label1->text();
        m_mci->journal.clear();
        l.Timer3->setEnabled(true);
        QTRY_VERIFY(!l.Timer3->Enabled());
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "close " + a}));
        QVERIFY(!l.MediaOuvert);
        QCOMPARE(l.Label2->text(), QStringLiteral("0:00:00.000"));
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), QStringLiteral("0:00:00.000"));
        QCOMPARE(l.Text1->text(), chemin("a.mp3"));
        QCOMPARE(l.Label1->text(), longueur);
        QVERIFY(l.EnPause);
        QCOMPARE(l.Command5->text(), QStringLiteral("|>"));
        QCOMPARE(l.PicProgress->etat(), 0);
        // Closed: nothing is sent.
        l.Command2_Click();
        QVERIFY(m_mci->journal.isEmpty());
    }

    void bascule()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.Command5_Click(); // nothing open: nothing
        QVERIFY(m_mci->journal.isEmpty());
        QCOMPARE(l.Command5->text(), QStringLiteral("||"));
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        m_mci->journal.clear();
        l.Timer4->setEnabled(true);
        QTRY_VERIFY(!l.Timer4->Enabled());
        QCOMPARE(m_mci->prendre(), QStringList{"stop " + a});
        QCOMPARE(l.Command5->text(), QStringLiteral("|>"));
        QVERIFY(l.EnPause);
        l.Command5_Click();
        QCOMPARE(m_mci->prendre(), QStringList{"play " + a});
        QCOMPARE(l.Command5->text(), QStringLiteral("||"));
        QVERIFY(!l.EnPause);
        // The player's own pause and play buttons go through Timer8 and
        // Timer7, open or not.
        l.Command2_Click();
        m_mci->journal.clear();
        l.Command10_Click();
        QTRY_VERIFY(!l.Timer8->Enabled());
        l.Command9_Click();
        QTRY_VERIFY(!l.Timer7->Enabled());
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "play " + a}));
    }

    // The runner's requests: only the value found at a poll counts, exact
    // and case-sensitive, and the poll always clears it.
    void demandesDuCoureur()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        // Nothing open: the command fails quietly, the caption changes.
        demanderMusique(QStringLiteral("non"));
        l.Timer9_Timer();
        QCOMPARE(m_mci->prendre(), QStringList{"stop " + a});
        QCOMPARE(l.Command5->text(), QStringLiteral("|>"));
        QVERIFY(l.EnPause);
        QVERIFY(g().CommandeLectureMusique.isEmpty());
        demanderMusique(QStringLiteral("oui"));
        l.Timer9_Timer();
        QCOMPARE(m_mci->prendre(), QStringList{"play " + a});
        QCOMPARE(l.Command5->text(), QStringLiteral("||"));
        QVERIFY(!l.EnPause);
        demanderMusique(QStringLiteral("Non"));
        l.Timer9_Timer();
        QVERIFY(m_mci->journal.isEmpty());
        QVERIFY(g().CommandeLectureMusique.isEmpty());
        l.Timer9_Timer(); // nothing pending: nothing
        QVERIFY(m_mci->journal.isEmpty());

        // With the real 10 ms poll: a "non" written over by "oui" before the
        // poll is lost; only the resume is sent.
        l.Timer9->setEnabled(true);
        demanderMusique(QStringLiteral("non"));
        demanderMusique(QStringLiteral("oui"));
        QTRY_VERIFY(g().CommandeLectureMusique.isEmpty());
        QTest::qWait(50);
        QCOMPARE(m_mci->prendre(), QStringList{"play " + a});
    }

    // A piece that starts while the runner's cues hold the music (a "non"
    // handled, no "oui" since) waits paused at its start, and the "oui"
    // starts it: each request goes to the piece open when it is handled,
    // and a piece that comes by itself in the cues' midst is not heard over
    // them. What the rider asks of the music plays at once.
    void pieceDemarreePendantLesAnnonces_data()
    {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<bool>("retenue");
        QTest::newRow("the playlist's next piece") << "liste" << true;
        QTest::newRow("the engine's own next file") << "suivant" << true;
        QTest::newRow("the library's Play") << "play" << false;
        QTest::newRow("the library's Suivant->") << "suivantRider" << false;
        QTest::newRow("listening from the list's menu") << "ecouter" << false;
    }
    void pieceDemarreePendantLesAnnonces()
    {
        QFETCH(QString, depart);
        QFETCH(bool, retenue);
        auto &l = moteur();
        auto &e = form<EnrUneAnnonce>();
        const QString a = l.AliasMci;
        m_mci->reponses["status " + a + " length"] = "60000";
        l.File1->setPath(m_musiques);
        l.File1->setCurrentRow(0);
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        m_mci->prendre();

        demanderMusique(QStringLiteral("non"));
        l.Timer9_Timer();
        QCOMPARE(m_mci->prendre(), QStringList{"stop " + a});
        QVERIFY(l.MusiqueRetenue);

        if (depart == QLatin1String("liste")) {
            l.Text1->setText(chemin("b.mp3"));
            l.Timer2->setEnabled(true);
        } else if (depart == QLatin1String("suivant")) {
            l.Command4_Click();
        } else if (depart == QLatin1String("play")) {
            l.Text1->setText(chemin("b.mp3"));
            e.Command10_Click();
        } else if (depart == QLatin1String("suivantRider")) {
            e.Command13_Click();
        } else {
            g().RepApp = m_dossier->path();
            e.File1->setPath(m_musiques);
            e.OuvrirListeMusiques();
            QCOMPARE(e.ListView1->topLevelItemCount(), 3);
            e.ListView1->setCurrentItem(e.ListView1->topLevelItem(1));
            e.ListView1->topLevelItem(1)->setSelected(true);
            e.EcouterMusique();
        }
        const QString ouvertureB = CommandesMci::texteOuvertureMpeg(chemin("b.mp3"), a, l.Picture1);
        QTRY_VERIFY(m_mci->journal.contains(ouvertureB));
        QTRY_VERIFY(m_mci->journal.contains("status " + a + " length"));
        const QStringList j = m_mci->prendre();
        QCOMPARE(j.contains("seek " + a + " to start"), retenue);
        QCOMPARE(j.contains("play " + a + " from 0"), !retenue);
        QCOMPARE(l.EnPause, retenue);
        if (retenue)
            QCOMPARE(l.Command5->text(), QStringLiteral("|>"));
        QVERIFY(l.MediaOuvert);

        // The cues end: the piece open now goes on.
        demanderMusique(QStringLiteral("oui"));
        l.Timer9_Timer();
        QCOMPARE(m_mci->prendre(), QStringList{"play " + a});
        QVERIFY(!l.MusiqueRetenue);
        QVERIFY(!l.EnPause);

        // Nothing holds the music any more: the next piece plays at once.
        l.Text1->setText(chemin("c.mp3"));
        l.Timer2_Timer();
        const QStringList k = m_mci->prendre();
        QVERIFY(k.contains("play " + a + " from 0"));
        QVERIFY(!k.contains("seek " + a + " to start"));
    }

    // With nothing to read, the two polls sleep (the idle program does not
    // wake up for them); an open wakes the position poll and a runner's
    // request the request poll, each handled as the running poll would.
    void pollsEndormis()
    {
        form<EnrUneAnnonce>(); // its own load opens the recorder's device
        m_mci->prendre();
        auto &l = form<LectMCI>();
        const QString a = l.AliasMci;
        QTRY_VERIFY(!l.Timer1->isRunning() && !l.Timer9->isRunning());
        QVERIFY(l.Timer1->Enabled() && l.Timer9->Enabled());
        QTest::qWait(300);
        QVERIFY2(m_mci->journal.isEmpty(), qPrintable(m_mci->journal.join(" | ")));

        m_mci->reponses["status " + a + " length"] = "60000";
        m_mci->reponses["status " + a + " position notify"] = "1234";
        l.Text1->setText(chemin("a.mp3"));
        l.Timer2->setEnabled(true);
        QTRY_COMPARE(l.Label2->text(), QStringLiteral("0:00:01.234"));
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), QStringLiteral("0:00:01.234"));
        QTRY_VERIFY(!l.Timer9->isRunning());
        m_mci->journal.clear();
        demanderMusique(QStringLiteral("non"));
        QTRY_VERIFY(l.EnPause);
        QVERIFY(m_mci->journal.contains("stop " + a));
        QVERIFY(g().CommandeLectureMusique.isEmpty());
        // Stopped and closed: the position poll goes back to sleep.
        l.Timer3->setEnabled(true);
        QTRY_VERIFY(!l.MediaOuvert);
        QTRY_VERIFY(!l.Timer1->isRunning());
    }

    void precedentSuivant()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.File1->setPath(m_musiques);
        QCOMPARE(l.File1->count(), 3);
        QCOMPARE(l.File1->currentRow(), -1);
        l.Command3_Click(); // previous with no selection: nothing
        QVERIFY(m_mci->journal.isEmpty());
        l.Timer6->setEnabled(true); // next with no selection: the first
        QTRY_VERIFY(!l.Timer6->Enabled());
        QCOMPARE(l.File1->currentRow(), 0);
        QCOMPARE(m_mci->prendre(), ouverture(l, chemin("a.mp3")));
        QCOMPARE(form<EnrUneAnnonce>().Label1->text(), QStringLiteral("a.mp3"));
        l.Command3_Click(); // previous at the first: nothing
        QVERIFY(m_mci->journal.isEmpty());
        l.Command4_Click();
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "close " + a} + ouverture(l, chemin("b.mp3"))));
        l.Command4_Click();
        m_mci->journal.clear();
        l.Command4_Click(); // at the last: back to the first
        QCOMPARE(l.File1->currentRow(), 0);
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "close " + a} + ouverture(l, chemin("a.mp3"))));
        l.File1->setCurrentRow(2);
        l.Timer5->setEnabled(true);
        QTRY_VERIFY(!l.Timer5->Enabled());
        QCOMPARE(l.File1->currentRow(), 1);
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "close " + a} + ouverture(l, chemin("b.mp3"))));
        // An empty list: nothing.
        l.Command2_Click();
        m_mci->journal.clear();
        l.File1->setPath(m_dossier->path() + QStringLiteral("/vide"));
        l.Command4_Click();
        QVERIFY(m_mci->journal.isEmpty());
    }

    void regleDeFin_data()
    {
        QTest::addColumn<QString>("modeListe");
        QTest::addColumn<bool>("apercu");
        QTest::addColumn<bool>("suivant");
        QTest::newRow("sans liste") << "" << false << true;
        QTest::newRow("liste en cours") << "oui" << false << false;
        QTest::newRow("annonce écoutée") << "" << true << false;
    }
    // At the end (position equal to the length), the engine plays the next
    // file of its list unless the playlist runs. A file from Text1 with no
    // entry selected is followed by the first of the list. An announcement
    // heard from the editor is no music: Text1 gets back what it held (here
    // nothing, so the runner sees no music), and at its end the engine stops
    // and closes it and plays nothing else.
    void regleDeFin()
    {
        QFETCH(QString, modeListe);
        QFETCH(bool, apercu);
        QFETCH(bool, suivant);
        auto &l = moteur();
        const QString a = l.AliasMci;
        g().ModeListeMusique = modeListe;
        l.File1->setPath(m_musiques);
        m_mci->reponses["status " + a + " length"] = "5000";
        if (apercu) {
            l.Text1->clear();
            l.jouerApercu(chemin("c.mp3"));
            QCOMPARE(l.Text1->text(), chemin("c.mp3"));
            QTRY_VERIFY(!l.Timer2->Enabled());
            QVERIFY(l.MediaOuvert);
            QVERIFY(l.ApercuEnCours);
            QCOMPARE(l.Text1->text(), QString());
        } else {
            l.Text1->setText(chemin("c.mp3"));
            l.Command8_Click();
            QVERIFY(!l.ApercuEnCours);
        }
        m_mci->journal.clear();
        m_mci->reponses["status " + a + " position notify"] = "4999";
        l.Timer1_Timer();
        QCOMPARE(m_mci->prendre(), QStringList{"status " + a + " position notify"});
        QCOMPARE(l.Label2->text(), QStringLiteral("0:00:04.999"));
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), QStringLiteral("0:00:04.999"));
        QCOMPARE(l.PicProgress->etat(), 2);
        m_mci->reponses["status " + a + " position notify"] = "5000";
        l.Timer1_Timer();
        QStringList attendu{"status " + a + " position notify"};
        if (suivant)
            attendu += QStringList{"stop " + a, "close " + a} + ouverture(l, chemin("a.mp3"));
        else if (apercu)
            attendu += QStringList{"stop " + a, "close " + a};
        QCOMPARE(m_mci->prendre(), attendu);
        QCOMPARE(l.MediaOuvert, !apercu);
        QCOMPARE(l.Label2->text(), apercu ? QStringLiteral("0:00:00.000") : QStringLiteral("0:00:05.000"));
        QCOMPARE(g().DureeMusique, QStringLiteral("0:00:05.000"));
    }

    // A file the layer refuses: the engine's state is as if it had opened
    // (open, one second long); while the playlist runs, the position shows
    // the end so that the playlist's watcher moves on, until every ticked
    // piece has failed in a row.
    void ouvertureRefusee()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        auto &G = g();
        m_mci->illisibles << chemin("a.mp3") << chemin("b.mp3");
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        QVERIFY(l.MediaOuvert);
        QVERIFY(l.OuvertureEchouee);
        QCOMPARE(l.Label1->text(), QStringLiteral("0:00:01.000"));
        QCOMPARE(G.DureeMusique, QStringLiteral("0:00:01.000"));
        l.Timer1_Timer(); // no playlist: the position stays at 0, no end
        QCOMPARE(l.Label2->text(), QStringLiteral("0:00:00.000"));

        G.ModeListeMusique = QStringLiteral("oui");
        G.NbMusiquesCochees = 2;
        l.Command8_Click();
        l.Timer1_Timer();
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), G.DureeMusique);
        l.Text1->setText(chemin("b.mp3"));
        l.Command8_Click(); // the second of two ticked pieces fails too
        l.Timer1_Timer();
        QCOMPARE(form<EnrUneAnnonce>().Label5->text(), QStringLiteral("0:00:00.000"));
        // A good file ends the run of failures.
        l.Text1->setText(chemin("c.mp3"));
        l.Command8_Click();
        QVERIFY(!l.OuvertureEchouee);
        QCOMPARE(l.EchecsListe, 0);
        Q_UNUSED(a);
    }

    void image()
    {
        auto &l = moteur();
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(chemin("photo.JPG"), "JPG"));
        l.Text1->setText(chemin("photo.JPG"));
        l.Command8_Click();
        QVERIFY(m_mci->journal.isEmpty());
        QVERIFY(!l.MediaOuvert);
        QVERIFY(l.AffBMP->isVisibleTo(l.Picture1));
        QCOMPARE(l.AffBMP->size(), QSize(40, 30));
    }

    void itIsAPic_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("image");
        QTest::newRow("JPG majuscules") << "a.JPG" << true;
        QTest::newRow("jpeg") << "/x/y.jpeg" << true;
        QTest::newRow("emf") << "dessin.emf" << true;
        QTest::newRow("avi") << "a.avi" << false;
        QTest::newRow("sans point") << "noext" << false;
        QTest::newRow("point dans le dossier") << "/a.b/fichier" << false;
    }
    void itIsAPic()
    {
        QFETCH(QString, chemin);
        QFETCH(bool, image);
        QCOMPARE(LectMCI::ItIsAPic(chemin), image);
    }

    void volume()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.VScroll1->setValue(55);
        QCOMPARE(m_mci->prendre(), QStringList{"setaudio " + a + " volume to 550"});
        QCOMPARE(l.Label3->text(), QStringLiteral("5,5"));
        QCOMPARE(l.PicVolume->niveau(), 0.55);
        l.VScroll1->setValue(100);
        QCOMPARE(m_mci->prendre(), QStringList{"setaudio " + a + " volume to 1000"});
        QCOMPARE(l.Label3->text(), QStringLiteral("10"));
        l.VScroll1->setValue(0);
        QCOMPARE(m_mci->prendre(), QStringList{"setaudio " + a + " volume to 0"});
        QCOMPARE(l.PicVolume->niveau(), 0.0);
        // The volume bar: a drag beyond its ends stops at 0 and 1000.
        l.PicVolume_MouseDown(0.5);
        l.PicVolume_MouseMove(Qt::LeftButton, 1.3);
        l.PicVolume_MouseMove(Qt::NoButton, 0.2); // no button: nothing
        l.PicVolume_MouseUp(-0.4);
        QCOMPARE(m_mci->prendre(), (QStringList{"setaudio " + a + " volume to 500", "setaudio " + a + " volume to 1000",
                                                "setaudio " + a + " volume to 0"}));
    }

    void vitesse()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.CMspeed_Click(2); // closed
        QVERIFY(m_mci->journal.isEmpty());
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        m_mci->journal.clear();
        QTest::mouseClick(l.CMspeed[2], Qt::LeftButton);
        l.CMspeed_Click(0);
        QCOMPARE(m_mci->prendre(), (QStringList{"set " + a + " speed 2000", "set " + a + " speed 500"}));
        l.Command5_Click(); // paused
        m_mci->journal.clear();
        l.CMspeed_Click(1);
        QVERIFY(m_mci->journal.isEmpty());
    }

    // The mute box acts while a media is open; grey sends nothing.
    void sonCoupe()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.Check1->setChecked(true); // closed: nothing
        QVERIFY(m_mci->journal.isEmpty());
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        QVERIFY(m_mci->journal.contains("set " + a + " audio all off"));
        m_mci->journal.clear();
        l.Check1->setChecked(false);
        QCOMPARE(m_mci->prendre(), QStringList{"set " + a + " audio all on"});
        l.Check1->setTristate(true);
        l.Check1->setCheckState(Qt::PartiallyChecked);
        QVERIFY(m_mci->journal.isEmpty());
    }

    void placerVideo_data()
    {
        QTest::addColumn<bool>("ajuster");
        QTest::addColumn<bool>("proportion");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("hauteur");
        QTest::addColumn<QStringList>("commandes");
        QTest::newRow("ajustée, proportions gardées")
            << true << true << 640 << 480 << QStringList{"put A window at 0 0 333 250", "put A destination at 0 0 333 250"};
        QTest::newRow("ajustée, plus haute que large")
            << true << true << 480 << 640 << QStringList{"put A window at 0 0 234 312", "put A destination at 0 0 234 312"};
        QTest::newRow("ajustée, sans proportions")
            << true << false << 640 << 480 << QStringList{"put A window at 0 0 333 312", "put A destination at 0 0 333 312"};
        QTest::newRow("taille du média") << false << true << 320 << 240 << QStringList{"put A window at 0 0 320 240"};
        QTest::newRow("son") << false << true << 1 << 1 << QStringList();
        QTest::newRow("son, ajusté, proportions") << true << true << 0 << 0 << QStringList();
    }
    void placerVideo()
    {
        QFETCH(bool, ajuster);
        QFETCH(bool, proportion);
        QFETCH(int, largeur);
        QFETCH(int, hauteur);
        QFETCH(QStringList, commandes);
        auto &l = moteur();
        // The first resize made the video area 5000 twips wide.
        QCOMPARE(l.Picture1->width(), 333);
        l.Media.largeur = qint16(largeur);
        l.Media.hauteur = qint16(hauteur);
        l.Check3->blockSignals(true);
        l.Check3->setChecked(ajuster);
        l.Check3->blockSignals(false);
        l.Check4->blockSignals(true);
        l.Check4->setChecked(proportion);
        l.Check4->blockSignals(false);
        l.AjusterAffichage = ajuster;
        l.GarderProportion = proportion;
        l.PlacerVideo();
        QCOMPARE(m_mci->journal.join('\n'), commandes.join('\n').replace("put A ", "put " + l.AliasMci + " "));
    }

    // Seeking on the progress bar while paused: the press only stops, the
    // release seeks there; playing, a press jumps at once.
    void glissement()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        m_mci->reponses["status " + a + " length"] = "60000";
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        l.Command5_Click(); // paused
        m_mci->journal.clear();
        l.Timer1->setEnabled(true);
        l.PicProgress_MouseDown(Qt::LeftButton, 1234.7);
        QVERIFY(!l.Timer1->Enabled());
        QCOMPARE(m_mci->prendre(), QStringList{"stop " + a});
        l.PicProgress_MouseUp(Qt::LeftButton, 2000.2);
        QVERIFY(l.Timer1->Enabled());
        QCOMPARE(m_mci->prendre(), QStringList{"seek " + a + " to 2000"});
        l.Command5_Click(); // playing
        m_mci->journal.clear();
        l.PicProgress_MouseDown(Qt::LeftButton, 3000);
        l.PicProgress_MouseMove(Qt::LeftButton, 3500);
        l.PicProgress_MouseUp(Qt::LeftButton, 4000);
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "play " + a + " from 3000", "seek " + a + " to 3500",
                                                "stop " + a, "play " + a + " from 4000"}));
        l.Timer1->setEnabled(false);
    }

    void melangerCouleurs_data()
    {
        QTest::addColumn<double>("f");
        QTest::addColumn<QColor>("couleur");
        QTest::newRow("0") << 0.0 << QColor(255, 255, 255);
        QTest::newRow("moitié, vers l'arrondi pair") << 0.5 << QColor(128, 255, 255);
        QTest::newRow("1") << 1.0 << QColor(255, 255, 255);
        QTest::newRow("au-delà") << 1.5 << QColor(255, 255, 255);
    }
    void melangerCouleurs()
    {
        QFETCH(double, f);
        QFETCH(QColor, couleur);
        auto &l = moteur();
        QCOMPARE(l.MelangerCouleurs(f), couleur);
    }

    // The progress bar's columns: white at the left towards blue-green at
    // the position, the bar's own colour beyond.
    void barreProgression()
    {
        auto &l = moteur();
        l.DureeMedia = 1000;
        l.PreparerProgression();
        l.DessinerProgression(500);
        const QList<QColor> c = l.PicProgress->colonnes();
        QCOMPARE(c.size(), l.PicProgress->width());
        QCOMPARE(c.first(), QColor(255, 255, 255));
        const int milieu = c.size() / 2;
        QVERIFY(c[milieu - 2].red() < 140 && c[milieu - 2].green() == 255);
        QCOMPARE(c[milieu + 2], couleurVb(0x800000));
    }

    void captures()
    {
        auto &l = moteur();
        int dialogues = 0;
        QString titre;
        QString filtre;
        const QString fichier = m_dossier->path() + QStringLiteral("/prise");
        auto avant = definirDialoguesFichiers({[&](const QString &t) {
                                                   ++dialogues;
                                                   titre = t;
                                                   return QString();
                                               },
                                               [&](const QString &t, const QString &f) {
                                                   ++dialogues;
                                                   titre = t;
                                                   filtre = f;
                                                   return fichier;
                                               }});
        l.Command6_Click(); // nothing open: nothing
        l.Command7_Click();
        QCOMPARE(dialogues, 0);
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        l.Command6_Click();
        QCOMPARE(titre, QStringLiteral("Fichier bitmap de la capture..."));
        QCOMPARE(filtre, QStringLiteral("Fichiers BMP (*.bmp)"));
        QVERIFY(QFile::exists(fichier + ".bmp"));
        // Nothing placed yet: the screen's size.
        QCOMPARE(QImage(fichier + ".bmp").size(), l.screen()->size());
        l.Command1_Click(); // cancelled: nothing changes
        QCOMPARE(titre, QStringLiteral("Dossier contenant des vidéos"));
        QVERIFY(l.windowTitle().isEmpty());
        QCOMPARE(ChoisirDossier(QString()), QString());
        QCOMPARE(titre, QStringLiteral("Choissisez un dossier"));
        definirDialoguesFichiers(avant);
    }

    void nomCapture_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("fichier");
        QTest::newRow("sans extension") << "capture" << "capture.bmp";
        QTest::newRow("BMP majuscules") << "X.BMP" << "X.BMP";
        QTest::newRow("bmp puis txt") << "x.bmp.txt" << "x.bmp.txt.bmp";
    }
    void nomCapture()
    {
        QFETCH(QString, nom);
        QFETCH(QString, fichier);
        QCOMPARE(nomFichierCapture(nom), fichier);
    }

    // The pattern keys and the folder change.
    void motifs()
    {
        auto &l = moteur();
        ecrire(chemin("film.avi"));
        ecrire(chemin("photo.gif"));
        l.File1->setPath(m_musiques);
        QCOMPARE(l.File1->count(), 3);
        l.File1_KeyUp(Qt::Key_F9);
        QCOMPARE(l.File1->count(), 1);
        l.File1_KeyUp(Qt::Key_F8);
        QCOMPARE(l.File1->List(0), QStringLiteral("photo.gif"));
        l.File1_KeyUp(Qt::Key_F10);
        QCOMPARE(l.File1->count(), 4);
        ecrire(chemin("d.mp3"));
        l.File1_KeyUp(Qt::Key_A);
        QCOMPARE(l.File1->count(), 4);
        l.File1_KeyUp(Qt::Key_F5);
        QCOMPARE(l.File1->count(), 5);
        auto avant = definirDialoguesFichiers({[&](const QString &) { return m_dossier->path(); }, {}});
        l.Command1_Click();
        QCOMPARE(l.File1->Path(), m_dossier->path());
        QCOMPARE(l.windowTitle(), "Navigation dans " + m_dossier->path());
        definirDialoguesFichiers(avant);
    }

    // Closed from the desktop, the window stops and closes its media.
    void fermetureBureau()
    {
        auto &l = moteur();
        const QString a = l.AliasMci;
        l.Text1->setText(chemin("a.mp3"));
        l.Command8_Click();
        m_mci->journal.clear();
        l.close();
        QCOMPARE(m_mci->prendre(), (QStringList{"stop " + a, "close " + a}));
        QVERIFY(!l.MediaOuvert);
    }

    // The player as a rider would see it, were it shown: no control covers
    // another, every caption fits. With KORBALIN_CAPTURES set to a folder
    // (and a real display), the window is also captured there.
    void disposition()
    {
        auto &l = moteur();
        QList<QWidget *> controles;
        for (QObject *o : l.MyFrame1->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden() && w->objectName() != "File1_viewport")
                controles << w;
        QVERIFY(controles.size() > 25);
        for (int i = 0; i < controles.size(); ++i)
            for (int j = i + 1; j < controles.size(); ++j)
                QVERIFY2(!controles[i]->geometry().intersects(controles[j]->geometry()),
                         qPrintable(controles[i]->objectName() + " / " + controles[j]->objectName()));
        for (QWidget *w : controles) {
            QVERIFY2(l.MyFrame1->rect().contains(w->geometry()), qPrintable(w->objectName()));
            const QFontMetrics fm(w->font());
            if (auto *c = qobject_cast<QCheckBox *>(w)) {
                QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->objectName()));
            } else if (auto *b = qobject_cast<QPushButton *>(w)) {
                const QRect r = fm.boundingRect(b->rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap,
                                                b->text());
                QVERIFY2(b->rect().adjusted(2, 0, -2, 0).contains(r) || b->text().isEmpty(),
                         qPrintable(b->objectName()));
                for (const QString &mot : b->text().split(' ', Qt::SkipEmptyParts))
                    QVERIFY2(fm.horizontalAdvance(mot) <= b->width() - 4, qPrintable(b->objectName()));
            }
        }
        QVERIFY(l.height() <= 768 - 40 && l.width() <= 1366);
        const QString dossier = qEnvironmentVariable("KORBALIN_CAPTURES");
        if (dossier.isEmpty())
            return;
        l.Label1->setText(QStringLiteral("0:03:05.250"));
        l.Label2->setText(QStringLiteral("0:01:02.500"));
        l.File1->setPath(m_musiques);
        l.DureeMedia = 185250;
        l.PreparerProgression();
        l.DessinerProgression(62500);
        l.VScroll1->setValue(70);
        l.move(100, 100);
        l.show();
        QTest::qWait(500);
        l.screen()->grabWindow(0, l.frameGeometry().x(), l.frameGeometry().y(), l.frameGeometry().width(),
                               l.frameGeometry().height())
            .save(dossier + QStringLiteral("/lecteur.png"));
        l.hide();
    }

    // The engine with the real commands on the private sound server: it
    // opens, publishes the length, the position advances, and at the end
    // the position text equals the length text, as the playlist's watcher
    // expects.
    void lectureReelle()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_lectmci"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        m_mci.reset(); // the program's own commands
        const QString f = chemin("vraie musique.mp3");
        QVERIFY(test::ecrireMp3(f, 1200));
        // The first open of a process loads the media framework and its
        // decoders: seconds under the sanitizers on a busy machine, beyond the
        // open's own bound, which this test does not measure. One open first.
        sessionMci().ouvrirMpegVideo(f, QStringLiteral("Chauffe"), nullptr);
        sessionMci().envoyer(QStringLiteral("close Chauffe"));
        // The announcements window loaded, as start-up loads it: the engine
        // shows its position there (and never loads it itself).
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        l.Timer9->setEnabled(false);
        g().ModeListeMusique = QStringLiteral("oui"); // no next file at the end
        l.Text1->setText(f);
        l.Timer2->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(l.MediaOuvert, 10000);
        QVERIFY(!l.OuvertureEchouee);
        QVERIFY(l.DureeMedia > 1000 && l.DureeMedia < 1500);
        QTRY_VERIFY_WITH_TIMEOUT(l.Label2->text() != QStringLiteral("0:00:00.000"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(l.Label2->text(), l.Label1->text(), 10000);
        QCOMPARE(e.Label5->text(), g().DureeMusique);
        l.Timer3->setEnabled(true);
        QTRY_VERIFY(!l.MediaOuvert);
    }

    // A 640 x 480 video playing in the shown player (Qt's video widget, a
    // native window of its own): without "Resize" it stays inside the video
    // area (clipped there, never over the bars or out of the window);
    // "On top" ticked and unticked while it plays keeps the window and the
    // video going; "Capture fichier" saves the picture shown, not black.
    void videoReelle()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        test::PuitPrive puit(QStringLiteral("korbalin_video"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        m_mci.reset(); // the program's own commands
        const QString f = chemin("rouge.avi");
        QProcess gst;
        gst.start(QStringLiteral("gst-launch-1.0"),
                  {"-q", "videotestsrc", "num-buffers=100", "pattern=solid-color", "foreground-color=0xffff0000", "!",
                   "video/x-raw,width=640,height=480,framerate=10/1", "!", "jpegenc", "!", "avimux", "!", "filesink",
                   "location=\"" + f + "\""});
        QVERIFY(gst.waitForFinished(60000) && gst.exitCode() == 0);
        auto &l = form<LectMCI>();
        l.Timer9->setEnabled(false);
        g().ModeListeMusique = QStringLiteral("oui");
        // Its native window made, as when it is shown (offscreen, a shown
        // video window leaves Qt's own backing store behind at exit).
        l.winId();
        l.Text1->setText(f);
        l.Command8_Click();
        QVERIFY(l.MediaOuvert);
        QVERIFY(!l.OuvertureEchouee);
        QCOMPARE(int(l.Media.largeur), 640);
        QVideoWidget *video = l.Picture1->findChild<QVideoWidget *>();
        QVERIFY(video);
        QTRY_VERIFY_WITH_TIMEOUT(!video->videoSink()->videoFrame().toImage().isNull(), 10000);
        // Placed at its own size, held inside the video area.
        QCOMPARE(video->size(), QSize(640, 480));
        QRect visible(video->mapTo(l.Picture1, QPoint(0, 0)), video->size());
        for (QWidget *w = video->parentWidget(); w && w != l.Picture1; w = w->parentWidget()) {
            QVERIFY2(w->testAttribute(Qt::WA_NativeWindow), "the video's clipping frame is a window of its own");
            visible &= QRect(w->mapTo(l.Picture1, QPoint(0, 0)), w->size());
        }
        QCOMPARE(visible, l.Picture1->rect());

        QWindow *avant = l.windowHandle();
        l.Check2->setCheckState(Qt::Checked);
        QVERIFY(l.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(l.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(l.windowHandle(), avant);
        QTest::qWait(300);
        l.Check2->setCheckState(Qt::Unchecked);
        QVERIFY(!(l.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(l.windowHandle(), avant);

        const QString fichier = m_dossier->path() + QStringLiteral("/prise");
        auto dialogues = definirDialoguesFichiers({{}, [&](const QString &, const QString &) { return fichier; }});
        l.Command6_Click();
        definirDialoguesFichiers(dialogues);
        const QImage prise(fichier + QStringLiteral(".bmp"));
        QCOMPARE(prise.size(), QSize(640, 480));
        // The video area shows the red picture (the part of the video it
        // holds); beyond the area, nothing of it.
        const QColor c = prise.pixelColor(l.Picture1->width() / 2, l.Picture1->height() / 2);
        QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60, qPrintable(c.name()));
        l.Command2_Click();
    }
};

QTEST_MAIN(TestLectMCI)
#include "test_lectmci.moc"
