// The grid kept consistent: which rows are marked incomplete, the warning
// button with its count and its blinking, Start / save / print hidden
// meanwhile; the workout's total; deleting rows (separators, the header, the
// count, the total at once); what adding a row counts of a loaded workout.
#include "grille.h"

#include "editor/fichierseance.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

using namespace korbalin;
using namespace korbalin::test;

namespace {

const QColor kRouge(255, 0, 0);
const QColor kBleu(0, 0, 255);

QStringList separateur(int numero, const QString &nom = QStringLiteral("-----Répète--(2)"))
{
    return {QString::number(numero), "-----", nom, "-----", "-----", "-----", "-----", "-----", "-----", "-----",
            "-----", "x", "000"};
}

bool marquee(const QTreeWidgetItem *l, const QColor &couleur, bool gras)
{
    for (int k = CreerCycle::ColSeance; k <= CreerCycle::ColSupprimer; ++k)
        if (ListeRapport::couleurCellule(l, k) != couleur || ListeRapport::grasCellule(l, k) != gras)
            return false;
    return true;
}

// A sequence row as the loader appends it: "Nom de Séance" the workout's
// name and the sequence's place.
QStringList ligneChargee(int numero, const QString &nom, const QString &genre, const QString &duree)
{
    QStringList l = genre == QStringLiteral("Annonce Vocale") ? ligneAnnonce(numero, QStringLiteral("bip.wav"))
                                                              : ligneOrdinaire(numero, genre, duree);
    l[CreerCycle::ColCycle - 1] = QStringLiteral("-----");
    l[CreerCycle::ColSeance - 1] = nom;
    return l;
}

// The workout "-----Bloc" as loaded into a new list: Sprint 5 s, Repos 10 s,
// an announcement, Vélocité 30 s; `copies` 2 (a file repeated twice), each
// copy followed by the loader's separator.
QList<QStringList> bloc(int copies = 1, const QString &nom = QStringLiteral("-----Bloc"))
{
    const QList<std::pair<QString, QString>> sequences{
        {"Sprint", "00:00:05"}, {"Repos", "00:00:10"}, {"Annonce Vocale", "-----"}, {"Vélocité", "00:00:30"}};
    QList<QStringList> l{ligneEntete()};
    for (int k = 1; k <= copies; ++k) {
        for (int i = 0; i < sequences.size(); ++i)
            l << ligneChargee(int(l.size()) + 1, nom + QStringLiteral(" (%1/4)").arg(i + 1), sequences[i].first,
                              sequences[i].second);
        if (copies > 1)
            l << separateur(int(l.size()) + 1, k < copies ? QStringLiteral("-----Répète--(2)") : QString(16, u'-'));
    }
    return l;
}

QStringList numeros(const CreerCycle &c)
{
    QStringList l;
    for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
        l << CreerCycle::cellule(c.ListView1->ligne(i), CreerCycle::ColNumero);
    return l;
}

} // namespace

class TestLignes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void completeness_data()
    {
        QTest::addColumn<QStringList>("ligne");
        QTest::addColumn<bool>("incomplete");
        QTest::newRow("no kind") << ligneNouvelle(2) << true;
        QTest::newRow("no duration") << ligneOrdinaire(2, "Plat", "00:00:00") << true;
        QTest::newRow("announcement to choose") << ligneAnnonce(2) << true;
        QTest::newRow("announcement chosen") << ligneAnnonce(2, "bip.wav") << false;
        QTest::newRow("separator") << separateur(2) << false;
        QTest::newRow("complete") << ligneOrdinaire(2) << false;
        QTest::newRow("unreadable duration") << ligneOrdinaire(2, "Plat", "") << true;
        QTest::newRow("duration past 23 hours") << ligneOrdinaire(2, "Plat", "24:00:00") << true;
        QStringList sansAnnonce = ligneOrdinaire(2);
        sansAnnonce[CreerCycle::ColAnnonces - 1] = QStringLiteral(" ");
        QTest::newRow("ordinary row, announcement blank") << sansAnnonce << false;
    }
    void completeness()
    {
        QFETCH(QStringList, ligne);
        QFETCH(bool, incomplete);
        auto &c = editeur({ligneEntete(), ligne});
        QCOMPARE(CreerCycle::ligneIncomplete(c.ListView1->ligne(2)), incomplete);
        c.ControlerLignes();
        QVERIFY(marquee(c.ListView1->ligne(2), incomplete ? kRouge : kBleu, incomplete));
        // The header row is never marked.
        QVERIFY(!ListeRapport::couleurCellule(c.ListView1->ligne(1), CreerCycle::ColSeance).isValid()
                || ListeRapport::couleurCellule(c.ListView1->ligne(1), CreerCycle::ColSeance) != kRouge);
        QCOMPARE(c.MyButton11->isVisible(), incomplete);
        for (MyButton *b : {c.MyButton5, c.Command6, c.Command35})
            QCOMPARE(b->isVisible(), !incomplete);
        QCOMPARE(c.Timer7->Enabled(), incomplete);
    }

    // Two unfinished rows: counted on the warning button; once filled, the
    // button goes and the three buttons come back at the next pass.
    void warningCountAndReturn()
    {
        auto &c = editeur({ligneEntete(), ligneNouvelle(2), ligneOrdinaire(3), ligneOrdinaire(4, "Plat", "00:00:00")});
        c.ControlerLignes();
        QCOMPARE(c.MyButton11->Caption(), QStringLiteral("2 Séquence(s) en (Rouge) non Terminée(s)..."));
        QVERIFY(!c.MyButton5->isVisible());
        QVERIFY(marquee(c.ListView1->ligne(3), kBleu, false));
        CreerCycle::setCellule(c.ListView1->ligne(2), CreerCycle::ColSequence, QStringLiteral("Plat"));
        CreerCycle::setCellule(c.ListView1->ligne(2), CreerCycle::ColDuree, QStringLiteral("00:01:00"));
        CreerCycle::setCellule(c.ListView1->ligne(4), CreerCycle::ColDuree, QStringLiteral("00:01:00"));
        c.ControlerLignes();
        QVERIFY(!c.MyButton11->isVisible());
        QVERIFY(!c.Timer7->Enabled());
        for (MyButton *b : {c.MyButton5, c.Command6, c.Command35})
            QVERIFY(b->isVisible());
        QVERIFY(marquee(c.ListView1->ligne(2), kBleu, false));
    }

    // The blink: shown three seconds, hidden half a second, although the
    // marking switches the timer on every second.
    void blink()
    {
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        c.ControlerLignes();
        QVERIFY(c.MyButton11->isVisible());
        c.Timer7_Timer();
        QVERIFY(!c.MyButton11->isVisible());
        QCOMPARE(c.Timer7->Interval(), 500);
        c.Timer7_Timer();
        QVERIFY(c.MyButton11->isVisible());
        QCOMPARE(c.Timer7->Interval(), 3000);
        // Switching it on again leaves the running period alone.
        c.ControlerLignes();
        QVERIFY(c.Timer7->Enabled());
        QCOMPARE(c.Timer7->Interval(), 3000);
    }

    // The marking runs by itself every second from the window's start.
    void markingRunsByItself()
    {
        auto &c = editeur({ligneEntete(), ligneNouvelle(2)});
        QVERIFY(c.Timer6->Enabled());
        QCOMPARE(c.Timer6->Interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(c.MyButton11->isVisible(), 5000);
    }

    void total_data()
    {
        QTest::addColumn<QString>("fois");
        QTest::addColumn<QStringList>("durees");
        QTest::addColumn<QString>("total");
        const QStringList trois{"00:10:00", "00:20:00", "00:05:30"};
        QTest::newRow("once") << "0" << trois << "00:35:30";
        QTest::newRow("one") << "1" << trois << "00:35:30";
        QTest::newRow("three") << "3" << trois << "01:46:30";
        QTest::newRow("25 hours wrap") << "0" << QStringList{"23:00:00", "02:00:00"} << "01:00:00";
        QTest::newRow("3 x 10 hours") << "3" << QStringList{"10:00:00"} << "06:00:00";
        QTest::newRow("dashes, empty, unreadable") << "0" << QStringList{"-----", "", "n'importe", "00:01:00"}
                                                   << "00:01:00";
    }
    void total()
    {
        QFETCH(QString, fois);
        QFETCH(QStringList, durees);
        QFETCH(QString, total);
        QList<QStringList> lignes{ligneEntete("Tour", "Oui", fois, "00:00:00")};
        for (const QString &d : durees)
            lignes << ligneOrdinaire(int(lignes.size()) + 1, "Plat", d);
        lignes << separateur(int(lignes.size()) + 1);
        auto &c = editeur(lignes);
        c.Timer4_Timer();
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColDuree), total);
    }

    // Deleting: the selected row goes, and a separator left at the end with
    // it; the count never goes below 0; the total follows at once. A
    // workout whose own name begins with dashes keeps its other sequences:
    // a separator is known by its kind.
    void deleteRows_data()
    {
        QTest::addColumn<QList<QStringList>>("lignes");
        QTest::addColumn<int>("cible");
        QTest::addColumn<int>("compteur");
        QTest::addColumn<QStringList>("restent");
        QTest::addColumn<int>("compteurApres");
        QTest::addColumn<QString>("total");
        const QList<QStringList> tour{ligneEntete("Tour", "Non", "0", "00:30:00"),
                                      ligneOrdinaire(2, "Plat", "00:10:00"), ligneOrdinaire(3, "Sprint", "00:10:00"),
                                      separateur(4), ligneOrdinaire(5, "Repos", "00:10:00")};
        QTest::newRow("last row after a separator") << tour << 5 << 3 << QStringList{"1", "2", "3"} << 1 << "00:20:00";
        QTest::newRow("a middle row") << tour << 2 << 3 << QStringList{"1", "3", "4", "5"} << 2 << "00:20:00";
        QTest::newRow("count already 0") << tour << 3 << 0 << QStringList{"1", "2", "4", "5"} << 0 << "00:20:00";
        QTest::newRow("dashed name, the first row") << bloc() << 2 << 4 << QStringList{"1", "3", "4", "5"} << 3
                                                    << "00:00:40";
        QTest::newRow("dashed name, before the announcement") << bloc() << 3 << 4 << QStringList{"1", "2", "4", "5"}
                                                              << 3 << "00:00:35";
        QTest::newRow("dashed name, the last row") << bloc() << 5 << 4 << QStringList{"1", "2", "3", "4"} << 3
                                                   << "00:00:15";
        // Repeated: the loader's separators, "-----Répète--(2)" and 16
        // dashes, still go when left at the end, and only they.
        QTest::newRow("dashed name, the last separator")
            << bloc(2) << 11 << 8 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << 7
            << "00:01:30";
        QTest::newRow("dashed name, the last row of the last copy")
            << bloc(2) << 10 << 8 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << 6 << "00:01:00";
        QTest::newRow("dashed name, the first copy's separator left at the end")
            << bloc(2).mid(0, 7) << 7 << 5 << QStringList{"1", "2", "3", "4", "5"} << 3 << "00:00:45";
    }
    void deleteRows()
    {
        QFETCH(QList<QStringList>, lignes);
        QFETCH(int, cible);
        QFETCH(int, compteur);
        QFETCH(QStringList, restent);
        QFETCH(int, compteurApres);
        QFETCH(QString, total);
        auto &c = editeur(lignes);
        g().CompteurEditeur = compteur;
        c.ListView1->selectionnerLigne(c.ListView1->ligne(cible));
        MessageBoxRecorder boites;
        c.mnsupprim->trigger();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(numeros(c), restent);
        QCOMPARE(g().CompteurEditeur, compteurApres);
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColDuree), total);
    }

    // Adding a row to a loaded workout makes it a new trial workout,
    // whatever its name: its sequences are counted, its separators not.
    void addingToALoadedWorkout_data()
    {
        QTest::addColumn<QList<QStringList>>("lignes");
        QTest::addColumn<int>("sequences");
        QTest::newRow("plain name") << bloc(1, QStringLiteral("Bloc")) << 4;
        QTest::newRow("dashed name") << bloc() << 4;
        QTest::newRow("dashed name, twice") << bloc(2) << 8;
    }
    void addingToALoadedWorkout()
    {
        QFETCH(QList<QStringList>, lignes);
        QFETCH(int, sequences);
        auto &c = editeur(lignes);
        g().NomSeanceCourante = QStringLiteral("-----Bloc");
        MessageBoxRecorder boites;
        c.AjouterSequence();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(c.ListView1->nombreLignes(), lignes.size() + 1);
        QCOMPARE(g().CompteurEditeur, sequences);
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Nouvelle Séance d'Essais"));
        QCOMPARE(c.Label8->text(), QStringLiteral("Nouvelle Séance d'Essais"));
    }

    // One rule tells a repeat separator everywhere: deleting the row before
    // one left at the end takes it too, adding a row does not count it as a
    // sequence, Start does not hand it over and saving does not write it;
    // and a row that is no separator is each time taken for what it is.
    // A separator is known by its kind, "-----", whatever its name; a
    // sequence of a workout named with dashes is none, nor an announcement
    // whose file is named "-----" (a name a workout file may hold), nor a
    // row whose kind was emptied (its other cells dashed), which is only
    // unfinished.
    void oneRuleForSeparators_data()
    {
        QTest::addColumn<QStringList>("ligne");
        QTest::addColumn<bool>("separateur");
        QTest::addColumn<bool>("sequence"); // handed over and saved
        QTest::newRow("the loader's separator") << separateur(3) << true << false;
        QTest::newRow("the last copy's separator") << separateur(3, QString(16, u'-')) << true << false;
        QTest::newRow("a separator under another name") << separateur(3, QStringLiteral("Séance 1")) << true
                                                         << false;
        QTest::newRow("a separator without a name") << separateur(3, QString()) << true << false;
        QTest::newRow("a sequence of a dashed workout")
            << ligneChargee(3, QStringLiteral("-----Bloc (1/4)"), QStringLiteral("Sprint"),
                            QStringLiteral("00:00:05"))
            << false << true;
        QTest::newRow("an announcement of a dashed workout")
            << ligneChargee(3, QStringLiteral("-----Bloc (3/4)"), QStringLiteral("Annonce Vocale"),
                            QStringLiteral("-----"))
            << false << true;
        QTest::newRow("an announcement named with dashes")
            << ligneAnnonce(3, QStringLiteral("-----")) << false << true;
        QStringList videe = ligneNouvelle(3);
        for (int k = CreerCycle::ColCadence; k <= CreerCycle::ColAnnonces; ++k)
            videe[k - 1] = QStringLiteral("-----");
        QTest::newRow("a row whose kind was emptied") << videe << false << false;
    }
    void oneRuleForSeparators()
    {
        QFETCH(QStringList, ligne);
        QFETCH(bool, separateur);
        QFETCH(bool, sequence);
        const QList<QStringList> lignes{ligneEntete("Tour", "Non", "0", "00:20:00"),
                                        ligneOrdinaire(2, "Plat", "00:10:00"), ligne,
                                        ligneOrdinaire(4, "Repos", "00:10:00")};
        auto &c = editeur(lignes);
        QCOMPARE(CreerCycle::estSeparateur(c.ListView1->ligne(3)), separateur);
        QCOMPARE(CreerCycle::ligneConfiee(c.ListView1->ligne(3)), sequence);
        MessageBoxRecorder boites;

        // Start.
        auto &k = form<Korbal>();
        c.DemarrerSeance();
        k.Timer4->setEnabled(false);
        k.Timer9->setEnabled(false);
        QCOMPARE(g().NbSequences, sequence ? 3 : 2);
        const QString genre = ligne.at(CreerCycle::ColSequence - 1);
        QCOMPARE(g().SequencesSeance.TypeSeq.value(2), sequence ? genre : QStringLiteral("Repos"));

        // Adding a row counts the sequences.
        editeur(lignes);
        c.AjouterSequence();
        QCOMPARE(g().CompteurEditeur, separateur ? 2 : 3);

        // Deleting the row before it, at the end.
        QList<QStringList> aLaFin = lignes;
        aLaFin.move(2, 3);
        editeur(aLaFin);
        g().CompteurEditeur = 3;
        c.ListView1->selectionnerLigne(c.ListView1->ligne(3));
        c.SupprimerLigne();
        QCOMPARE(c.ListView1->nombreLignes(), separateur ? 2 : 3);
        QCOMPARE(cellules(c, 2), lignes[1]);

        // Saving.
        editeur(lignes);
        g().RepSeances = g().RepApp + QStringLiteral("chronodat/");
        QVERIFY(QDir().mkpath(g().RepSeances));
        const QString chemin = g().RepSeances + QStringLiteral("Tour.tq2");
        DialogueFichierRecorder dialogue({chemin});
        c.Command6_Click();
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const LectureSeance lu = lireSeance(f.readAll());
        QCOMPARE(lu.etat, LectureSeance::Ok);
        QStringList ecrites;
        for (const SequenceFichier &sf : lu.sequences)
            ecrites << sf.type;
        QStringList attendues{QStringLiteral("Plat"), QStringLiteral("Repos")};
        if (sequence)
            attendues.insert(1, genre);
        QCOMPARE(ecrites, attendues);
        QVERIFY(boites.shown.isEmpty());
    }

    void headerRowStays()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        c.ListView1->selectionnerLigne(c.ListView1->ligne(1));
        MessageBoxRecorder boites;
        c.SupprimerLigne();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Suppression de Ligne..."));
        QCOMPARE(boites.shown[0].text, QStringLiteral("La Première ligne ne peut pas être Supprimée...!"));
        QCOMPARE(boites.shown[0].style, 4144);
        QCOMPARE(numeros(c), (QStringList{"1", "2"}));
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestLignes)
#include "test_lignes.moc"
