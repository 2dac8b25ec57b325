// The workout file's bytes, without any window: fixtures built here from the
// record layouts (field widths 15 15 15 13 13 3 2 8 50 11 5, and 84-byte
// records of the first eight fields for the older format), Windows-1252
// bytes written out by hand, read, converted and written back.
#include "editor/fichierseance.h"
#include "seancefixture.h"

#include <QTest>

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
    // whole record; files cut short or empty are refused.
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
        QTest::newRow("header only") << entete("1", "Non", "0") << int(LectureSeance::Ok) << QStringList{};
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
