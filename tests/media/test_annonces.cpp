// The announcement player and list on a folder of made-up wav files (the open
// dialog, the commands of the player's device, the position poll up to the
// end, pause, play, stop, replay, the delete with its question and its
// limits), and the window's frame: its load, recorder mode from the main
// window's menu, the help page, and every way back to the main window.
#include "mcidouble.h"
#include "testsupport.h"

#include "common/forms.h"
#include "common/globales.h"
#include "common/twips.h"
#include "common/vbtimer.h"
#include "media/appareilcapture.h"
#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace korbalin;

class TestAnnonces : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<test::MciDouble> m_mci;
    QString m_annonces;

    EnrUneAnnonce &fenetre()
    {
        auto &e = form<EnrUneAnnonce>();
        e.Timer2->setEnabled(false);
        m_mci->prendre();
        return e;
    }
    // A made-up announcement: `ms` of a quiet 8-bit tone.
    QString annonce(const QString &nom, int ms = 500)
    {
        QByteArray s(11025 * ms / 1000, char(0x80));
        for (qsizetype i = 0; i < s.size(); i += 2)
            s[i] = char(0x90);
        const QString chemin = m_annonces + nom;
        return ecrireWav(chemin, s, 11025, 8, 1) ? chemin : QString();
    }
    QStringList ouverture(EnrUneAnnonce &e, const QString &chemin) const
    {
        return {"stop video001",
                "close video001",
                CommandesMci::texteOuvertureMpeg(chemin, "video001", &e),
                "play video001 from 0",
                "set video001 time format milliseconds",
                "status video001 length"};
    }
    // Opens `chemin` through the dialog, the device giving `longueur` ms.
    void ouvrir(EnrUneAnnonce &e, const QString &chemin, const QString &longueur)
    {
        m_mci->reponses["status video001 length"] = longueur;
        test::DialogueFichierRecorder d({chemin});
        e.Command6_Click();
        e.Timer9->setEnabled(false); // the test polls by hand
    }

    // In recorder mode: every control shown lies inside its panel and covers
    // no other, and every label's text fits on its line.
    static void verifierDisposition(EnrUneAnnonce &e)
    {
        for (QWidget *panneau : {static_cast<QWidget *>(e.MyFrame3), static_cast<QWidget *>(e.MyFrame2)}) {
            QList<QWidget *> montres;
            for (QObject *o : panneau->children()) {
                auto *w = qobject_cast<QWidget *>(o);
                if (w && w->isVisibleTo(panneau))
                    montres << w;
            }
            QVERIFY(montres.size() >= 3);
            for (int i = 0; i < montres.size(); ++i) {
                QWidget *a = montres[i];
                QVERIFY2(panneau->rect().contains(a->geometry()), qPrintable(a->objectName()));
                for (int j = i + 1; j < montres.size(); ++j)
                    QVERIFY2(!a->geometry().intersects(montres[j]->geometry()),
                             qPrintable(a->objectName() + " / " + montres[j]->objectName()));
                if (auto *l = qobject_cast<QLabel *>(a); l && !l->wordWrap() && !l->text().isEmpty())
                    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                             qPrintable(l->objectName()));
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        g() = Globales();
        m_dossier = std::make_unique<QTemporaryDir>();
        m_annonces = m_dossier->path() + QStringLiteral("/annonces/");
        QDir().mkpath(m_annonces);
        g().RepAnnonces = m_annonces;
        m_mci = std::make_unique<test::MciDouble>();
        definirEchelleTemps(0.01);
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        m_mci.reset();
        m_dossier.reset();
        definirEchelleTemps(1);
    }

    void formatMillisecondes_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("texte");
        QTest::newRow("0") << qint64(0) << "00:00:00.000";
        QTest::newRow("83,456 s") << qint64(83456) << "00:01:23.456";
        QTest::newRow("4,18 s") << qint64(4180) << "00:00:04.180";
        QTest::newRow("one hour") << qint64(3600000) << "01:00:00.000";
        QTest::newRow("just under two hours") << qint64(7199999) << "01:59:59.999";
    }
    void formatMillisecondes()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, texte);
        QCOMPARE(EnrUneAnnonce::FormatMillisecondes(ms), texte);
    }

    // Opening, following the position to the end, pause, play, stop and
    // replay, with the device's commands.
    void lecture()
    {
        auto &e = fenetre();
        const QString sprint = annonce("Sprint.wav");
        QVERIFY(!sprint.isEmpty());

        // Cancelled: nothing changes.
        {
            test::DialogueFichierRecorder d;
            e.Command6_Click();
            QCOMPARE(d.demandes.size(), 1);
            QCOMPARE(d.demandes[0].mode, DemandeFichier::Ouvrir);
            QCOMPARE(d.demandes[0].dossier, m_annonces);
            QCOMPARE(d.demandes[0].filtre, QStringLiteral("Annonces Enregistrées (*.wav);;Musiques mp3 (*.mp3)"));
        }
        QCOMPARE(e.Label9->text(), QStringLiteral("Lire une Annonce Enregistrée"));
        QVERIFY(m_mci->prendre().isEmpty());
        QVERIFY(!e.MyButton8->isEnabled());

        ouvrir(e, sprint, "4180");
        QCOMPARE(m_mci->prendre(), ouverture(e, sprint));
        QCOMPARE(e.Label9->text(), QStringLiteral("(Sprint)"));
        QCOMPARE(e.Label16->text(), QStringLiteral("00:00:04.180"));
        QVERIFY(!e.Label16->isHidden() && !e.Label17->isHidden());
        QVERIFY(!e.Command7->isEnabled());
        QVERIFY(e.Command14->isEnabled() && e.MyButton8->isEnabled());

        // The position up to the end and past it.
        m_mci->reponses["status video001 position notify"] = "2000";
        e.Timer9->setEnabled(true);
        e.SuivreLecture();
        QCOMPARE(e.Label17->text(), QStringLiteral("00:00:02.000"));
        QVERIFY(e.Command14->isEnabled());
        QVERIFY(e.Timer9->Enabled());
        m_mci->reponses["status video001 position notify"] = "4300";
        e.MyButton5->setEnabled(false);
        e.SuivreLecture();
        QCOMPARE(e.Label17->text(), QStringLiteral("00:00:04.180"));
        QVERIFY(!e.Command14->isEnabled());
        QVERIFY(!e.Timer9->Enabled());
        QVERIFY(e.MyButton5->isEnabled());
        QCOMPARE(m_mci->prendre(), QStringList({"status video001 position notify", "status video001 position notify"}));

        // The dialog proposes the file opened last.
        {
            test::DialogueFichierRecorder d;
            e.Command6_Click();
            QCOMPARE(d.demandes[0].nom, sprint);
        }

        e.Command15_Click();
        QCOMPARE(m_mci->prendre(), QStringList({"pause video001"}));
        QVERIFY(e.Command7->isEnabled() && !e.Command15->isEnabled());
        e.Command7_Click();
        QCOMPARE(m_mci->prendre(), QStringList({"play video001"}));
        QVERIFY(!e.Command7->isEnabled() && e.Command15->isEnabled());

        // Replay: the alias is still open, so the open fails and the file
        // starts again from 0.
        e.MyButton5_Click();
        QCOMPARE(m_mci->prendre(),
                 QStringList({CommandesMci::texteOuvertureMpeg(sprint, "video001", &e), "play video001 from 0",
                              "set video001 time format milliseconds", "status video001 length"}));
        e.Timer9->setEnabled(false);

        e.Command14_Click();
        QCOMPARE(m_mci->prendre(), QStringList({"stop video001", "close video001"}));
        QCOMPARE(e.Label16->text(), QString());
        QCOMPARE(e.Label17->text(), QString());
        QVERIFY(!e.Label16->isHidden());
        QVERIFY(!e.Command7->isEnabled() && !e.Command15->isEnabled() && !e.Command14->isEnabled());
        QVERIFY(e.MyButton5->isEnabled());
    }

    // An mp3 plays the same way; its name loses its extension too. A file the
    // device cannot open shows a length of zero and the poll stops at once.
    void mp3EtIllisible()
    {
        auto &e = fenetre();
        const QString mp3 = m_dossier->path() + QStringLiteral("/Musique.mp3");
        QFile f(mp3);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas du son");
        f.close();
        m_mci->illisibles.insert(mp3);
        ouvrir(e, mp3, "");
        QCOMPARE(e.Label9->text(), QStringLiteral("(Musique)"));
        QCOMPARE(e.Label16->text(), QStringLiteral("00:00:00.000"));
        e.Timer9->setEnabled(true);
        e.SuivreLecture();
        QCOMPARE(e.Label17->text(), QStringLiteral("00:00:00.000"));
        QVERIFY(!e.Timer9->Enabled());
    }

    // The delete: asked first; only a file of the announcement folder; the
    // player lets go of the file before it goes.
    void detruire_data()
    {
        QTest::addColumn<bool>("ailleurs");  // the file lies outside the announcement folder
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("detruit");
        QTest::addColumn<QString>("message");
        QTest::newRow("yes") << false << int(vbYes) << true << "Voulez-vous Détruire Définitivement l'Annonce (Sprint) ?";
        QTest::newRow("no") << false << int(vbNo) << false << "Voulez-vous Détruire Définitivement l'Annonce (Sprint) ?";
        QTest::newRow("outside the folder")
            << true << int(vbYes) << false << "Seules les Annonces du dossier des Annonces peuvent être Détruites...";
    }
    void detruire()
    {
        QFETCH(bool, ailleurs);
        QFETCH(int, reponse);
        QFETCH(bool, detruit);
        QFETCH(QString, message);

        auto &e = fenetre();
        QString chemin = annonce("Sprint.wav");
        if (ailleurs) {
            chemin = m_dossier->path() + QStringLiteral("/Sprint.wav");
            QVERIFY(QFile::rename(m_annonces + "Sprint.wav", chemin));
        }
        ouvrir(e, chemin, "500");
        m_mci->prendre();

        test::MessageBoxRecorder boites(reponse);
        e.MyButton8_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].text, message);
        QCOMPARE(QFileInfo::exists(chemin), !detruit);
        if (detruit) {
            QCOMPARE(m_mci->prendre(), QStringList({"stop video001", "close video001"}));
            QCOMPARE(e.Label9->text(), QStringLiteral("Lire une Annonce Enregistrée"));
            QCOMPARE(e.Label16->text(), QString());
            for (MyButton *b : {e.Command7, e.Command15, e.Command14, e.MyButton5, e.MyButton8})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY(e.Command6->isEnabled());
            // The next open proposes nothing.
            test::DialogueFichierRecorder d;
            e.Command6_Click();
            QCOMPARE(d.demandes[0].nom, QString());
        } else {
            // Nothing happened: the file plays on.
            QVERIFY(m_mci->prendre().isEmpty());
            QCOMPARE(e.Label9->text(), QStringLiteral("(Sprint)"));
            QVERIFY(e.MyButton8->isEnabled());
            QVERIFY(m_mci->ouverts.contains("video001"));
        }
    }

    // A delete that fails is reported, and the announcement stays offered for
    // another try. (The file turns into a folder as the player lets go of it:
    // something the program cannot remove with a file's delete.)
    void detruireEchoue()
    {
        auto &e = fenetre();
        const QString chemin = annonce("Sprint.wav");
        struct MciRemplace : test::MciDouble
        {
            QString chemin;
            int envoyer(const QString &commande, QString *reponse = nullptr) override
            {
                if (commande == QLatin1String("close video001") && QFile::remove(chemin))
                    QDir().mkpath(chemin + QStringLiteral("/dedans"));
                return MciDouble::envoyer(commande, reponse);
            }
        } mci;
        ouvrir(e, chemin, "500");
        mci.chemin = chemin;
        test::MessageBoxRecorder boites(vbYes);
        e.MyButton8_Click();
        QCOMPARE(boites.shown.size(), 2);
        QCOMPARE(boites.shown[1].text, QStringLiteral("L'Annonce (Sprint) n'a pas pu être Détruite..."));
        QCOMPARE(boites.shown[1].style, int(vbExclamation | vbSystemModal));
        QVERIFY(QFileInfo(chemin).isDir());
        QCOMPARE(e.Label9->text(), QStringLiteral("(Sprint)"));
        QVERIFY(e.MyButton8->isEnabled());
    }

    // The load, recorder mode from the main window's menu, the help page,
    // and the quit button and the desktop's close back to the main window.
    void fenetreEtRetour()
    {
        auto &e = form<EnrUneAnnonce>();
        e.Timer2->setEnabled(false);
        QCOMPARE(m_mci->prendre(), QStringList({"close all", "open new type waveaudio alias capture"}));
        QCOMPARE(e.AliasAnnonce, QStringLiteral("video001"));
        QCOMPARE(e.windowTitle(), QStringLiteral("     "));
        QCOMPARE(e.VScroll1->value(), 7);
        QCOMPARE(e.Label1->text(), QStringLiteral("Prêt pour Enregistrer une Annonce"));

        auto &k = form<Korbal>();
        k.show();
        QVERIFY(k.mnEnrAnnVocale->isEnabled());
        for (int fois = 0; fois < 2; ++fois) {
            k.mnEnrAnnVocale->trigger();
            QVERIFY(form<LectMCI>().Timer3->Enabled());
            form<LectMCI>().Timer3->setEnabled(false);
            QVERIFY(!k.isVisible());
            QVERIFY(e.isVisible());
            QCOMPARE(e.width(), twipsVersPixels(9100));
            QVERIFY(e.MyFrame1->isHidden());
            QVERIFY(e.MyFrame3->isVisible() && e.MyFrame2->isVisible());
            if (fois == 0)
                verifierDisposition(e);
            m_mci->prendre();

            // The help page covers the recorder, and goes again.
            QVERIFY(e.MyFrame4->isHidden());
            Q_EMIT souris(e.Image5)->Click();
            QVERIFY(e.MyFrame4->isVisible());
            QCOMPARE(e.MyFrame4->y(), 0);
            e.MyButton3->click();
            QVERIFY(e.MyFrame4->isHidden());

            // A recording is running when the rider leaves.
            m_mci->reponses["status capture mode"] = "recording";
            e.Command2->click();
            m_mci->prendre();
            if (fois == 0)
                e.MyButton7->click();
            else
                QVERIFY(!e.close()); // from the desktop: the window hides, it is not closed
            QCOMPARE(m_mci->prendre(), QStringList({"stop capture", "close all"}));
            QVERIFY(!e.isVisible());
            QVERIFY(k.isVisible());
            QCOMPARE(e.VScroll1->value(), 7);
            for (VbTimer *t : {e.Timer1, e.Timer3, e.Timer7, e.Timer8, e.Timer9})
                QVERIFY(!t->Enabled());
            QVERIFY(e.Command2->isEnabled());
            QCOMPARE(e.Command2->Caption(), QStringLiteral("Enregistrer la Voix"));
            QVERIFY(!e.Command1->isEnabled() && !e.Command4->isEnabled());
            QTest::qWait(50);
            QVERIFY(m_mci->prendre().isEmpty());
        }

        // Unloaded, the window lets go of its devices.
        e.Unload();
        QCOMPARE(m_mci->prendre(), QStringList({"close capture", "stop video001", "close video001"}));
    }
};

QTEST_MAIN(TestAnnonces)
#include "test_annonces.moc"
