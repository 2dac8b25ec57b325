// The workout file's bytes, without any window: fixtures built here from the
// record layouts (field widths 15 15 15 13 13 3 2 8 50 11 5, and 84-byte
// records of the first eight fields for the older format), Windows-1252
// bytes written out by hand, read, converted and written back.
#include "common/recordfile.h"
#include "editor/fichierseance.h"
#include "seancefixture.h"

#include <QTest>

#include <tuple>

using namespace korbalin;

using namespace korbalin::test;


class TestFichierSeance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A current file: the header's repeat values, each sequence's fields
    // trimmed, accents decoded, the announcement kept with its blanks.
    void readsCurrentFile()
    {
        const LectureSeance l = lireSeance(fichierCourant());
        QCOMPARE(l.etat, LectureSeance::Ok);
        QCOMPARE(l.repeter, QStringLiteral("Oui"));
        QCOMPARE(l.fois, 3);
        QCOMPARE(l.sequences.size(), 3);
        const SequenceFichier &a = l.sequences[0];
        QCOMPARE(a.type, QStringLiteral("Echauffement"));
        QCOMPARE(a.cadence, QStringLiteral("90 à 100"));
        QCOMPARE(a.plateau, QStringLiteral("Petit Plateau"));
        QCOMPARE(a.braquet, QStringLiteral("Grand Braquet"));
        QCOMPARE(a.duree, QStringLiteral("00:10:00"));
        QCOMPARE(a.frequence, QStringLiteral("140-70 %"));
        QCOMPARE(l.sequences[1].type, QStringLiteral("Récupération"));
        QCOMPARE(l.sequences[1].cadence, QStringLiteral("10 à 20"));
        QCOMPARE(l.sequences[2].annonceBrute, QStringLiteral("Annonce du jour.wav").leftJustified(50, u' '));
    }

    // How much of a file is the workout: the header's count governs, a stale
    // tail after it is ignored, and a count past the end stops at the last
    // whole record; files cut short or empty are refused, and so is a
    // workout of no sequence.
    void extent_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QStringList>("genres");
        const QByteArray a = sequenceA(), b = sequenceB(), c = sequenceC();
        QTest::newRow("exact") << fichierCourant() << int(LectureSeance::Ok)
                               << QStringList{"Echauffement", "Récupération", "Annonce Vocale"};
        QTest::newRow("stale tail after the count")
            << entete("2", "Non", "0") + a + b + c + c << int(LectureSeance::Ok) << QStringList{"Echauffement"};
        QTest::newRow("count past the records")
            << entete("10", "Non", "0") + a + b << int(LectureSeance::Ok) << QStringList{"Echauffement", "Récupération"};
        QTest::newRow("huge count") << entete("999999999999999", "Non", "0") + a << int(LectureSeance::Ok)
                                    << QStringList{"Echauffement"};
        QTest::newRow("header only") << entete("1", "Non", "0") << int(LectureSeance::Vide) << QStringList{};
        QTest::newRow("header only, a stale tail") << entete("1", "Non", "0") + a << int(LectureSeance::Vide)
                                                   << QStringList{};
        QTest::newRow("count past the records, none there") << entete("3", "Non", "0") << int(LectureSeance::Vide)
                                                            << QStringList{};
        QTest::newRow("cut inside a counted record")
            << (entete("3", "Non", "0") + a + b).left(2 * 150 + 70) << int(LectureSeance::Tronque) << QStringList{};
        QTest::newRow("cut after the counted records")
            << (entete("2", "Non", "0") + a + b).left(2 * 150 + 70) << int(LectureSeance::Ok)
            << QStringList{"Echauffement"};
        QTest::newRow("header cut after its marker") << entete("1", "Non", "0").left(120)
                                                     << int(LectureSeance::Tronque) << QStringList{};
        QTest::newRow("a few bytes") << QByteArray("4   ") << int(LectureSeance::Tronque) << QStringList{};
        QTest::newRow("empty") << QByteArray() << int(LectureSeance::Vide) << QStringList{};
        QTest::newRow("no count") << entete("", "Non", "0") + a << int(LectureSeance::Illisible) << QStringList{};
        QTest::newRow("count zero") << entete("0", "Non", "0") + a << int(LectureSeance::Illisible) << QStringList{};
        QTest::newRow("older format") << fichierAncien() << int(LectureSeance::AncienFormat) << QStringList{};
    }
    void extent()
    {
        QFETCH(QByteArray, octets);
        QFETCH(int, etat);
        QFETCH(QStringList, genres);
        const LectureSeance l = lireSeance(octets);
        QCOMPARE(int(l.etat), etat);
        QStringList lus;
        for (const SequenceFichier &s : l.sequences)
            lus << s.type;
        QCOMPARE(lus, genres);
    }

    // Which announcement names a workout keeps as they are: written into the
    // 50-byte field and read back, a kept name comes back unchanged; each
    // refused one says why.
    void announcementNames_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("raison"); // "" kept
        QTest::newRow("plain") << "Sprint.wav" << "";
        QTest::newRow("French accents") << "Départ à l'Été.wav" << "";
        QTest::newRow("Windows-1252 only") << "€uro Œuvre.wav" << "";
        QTest::newRow("quotes") << "Le \"Mur\".wav" << "";
        QTest::newRow("50 characters") << QString(46, u'x') + ".wav" << "";
        QTest::newRow("51 characters") << QString(47, u'x') + ".wav"
                                       << "Il est trop Long : 51 Caractères, alors qu'une Séance n'en Garde que 50 "
                                          "(Extension .wav Comprise).";
        QTest::newRow("outside Windows-1252")
            << "Łódź départ.wav"
            << "Il contient des Caractères qu'une Séance ne peut pas Enregistrer : Ł ź (seuls les Lettres, Chiffres "
               "et Accents Courants sont Acceptés).";
        QTest::newRow("beyond the basic plane") << QStringLiteral("Vélo \U0001F6B4.wav")
                                                << QStringLiteral("Il contient des Caractères qu'une Séance ne peut pas "
                                                                  "Enregistrer : \U0001F6B4 (seuls les Lettres, "
                                                                  "Chiffres et Accents Courants sont Acceptés).");
        QTest::newRow("decomposed accent") << QStringLiteral("De\u0301part.wav")
                                           << QStringLiteral("Il contient des Caractères qu'une Séance ne peut pas "
                                                             "Enregistrer : \u0301 (seuls les Lettres, Chiffres et "
                                                             "Accents Courants sont Acceptés).");
        QTest::newRow("backslash") << "Col\\Tourmalet.wav"
                                   << "Il contient un Caractère Interdit dans un Nom d'Annonce : \\.";
        QTest::newRow("control") << QStringLiteral("a\tb.wav")
                                 << QStringLiteral("Il contient un Caractère Interdit dans un Nom d'Annonce : (Contrôle).");
        QTest::newRow("leading blank") << " Sprint.wav"
                                       << "Il Commence ou Finit par un Espace, qu'une Séance ne Garde pas.";
        QTest::newRow("blank") << "   " << "Le Nom est Vide.";
    }
    void announcementNames()
    {
        QFETCH(QString, nom);
        QFETCH(QString, raison);
        QCOMPARE(defautNomAnnonce(nom), raison);
        if (!raison.isEmpty())
            return;
        const QByteArray octets = ecrireSeance("Non", "0", {{"Annonce Vocale", "-----", "-----", "-----", "-----", nom, "-----"}});
        const LectureSeance l = lireSeance(octets);
        QCOMPARE(l.etat, LectureSeance::Ok);
        QCOMPARE(l.sequences.size(), 1);
        QCOMPARE(l.sequences[0].annonceBrute.trimmed(), nom);
        QVERIFY(nomAnnonceSimple(l.sequences[0].annonceBrute));
    }

    // The older file converted: each 84-byte record kept byte for byte, then
    // "ver2" (header) or blanks, then blanks; readable as a current file.
    void convertsOlderFile()
    {
        const QByteArray ancien = fichierAncien();
        const QByteArray converti = convertirAncienneSeance(ancien);
        QCOMPARE(converti.size(), 3 * 150);
        for (int r = 0; r < 3; ++r) {
            const QByteArray e = converti.mid(r * 150, 150);
            QCOMPARE(e.left(84), ancien.mid(r * 84, 84));
            QCOMPARE(e.mid(84, 50), r == 0 ? champ("ver2", 50) : QByteArray(50, ' '));
            QCOMPARE(e.mid(134), QByteArray(16, ' '));
        }
        const LectureSeance l = lireSeance(converti);
        QCOMPARE(l.etat, LectureSeance::Ok);
        QCOMPARE(l.sequences.size(), 2);
        QCOMPARE(l.sequences[0].type, QStringLiteral("Récupération"));
        QCOMPARE(l.sequences[1].duree, QStringLiteral("00:00:30"));
        QCOMPARE(l.sequences[1].frequence, QString());
    }

    void olderFileLimits_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("records"); // in the converted file; 0: refused
        const QByteArray s = ancienneSequence("Sprint", "00:00:30");
        QTest::newRow("stale tail") << entete("2", "Non", "0", true) + s + s << 2;
        QTest::newRow("count past the records") << entete("9", "Non", "0", true) + s << 2;
        QTest::newRow("cut inside a record") << (entete("3", "Non", "0", true) + s + s).left(200) << 0;
        QTest::newRow("no count") << entete("", "Non", "0", true) + s << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("shorter than a record") << QByteArray(40, 'x') << 0;
    }
    void olderFileLimits()
    {
        QFETCH(QByteArray, octets);
        QFETCH(int, records);
        const QByteArray converti = convertirAncienneSeance(octets);
        QCOMPARE(converti.size(), records * 150);
    }

    // Written byte for byte: the header counts records, texts are cut to
    // their fields, " " is blanks, accents are one Windows-1252 byte.
    void writesBytes()
    {
        const QList<SequenceFichier> seq{
            {"Augmentation Progressive", "10 à 20", "Petit Plateau", "Grand Braquet", "00:10:00", "-----", "140-70 %"},
            {"Récupération", " ", " ", " ", "00:05:30", "-----", "000"},
            {"Annonce Vocale", "-----", "-----", "-----", "-----", QStringLiteral("Annonce du jour.wav").leftJustified(50),
             "-----"}};
        const QByteArray octets = ecrireSeance("Oui", "3", seq);
        const QByteArray attendu =
            entete("4", "Oui", "3")
            + enreg({{}, "Augmentation Pr", kDixAVingt, "Petit Plateau", "Grand Braquet", {}, {}, "00:10:00", "-----",
                     "140-70 %"})
            + enreg({{}, kRecup, {}, {}, {}, {}, {}, "00:05:30", "-----", "000"}) + sequenceC();
        QCOMPARE(octets, attendu);

        // Read back: the same workout, the long kind in its 15-character form.
        const LectureSeance l = lireSeance(octets);
        QCOMPARE(l.etat, LectureSeance::Ok);
        QCOMPARE(l.sequences.size(), 3);
        QCOMPARE(l.sequences[0].type, QStringLiteral("Augmentation Pr"));
        QCOMPARE(l.sequences[1].type, QStringLiteral("Récupération"));
        QCOMPARE(l.sequences[1].cadence, QString());
        QCOMPARE(l.sequences[2].annonceBrute, seq[2].annonceBrute);
    }

    // Every sequence the editor can write loads back, in a current file and
    // in an older one converted: each kind it offers (stored cut to its
    // 15-byte field), each duration its picker gives (hours 00 to 23,
    // minutes and seconds 00 to 59), "00:00:00" (an unfinished row in the
    // middle is written), "-----" on an announcement row, blank cells.
    void writtenSequencesLoad_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("duree");
        QTest::addColumn<QString>("cadence");
        for (const QString &g : typesSequence()) {
            const bool annonce = g == QStringLiteral("Annonce Vocale");
            QTest::addRow("kind %s", qPrintable(g)) << g << (annonce ? "-----" : "00:10:00")
                                                  << (annonce ? "-----" : "90 à 100");
        }
        for (int h = 0; h <= 23; ++h)
            QTest::addRow("%02d hours", h) << "Sprint" << QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0'))
                                           << "90";
        for (int m = 0; m <= 59; ++m) {
            QTest::addRow("%02d minutes", m) << "Plat" << QStringLiteral("00:%1:00").arg(m, 2, 10, QLatin1Char('0'))
                                             << "150";
            QTest::addRow("%02d seconds", m) << "Repos" << QStringLiteral("00:00:%1").arg(m, 2, 10, QLatin1Char('0'))
                                             << "10 à 15";
        }
        QTest::newRow("longest") << "Force 8" << "23:59:59" << "140 à 150";
        QTest::newRow("blank cells") << "Fond" << "00:05:00" << " ";
    }
    void writtenSequencesLoad()
    {
        QFETCH(QString, genre);
        QFETCH(QString, duree);
        QFETCH(QString, cadence);
        QVERIFY(typesSequence().contains(genre));
        const bool annonce = genre == QStringLiteral("Annonce Vocale");
        const QString stocke = genre.left(15).trimmed();
        const SequenceFichier s{genre, cadence, annonce ? "-----" : " ", annonce ? "-----" : "Grand Braquet", duree,
                                annonce ? "Annonce du jour.wav" : "-----", annonce ? "-----" : " "};

        // Current format: the editor's own writer, two copies of the row.
        const LectureSeance l = lireSeance(ecrireSeance("Oui", "2", {s, s}));
        QCOMPARE(l.etat, LectureSeance::Ok);
        QCOMPARE(l.sequences.size(), 2);
        QCOMPARE(l.sequences[1].type, stocke);
        QCOMPARE(l.sequences[1].duree, duree);
        QCOMPARE(l.sequences[1].cadence, cadence.trimmed());

        // Older format: the same record in 84 bytes, converted then read.
        const QByteArray ancienneLigne =
            enreg({{}, versCp1252(genre.left(15)), versCp1252(cadence), versCp1252(s.plateau), versCp1252(s.braquet),
                   {}, {}, versCp1252(duree)},
                  true);
        const QByteArray converti = convertirAncienneSeance(entete("2", "Non", "0", true) + ancienneLigne);
        const LectureSeance a = lireSeance(converti);
        QCOMPARE(a.etat, LectureSeance::Ok);
        QCOMPARE(a.sequences.size(), 1);
        QCOMPARE(a.sequences[0].type, stocke);
        QCOMPARE(a.sequences[0].duree, duree);
    }

    // A header or a counted record that the editor never writes is damage:
    // the whole file is refused, nothing of it read. A stale tail after the
    // counted records is not part of the workout and is never judged.
    void damagedRecords_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("etat");
        const QByteArray courant = fichierCourant();
        const QByteArray a = sequenceA(), b = sequenceB(), c = sequenceC();
        auto avec = [](const QByteArray &genre, const QByteArray &duree, const QByteArray &cadence = "90",
                       const QByteArray &annonce = "-----", const QByteArray &fc = "000",
                       const QByteArray &braquet = "17") {
            return entete("3", "Non", "0") + sequenceA() + sequence(genre, cadence, "39", braquet, duree, annonce, fc);
        };
        const int endommage = int(LectureSeance::Endommage);
        QTest::newRow("byte before the first record") << " " + courant << endommage;
        QTest::newRow("byte added inside a record") << QByteArray(courant).insert(150 + 20, 'x') << endommage;
        // One byte short: the last counted record is cut.
        QTest::newRow("byte lost inside a record") << QByteArray(courant).remove(150 + 80, 1)
                                                   << int(LectureSeance::Tronque);
        QTest::newRow("CR LF after each record")
            << entete("4", "Oui", "3") + "\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n" << endommage;
        QTest::newRow("LF after each record") << entete("4", "Oui", "3") + "\n" + a + "\n" + b + "\n" + c + "\n"
                                              << endommage;
        QTest::newRow("short duration") << avec("Sprint", "00:00:3") << endommage;
        QTest::newRow("one-digit hours") << avec("Sprint", "0:10:00") << endommage;
        QTest::newRow("other separators") << avec("Sprint", "00-10-00") << endommage;
        QTest::newRow("minutes past 59") << avec("Sprint", "00:60:00") << endommage;
        QTest::newRow("hours past 23") << avec("Sprint", "24:00:00") << endommage;
        QTest::newRow("blank duration") << avec("Sprint", "") << endommage;
        QTest::newRow("dashes on an ordinary row") << avec("Sprint", "-----") << endommage;
        QTest::newRow("blank kind") << avec("", "00:00:30") << endommage;
        QTest::newRow("unknown kind") << avec("Nage Libre", "00:00:30") << endommage;
        QTest::newRow("kind in other letters") << avec("sprint", "00:00:30") << endommage;
        QTest::newRow("NUL in the cadence") << avec("Sprint", "00:00:30", QByteArray("9\0", 2)) << endommage;
        QTest::newRow("LF in the announcement")
            << entete("3", "Non", "0") + a
                   + sequence("Annonce Vocale", "-----", "-----", "-----", "-----", "bip\n.wav", "-----")
            << endommage;
        QTest::newRow("tab in the heart rate") << avec("Sprint", "00:00:30", "90", "-----", "140-\t70 %") << endommage;
        QTest::newRow("DEL in the gear") << avec("Sprint", "00:00:30", "90", "-----", "000", "1\x7f") << endommage;
        QTest::newRow("CR at the end of a field") << avec("Sprint", "00:00:30", "90\r") << endommage;
        QTest::newRow("last counted record only")
            << entete("3", "Non", "0") + a + sequence("Sprint", "90", "39", "17", "00:00:3") + a << endommage;
        // The header's repeat count: "0", "1" (set by "Oui") and "2" to "20"
        // are the editor's; a count it never offers would give no copy of
        // the sequences, or dozens.
        const QList<std::pair<QByteArray, const char *>> foisEndommages{
            {"-1", "-1"}, {"99", "99"}, {"21", "21"}, {"", "blank"}, {"-", "a dash"},
            {"1x", "1x"}, {"01", "01"},  {"\t1", "a tab"}};
        for (const auto &[fois, nom] : foisEndommages)
            QTest::addRow("repeat count %s", nom) << fichierCourant(fois) << endommage;
        for (int fois = 0; fois <= 20; ++fois)
            QTest::addRow("repeat count %d", fois) << fichierCourant(QByteArray::number(fois)) << int(LectureSeance::Ok);
        QTest::newRow("repeat count aligned right") << fichierCourant(" 5") << int(LectureSeance::Ok);
        // Not damage.
        QTest::newRow("damaged bytes after the count") << entete("2", "Non", "0") + a + "\r\n\0garbage"
                                                       << int(LectureSeance::Ok);
        QTest::newRow("the editor's own file") << courant << int(LectureSeance::Ok);
    }
    void damagedRecords()
    {
        QFETCH(QByteArray, octets);
        QFETCH(int, etat);
        const LectureSeance l = lireSeance(octets);
        QCOMPARE(int(l.etat), etat);
        QCOMPARE(l.sequences.isEmpty(), etat != int(LectureSeance::Ok));
    }

    // Each field holds only what the editor can write for the row's kind:
    // "-----" in the cadence, chainring, gear and duration of an
    // announcement, a value of its list in the cadence, chainring and gear
    // of any other kind. The editor's own file of each kind loads; the same
    // file with one such field changed is damage, in the current format and
    // in an older file converted.
    void fieldsOfTheRowsKind_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<int>("champ"); // 0 none, 1 cadence, 2 chainring, 3 gear, 4 duration
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("ecrit"); // a record the editor writes
        const char *noms[] = {"", "cadence", "chainring", "gear", "duration"};
        for (const QString &g : typesSequence()) {
            QTest::addRow("%s as written", qPrintable(g)) << g << 0 << QString() << true;
            if (g == QStringLiteral("Annonce Vocale"))
                continue;
            for (int champ = 1; champ <= 3; ++champ)
                QTest::addRow("%s, dashes in the %s", qPrintable(g), noms[champ]) << g << champ << "-----" << false;
        }
        // An announcement with what only other kinds hold.
        const QList<std::pair<int, QString>> annonce{{4, "00:05:00"}, {4, "00:00:00"}, {4, ""},    {1, "90"},
                                                     {1, ""},         {2, "39"},       {2, "Petit Plateau"},
                                                     {2, ""},         {3, "17"},       {3, ""}};
        for (const auto &[champ, valeur] : annonce)
            QTest::addRow("announcement, %s \"%s\"", noms[champ], qPrintable(valeur))
                << "Annonce Vocale" << champ << valeur << false;
        // Values no list of the editor offers, and the ends of each list.
        const QList<std::tuple<int, QString, bool>> valeurs{
            {1, "145", false},          {1, "5", false},           {1, "155", false},       {1, "90-100", false},
            {1, "150 à 160", false},    {1, "Grand Plateau", false}, {1, "10", true},        {1, "140 à 150", true},
            {1, "150", true},           {1, "", true},             {2, "23", false},        {2, "57", false},
            {2, "Moyen Plateau", false}, {2, "Petit Braquet", false}, {2, "24", true},       {2, "56", true},
            {2, "Grand Plateau", true}, {3, "9", false},           {3, "41", false},        {3, "Petit Plateau", false},
            {3, "10", true},            {3, "40", true},           {3, "Petit Braquet", true}};
        for (const auto &[champ, valeur, ecrit] : valeurs)
            QTest::addRow("Sprint, %s \"%s\"", noms[champ], qPrintable(valeur)) << "Sprint" << champ << valeur << ecrit;
    }
    void fieldsOfTheRowsKind()
    {
        QFETCH(QString, genre);
        QFETCH(int, champ);
        QFETCH(QString, valeur);
        QFETCH(bool, ecrit);
        // The row as the editor leaves it once its kind is chosen.
        const bool annonce = genre == QStringLiteral("Annonce Vocale");
        SequenceFichier s = annonce ? SequenceFichier{genre, "-----", "-----", "-----", "-----", "bip.wav", "-----"}
                                    : SequenceFichier{genre, "90 à 100", "Petit Plateau", "17", "00:05:00", "-----",
                                                      "140-70 %"};
        QString *champs[] = {nullptr, &s.cadence, &s.plateau, &s.braquet, &s.duree};
        if (champ)
            *champs[champ] = valeur;
        const SequenceFichier avant{"Echauffement", "90", "39", "Grand Braquet", "00:10:00", "-----", "000"};
        const LectureSeance::Etat attendu = ecrit ? LectureSeance::Ok : LectureSeance::Endommage;

        const LectureSeance l = lireSeance(ecrireSeance("Non", "0", {avant, s, avant}));
        QCOMPARE(l.etat, attendu);
        QCOMPARE(l.sequences.size(), ecrit ? 3 : 0);

        // The same record in an older file: its first eight fields.
        const QByteArray ancienne = enreg({{}, versCp1252(genre.left(15)), versCp1252(s.cadence), versCp1252(s.plateau),
                                           versCp1252(s.braquet), {}, {}, versCp1252(s.duree)},
                                          true);
        const QByteArray converti =
            convertirAncienneSeance(entete("3", "Non", "0", true) + ancienneSequence(kRecup, "00:02:00") + ancienne);
        QCOMPARE(converti.size(), 3 * 150);
        QCOMPARE(lireSeance(converti).etat, attendu);
    }

    // An older file converts whole whatever its records hold; the converted
    // file is then judged as a current one.
    void damagedOlderFile_data()
    {
        QTest::addColumn<QByteArray>("genre");
        QTest::addColumn<QByteArray>("duree");
        QTest::addColumn<int>("etat");
        QTest::newRow("sound") << QByteArray("Sprint") << QByteArray("00:00:30") << int(LectureSeance::Ok);
        QTest::newRow("short duration") << QByteArray("Sprint") << QByteArray("00:00:3") << int(LectureSeance::Endommage);
        QTest::newRow("unknown kind") << QByteArray("Nage Libre") << QByteArray("00:00:30")
                                      << int(LectureSeance::Endommage);
        QTest::newRow("control byte") << QByteArray("Sprint\x01") << QByteArray("00:00:30")
                                      << int(LectureSeance::Endommage);
    }
    void damagedOlderFile()
    {
        QFETCH(QByteArray, genre);
        QFETCH(QByteArray, duree);
        QFETCH(int, etat);
        const QByteArray converti = convertirAncienneSeance(entete("3", "Non", "0", true)
                                                            + ancienneSequence(kRecup, "00:02:00")
                                                            + ancienneSequence(genre, duree));
        QCOMPARE(converti.size(), 3 * 150);
        QCOMPARE(int(lireSeance(converti).etat), etat);
    }

    void plainAnnouncementNames_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("simple");
        QTest::newRow("name") << "Annonce du jour.wav" << true;
        QTest::newRow("padded") << QStringLiteral("bip.wav").leftJustified(50) << true;
        QTest::newRow("accents") << "Départ lancé.wav" << true;
        QTest::newRow("parent") << "../secret.wav" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\..\\x.wav" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("blank") << QString(50, u' ') << false;
        QTest::newRow("control") << "a\tb.wav" << false;
    }
    void plainAnnouncementNames()
    {
        QFETCH(QString, nom);
        QFETCH(bool, simple);
        QCOMPARE(nomAnnonceSimple(nom), simple);
    }
};

QTEST_GUILESS_MAIN(TestFichierSeance)
#include "test_fichierseance.moc"
