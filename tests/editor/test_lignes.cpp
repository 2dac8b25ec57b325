// The grid kept consistent: which rows are marked incomplete, the warning
// button with its count and its blinking, Start / save / print hidden
// meanwhile; the workout's total; deleting rows (separators, the header, the
// count, the total at once).
#include "grille.h"

#include "widgets/mybutton.h"

#include <QAction>
#include <QElapsedTimer>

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
    // it; the count never goes below 0; the total follows at once.
    void deleteRows_data()
    {
        QTest::addColumn<int>("cible");
        QTest::addColumn<int>("compteur");
        QTest::addColumn<QStringList>("restent");
        QTest::addColumn<int>("compteurApres");
        QTest::addColumn<QString>("total");
        QTest::newRow("last row after a separator") << 5 << 3 << QStringList{"1", "2", "3"} << 1 << "00:20:00";
        QTest::newRow("a middle row") << 2 << 3 << QStringList{"1", "3", "4", "5"} << 2 << "00:20:00";
        QTest::newRow("count already 0") << 3 << 0 << QStringList{"1", "2", "4", "5"} << 0 << "00:20:00";
    }
    void deleteRows()
    {
        QFETCH(int, cible);
        QFETCH(int, compteur);
        QFETCH(QStringList, restent);
        QFETCH(int, compteurApres);
        QFETCH(QString, total);
        auto &c = editeur({ligneEntete("Tour", "Non", "0", "00:30:00"), ligneOrdinaire(2, "Plat", "00:10:00"),
                           ligneOrdinaire(3, "Sprint", "00:10:00"), separateur(4),
                           ligneOrdinaire(5, "Repos", "00:10:00")});
        g().CompteurEditeur = compteur;
        c.ListView1->selectionnerLigne(c.ListView1->ligne(cible));
        MessageBoxRecorder boites;
        c.mnsupprim->trigger();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(numeros(c), restent);
        QCOMPARE(g().CompteurEditeur, compteurApres);
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColDuree), total);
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
