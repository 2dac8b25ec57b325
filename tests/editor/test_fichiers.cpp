// The list commands of the editor: saving the grid to a workout file (the
// bytes, the overwrite question, ".tq2" added, failures that keep the file
// and the list), appending a saved workout (repeats, separators, names,
// captions, an older file converted in place or left alone, refusals),
// emptying the list and the print button.
#include "grille.h"
#include "seancefixture.h"

#include "widgets/listefichiers.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace korbalin;
using namespace korbalin::test;

namespace {

const QString kRepete = QStringLiteral("-----Répète--(%1)");
const QString kFin = QStringLiteral("----------------");

QString dossierSeances() { return g().RepSeances; }
QString cheminSeance(const QString &nom) { return QDir(g().RepSeances).filePath(nom); }

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

QStringList fichiersDuDossier()
{
    return QDir(g().RepSeances).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The new workout as the editor builds it.
CreerCycle &nouvelleSeance()
{
    auto &c = editeur({});
    c.CreerSeance();
    return c;
}

// The grid as the rows' texts, one list a row.
QList<QStringList> grille(const CreerCycle &c)
{
    QList<QStringList> l;
    for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
        l << cellules(c, i);
    return l;
}

// Answers the message boxes in turn, recording them.
struct Boites
{
    explicit Boites(QList<int> r = {}) : reponses(std::move(r))
    {
        avant = setMessageBoxHandler([this](const MessageBoxRequest &m) {
            shown << m;
            return reponses.isEmpty() ? int(vbOK) : reponses.takeFirst();
        });
    }
    ~Boites() { setMessageBoxHandler(avant); }
    QList<int> reponses;
    QList<MessageBoxRequest> shown;
    MessageBoxHandler avant;
};

// A workout worth saving: a repeated header, ordinary rows, a long kind, a
// separator, an unfinished row in the middle, an announcement row.
QList<QStringList> seanceASauver()
{
    QStringList separateur = ligneOrdinaire(4, "-----", "-----");
    separateur[2] = kRepete.arg(2);
    separateur[4] = separateur[5] = separateur[6] = QStringLiteral("-----");
    return {ligneEntete("Tour", "Oui", "3", "01:46:30"),
            ligneOrdinaire(2, "Echauffement", "00:10:00", "140-70 %"),
            ligneOrdinaire(3, "Augmentation Progressive", "00:20:00", "000"),
            separateur,
            ligneNouvelle(5),
            ligneAnnonce(6, QStringLiteral("bip.wav").leftJustified(50)),
            ligneOrdinaire(7, "Récupération", "00:05:30", "000")};
}

QByteArray octetsSauves()
{
    return entete("5", "Oui", "3")
         + sequence("Echauffement", "90 \xE0 100", "Petit Plateau", "Grand Braquet", "00:10:00", "-----", "140-70 %")
         + sequence("Augmentation Pr", "90 \xE0 100", "Petit Plateau", "Grand Braquet", "00:20:00")
         + sequence("Annonce Vocale", "-----", "-----", "-----", "-----", "bip.wav", "-----")
         + sequence(kRecup, "90 \xE0 100", "Petit Plateau", "Grand Braquet", "00:05:30");
}

// Root writes whatever a file's or a folder's modes say. When the tests run
// as root, a case that needs them to hold runs again in a child that gives
// that right up for good (test::respecterModesFichiers), and the child's
// verdict is the case's; the case goes on past this only where the modes
// hold: not as root, or in that child.
#define KORBALIN_MODES_RESPECTES()                                                                  \
    do {                                                                                           \
        if (geteuid() == 0) {                                                                      \
            if (test::enfantEssai().isEmpty()) {                                                   \
                QByteArray sortie;                                                                 \
                QVERIFY2(test::relancerDansEnfant(QStringLiteral("modes"), &sortie), sortie.constData()); \
                return;                                                                            \
            }                                                                                      \
            QVERIFY2(test::respecterModesFichiers(), "root cannot give up overriding the files' modes"); \
        }                                                                                          \
    } while (false)

// The reason the system gives when a file of the rider's cannot be
// replaced: its text for `erreur`, or, for 0, the one for an existing file
// that may not be written (the folder allowing it).
QString raisonAttendue(int erreur, const QString &chemin)
{
    if (erreur)
        return qt_error_string(erreur);
    return QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(chemin);
}

// The grid holds the three rows of the older file, converted.
void verifierLignesDeLAncienFichier(const CreerCycle &c)
{
    QCOMPARE(c.ListView1->nombreLignes(), 3);
    QCOMPARE(cellules(c, 2),
             (QStringList{"2", "-----", "Vieux (1/2)", "Récupération", "90", "Petit Plateau", "17", "-----", "-----",
                          "00:02:00", "-----", "x", ""}));
    QCOMPARE(cellules(c, 3).at(3), QStringLiteral("Sprint"));
    QCOMPARE(cellules(c, 1).at(9), QStringLiteral("00:02:30"));
}

} // namespace

class TestFichiers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        preparerDossiers();
        g().RepSeances = g().RepApp + QStringLiteral("chronodat/");
        QVERIFY(QDir().mkpath(g().RepSeances));
        definirEchelleTemps(0.01);
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        definirEchelleTemps(1);
    }

    // ---- Save -----------------------------------------------------------------

    // The file holds the rows with a kind, byte for byte; a name typed without
    // ".tq2" gets it; the grid then shows a new workout and the file is listed.
    void saveWritesTheRecords()
    {
        auto &c = editeur(seanceASauver());
        DialogueFichierRecorder dialogue({cheminSeance("Tour")});
        Boites boites;
        c.Command6_Click();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(dialogue.demandes.size(), 1);
        const DemandeFichier &d = dialogue.demandes.first();
        QCOMPARE(d.mode, DemandeFichier::Enregistrer);
        QCOMPARE(d.dossier, dossierSeances());
        QCOMPARE(d.filtre, QStringLiteral("Fichiers (Séances) (*.tq2)"));
        QVERIFY2(QRegularExpression(QStringLiteral("^Séance \\d\\d \\d\\d \\d\\d$")).match(d.nom).hasMatch(),
                 qPrintable(d.nom));

        QCOMPARE(fichiersDuDossier(), QStringList{"Tour.tq2"});
        QCOMPARE(lire(cheminSeance("Tour.tq2")), octetsSauves());
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QCOMPARE(cellules(c, 1), ligneEntete());
        QCOMPARE(cellules(c, 2).at(CreerCycle::ColSeance - 1), QStringLiteral("Ajouter Séquence =>"));
        QCOMPARE(c.File2->ListCount(), 1);
        QCOMPARE(c.File2->List(0), QStringLiteral("Tour.tq2"));
    }

    // Saved then appended: the same rows come back.
    void saveThenLoad()
    {
        auto &c = editeur(seanceASauver());
        {
            DialogueFichierRecorder dialogue({cheminSeance("Aller.tq2")});
            Boites boites;
            c.Command6_Click();
        }
        DialogueFichierRecorder dialogue({cheminSeance("Aller.tq2")});
        Boites boites;
        c.AjouterSeanceEnregistree();
        QVERIFY(boites.shown.isEmpty());
        // Fois "3": three copies of the four sequences, each followed by a
        // separator.
        QCOMPARE(c.ListView1->nombreLignes(), 1 + 3 * 5);
        const QStringList premiere = cellules(c, 2);
        QCOMPARE(premiere.mid(3, 4), (QStringList{"Echauffement", "90 à 100", "Petit Plateau", "Grand Braquet"}));
        QCOMPARE(premiere.at(9), QStringLiteral("00:10:00"));
        QCOMPARE(premiere.at(12), QStringLiteral("140-70 %"));
        QCOMPARE(cellules(c, 3).at(3), QStringLiteral("Augmentation Pr"));
        QCOMPARE(cellules(c, 4).at(10), QStringLiteral("bip.wav").leftJustified(50));
        QCOMPARE(cellules(c, 5).at(3), QStringLiteral("Récupération"));
        QCOMPARE(cellules(c, 6).at(2), kRepete.arg(2));
        // 3 x (10 + 20 + 5.5) minutes.
        QCOMPARE(cellules(c, 1).at(9), QStringLiteral("01:46:30"));
    }

    void saveRefusedWhileTheLastRowIsUnfinished_data()
    {
        QTest::addColumn<QStringList>("derniere");
        QTest::newRow("no kind") << ligneNouvelle(3);
        QTest::newRow("no duration") << ligneOrdinaire(3, "Plat", "00:00:00");
    }
    void saveRefusedWhileTheLastRowIsUnfinished()
    {
        QFETCH(QStringList, derniere);
        const QList<QStringList> lignes{ligneEntete(), ligneOrdinaire(2), derniere};
        auto &c = editeur(lignes);
        DialogueFichierRecorder dialogue({cheminSeance("X.tq2")});
        Boites boites;
        c.Command6_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Données Manquantes..."));
        QCOMPARE(boites.shown[0].text, QStringLiteral("Vous voulez (Enregistrer), mais une Ligne n'est pas Terminée...!"));
        QCOMPARE(boites.shown[0].style, 4144);
        QVERIFY(dialogue.demandes.isEmpty());
        QVERIFY(fichiersDuDossier().isEmpty());
        QCOMPARE(grille(c), lignes);
    }

    // An existing name: Cancel opens the dialog again, OK replaces the file
    // whole (no old record stays behind it).
    void overwriteQuestion()
    {
        const QString chemin = cheminSeance("Tour.tq2");
        QByteArray ancien = entete("10", "Non", "0");
        for (int i = 0; i < 9; ++i)
            ancien += sequenceB();
        ecrire(chemin, ancien);

        auto &c = editeur(seanceASauver());
        DialogueFichierRecorder dialogue({chemin, chemin});
        Boites boites({vbCancel, vbOK});
        c.Command6_Click();
        QCOMPARE(dialogue.demandes.size(), 2);
        QCOMPARE(boites.shown.size(), 2);
        for (const MessageBoxRequest &m : boites.shown) {
            QCOMPARE(m.title, QStringLiteral("Contrôle Existance Fichier..."));
            QCOMPARE(m.text, QStringLiteral("Ce Nom de Séance (") + chemin
                                 + QStringLiteral(") éxiste Déjà...!\r\nConfirmez son Remplacement en Cliquant sur "
                                                  "(OK)\r\nou, Changer le Répertoire de Destination...\r\nou, "
                                                  "Rebaptisez-le en Cliquant sur (Annuler)...!"));
            QCOMPARE(m.style, 4145);
        }
        QCOMPARE(lire(chemin), octetsSauves());
        QCOMPARE(fichiersDuDossier(), QStringList{"Tour.tq2"});
    }

    void cancelledDialogWritesNothing()
    {
        const QList<QStringList> lignes = seanceASauver();
        auto &c = editeur(lignes);
        DialogueFichierRecorder dialogue;
        Boites boites;
        c.Command6_Click();
        QCOMPARE(dialogue.demandes.size(), 1);
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(fichiersDuDossier().isEmpty());
        QCOMPARE(grille(c), lignes);
    }

    // A save that cannot be written keeps the old file byte for byte and the
    // list as it was, and says so with the system's reason (its text for
    // the error the system meets there).
    void failedSaveKeepsFileAndList_data()
    {
        QTest::addColumn<QString>("nom");      // the path the dialog answers, in the workout folder
        QTest::addColumn<int>("protege");      // 0 nothing, 1 the folder read-only, 2 the file read-only
        QTest::addColumn<bool>("disquePlein");
        QTest::addColumn<int>("erreur");       // the system's error met (see raisonAttendue)
        QTest::newRow("read-only folder") << "Tour.tq2" << 1 << false << EACCES;
        QTest::newRow("read-only file") << "Tour.tq2" << 2 << false << 0;
        QTest::newRow("disk full") << "Tour.tq2" << 0 << true << EFBIG;
        QTest::newRow("missing folder") << "Hiver/Tour.tq2" << 0 << false << ENOENT;
    }
    void failedSaveKeepsFileAndList()
    {
        QFETCH(QString, nom);
        QFETCH(int, protege);
        QFETCH(bool, disquePlein);
        QFETCH(int, erreur);
        if (protege)
            KORBALIN_MODES_RESPECTES();
        const QString chemin = cheminSeance(nom);
        const bool existe = !nom.contains(QLatin1Char('/'));
        const QByteArray ancien = fichierCourant();
        if (existe)
            ecrire(chemin, ancien);
        const QList<QStringList> lignes = seanceASauver();
        auto &c = editeur(lignes);
        DialogueFichierRecorder dialogue({chemin});
        Boites boites({vbOK, vbOK});
        if (protege) {
            // A read-only file stands in a folder the user may write.
            const QByteArray dossier = QFile::encodeName(g().RepSeances);
            QVERIFY(chmod(dossier.constData(), protege == 1 ? 0555 : 0777) == 0);
            // A file the user may write, in a read-only folder; or a
            // read-only file.
            QVERIFY(chmod(QFile::encodeName(chemin).constData(), protege == 1 ? 0666 : 0444) == 0);
            c.Command6_Click();
            QVERIFY(chmod(dossier.constData(), 0755) == 0);
        } else if (disquePlein) {
            LimiteTailleFichiers limite(100);
            QVERIFY(limite.ok());
            c.Command6_Click();
        } else {
            c.Command6_Click();
        }
        // The overwrite question for an existing file, then the failure.
        QCOMPARE(boites.shown.size(), existe ? 2 : 1);
        const MessageBoxRequest &m = boites.shown.last();
        QCOMPARE(m.title, QStringLiteral("Enregistrement Impossible..."));
        QCOMPARE(m.text, QStringLiteral("La Séance n'a pas pu être Enregistrée dans (") + chemin
                             + QStringLiteral(")...!\r\nRaison donnée par le Système : ")
                             + raisonAttendue(erreur, chemin)
                             + QStringLiteral("...\r\nAucun Fichier n'a été Modifié, et votre Liste reste "
                                              "Affichée..."));
        QCOMPARE(m.style, 4144);
        QCOMPARE(lire(chemin), existe ? ancien : QByteArray("<absent>"));
        QCOMPARE(fichiersDuDossier(), existe ? QStringList{"Tour.tq2"} : QStringList{});
        QCOMPARE(grille(c), lignes);
    }

    // A name starting with a point would make a hidden file, never offered
    // for loading: refused with a message, the dialog opens again, and the
    // name chosen next is saved.
    void hiddenNameRefused_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("name") << ".Hiver";
        QTest::newRow("name and extension") << ".Hiver.tq2";
        QTest::newRow("extension only") << ".tq2";
    }
    void hiddenNameRefused()
    {
        QFETCH(QString, nom);
        auto &c = editeur(seanceASauver());
        DialogueFichierRecorder dialogue({cheminSeance(nom), cheminSeance("Hiver")});
        Boites boites;
        c.Command6_Click();
        QCOMPARE(dialogue.demandes.size(), 2);
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Nom de Fichier Refusé..."));
        QCOMPARE(boites.shown[0].text,
                 QStringLiteral("Le Nom (") + nom
                     + QStringLiteral(") commence par un Point : le Fichier serait Caché, et n'apparaîtrait plus dans "
                                      "la Liste des Fichiers...!\r\nChoisissez un Nom qui commence par une Lettre ou "
                                      "un Chiffre..."));
        QCOMPARE(boites.shown[0].style, 4144);
        QCOMPARE(fichiersDuDossier(), QStringList{"Hiver.tq2"});
        QCOMPARE(lire(cheminSeance("Hiver.tq2")), octetsSauves());
    }

    // Every kind the editor offers and every value of its duration picker,
    // entered in the grid, saved and appended again: the same rows come back
    // (the long kind in its 15-character form).
    void everyKindAndDurationComesBack()
    {
        auto &c = editeur({ligneEntete("Tout")});
        const QStringList genres = CreerCycle::TypesSequence();
        const int n = std::max({int(genres.size()), c.Combo2->count(), c.Combo3->count(), c.Combo4->count()});
        QCOMPARE(n, 60);
        QList<QStringList> lignes;
        for (int i = 0; i < n; ++i) {
            const QString genre = genres.at(i % genres.size());
            QStringList l = genre == QStringLiteral("Annonce Vocale")
                                ? ligneAnnonce(i + 2, QStringLiteral("bip.wav").leftJustified(50))
                                : ligneOrdinaire(i + 2, genre,
                                                 c.Combo2->itemText(i % c.Combo2->count()) + ":"
                                                     + c.Combo3->itemText(i % c.Combo3->count()) + ":"
                                                     + c.Combo4->itemText(n - 1 - i),
                                                 "000");
            c.ListView1->ajouterLigne(l);
            lignes << l;
        }
        {
            DialogueFichierRecorder dialogue({cheminSeance("Tout.tq2")});
            Boites boites;
            c.Command6_Click();
            QVERIFY(boites.shown.isEmpty());
        }
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        DialogueFichierRecorder dialogue({cheminSeance("Tout.tq2")});
        Boites boites;
        c.Command5_Click();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(c.ListView1->nombreLignes(), 1 + n);
        for (int i = 0; i < n; ++i) {
            const QStringList lu = cellules(c, i + 2);
            const QStringList &ecrit = lignes.at(i);
            QCOMPARE(lu.at(CreerCycle::ColSequence - 1), ecrit.at(CreerCycle::ColSequence - 1).left(15));
            for (int col : {CreerCycle::ColCadence, CreerCycle::ColPlateau, CreerCycle::ColBraquet, CreerCycle::ColDuree,
                            CreerCycle::ColAnnonces, CreerCycle::ColFrequence})
                QCOMPARE(lu.at(col - 1), ecrit.at(col - 1));
        }
    }

    // ---- Load -----------------------------------------------------------------

    // Appended to a new workout: its unfinished row goes, the sequences come
    // once per pass with a separator after each, named after the file.
    void loadRepeats_data()
    {
        QTest::addColumn<QByteArray>("fois");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("total");
        QTest::newRow("0") << QByteArray("0") << 1 << "00:15:30";
        QTest::newRow("1") << QByteArray("1") << 2 << "00:31:00";
        QTest::newRow("2") << QByteArray("2") << 2 << "00:31:00";
        QTest::newRow("3") << QByteArray("3") << 3 << "00:46:30";
    }
    void loadRepeats()
    {
        QFETCH(QByteArray, fois);
        QFETCH(int, copies);
        QFETCH(QString, total);
        ecrire(cheminSeance("Séance 1.tq2"), fichierCourant(fois));
        auto &c = nouvelleSeance();
        DialogueFichierRecorder dialogue({cheminSeance("Séance 1.tq2")});
        Boites boites;
        QTest::mouseClick(c.MyButton4, Qt::LeftButton);
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(dialogue.demandes.size(), 1);
        QCOMPARE(dialogue.demandes[0].mode, DemandeFichier::Ouvrir);
        QCOMPARE(dialogue.demandes[0].dossier, dossierSeances());

        // The header row stays as it was, but for its total.
        QStringList entete = ligneEntete();
        entete[9] = total;
        QList<QStringList> attendu{entete};
        const int separateurs = copies > 1 ? copies : 0;
        for (int k = 1; k <= copies; ++k) {
            const QStringList types{"Echauffement", "Récupération", "Annonce Vocale"};
            for (int i = 1; i <= 3; ++i) {
                const QList<QStringList> rangs{
                    {"Echauffement", "90 à 100", "Petit Plateau", "Grand Braquet", "00:10:00", "-----", "140-70 %"},
                    {"Récupération", "10 à 20", "39", "17", "00:05:30", "-----", "000"},
                    {"Annonce Vocale", "-----", "-----", "-----", "-----",
                     QStringLiteral("Annonce du jour.wav").leftJustified(50), "-----"}};
                const QStringList &r = rangs[i - 1];
                attendu << QStringList{QString::number(attendu.size() + 1), "-----",
                                       QStringLiteral("Séance 1 (%1/3)").arg(i), r[0], r[1], r[2], r[3], "-----",
                                       "-----", r[4], r[5], "x", r[6]};
            }
            if (separateurs)
                attendu << QStringList{QString::number(attendu.size() + 1), "-----",
                                       k < copies ? kRepete.arg(k + 1) : kFin, "-----", "-----", "-----", "-----",
                                       "-----", "-----", "-----", "-----", "x", "000"};
        }
        QCOMPARE(grille(c), attendu);
        QCOMPARE(g().CompteurEditeur, 3);
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Séance 1"));
        QCOMPARE(c.Label8->text(), QStringLiteral("Dernière Séance Ajoutée (Séance 1)"));
        QCOMPARE(form<Korbal>().MyFrame1->Caption(), QStringLiteral("Korbalin avec (Séance 1) (Durée : 00:00:00)"));
        QVERIFY(!c.Timer4->Enabled());
        QCOMPARE(fichiersDuDossier(), QStringList{"Séance 1.tq2"});
    }

    // Where the new rows go: after a complete last row or the header row;
    // the name up to the first point; a stale tail, and a count past the
    // records (the whole ones loaded, the rider told how many of how many).
    void loadPlacesAndNames_data()
    {
        QTest::addColumn<QList<QStringList>>("avant");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("gardees");    // rows of the grid kept
        QTest::addColumn<QStringList>("noms"); // "Nom de Séance" of the new rows
        QTest::addColumn<QString>("message");  // %1: the path ("" no message)
        const QByteArray a = sequenceA(), b = sequenceB();
        QTest::newRow("after a complete row") << QList<QStringList>{ligneEntete(), ligneOrdinaire(2)} << "Tour.2.tq2"
                                              << entete("3", "Non", "0") + a + b << 2
                                              << QStringList{"Tour (1/2)", "Tour (2/2)"} << "";
        QTest::newRow("after the header row") << QList<QStringList>{ligneEntete()} << "Col.tq2"
                                              << entete("2", "Non", "0") + a << 1 << QStringList{"Col (1/1)"} << "";
        QTest::newRow("stale tail") << QList<QStringList>{ligneEntete()} << "Col.tq2"
                                    << entete("2", "Non", "0") + a + b + b << 1 << QStringList{"Col (1/1)"} << "";
        QTest::newRow("count past the records")
            << QList<QStringList>{ligneEntete(), ligneNouvelle(2)} << "Col.tq2" << entete("9", "Non", "0") + a + b << 1
            << QStringList{"Col (1/2)", "Col (2/2)"}
            << "Ce Fichier de Séance (%1) est Incomplet : 2 Séquence(s) Chargée(s) sur 8...!\r\nLes Séquences qui "
               "Manquent ne sont pas dans le Fichier : Vérifiez la Liste avant de la Lancer ou de l'Enregistrer...";
        QTest::newRow("one record of three")
            << QList<QStringList>{ligneEntete()} << "Col.tq2" << entete("4", "Non", "0") + a << 1
            << QStringList{"Col (1/1)"}
            << "Ce Fichier de Séance (%1) est Incomplet : 1 Séquence(s) Chargée(s) sur 3...!\r\nLes Séquences qui "
               "Manquent ne sont pas dans le Fichier : Vérifiez la Liste avant de la Lancer ou de l'Enregistrer...";
    }
    void loadPlacesAndNames()
    {
        QFETCH(QList<QStringList>, avant);
        QFETCH(QString, fichier);
        QFETCH(QByteArray, octets);
        QFETCH(int, gardees);
        QFETCH(QStringList, noms);
        QFETCH(QString, message);
        ecrire(cheminSeance(fichier), octets);
        auto &c = editeur(avant);
        DialogueFichierRecorder dialogue({cheminSeance(fichier)});
        Boites boites;
        c.Command5_Click();
        if (message.isEmpty()) {
            QVERIFY(boites.shown.isEmpty());
        } else {
            QCOMPARE(boites.shown.size(), 1);
            QCOMPARE(boites.shown[0].title, QStringLiteral("Fichier Incomplet..."));
            QCOMPARE(boites.shown[0].text, message.arg(cheminSeance(fichier)));
            QCOMPARE(boites.shown[0].style, 4144);
        }
        QCOMPARE(c.ListView1->nombreLignes(), gardees + noms.size());
        for (int i = 1; i <= gardees; ++i)
            QCOMPARE(cellules(c, i).mid(0, 9), avant[i - 1].mid(0, 9));
        QStringList lus;
        for (int i = gardees + 1; i <= c.ListView1->nombreLignes(); ++i) {
            lus << cellules(c, i).at(2);
            QCOMPARE(cellules(c, i).at(0), QString::number(i));
        }
        QCOMPARE(lus, noms);
        QCOMPARE(octets, lire(cheminSeance(fichier)));
    }

    // An announcement name that is not a plain file name is not kept: the
    // row waits for the rider to choose one.
    void loadKeepsPlainAnnouncementsOnly()
    {
        ecrire(cheminSeance("A.tq2"),
               entete("3", "Non", "0") + sequence("Annonce Vocale", "-----", "-----", "-----", "-----", "../../x.wav", "-----")
                   + sequence("Annonce Vocale", "-----", "-----", "-----", "-----", "ok.wav", "-----"));
        auto &c = editeur({ligneEntete()});
        DialogueFichierRecorder dialogue({cheminSeance("A.tq2")});
        Boites boites;
        c.AjouterSeanceEnregistree();
        QCOMPARE(cellules(c, 2).at(10), QStringLiteral(" "));
        QVERIFY(CreerCycle::ligneIncomplete(c.ListView1->ligne(2)));
        QCOMPARE(cellules(c, 3).at(10), QStringLiteral("ok.wav").leftJustified(50));
    }

    // An older file: Cancel leaves it and the grid alone; OK converts it in
    // place, whole, with no other file left, and its rows are appended.
    void olderFile_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::newRow("cancel") << int(vbCancel);
        QTest::newRow("ok") << int(vbOK);
    }
    void olderFile()
    {
        QFETCH(int, reponse);
        const QString chemin = cheminSeance("Vieux.tq2");
        ecrire(chemin, fichierAncien());
        auto &c = nouvelleSeance();
        const QList<QStringList> avant = grille(c);
        DialogueFichierRecorder dialogue({chemin});
        Boites boites({reponse});
        c.AjouterSeanceEnregistree();
        QCOMPARE(boites.shown.size(), 1);
        const MessageBoxRequest &m = boites.shown[0];
        QCOMPARE(m.title, QStringLiteral("Fichier non compatible avec cette Version..."));
        QCOMPARE(m.style, 4145);
        QCOMPARE(m.text,
                 QStringLiteral("Ce fichier est d'une Version Antérieure, il n'est plus compatible avec la Version "
                                "Actuelle du Logiciel...\r\n\r\nJe peux éssayer de le Convertir, mais il ne pourra "
                                "plus être Utilisé par une Ancienne Version du Programme...\r\n\r\nToutefois il "
                                "serait préférable de le Convertir puisque le Logiciel Actuel Dispose de "
                                "Fonctionnalités Supplémentaires...\r\n\r\nAcceptez-vous la Conversion Oui/Non ?"));
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Vieux"));
        QCOMPARE(c.Label8->text(), QStringLiteral("Dernière Séance Ajoutée (Vieux)"));
        QCOMPARE(fichiersDuDossier(), QStringList{"Vieux.tq2"});
        if (reponse == vbCancel) {
            QCOMPARE(lire(chemin), fichierAncien());
            QCOMPARE(grille(c), avant);
            return;
        }
        const QByteArray ancien = fichierAncien();
        QByteArray attendu;
        for (int r = 0; r < 3; ++r)
            attendu += ancien.mid(r * 84, 84) + champ(r == 0 ? "ver2" : "", 50) + QByteArray(16, ' ');
        QCOMPARE(lire(chemin), attendu);
        verifierLignesDeLAncienFichier(c);
    }

    // An older file that cannot be rewritten (read-only, or in a read-only
    // folder) is still appended, converted in memory; the rider is told, with
    // the system's reason, that the file itself stays in the older format,
    // and its bytes do.
    void readOnlyOlderFileLoads_data()
    {
        QTest::addColumn<bool>("dossier");
        QTest::addColumn<int>("erreur"); // see raisonAttendue
        QTest::newRow("read-only file") << false << 0;
        QTest::newRow("read-only folder") << true << EACCES;
    }
    void readOnlyOlderFileLoads()
    {
        QFETCH(bool, dossier);
        QFETCH(int, erreur);
        KORBALIN_MODES_RESPECTES();
        const QString chemin = cheminSeance("Vieux.tq2");
        ecrire(chemin, fichierAncien());
        auto &c = nouvelleSeance();
        DialogueFichierRecorder dialogue({chemin});
        Boites boites({vbOK, vbOK});
        const QByteArray rep = QFile::encodeName(g().RepSeances);
        QVERIFY(chmod(rep.constData(), dossier ? 0555 : 0777) == 0);
        QVERIFY(chmod(QFile::encodeName(chemin).constData(), dossier ? 0666 : 0444) == 0);
        c.AjouterSeanceEnregistree();
        QVERIFY(chmod(rep.constData(), 0755) == 0);

        QCOMPARE(boites.shown.size(), 2);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Fichier non compatible avec cette Version..."));
        QCOMPARE(boites.shown[1].title, QStringLiteral("Conversion Impossible..."));
        QCOMPARE(boites.shown[1].text,
                 QStringLiteral("Le Fichier (") + chemin
                     + QStringLiteral(") n'a pas pu être Réécrit dans la Version Actuelle...!\r\nRaison donnée par le "
                                      "Système : ")
                     + raisonAttendue(erreur, chemin)
                     + QStringLiteral("...\r\nSa Séance a été Convertie et Ajoutée à la Liste, mais le Fichier est "
                                      "resté tel quel, dans son Ancienne Version...\r\nEnregistrez la Liste pour en "
                                      "Garder une Copie dans la Version Actuelle..."));
        QCOMPARE(boites.shown[1].style, 4144);
        QCOMPARE(lire(chemin), fichierAncien());
        QCOMPARE(fichiersDuDossier(), QStringList{"Vieux.tq2"});
        verifierLignesDeLAncienFichier(c);
    }

    // Files that cannot be appended are refused with a box; nothing is
    // created or changed, in the grid, the captions or the folder.
    void refusals_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QByteArray>("octets"); // "<absent>": no such file
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte"); // %1: the path
        const QString illisible = QStringLiteral("Ce Fichier de Séance (%1) est Incomplet ou Endommagé...!\r\nIl ne "
                                                 "peut pas être Chargé, la Liste Actuelle n'a pas été Modifiée...");
        QTest::newRow("missing") << "Absent.tq2" << QByteArray("<absent>") << "Fichier Introuvable..."
                                 << "Cette Séance (%1) n'existe pas...!\r\nChoisissez une Séance déjà Enregistrée dans "
                                    "la Liste des Séances...";
        QTest::newRow("empty") << "Vide.tq2" << QByteArray() << "Fichier Illisible..."
                               << "Ce Fichier de Séance (%1) est Vide...!\r\nIl ne contient aucune Séquence et ne peut "
                                  "pas être Chargé...";
        QTest::newRow("truncated") << "Coupe.tq2" << (entete("3", "Non", "0") + sequenceA() + sequenceB()).left(380)
                                   << "Fichier Illisible..." << illisible;
        QTest::newRow("no count") << "Zero.tq2" << entete("0", "Non", "0") + sequenceA() << "Fichier Illisible..."
                                  << illisible;
        QTest::newRow("older, cut") << "Vieux.tq2" << fichierAncien().left(200) << "Fichier Illisible..." << illisible;
        // Damaged records: each would load with its fields shifted or mean
        // nothing to the runner.
        const QByteArray courant = fichierCourant();
        QTest::newRow("byte before the first record") << "Octet.tq2" << " " + courant << "Fichier Illisible..."
                                                      << illisible;
        QTest::newRow("CR LF after each record")
            << "Texte.tq2"
            << entete("4", "Oui", "3") + "\r\n" + sequenceA() + "\r\n" + sequenceB() + "\r\n" + sequenceC() + "\r\n"
            << "Fichier Illisible..." << illisible;
        QTest::newRow("short duration")
            << "Duree.tq2" << entete("3", "Non", "0") + sequenceA() + sequence("Sprint", "90", "39", "17", "00:00:3")
            << "Fichier Illisible..." << illisible;
        QTest::newRow("blank kind") << "Blanc.tq2"
                                    << entete("3", "Non", "0") + sequenceA() + sequence("", "90", "39", "17", "00:00:30")
                                    << "Fichier Illisible..." << illisible;
        QTest::newRow("unknown kind")
            << "Nage.tq2" << entete("3", "Non", "0") + sequenceA() + sequence("Nage Libre", "90", "39", "17", "00:00:30")
            << "Fichier Illisible..." << illisible;
        QTest::newRow("control byte")
            << "Nul.tq2"
            << entete("3", "Non", "0") + sequenceA() + sequence("Sprint", QByteArray("9\0", 2), "39", "17", "00:00:30")
            << "Fichier Illisible..." << illisible;
        // Fields the row's kind never holds: an announcement with a
        // duration would lengthen the total and the time left, "-----" in a
        // sprint's cadence and chainring would be cells no click fills.
        QTest::newRow("announcement with a duration")
            << "Duree.tq2"
            << entete("3", "Non", "0") + sequenceA()
                   + sequence("Annonce Vocale", "-----", "-----", "-----", "00:05:00", "bip.wav", "-----")
            << "Fichier Illisible..." << illisible;
        QTest::newRow("dashes in a sprint")
            << "Tirets.tq2" << entete("3", "Non", "0") + sequenceA() + sequence("Sprint", "-----", "-----", "17", "00:00:30")
            << "Fichier Illisible..." << illisible;
        QTest::newRow("older, damaged") << "Vieux.tq2"
                                        << entete("3", "Non", "0", true) + ancienneSequence(kRecup, "00:02:00")
                                               + ancienneSequence("Sprint", "0:00:30")
                                        << "Fichier Illisible..." << illisible;
        // Headers the editor never writes: a repeat count it does not offer
        // would append no copy, or dozens; a workout of no sequence is an
        // empty file.
        const QString vide = QStringLiteral("Ce Fichier de Séance (%1) est Vide...!\r\nIl ne contient aucune Séquence "
                                            "et ne peut pas être Chargé...");
        QTest::newRow("repeat count -1") << "Moins.tq2" << fichierCourant("-1", "Oui") << "Fichier Illisible..."
                                         << illisible;
        QTest::newRow("repeat count 99") << "Cent.tq2" << fichierCourant("99", "Oui") << "Fichier Illisible..."
                                         << illisible;
        QTest::newRow("repeat count 21") << "Vingt.tq2" << fichierCourant("21", "Oui") << "Fichier Illisible..."
                                         << illisible;
        QTest::newRow("no repeat count") << "Blanc.tq2" << fichierCourant("", "Non") << "Fichier Illisible..."
                                         << illisible;
        QTest::newRow("older, repeat count 99")
            << "Vieux.tq2" << entete("2", "Oui", "99", true) + ancienneSequence("Sprint", "00:00:30")
            << "Fichier Illisible..." << illisible;
        QTest::newRow("header counting itself only") << "Seul.tq2" << entete("1", "Non", "0") << "Fichier Illisible..."
                                                     << vide;
        QTest::newRow("header counting itself only, a stale tail")
            << "Reste.tq2" << entete("1", "Non", "0") + sequenceA() << "Fichier Illisible..." << vide;
        QTest::newRow("header counting records not there") << "Manque.tq2" << entete("3", "Non", "0")
                                                           << "Fichier Illisible..." << vide;
        QTest::newRow("older, header counting itself only")
            << "Vieux.tq2" << entete("1", "Non", "0", true) << "Fichier Illisible..." << vide;
    }
    void refusals()
    {
        QFETCH(QString, fichier);
        QFETCH(QByteArray, octets);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        const QString chemin = cheminSeance(fichier);
        if (octets != "<absent>")
            ecrire(chemin, octets);
        auto &c = nouvelleSeance();
        g().NomSeanceCourante = QStringLiteral("Avant");
        c.Label8->setText(QStringLiteral("titre"));
        const QList<QStringList> avant = grille(c);
        const QStringList dossier = fichiersDuDossier();
        DialogueFichierRecorder dialogue({chemin});
        Boites boites;
        c.AjouterSeanceEnregistree();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, titre);
        QCOMPARE(boites.shown[0].text, texte.arg(chemin));
        QCOMPARE(boites.shown[0].style, 4144);
        QCOMPARE(grille(c), avant);
        QCOMPARE(fichiersDuDossier(), dossier);
        QCOMPARE(lire(chemin), octets);
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Avant"));
        QCOMPARE(c.Label8->text(), QStringLiteral("titre"));
    }

    void cancelledOpenChangesNothing()
    {
        auto &c = nouvelleSeance();
        const QList<QStringList> avant = grille(c);
        DialogueFichierRecorder dialogue;
        Boites boites;
        c.AjouterSeanceEnregistree();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(grille(c), avant);
    }

    // ---- Empty the list, print ---------------------------------------------------

    void emptyTheList()
    {
        auto &c = editeur(seanceASauver());
        g().NomSeanceCourante = QStringLiteral("Tour");
        auto &k = form<Korbal>();
        k.Timer6->setEnabled(false);
        Boites boites;
        QTest::mouseClick(c.Command4, Qt::LeftButton);
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(k.Timer6->Enabled());
        QVERIFY(g().NomSeanceCourante.isEmpty());
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QCOMPARE(cellules(c, 1), ligneEntete());
        QCOMPARE(c.Label8->text(), QStringLiteral("(Aucune Séance Programmée)  =>  (Durée : 00:00:00)"));
    }

    void printButtonOfThisVersion()
    {
        auto &c = editeur(seanceASauver());
        Boites boites;
        c.Command35_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Imprimante Demandé..."));
        QCOMPARE(boites.shown[0].text,
                 QStringLiteral("Désolé...La Fonction Imprimante n'est pas Disponible dans cette Version..."));
        QCOMPARE(boites.shown[0].style, 64);
        QVERIFY(!c.Command35->isEnabled());
        c.ControlerLignes();
        QVERIFY(!c.Command35->isEnabled());
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestFichiers)
#include "test_fichiers.moc"
