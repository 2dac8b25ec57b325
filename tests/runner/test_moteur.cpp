// The next-sequence engine: passes and the end test, the captions, the cue
// names, the exact chains of cues and music requests, the heart-rate line,
// the rider's announcement, the end of training, and a pause or a cancel
// pressed inside one of its waits.
#include "deroulementessai.h"

#include "platform/sortieaudio.h"
#include "runner/annonces.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

using namespace korbalin;

namespace {

// The caption Label18 is expected to show once a run has ended, whether through its closing cues
// or a cancel.
const QString kPret = QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement");

// Records what reaches the sound output, in place of the program's.
class SortieEnregistree : public SortieAudio
{
public:
    // The constructor installs this object as the sound output and keeps the one that
    // definirSortieAudio hands back. The destructor puts that one back. The swap therefore lasts
    // exactly as long as the object, which annonceParLaSortieSon keeps on its stack.
    SortieEnregistree() : m_avant(definirSortieAudio(this)) {}
    ~SortieEnregistree() override { definirSortieAudio(m_avant); }
    // Each sound is kept and reported as played, so the caller takes its success path and never
    // falls back to another sound.
    bool jouer(const SonPcm &son) override
    {
        sons.append(son);
        return true;
    }
    // Sounds are kept in the order they arrived; annonceParLaSortieSon clears the list between
    // names so that each check sees one call's sounds only.
    QList<SonPcm> sons;

private:
    // This is the output that was in place before construction; the destructor restores it.
    SortieAudio *m_avant;
};

// A wav file of `ms` of silence, 11025 Hz, 8 bits, mono, as the recorder
// writes them.
QByteArray wavU8(int ms)
{
    // With 8-bit mono, one frame is one byte, so n is both the frame count and the data size. For
    // example, 200 ms gives 11025*200/1000 = 2205 bytes, and 500 ms gives 5512, because the
    // integer division drops the half frame.
    const int n = 11025 * ms / 1000;
    QByteArray b("RIFF");
    // The lambdas append the raw bytes of a value. Each value is converted to little-endian first,
    // so the file's byte order does not depend on the host.
    auto u32 = [&b](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&b](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 8-byte fmt header,
    // its 16-byte body and the 8-byte data header (36 in all), plus the n data bytes.
    u32(qToLittleEndian<quint32>(36 + n));
    b.append("WAVEfmt ");
    u32(qToLittleEndian<quint32>(16));
    // These are format 1 (PCM) and 1 channel.
    u16(qToLittleEndian<quint16>(1));
    u16(qToLittleEndian<quint16>(1));
    u32(qToLittleEndian<quint32>(11025));
    // The byte rate is rate × channels × bytes per sample, here 11025 × 1 × 1. The block align
    // that follows is 1 byte.
    u32(qToLittleEndian<quint32>(11025));
    u16(qToLittleEndian<quint16>(1));
    u16(qToLittleEndian<quint16>(8));
    b.append("data");
    u32(qToLittleEndian<quint32>(n));
    // 8-bit WAV samples are unsigned, so 128 is the zero level and the whole data chunk is
    // silence.
    b.append(QByteArray(n, char(128)));
    return b;
}

} // namespace

// QtTest calls init before each test function and cleanup after it, so every function starts from
// a freshly mounted bench.
class TestMoteur : public QObject, private test::AvecBanc
{
    Q_OBJECT


    // Ticks exactly the boxes named (among Check2 to Check13), without their
    // rules, and loads music into the player when `musique`.
    void options(const QStringList &cochees, bool musique = false)
    {
        // Check1 is skipped and keeps whatever state it already had. Only Check2 and the boxes
        // after it are set.
        for (QCheckBox *c : k->casesParametres()) {
            if (c == k->Check1)
                continue;
            // The blocker silences the box's signals for the rest of this iteration, so setChecked
            // triggers no handler that might tick or untick other boxes.
            const QSignalBlocker bloque(c);
            c->setChecked(cochees.contains(c->objectName()));
        }
        // An empty Text1 means no music is loaded, and then the chains hold no "non"/"oui"
        // entries.
        form<LectMCI>().Text1->setText(musique ? QStringLiteral("/musique/ambiance.mp3") : QString());
        d->vider();
    }
    void toutes(bool musique)
    {
        // Every listed box is ticked, which leaves Check11 and Check12 unticked.
        options({"Check2", "Check3", "Check4", "Check5", "Check6", "Check7", "Check8", "Check9", "Check10",
                 "Check13"},
                musique);
    }
    // Hands the workout over and lets Timer4 press Start, as the editor's
    // Start does.
    void confier(const QList<test::LigneSeance> &lignes, int nbFois = 1)
    {
        test::confierSeance(*k, lignes, nbFois);
        // The timer's handler is called directly instead of waiting for Timer4 to fire, so the
        // workout is started synchronously before the first call.
        k->Timer4_Timer();
    }
    // The engine once, from an empty journal.
    QStringList appel()
    {
        // The journal is emptied first, so the returned list is this call's chain alone, and the
        // tests compare it exactly.
        d->vider();
        k->SequenceSuivante();
        return d->journal;
    }

private Q_SLOTS:
    void init() { monterBanc(); }
    void cleanup() { demonterBanc(); }

    // Nothing has been handed over, so the engine must leave everything alone. There are no cues,
    // both counters stay at 0, the "x" set just before survives, and Timer1 stays off.
    void sansSeance()
    {
        toutes(true);
        k->Label11->setText(QStringLiteral("x"));
        QVERIFY(appel().isEmpty());
        QCOMPARE(g().NumSequence, 0);
        QCOMPARE(g().NumPassage, 0);
        QCOMPARE(k->Label11->text(), QStringLiteral("x"));
        QVERIFY(!k->Timer1->Enabled());
    }

    // One pass of three sequences, every option on, the music interrupted by
    // the cues: the exact chain of each call.
    void unePasseTroisSequences()
    {
        toutes(true);
        confier({{"Plat", "90", "50", "17", "00:00:10", ""},
                                 {"Montée", "60 à 70", "Petit Plateau", "Grand Braquet", "00:00:20", ""},
                                 {"Sprint", "120", "Grand Plateau", "21", "00:01:05", ""}});

        // The music entries in d->musique are the "non" and "oui" items of this chain in the same
        // order, seven in total. Each "non" opens a bracket of cues, and the matching "oui" closes
        // it.
        QCOMPARE(appel(), QStringList({"non", "166", "oui", "non", "141", "oui", "non", "130", "117", "282", "oui",
                                       "210", "oui"}));
        QCOMPARE(d->musique, QStringList({"non", "oui", "non", "oui", "non", "oui", "oui"}));
        QCOMPARE(g().NumPassage, 1);
        QCOMPARE(g().NumSequence, 1);
        // A single workout and three sequences give "1/1" passes and "1/3" for the first sequence.
        QCOMPARE(k->Label17->text(), QStringLiteral("1/1"));
        QCOMPARE(k->Label16->text(), QStringLiteral("1/3"));
        QCOMPARE(k->Label10->text(), QStringLiteral("90"));
        QCOMPARE(k->Label11->text(), QStringLiteral("Plat"));
        QCOMPARE(k->Label15->text(), QStringLiteral("17"));
        QCOMPARE(k->Label20->text(), QStringLiteral("50"));
        // When both chainring and gear are numbers, the one-line caption takes the form "Braquet
        // de (P x B)".
        QCOMPARE(k->Label39->text(), QStringLiteral("Braquet de (50 x 17)"));
        QCOMPARE(k->Combo3->currentText(), QStringLiteral("10"));
        QCOMPARE(g().DureeSequence, Duree(10));
        QVERIFY(k->Timer1->Enabled());
        for (QLabel *l : {k->Label1, k->Label2, k->Label3, k->Label16, k->Label17, k->Label28, k->Label29})
            QVERIFY(!l->isHidden());
        QVERIFY(k->Label18->isHidden());
        QVERIFY(k->Label12->isHidden());

        // The first bracket is now empty. Its cue (166 in the first call) comes only at the first
        // sequence of a pass, and deuxPasses shows 167 there for the second pass.
        QCOMPARE(appel(), QStringList({"non", "oui", "non", "142", "oui", "non", "134", "112", "164", "oui", "163",
                                       "oui"}));
        // When either value is a word, the caption joins both with " * " instead of using the
        // numeric form.
        QCOMPARE(k->Label39->text(), QStringLiteral("Petit Plateau * Grand Braquet"));
        QCOMPARE(k->Label16->text(), QStringLiteral("2/3"));

        QCOMPARE(appel(), QStringList({"non", "oui", "non", "143", "oui", "non", "140", "123", "165", "oui", "213",
                                       "oui"}));
        QCOMPARE(k->Label39->text(), QStringLiteral("Grand Plateau * 21"));
        // The duration "00:01:05" is split across the three combos as "00", "01" and "05".
        QCOMPARE(k->Combo1->currentText(), QStringLiteral("00"));
        QCOMPARE(k->Combo2->currentText(), QStringLiteral("01"));
        QCOMPARE(k->Combo3->currentText(), QStringLiteral("05"));
        QCOMPARE(k->Label17->text(), QStringLiteral("1/1"));

        // The end: the closing cues, then the reset and Stop (which pauses the
        // music once more).
        QCOMPARE(appel(), QStringList({"non", "187", "188", "oui", "non"}));
        // The fourth call finds no sequence left, so it speaks the closing cues, resets the
        // counters and brings back the ready caption and the "Start" button.
        QCOMPARE(k->Label18->text(), kPret);
        QCOMPARE(g().NumSequence, 0);
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Start"));
    }

    // Two passes of two sequences, with the music interrupted: the pass
    // number at the first sequence of each pass, the music paused and resumed
    // around the pass step at every sequence.
    void deuxPasses()
    {
        // Only the kind cue's box (Check13), the cadence, chainring and gear boxes and the
        // bottom-line boxes are left off, so each chain holds just the pass and sequence brackets
        // and the music resumes.
        options({"Check2", "Check3", "Check4", "Check10"}, true);
        confier({test::sequence("00:00:10"), test::sequence("00:00:20")}, 2);
        // The pass cue appears only at the first sequence of each pass (166, then 167). Label17
        // moves from "1/2" to "2/2" at that same call.
        const QList<QPair<QStringList, QString>> attendus = {
            {{"non", "166", "oui", "non", "141", "oui", "oui", "oui"}, "1/2"},
            {{"non", "oui", "non", "142", "oui", "oui", "oui"}, "1/2"},
            {{"non", "167", "oui", "non", "141", "oui", "oui", "oui"}, "2/2"},
            {{"non", "oui", "non", "142", "oui", "oui", "oui"}, "2/2"}};
        for (const auto &[chaine, passe] : attendus) {
            QCOMPARE(appel(), chaine);
            QCOMPARE(k->Label17->text(), passe);
        }
        QCOMPARE(appel(), QStringList({"non", "187", "188", "oui", "non"}));
        // After the last pass, NumPassage is one past the number of runs: 3 for nbFois = 2.
        QCOMPARE(g().NumPassage, 3);
        QCOMPARE(k->Label18->text(), kPret);
    }

    void grandsNumeros_data()
    {
        QTest::addColumn<int>("nbSequences");
        QTest::addColumn<int>("nbFois");
        QTest::addColumn<int>("numSequence");
        QTest::addColumn<int>("numPassage");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QString>("passe");
        // Each row sets the counters just before the call. In the sequence rows, NumSequence 19 of
        // 21 makes the call start sequence 20. In the pass rows, NumSequence equals the sequence
        // count (2), so the call moves to the next pass; NumPassage 19 of 21 then shows "20/21",
        // and the chain starts again from sequence 1's cue 141.
        QTest::newRow("sequence 20") << 21 << 1 << 19 << 1 << QStringList{"160"} << "1/1";
        QTest::newRow("sequence 21") << 21 << 1 << 20 << 1 << QStringList{"161"} << "1/1";
        QTest::newRow("pass 20") << 2 << 21 << 2 << 19 << QStringList{"185", "141"} << "20/21";
        QTest::newRow("pass 21") << 2 << 21 << 2 << 20 << QStringList{"186", "141"} << "21/21";
    }
    void grandsNumeros()
    {
        QFETCH(int, nbSequences);
        QFETCH(int, nbFois);
        QFETCH(int, numSequence);
        QFETCH(int, numPassage);
        QFETCH(QStringList, cues);
        QFETCH(QString, passe);
        options({"Check2", "Check3", "Check4"});
        QList<test::LigneSeance> lignes;
        for (int i = 0; i < nbSequences; ++i)
            lignes << test::sequence("00:00:10");
        confier(lignes, nbFois);
        // The counters are written after confier so that they are the values this one call starts
        // from.
        g().NumSequence = numSequence;
        g().NumPassage = numPassage;
        QCOMPARE(appel(), cues);
        QCOMPARE(k->Label17->text(), passe);
    }

    // The kind of effort's cue, or none: then the kind step makes no music
    // request either.
    void sortesDEffort_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("numero"); // 0: no cue
        // The names with 0 show that matching is on the whole name, with exact case and accents.
        // "Augmentation Pr" has a cue but "Augmentation Progressive" has none, and "plat" and
        // "Montee" get nothing although "Plat" and "Montée" do.
        const QList<QPair<const char *, int>> sortes = {
            {"Plat", 130}, {"Echauffement", 131}, {"Faux Plat", 132}, {"HyperForce", 133}, {"Montée", 134},
            {"Normal", 135}, {"Pente", 136}, {"Petites Bosses", 137}, {"Récupération", 138},
            {"Retour au Calme", 139}, {"Sprint", 140}, {"Force", 254}, {"Puissance", 255},
            {"Augmentation Pr", 256}, {"Accélération", 257}, {"Vélocité", 258}, {"Pédalage Souple", 259},
            {"Augmentation Progressive", 0}, {"Force 3", 0}, {"Repos", 0}, {"plat", 0}, {"Montee", 0}};
        // Each row is named after its own kind, so a failure names the kind that failed.
        for (const auto &[type, numero] : sortes)
            QTest::newRow(type) << QString::fromUtf8(type) << numero;
    }
    void sortesDEffort()
    {
        QFETCH(QString, type);
        QFETCH(int, numero);
        options({"Check2", "Check13", "Check10"}, true);
        confier({test::sequence("00:00:10", type)});
        // With a cue, the kind step is a "non"/cue/"oui" bracket. Without one, only the two "oui"
        // of the chain remain.
        const QStringList attendu = numero ? QStringList{"non", QString::number(numero), "oui", "oui"}
                                           : QStringList{"oui", "oui"};
        QCOMPARE(appel(), attendu);
    }

    // The cadence option opens the kind step too: the music pauses for it
    // and no kind cue is heard.
    void cadenceSansNomDuType()
    {
        options({"Check2", "Check5", "Check10"}, true);
        // The two sequences differ only in kind, yet both calls give 117 and no kind cue. With
        // Check13 unticked, the kind is never spoken, not even for Plat, which does have a cue in
        // sortesDEffort.
        confier({test::sequence("00:00:10", "Plat"), test::sequence("00:00:10", "Repos")});
        QCOMPARE(appel(), QStringList({"non", "117", "oui", "oui"}));
        QCOMPARE(appel(), QStringList({"117", "oui", "oui"}));
    }

    void cadencePlateauBraquet_data()
    {
        QTest::addColumn<QString>("cadence");
        QTest::addColumn<QString>("plateau");
        QTest::addColumn<QString>("braquet");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QString>("ligne"); // Label39
        QTest::addColumn<bool>("uneLigne");  // Label39 shown, Label15 and Label20 hidden
        // Each row is one Repos sequence, a kind with no cue. With no music loaded, the chain
        // holds only the cadence, chainring and gear cues, in that order. The last two rows get no
        // cue at all, and neither do their cadences of 95 and 160.
        QTest::newRow("counts") << "90" << "50" << "17" << QStringList{"117", "282", "210"}
                                << "Braquet de (50 x 17)" << true;
        QTest::newRow("lowest") << "10" << "28" << "12" << QStringList{"101", "260", "205"}
                                << "Braquet de (28 x 12)" << true;
        QTest::newRow("highest") << "150" << "55" << "30" << QStringList{"129", "287", "247"}
                                 << "Braquet de (55 x 30)" << true;
        QTest::newRow("band, B20") << "140 à 150" << "34" << "20" << QStringList{"128", "266", "246"}
                                   << "Braquet de (34 x 20)" << true;
        QTest::newRow("small words") << "20 à 30" << "Petit Plateau" << "Petit Braquet"
                                     << QStringList{"104", "164", "162"} << "Petit Plateau * Petit Braquet" << true;
        // With a word for the chainring and a number for the gear, Label39 is still written, but
        // it stays hidden and Label15 and Label20 are shown. With the opposite order, in the "gear
        // word" row, the one-line caption is shown.
        QTest::newRow("big chainring") << "90" << "Grand Plateau" << "17" << QStringList{"117", "165", "210"}
                                       << "Grand Plateau * 17" << false;
        QTest::newRow("gear word") << "90" << "50" << "Grand Braquet" << QStringList{"117", "282", "163"}
                                   << "50 * Grand Braquet" << true;
        QTest::newRow("below range") << "95" << "27" << "11" << QStringList() << "Braquet de (27 x 11)" << false;
        QTest::newRow("above range") << "160" << "56" << "31" << QStringList() << "Braquet de (56 x 31)" << false;
    }
    void cadencePlateauBraquet()
    {
        QFETCH(QString, cadence);
        QFETCH(QString, plateau);
        QFETCH(QString, braquet);
        QFETCH(QStringList, cues);
        QFETCH(QString, ligne);
        QFETCH(bool, uneLigne);
        options({"Check2", "Check5", "Check6", "Check7"});
        confier({{"Repos", cadence, plateau, braquet, "00:00:10", ""}});
        QCOMPARE(appel(), cues);
        QCOMPARE(k->Label39->text(), ligne);
        QCOMPARE(k->Label39->isHidden(), !uneLigne);
        QCOMPARE(k->Label15->isHidden(), uneLigne);
        QCOMPARE(k->Label20->isHidden(), uneLigne);
    }

    // The gear cue does not look at the main switch.
    void braquetSansInterrupteur()
    {
        // Only Check7 is ticked, yet the gear cue still comes. It is the same 210 that
        // cadencePlateauBraquet gives for gear 17.
        options({"Check7"});
        confier({test::sequence("00:00:10")});
        QCOMPARE(appel(), QStringList({"210"}));
    }

    void frequenceCardiaque_data()
    {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<bool>("definie");
        // Only "150- 80 %" counts as a set heart rate. All-zero values, dashes, an empty string
        // and zeros padded with blanks all count as unset.
        QTest::newRow("000") << "000" << false;
        QTest::newRow("---") << "---" << false;
        QTest::newRow("announcement row") << "-----" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "  000  " << false;
        QTest::newRow("set") << "150- 80 %" << true;
    }
    void frequenceCardiaque()
    {
        QFETCH(QString, fc);
        QFETCH(bool, definie);
        options({});
        auto ligne = test::sequence("00:00:10");
        ligne.fc = fc;
        confier({ligne});
        // The caption is set beforehand so the test can see that the engine replaces it in both
        // cases.
        k->Label44->setText(QStringLiteral("Démarrage Séance d'Entraînement"));
        appel();
        QCOMPARE(g().AlternanceFC, definie ? 1 : 0);
        // An unset rate shows the message in 18-point type at y = 8. A set rate empties the
        // caption, switches it to 80 points at y = −12, and sets AlternanceFC to 1.
        QCOMPARE(k->Label44->text(), definie ? QString() : QStringLiteral("\r\nFréquence de Travail NON Définie"));
        QCOMPARE(k->Label44->font().pointSizeF(), definie ? 80.0 : 18.0);
        QCOMPARE(k->Label44->y(), definie ? -12 : 8);
        QVERIFY(!k->Label44->isHidden());
    }

    void ligneAnnonce_data()
    {
        QTest::addColumn<QStringList>("cochees");
        QTest::addColumn<QStringList>("attendu");
        // Check9 plays the file, and Check2 wraps it in "non"/"oui". Without Check2, the "non"
        // still comes but no "oui" follows.
        QTest::newRow("cues on, played") << QStringList{"Check2", "Check4", "Check9"}
                                         << QStringList{"non", "annonce bonjour.wav", "oui"};
        QTest::newRow("cues on, not played") << QStringList{"Check2", "Check4"} << QStringList{"non", "oui"};
        // The music stays paused until the next sequence resumes it.
        QTest::newRow("cues off, played") << QStringList{"Check4", "Check9"}
                                          << QStringList{"non", "annonce bonjour.wav"};
    }
    void ligneAnnonce()
    {
        QFETCH(QStringList, cochees);
        QFETCH(QStringList, attendu);
        // The file is a 200 ms silent recording, so it reads as a playable file in the
        // announcements folder.
        QVERIFY(test::ecrireFichier(g().RepAnnonces + "bonjour.wav", wavU8(200)));
        options(cochees + QStringList{"Check10"}, true);
        // The name has blanks around it, yet d->annonces receives the path without them, so the
        // name is trimmed before it is looked up.
        confier({{"Annonce Vocale", "", "", "", "00:00:00", " bonjour.wav "}});
        // Label10 is filled beforehand so the test can check that the announcement row empties it
        // along with Label15 and Label20.
        k->Label10->setText(QStringLiteral("90"));
        QCOMPARE(appel(), attendu);
        if (attendu.contains("annonce bonjour.wav"))
            QCOMPARE(d->annonces, QStringList({g().RepAnnonces + "bonjour.wav"}));
        QCOMPARE(k->Label11->text(), QStringLiteral("Annonce Vocale"));
        for (QLabel *l : {k->Label10, k->Label15, k->Label20})
            QVERIFY(l->text().isEmpty());
        QCOMPARE(k->Label16->text(), QStringLiteral("1/1"));
        // The row's "00:00:00" leaves an empty duration, but Timer1 is still started.
        QCOMPARE(g().DureeSequence, Duree());
        QVERIFY(k->Timer1->Enabled());
    }

    // Only a plain file name found in the announcements folder is played;
    // anything else, and a file that cannot be played, gives the tone.
    void nomDAnnonce_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<QStringList>("attendu");
        // The "unplayable" row finds the file but makes d->fichierLisible false. The announcement
        // is tried, and the tone follows it.
        QTest::newRow("plain name") << "bonjour.wav" << true << QStringList{"annonce bonjour.wav"};
        QTest::newRow("unplayable") << "bonjour.wav" << false << QStringList{"annonce bonjour.wav", "ton"};
        QTest::newRow("missing") << "absente.wav" << true << QStringList{"ton"};
        QTest::newRow("parent folder") << "../secret.wav" << true << QStringList{"ton"};
        QTest::newRow("backslashes") << "..\\secret.wav" << true << QStringList{"ton"};
        QTest::newRow("sub-folder") << "sous/cachee.wav" << true << QStringList{"ton"};
        QTest::newRow("absolute") << "@/secret.wav" << true << QStringList{"ton"};
        QTest::newRow("dot-dot") << ".." << true << QStringList{"ton"};
        QTest::newRow("a folder") << "sous" << true << QStringList{"ton"};
        QTest::newRow("empty") << "" << true << QStringList{"ton"};
    }
    void nomDAnnonce()
    {
        QFETCH(QString, nom);
        QFETCH(bool, lisible);
        QFETCH(QStringList, attendu);
        const QString annonces = g().RepAnnonces;
        QVERIFY(test::ecrireFichier(annonces + "bonjour.wav", wavU8(200)));
        // secret.wav really exists one folder up, so refusing "../secret.wav" and the absolute
        // form depends on the name alone, not on a missing file.
        QVERIFY(test::ecrireFichier(annonces + "../secret.wav", wavU8(200)));
        QVERIFY(QDir(annonces).mkpath("sous"));
        // The sub-folder file also exists, so the "sub-folder" row tests the slash in the name.
        QVERIFY(test::ecrireFichier(annonces + "sous/cachee.wav", wavU8(200)));
        // The "@" becomes the canonical path of the announcements folder's parent, which turns
        // "@/secret.wav" into an absolute path to an existing file.
        nom.replace('@', QFileInfo(annonces + "..").canonicalFilePath());
        d->fichierLisible = lisible;
        // Only Check9 is ticked and no music is loaded, so the chain holds nothing but the
        // announcement entries.
        options({"Check9"});
        confier({{"Annonce Vocale", "", "", "", "00:00:00", nom}});
        QCOMPARE(appel(), attendu);
    }

    // Through the program's own output: the file's sound, or the tone.
    void annonceParLaSortieSon()
    {
        SortieEnregistree sortie;
        // With the announcement output set to null, announcements go through the sound output,
        // where SortieEnregistree records them.
        SortieAnnonces *avant = definirSortieAnnonces(nullptr);
        // The guard restores the previous announcement output even when a failing QCOMPARE returns
        // early. Locals are destroyed in reverse order, so the guard runs before sortie restores
        // the sound output.
        auto remettre = qScopeGuard([avant] { definirSortieAnnonces(avant); });
        QVERIFY(test::ecrireFichier(g().RepAnnonces + "bonjour.wav", wavU8(500)));
        // The file starts with "RIFF" but carries no valid sound, so it is found but cannot be
        // read.
        QVERIFY(test::ecrireFichier(g().RepAnnonces + "abimee.wav", QByteArray("RIFF pas un son")));

        jouerAnnonce(QStringLiteral("bonjour.wav"));
        QCOMPARE(sortie.sons.size(), 1);
        QCOMPARE(sortie.sons[0].taux, 11025);
        // 500 ms gives 5512 frames, and 5512 / 11025 Hz ≈ 499.95 ms, hence the tolerance of one
        // millisecond.
        QVERIFY(qAbs(sortie.sons[0].dureeMs() - 500) <= 1);

        // A missing file, a damaged file and a name outside the folder each yield exactly one
        // sound, and that sound is the tone.
        for (const char *nom : {"absente.wav", "abimee.wav", "../bonjour.wav"}) {
            sortie.sons.clear();
            jouerAnnonce(QString::fromUtf8(nom));
            QCOMPARE(sortie.sons.size(), 1);
            const SonPcm &ton = sortie.sons[0];
            QCOMPARE(ton.canaux, 1);
            QVERIFY(qAbs(ton.dureeMs() - 300) <= 1);
            const auto *p = reinterpret_cast<const qint16 *>(ton.echantillons.constData());
            // This finds the peak absolute sample. std::abs promotes qint16 to int, so even −32768
            // does not overflow. The bounds require the tone to be clearly audible but well below
            // the 16-bit full scale of 32767.
            const int crete = std::abs(*std::max_element(p, p + ton.images(), [](qint16 a, qint16 b) {
                return std::abs(a) < std::abs(b);
            }));
            QVERIFY2(crete > 8000 && crete < 20000, qPrintable(QString::number(crete)));
        }
    }

    void finDEntrainement_data()
    {
        QTest::addColumn<bool>("annonces");
        QTest::newRow("cues on") << true;
        QTest::newRow("cues off") << false;
    }
    void finDEntrainement()
    {
        QFETCH(bool, annonces);
        // (The main switch alone would not stay on: with every option box
        // unticked, the button-state timer unticks it.)
        options(annonces ? QStringList{"Check2", "Check8"} : QStringList());
        confier({test::sequence("00:00:10")});
        // The first call starts the only sequence, so the next call finds none left and ends the
        // training.
        appel();
        QCOMPARE(g().NumSequence, 1);
        // The caption is set to "Pause" so the test can check at the end that ending the training
        // leaves it unchanged.
        k->Command7->setCaption(QStringLiteral("Pause"));

        // While the closing cues are spoken, the bottom band shows the end.
        QStringList vus;
        // The hook runs during each sound. It records Label44's text, or "(hidden)" when the label
        // is not visible within the window.
        d->pendantSon = [&](int) {
            vus << (k->Label44->isVisibleTo(k) ? k->Label44->text() : QStringLiteral("(hidden)"));
        };
        QCOMPARE(appel(), annonces ? QStringList({"187", "188"}) : QStringList());
        d->pendantSon = nullptr;
        QCOMPARE(vus, annonces ? QStringList(2, QStringLiteral("Séance d'Entraînement Terminée")) : QStringList());
        // The two cases leave FinEntrainement differently: empty with the closing cues, and
        // "terminer" without them.
        QCOMPARE(g().FinEntrainement, annonces ? QString() : QStringLiteral("terminer"));
        if (annonces)
            QCOMPARE(k->Label44->text(), QStringLiteral("Séance d'Entraînement Terminée"));
        QCOMPARE(g().NumSequence, 0);
        QCOMPARE(k->Label18->text(), kPret);
        QVERIFY(!k->Label18->isHidden());
        QVERIFY(!k->Image7->isHidden());
        QVERIFY(k->Label4->isHidden());
        QVERIFY(k->Picture6->isHidden());
        QVERIFY(!k->Timer1->Enabled());
        QCOMPARE(k->MyButton1->Caption(), QStringLiteral("Start"));
        QCOMPARE(k->Command7->Caption(), QStringLiteral("Pause"));
    }

    // The sequence counter goes with its sequence's other captions: while
    // the next sequence's first cue and music requests come (before its
    // captions are written) it still shows the sequence that ends, at a pass
    // change too ("Séances 2/2" beside the last sequence's values); a new
    // run's first sequence shows none until its captions come.
    void compteurAvecSesLegendes_data()
    {
        QTest::addColumn<int>("nbFois");
        QTest::addColumn<int>("appelsAvant");
        QTest::addColumn<QString>("premier"); // at the call's first cue or request
        QTest::addColumn<QString>("apres");
        // "premier" is the counter seen at the call's first cue or music request. "apres" is the
        // counter once the call returns.
        QTest::newRow("next sequence") << 1 << 1 << "1/2"
                                       << "2/2";
        QTest::newRow("pass change") << 2 << 2 << "2/2"
                                     << "1/2";
        QTest::newRow("first sequence of a run") << 1 << 0 << ""
                                                 << "1/2";
    }
    void compteurAvecSesLegendes()
    {
        QFETCH(int, nbFois);
        QFETCH(int, appelsAvant);
        QFETCH(QString, premier);
        QFETCH(QString, apres);
        toutes(true);
        const QStringList types{"Plat", "Sprint"};
        confier({{"Plat", "90", "50", "17", "00:00:10", ""}, {"Sprint", "120", "Grand Plateau", "21", "00:00:10", ""}},
                nbFois);
        for (int i = 0; i < appelsAvant; ++i)
            appel();
        // "4/4" stands for what an earlier run would leave behind. The row expects "" at the first
        // cue, so that value is cleared before anything is heard.
        if (appelsAvant == 0)
            k->Label16->setText(QStringLiteral("4/4")); // what the run before left

        QStringList vus;
        QStringList incoherents;
        // For a counter such as "2/2", section 0 is "2", and types.value(1) is "Sprint", which
        // Label11 must then show. types.value returns an empty string out of range, so a stale
        // "4/4" would count as incoherent unless Label11 were empty.
        auto noter = [&] {
            const QString c = k->Label16->text();
            vus << c;
            if (!c.isEmpty() && k->Label11->text() != types.value(c.section(QLatin1Char('/'), 0, 0).toInt() - 1))
                incoherents << c + QLatin1Char(' ') + k->Label11->text();
        };
        d->pendantSon = [&](int) { noter(); };
        // Setting an empty observer returns the one in place. The new observer chains to it, and
        // the old one is put back after the call.
        ObservateurMusique avant = definirObservateurMusique({});
        definirObservateurMusique([&](const QString &r) {
            if (avant)
                avant(r);
            noter();
        });
        const QStringList chaine = appel();
        definirObservateurMusique(avant);
        d->pendantSon = nullptr;

        // At least three observations are required, so the checks cannot pass vacuously. The
        // failure message prints the chain.
        QVERIFY2(vus.size() >= 3, qPrintable(chaine.join(' ')));
        QCOMPARE(vus.first(), premier);
        QVERIFY2(incoherents.isEmpty(), qPrintable(incoherents.join(QStringLiteral(", "))));
        QCOMPARE(k->Label16->text(), apres);
    }

    // A new run's counter never shows the last one of the run before: it is
    // empty until the new run's first sequence writes its own.
    void compteurDUneNouvelleSeance()
    {
        options({"Check2", "Check3"});
        confier({test::sequence("00:00:10"), test::sequence("00:00:10"), test::sequence("00:00:10"),
                 test::sequence("00:00:10")});
        // Four calls run the four sequences, which leaves "4/4". The fifth call finds none left.
        for (int i = 0; i < 4; ++i)
            appel();
        QCOMPARE(k->Label16->text(), QStringLiteral("4/4"));
        appel(); // the end of training
        QVERIFY(k->Label16->isHidden());

        confier({test::sequence("00:00:10"), test::sequence("00:00:10")});
        QStringList vus;
        d->pendantSon = [&](int) {
            vus << (k->Label16->isVisibleTo(k) ? k->Label16->text() : QStringLiteral("(hidden)"));
        };
        // With only Check2 and Check3 ticked, the first sequence's chain is the single cue 166.
        QCOMPARE(appel(), QStringList({"166"}));
        d->pendantSon = nullptr;
        // The only observation, taken during 166, finds the counter visible but empty, neither
        // "(hidden)" nor the old "4/4".
        QCOMPARE(vus, QStringList({QString()}));
        QCOMPARE(k->Label16->text(), QStringLiteral("1/2"));
    }

    // Pause pressed while the engine waits: the clock stays off until the
    // rider resumes.
    void pauseDansUneAttente()
    {
        options({"Check2", "Check4"});
        confier({test::sequence("00:00:10"), test::sequence("00:00:20")});
        // A zero-delay timer fires once the event loop runs, which happens during one of the
        // engine's waits, so the click lands inside appel.
        QTimer::singleShot(0, k, [this] { k->Command7_Click(); });
        QCOMPARE(appel(), QStringList({"197", "141"}));
        QCOMPARE(k->Command7->Caption(), QStringLiteral("REPRENDRE"));
        QVERIFY(!k->Timer1->Enabled());
        // The duration is already loaded, so the sequence was set up before the clock was stopped.
        QCOMPARE(g().DureeSequence, Duree(10));
        // Many seconds' worth of window time pass (one is a millisecond here):
        // nothing is counted while paused.
        QTest::qWait(50);
        QCOMPARE(g().TempsEcoule, Duree());

        k->Command7_Click();
        QVERIFY(k->Timer1->Enabled());
        // One tick after resuming shows "09", exactly one second off the 10, so none of the paused
        // time was counted.
        k->Timer1_Timer();
        QCOMPARE(k->Label6->text(), QStringLiteral("09"));
    }

    // Cancel pressed while the engine waits: the engine drops what it had
    // left to do.
    void annulationDansUneAttente()
    {
        toutes(false);
        confier({test::sequence("00:00:10"), test::sequence("00:00:20")});
        // The cancel is clicked from inside one of the engine's waits, the same way the pause is
        // in pauseDansUneAttente.
        QTimer::singleShot(0, k, [this] { k->MyButton4_Click(); });
        // Although every option is ticked, the chain stops after two entries, and no later step of
        // the sequence follows.
        QCOMPARE(appel(), QStringList({"166", "201"}));
        QVERIFY(!k->Timer1->Enabled());
        // Cancelling clears the sequence's duration and counter, stops Timer1 and shows the ready
        // caption again.
        QCOMPARE(g().DureeSequence, Duree());
        QCOMPARE(g().NumSequence, 0);
        QCOMPARE(k->Label18->text(), kPret);
        QVERIFY(!k->Label18->isHidden());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test function, calling
// init and cleanup around each one.
QTEST_MAIN(TestMoteur)
#include "test_moteur.moc"
