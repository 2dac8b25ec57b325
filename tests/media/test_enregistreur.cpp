// The voice-announcement recorder: the commands of a recording, the stop and
// its single automatic replay with its countdown, the 30-second limit on the
// time scale, the save rules (name, extension, overwrite question, failed
// save) with a device that writes a known file, and one real recording of a
// tone from the private sound server saved as an 11025 Hz 8-bit mono wav.
#include "puitprive.h"
#include "mcidouble.h"
#include "testsupport.h"

#include "common/forms.h"
#include "common/globales.h"
#include "common/vbtimer.h"
#include "media/appareilcapture.h"
#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "common/twips.h"
#include "platform/sortieaudio.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sndfile.h>

#include <cerrno>
#include <functional>
#include <memory>

using namespace korbalin;

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// A recorder device that holds nothing but answers "save" by writing
// `contenu` (or failing), so that what the window copies can be told apart.
struct CaptureEssai : AppareilMci
{
    QString dossier;
    QByteArray contenu;
    bool echoue = false;
    std::function<void()> apresSauvegarde; // run once the file is written
    int executer(const QString &verbe, const QStringList &mots, QString *) override
    {
        if (verbe.toLower() != QLatin1String("save"))
            return MciOk;
        if (echoue || mots.size() != 1)
            return MciNonPrisEnCharge;
        if (!ecrire(QDir(dossier).filePath(mots[0]), contenu))
            return MciNonPrisEnCharge;
        if (apresSauvegarde)
            apresSauvegarde();
        return MciOk;
    }
};

// The recorder's state by its buttons.
struct Boutons
{
    bool c2, c3, c4, c1;
};

void verifierBoutons(const EnrUneAnnonce &e, Boutons b)
{
    QCOMPARE(e.Command2->isEnabled(), b.c2);
    QCOMPARE(e.Command3->isEnabled(), b.c3);
    QCOMPARE(e.Command4->isEnabled(), b.c4);
    QCOMPARE(e.Command1->isEnabled(), b.c1);
}

const QStringList kDebutEnregistrement = {
    "close all",
    "open new type waveaudio alias capture",
    "seek capture to start",
    "set capture samplespersec 11025",
    "set capture bitspersample 8",
    "set capture channels 1",
    "record capture",
};

} // namespace

class TestEnregistreur : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    QString m_annonces;

    EnrUneAnnonce &fenetre()
    {
        auto &e = form<EnrUneAnnonce>();
        e.Timer2->setEnabled(false); // the wave volume: not this test's concern
        return e;
    }

private Q_SLOTS:
    void init()
    {
        g() = Globales();
        m_dossier = std::make_unique<QTemporaryDir>();
        m_annonces = m_dossier->path() + QStringLiteral("/annonces/");
        QDir().mkpath(m_annonces);
        g().RepAnnonces = m_annonces;
        definirEchelleTemps(0.01);
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        sessionMci().fermerTout();
        installerCaptureSon();
        m_dossier.reset();
        definirEchelleTemps(1);
    }

    void nomParDefaut()
    {
        QCOMPARE(EnrUneAnnonce::nomAnnonceParDefaut(QDateTime(QDate(2011, 3, 5), QTime(14, 22, 7))),
                 QStringLiteral("Annonce du 05 03 11 à 14 22 07"));
        QCOMPARE(EnrUneAnnonce::nomAnnonceParDefaut(QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0))),
                 QStringLiteral("Annonce du 31 12 26 à 00 00 00"));
    }

    // The announcement file as it lies on disk: a plain RIFF/WAVE header,
    // 11025 Hz, 8-bit unsigned PCM, mono, the samples as recorded. A write that
    // cannot finish leaves the file that was there.
    void fichierWav()
    {
        const QString chemin = m_annonces + "a.wav";
        const QByteArray echantillons("\x80\x90\x70", 3);
        QVERIFY(ecrireWav(chemin, echantillons, 11025, 8, 1));
        const QByteArray f = lire(chemin);
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(f.constData() + at); };
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(f.constData() + at); };
        QVERIFY(f.size() >= 47);
        QCOMPARE(f.left(4), QByteArray("RIFF"));
        QCOMPARE(f.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(16), 16u);
        QCOMPARE(u16(20), quint16(1)); // PCM
        QCOMPARE(u16(22), quint16(1)); // mono
        QCOMPARE(u32(24), 11025u);
        QCOMPARE(u32(28), 11025u); // bytes a second
        QCOMPARE(u16(32), quint16(1));
        QCOMPARE(u16(34), quint16(8));
        QCOMPARE(f.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(40), 3u);
        QCOMPARE(f.mid(44, 3), echantillons);
        QCOMPARE(qint64(u32(4)) + 8, qint64(f.size()));

        // A disk that fills up half-way: the announcement stays as it was.
        const QByteArray long_(200000, char(0x80));
        {
            test::LimiteTailleFichiers limite(4096);
            QVERIFY(limite.ok());
            QVERIFY(!ecrireWav(chemin, long_, 11025, 8, 1));
        }
        QCOMPARE(lire(chemin), f);
    }

    // A recording, stopped after three counted seconds: the device's
    // commands, then exactly one replay whose countdown runs from the
    // recorded seconds, and a second stop that replays nothing.
    void enregistrerArreterEcouter()
    {
        test::MciDouble mci;
        auto &e = fenetre();
        e.show();
        QCOMPARE(e.Label14->text(), QStringLiteral("30 secondes d'Enregistrement au Maximum par Annonce."));
        verifierBoutons(e, {true, false, false, false});
        mci.prendre();

        mci.reponses["status capture mode"] = "recording";
        e.Command2->click();
        QCOMPARE(mci.prendre(), kDebutEnregistrement);
        verifierBoutons(e, {false, true, false, false});
        QCOMPARE(e.Command2->Caption(), QStringLiteral("Enregistrement en Cours"));
        QCOMPARE(e.Command3->Caption(), QStringLiteral("Stopper l'Enregistrement en Cours"));
        QVERIFY(e.Timer1->Enabled() && e.Timer3->Enabled() && e.Timer7->Enabled());
        // The 30-second limit is 300 ms at this scale, less than a loaded
        // machine may hold this process back: it would end the recording
        // before two seconds are counted. It is stopped before any event is
        // handled; limiteDeTrenteSecondes tests it.
        e.Timer3->setEnabled(false);
        QTRY_COMPARE(e.Label1->text(), QStringLiteral(" Enregistrement en Cours"));

        // The seconds are counted while recording.
        QTRY_VERIFY(e.SecondesEnregistrees >= 2);
        // Three seconds counted, then the rider stops; the device answers
        // "stopped" from then on, as a real one does.
        e.Timer7->setEnabled(false);
        e.SecondesEnregistrees = 3;
        QStringList decompte;
        connect(e.Timer8, &VbTimer::Timer, &e, [&] { decompte << e.Label14->text(); });
        mci.reponses["status capture mode"] = "stopped";
        e.Command3->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label14->text(), QStringLiteral("Lecture Stoppée"), 10000);
        QTRY_VERIFY(!e.Timer8->Enabled());
        QCOMPARE(mci.journal.count("play capture from 0"), 1);
        QCOMPARE(decompte, QStringList({"en Lecture (3) s", "en Lecture (2) s", "en Lecture (1) s", "Lecture Stoppée"}));
        QCOMPARE(e.Command3->Caption(), QStringLiteral("Enregistrement Stoppé"));
        QCOMPARE(e.Command4->Caption(), QStringLiteral("Ecouter l'Annonce Enregistrée"));
        QCOMPARE(e.Label1->text(), QStringLiteral("Prêt pour Enregistrer une Annonce"));
        QVERIFY(!e.Timer1->Enabled());
        verifierBoutons(e, {true, false, true, true});

        // A second stop replays nothing.
        e.ArreterEnregistrement();
        QTest::qWait(100);
        QCOMPARE(mci.journal.count("play capture from 0"), 1);

        // Listening again, then stopping the replay by the same button.
        e.Command4->click();
        QCOMPARE(e.Command4->Caption(), QStringLiteral("Arrêt Lecture de l'Annonce Enregistrée"));
        QCOMPARE(mci.journal.count("play capture from 0"), 2);
        QVERIFY(!e.Command2->isEnabled());
        e.Command4->click();
        QCOMPARE(e.Label14->text(), QStringLiteral("Lecture Stoppée"));
        QCOMPARE(e.Command4->Caption(), QStringLiteral("Ecouter l'Annonce Enregistrée"));
        QVERIFY(!e.Timer8->Enabled());
        verifierBoutons(e, {true, false, true, true});
    }

    // Nobody stops: the recording ends at 30 seconds of the time scale (on
    // the monotonic clock), with the limit's notice, and replays once.
    // The hidden "Enregistrer Ambiance et Voix": with no music chosen it only
    // widens the window and disables itself; with a title shown it records
    // and asks the engine to play the piece chosen last.
    void ambianceEtVoix()
    {
        test::MciDouble mci;
        auto &e = fenetre();
        e.show();
        mci.prendre();
        e.MyButton10_Click();
        QVERIFY(!e.MyButton10->isEnabled());
        QCOMPARE(e.width(), twipsVersPixels(13410));
        QVERIFY(!mci.prendre().contains("record capture"));
        QVERIFY(!form<LectMCI>().Timer2->Enabled());

        e.MyButton10->setEnabled(true);
        e.Label6->setText(QStringLiteral("Col du Galibier.mp3"));
        e.MyButton10_Click();
        QCOMPARE(mci.prendre(), kDebutEnregistrement);
        QVERIFY(form<LectMCI>().Timer2->Enabled());
        QVERIFY(!e.Command10->isEnabled());
        QVERIFY(e.Timer4->Enabled());
    }

    void limiteDeTrenteSecondes()
    {
        test::MciDouble mci;
        auto &e = fenetre();
        e.show();
        mci.reponses["status capture mode"] = "recording";
        QString auMoment;
        connect(e.Timer3, &VbTimer::EnabledChanged, &e, [&](bool on) {
            if (!on && auMoment.isEmpty())
                auMoment = e.Label14->text();
        });
        e.Command2->click();
        QElapsedTimer chrono;
        chrono.start();
        // No whole second yet: read at the real scale, as at the test's a
        // second is 10 ms, less than a busy machine may take to get here.
        definirEchelleTemps(1);
        e.Timer3_Timer();
        definirEchelleTemps(0.01);
        QCOMPARE(e.Label14->text(), QStringLiteral("Durée de l'Annonce ( secondes)"));
        QTRY_VERIFY_WITH_TIMEOUT(mci.journal.contains("stop capture"), 20000);
        // 30 seconds at the scale of 0.01: 300 ms at the least.
        QVERIFY2(chrono.elapsed() >= 300, qPrintable(QString::number(chrono.elapsed())));
        QCOMPARE(auMoment, QStringLiteral("30 secondes au Maximum pour chaque Annonce."));
        QTRY_COMPARE_WITH_TIMEOUT(mci.journal.count("play capture from 0"), 1, 10000);
        mci.reponses["status capture mode"] = "stopped";
        QTRY_COMPARE_WITH_TIMEOUT(e.Label14->text(), QStringLiteral("Lecture Stoppée"), 10000);
        QTest::qWait(100);
        QCOMPARE(mci.journal.count("play capture from 0"), 1);
        QVERIFY(!e.Timer3->Enabled());
    }

    // The save: what the dialog returns decides the name (".wav" added when
    // typed without it); a name that a workout could not keep is refused,
    // told, and the dialog comes back with it while the recording stays;
    // an existing announcement is replaced only after the question; a failed
    // save writes nothing, says so, and never hands on an earlier recording.
    void enregistrerAnnonce_data()
    {
        QTest::addColumn<QStringList>("retours"); // from the dialog, relative to the temporary folder
        QTest::addColumn<QString>("existant");    // announcement present before ("" none)
        QTest::addColumn<int>("reponse");         // answer to the question
        QTest::addColumn<bool>("echec");          // the device fails to save
        QTest::addColumn<QString>("ecrit");       // announcement that gets the recording ("" none)
        QTest::addColumn<QString>("message");     // part of the message shown ("" none)
        QTest::addColumn<QString>("etiquette");   // Label14 after ("" unchanged)
        QTest::addColumn<int>("fois");            // times the dialog was shown

        const QString longNom = QString(47, u'a');
        QTest::newRow("in the folder") << QStringList{"annonces/Sprint.wav"} << "" << 0 << false << "Sprint.wav" << ""
                                       << "(Sprint)Enregistrée" << 1;
        QTest::newRow("another folder") << QStringList{"ailleurs/Sprint.wav"} << "" << 0 << false << "Sprint.wav" << ""
                                        << "(Sprint)Enregistrée" << 1;
        QTest::newRow("upper-case extension") << QStringList{"annonces/Sprint.WAV"} << "" << 0 << false << "Sprint.wav"
                                              << "" << "(Sprint)Enregistrée" << 1;
        QTest::newRow("no extension: added") << QStringList{"annonces/Sprint"} << "" << 0 << false << "Sprint.wav"
                                             << "" << "(Sprint)Enregistrée" << 1;
        QTest::newRow("cancelled") << QStringList{""} << "" << 0 << false << "" << "" << "" << 1;
        QTest::newRow("empty name") << QStringList{"annonces/.wav"} << "" << 0 << false << "" << "Nom" << "" << 1;
        QTest::newRow("replace: no") << QStringList{"annonces/Sprint.wav"} << "Sprint.wav" << int(vbNo) << false << ""
                                     << "(Sprint) existe déjà" << "" << 1;
        QTest::newRow("replace: yes") << QStringList{"annonces/Sprint.wav"} << "Sprint.wav" << int(vbYes) << false
                                      << "Sprint.wav" << "(Sprint) existe déjà" << "(Sprint)Enregistrée" << 1;
        QTest::newRow("cut name replaces: asked") << QStringList{"annonces/a.b.wav"} << "a.wav" << int(vbNo) << false
                                                  << "" << "(a) existe déjà" << "" << 1;
        QTest::newRow("cut name replaces: yes") << QStringList{"annonces/a.b.wav"} << "a.wav" << int(vbYes) << false
                                                << "a.wav" << "(a) existe déjà" << "(a.b)Enregistrée" << 1;
        // Shown as typed, never read as markup.
        QTest::newRow("markup in the name") << QStringList{"annonces/<b>Gras<img src=x>.wav"} << "" << 0 << false
                                            << "<b>Gras<img src=x>.wav" << "" << "(<b>Gras<img src=x>)Enregistrée"
                                            << 1;
        QTest::newRow("device fails") << QStringList{"annonces/Sprint.wav"} << "" << 0 << true << ""
                                      << "n'a pas pu être Enregistrée" << "" << 1;
        // Names that a workout could not keep: refused, then cancelled.
        QTest::newRow("outside Windows-1252") << QStringList{"annonces/Łódź départ.wav"} << "" << 0 << false << ""
                                              << "ne peut pas Enregistrer : Ł ź (" << "" << 2;
        QTest::newRow("51 characters") << QStringList{"annonces/" + longNom + ".wav"} << "" << 0 << false << ""
                                       << "trop Long : 51 Caractères" << "" << 2;
        QTest::newRow("backslash") << QStringList{"annonces/Col\\Tourmalet.wav"} << "" << 0 << false << ""
                                   << "Caractère Interdit dans un Nom d'Annonce : \\." << "" << 2;
        QTest::newRow("leading blank") << QStringList{"annonces/ Sprint.wav"} << "" << 0 << false << ""
                                       << "Commence ou Finit par un Espace" << "" << 2;
        QTest::newRow("refused, then another name")
            << QStringList{"annonces/Łódź.wav", "annonces/Lodz.wav"} << "" << 0 << false << "Lodz.wav"
            << "ne peut pas Enregistrer : Ł ź (" << "(Lodz)Enregistrée" << 2;
    }
    void enregistrerAnnonce()
    {
        QFETCH(QStringList, retours);
        QFETCH(QString, existant);
        QFETCH(int, reponse);
        QFETCH(bool, echec);
        QFETCH(QString, ecrit);
        QFETCH(QString, message);
        QFETCH(QString, etiquette);
        QFETCH(int, fois);

        auto &e = fenetre();
        auto *capture = new CaptureEssai;
        capture->dossier = m_annonces;
        capture->contenu = "RIFF nouvel enregistrement";
        capture->echoue = echec;
        sessionMci().definirFabriqueWaveAudio([capture] { return std::unique_ptr<AppareilMci>(capture); });
        sessionMci().fermerTout();
        QCOMPARE(mci().envoyer("open new type waveaudio alias capture"), int(MciOk));
        // An earlier recording's file lies there: it must never be copied.
        QVERIFY(ecrire(m_annonces + "juv", "RIFF ancien enregistrement"));
        if (!existant.isEmpty())
            QVERIFY(ecrire(m_annonces + existant, "RIFF annonce existante"));
        e.Command1->setEnabled(true);
        e.Command4->setEnabled(true);
        e.Label14->setText("avant");

        test::MessageBoxRecorder boites(reponse);
        QStringList reponses;
        for (const QString &r : retours)
            reponses << (r.isEmpty() ? QString() : m_dossier->path() + QLatin1Char('/') + r);
        test::DialogueFichierRecorder dialogues(reponses);
        e.EnregistrerAnnonce();

        QCOMPARE(dialogues.demandes.size(), fois);
        const DemandeFichier &d = dialogues.demandes.constFirst();
        QCOMPARE(d.mode, DemandeFichier::Enregistrer);
        QCOMPARE(d.dossier, m_annonces);
        QCOMPARE(d.filtre, QStringLiteral("Fichiers wav (*.wav)"));
        QVERIFY(d.nom.startsWith(QStringLiteral("Annonce du ")) && d.nom.endsWith(QStringLiteral(".wav")));
        // A refused name is offered again, to be put right.
        if (dialogues.demandes.size() > 1)
            QCOMPARE(dialogues.demandes.at(1).nom, QFileInfo(retours.first()).fileName());

        if (message.isEmpty()) {
            QCOMPARE(boites.shown.size(), 0);
        } else {
            QVERIFY(!boites.shown.isEmpty());
            QVERIFY2(boites.shown.constFirst().text.contains(message), qPrintable(boites.shown.constFirst().text));
        }

        const QStringList fichiers = QDir(m_annonces).entryList({"*.wav"}, QDir::Files | QDir::Hidden);
        if (!ecrit.isEmpty())
            QCOMPARE(lire(m_annonces + ecrit), QByteArray("RIFF nouvel enregistrement"));
        if (!existant.isEmpty() && existant != ecrit)
            QCOMPARE(lire(m_annonces + existant), QByteArray("RIFF annonce existante"));
        QStringList attendus;
        if (!existant.isEmpty())
            attendus << existant;
        if (!ecrit.isEmpty() && !attendus.contains(ecrit))
            attendus << ecrit;
        QCOMPARE(fichiers, attendus);
        // Whatever happened, the earlier recording went nowhere.
        for (const QString &f : fichiers)
            QVERIFY(lire(m_annonces + f) != QByteArray("RIFF ancien enregistrement"));

        if (etiquette.isEmpty()) {
            QCOMPARE(e.Label14->text(), QStringLiteral("avant"));
            QVERIFY(e.Command1->isEnabled());
        } else {
            QCOMPARE(e.Label14->text(), etiquette);
            QCOMPARE(e.Label14->textFormat(), Qt::PlainText);
            verifierBoutons(e, {true, false, true, false});
            QCOMPARE(e.Label1->text(), QStringLiteral("Prêt pour Enregistrer une Annonce"));
        }
    }

    // The disk fills up between the device's save and the copy under the
    // announcement's name (a file-size limit stands for it): the rider is
    // told so with the system's reason, never that it was saved; an
    // announcement of that name stays whole, even after "Remplacer ? Oui";
    // nothing else is left in the folder; the recording stays, to be saved
    // again.
    void enregistrementCoupe_data()
    {
        QTest::addColumn<QString>("existant"); // announcement present before ("" none)
        QTest::newRow("a new announcement") << "";
        QTest::newRow("replacing one, yes") << "Sprint.wav";
    }
    void enregistrementCoupe()
    {
        QFETCH(QString, existant);
        auto &e = fenetre();
        std::unique_ptr<test::LimiteTailleFichiers> limite;
        auto *capture = new CaptureEssai;
        capture->dossier = m_annonces;
        capture->contenu = "RIFF nouvel enregistrement";
        capture->apresSauvegarde = [&limite] { limite = std::make_unique<test::LimiteTailleFichiers>(10); };
        sessionMci().definirFabriqueWaveAudio([capture] { return std::unique_ptr<AppareilMci>(capture); });
        sessionMci().fermerTout();
        QCOMPARE(mci().envoyer("open new type waveaudio alias capture"), int(MciOk));
        if (!existant.isEmpty())
            QVERIFY(ecrire(m_annonces + existant, "RIFF annonce existante"));
        e.Command1->setEnabled(true);
        e.Command4->setEnabled(true);
        e.Label14->setText("avant");

        test::MessageBoxRecorder boites(vbYes);
        test::DialogueFichierRecorder dialogues({m_annonces + "Sprint.wav"});
        e.EnregistrerAnnonce();
        QVERIFY(limite && limite->ok());
        limite.reset();

        QCOMPARE(boites.shown.size(), existant.isEmpty() ? 1 : 2);
        QCOMPARE(boites.shown.last().text,
                 QStringLiteral("L'Annonce (Sprint) n'a pas pu être Enregistrée...\r\nRaison donnée par le "
                                "Système : ")
                     + qt_error_string(EFBIG) + QStringLiteral("..."));
        QCOMPARE(boites.shown.last().style, int(vbExclamation | vbSystemModal));
        QStringList fichiers = QDir(m_annonces).entryList(QDir::Files | QDir::Hidden | QDir::System);
        fichiers.sort();
        QStringList attendus{"juv"};
        if (!existant.isEmpty())
            attendus.prepend(existant);
        QCOMPARE(fichiers, attendus);
        if (!existant.isEmpty())
            QCOMPARE(lire(m_annonces + existant), QByteArray("RIFF annonce existante"));
        QCOMPARE(e.Label14->text(), QStringLiteral("avant"));
        QVERIFY(e.Command1->isEnabled());
    }

    // The longest name a workout keeps, saved: "(…)Enregistrée" stays within
    // the panel, whole or with the middle of the name left out.
    void etiquetteDansLePanneau()
    {
        auto &e = fenetre();
        e.show();
        auto *capture = new CaptureEssai;
        capture->dossier = m_annonces;
        capture->contenu = "RIFF";
        sessionMci().definirFabriqueWaveAudio([capture] { return std::unique_ptr<AppareilMci>(capture); });
        sessionMci().fermerTout();
        QCOMPARE(mci().envoyer("open new type waveaudio alias capture"), int(MciOk));
        const QString nom = QStringLiteral("Annonce du 05 03 11 à 14 22 07 Montée des Cols");
        QCOMPARE(nom.size() + 4, 50);
        test::MessageBoxRecorder boites;
        test::DialogueFichierRecorder dialogues({m_annonces + nom + ".wav"});
        e.EnregistrerAnnonce();
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(QFileInfo::exists(m_annonces + nom + ".wav"));
        const QString t = e.Label14->text();
        QVERIFY2(t.startsWith("(Annonce du") && t.endsWith(")Enregistrée"), qPrintable(t));
        QVERIFY2(t == "(" + nom + ")Enregistrée" || t.contains(QChar(0x2026)), qPrintable(t));
        QVERIFY(e.Label14->fontMetrics().horizontalAdvance(t) <= e.Label14->contentsRect().width());
        // And inside the panel that holds it.
        const QRect dans = e.Label14->geometry();
        QVERIFY(e.MyFrame3->rect().contains(dans));
    }

    // The device with no source to record from: the recording ends at once
    // holding no sample, and its save writes no file (no empty wav).
    void appareilSansSource()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        AppareilCapture capture(m_annonces, QStringLiteral("korbalin_aucune_source"));
        QString r;
        QCOMPARE(capture.executer(QStringLiteral("record"), {}, nullptr), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT((capture.executer(QStringLiteral("status"), {QStringLiteral("mode")}, &r),
                                  r == QStringLiteral("stopped")),
                                 10000);
        QCOMPARE(capture.executer(QStringLiteral("stop"), {}, nullptr), int(MciOk));
        QCOMPARE(capture.executer(QStringLiteral("status"), {QStringLiteral("length")}, &r), int(MciOk));
        QCOMPARE(r, QStringLiteral("0"));
        QVERIFY(capture.executer(QStringLiteral("save"), {QStringLiteral("juv")}, nullptr) != int(MciOk));
        QVERIFY(!QFileInfo::exists(m_annonces + "juv"));
    }

    // A recording through the window with no capture source: the rider is
    // told in French that no sound was recorded, nothing replays, the save
    // and listen buttons stay off, and a save asked all the same writes
    // nothing under the rider's name (no dialog, a message).
    void enregistrementSansSon()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        qputenv("PULSE_SOURCE", "korbalin_aucune_source");
        auto source = qScopeGuard([] { qunsetenv("PULSE_SOURCE"); });
        QStringList commandes;
        sessionMci().definirObservateur([&](const QString &c, int) { commandes << c; });
        auto observateur = qScopeGuard([] { sessionMci().definirObservateur({}); });
        auto &e = fenetre();
        e.show();
        e.Command2->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label14->text(),
                                  QStringLiteral("Aucun Son n'a été Enregistré : Vérifiez votre Micro..."), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(e.Command2->isEnabled(), 10000);
        QTest::qWait(100); // (the replay would have come a second of the time scale after the stop)
        QVERIFY(!commandes.contains(QStringLiteral("play capture from 0")));
        QVERIFY(!e.Command4->isEnabled());
        QVERIFY(!e.Command1->isEnabled());
        QVERIFY(!e.Timer8->Enabled());
        QCOMPARE(e.Label1->text(), QStringLiteral("Prêt pour Enregistrer une Annonce"));

        test::MessageBoxRecorder boites;
        test::DialogueFichierRecorder dialogues({m_annonces + "Vide.wav"});
        e.EnregistrerAnnonce();
        QCOMPARE(dialogues.demandes.size(), 0);
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(boites.shown.first().text.contains(QStringLiteral("Aucun Son")));
        QCOMPARE(QDir(m_annonces).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A real recording: a tone played into the test's null sink, recorded from
    // its monitor through the window, saved as an announcement.
    void enregistrementReel()
    {
        if (!test::sonExige())
            QSKIP("needs the private sound server of the test command");
        test::PuitPrive puit(QStringLiteral("enregistreur"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        qputenv("PULSE_SOURCE", (puit.nom() + QStringLiteral(".monitor")).toUtf8());
        definirEchelleTemps(0.2);

        auto &e = fenetre();
        e.show();
        e.Command2->click();
        QTRY_COMPARE_WITH_TIMEOUT(e.Label1->text(), QStringLiteral(" Enregistrement en Cours"), 5000);
        // The tone, heard on the sink while the recorder listens to it.
        SortiePulse sortie(test::adresseServeurSon(), puit.nom());
        SonPcm ton;
        ton.taux = 44100;
        ton.canaux = 1;
        ton.echantillons = test::tonS16(44100, 440, 1500, 0.6);
        QVERIFY(sortie.jouer(ton));
        QTest::qWait(200);
        e.Command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(e.Command1->isEnabled(), 10000);

        test::MessageBoxRecorder boites;
        test::DialogueFichierRecorder dialogues({m_annonces + "Ton.wav"});
        e.EnregistrerAnnonce();
        QCOMPARE(boites.shown.size(), 0);
        QCOMPARE(e.Label14->text(), QStringLiteral("(Ton)Enregistrée"));

        SF_INFO info{};
        SNDFILE *f = sf_open(QFile::encodeName(m_annonces + "Ton.wav").constData(), SFM_READ, &info);
        QVERIFY(f);
        QCOMPARE(info.samplerate, 11025);
        QCOMPARE(info.channels, 1);
        QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
        // The tone lasted 1.5 s; the recording also holds the start-up and
        // the stop, well within the limit.
        QVERIFY2(info.frames > 11025 && info.frames < 30 * 11025, qPrintable(QString::number(info.frames)));
        std::vector<short> s(size_t(info.frames));
        QCOMPARE(sf_readf_short(f, s.data(), info.frames), info.frames);
        sf_close(f);
        int crete = 0;
        for (short v : s)
            crete = std::max(crete, std::abs(int(v)));
        QVERIFY2(crete > 8000, qPrintable(QString::number(crete)));
        // The file as it lies on disk: unsigned 8-bit samples after a plain
        // RIFF header.
        const QByteArray octets = lire(m_annonces + "Ton.wav");
        QVERIFY(octets.startsWith("RIFF") && octets.mid(8, 4) == "WAVE");
        qunsetenv("PULSE_SOURCE");
    }
};

QTEST_MAIN(TestEnregistreur)
#include "test_enregistreur.moc"
