// The grid's columns and the value lists of its in-place list.
#include "grille.h"

#include <QFile>
#include <QLabel>

using namespace korbalin;
using namespace korbalin::test;

namespace {
// Gathers the text of every entry of a combo box in list order, so a whole list can be compared at
// once; a box with no entries gives an empty list.
QStringList items(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
// Creates an empty file at the path, truncating any existing one; a failed QVERIFY here only
// leaves this helper, but the failure still counts against the running test.
void toucher(const QString &chemin)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestValeurs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // preparerDossiers runs before each test function and data row, and cleanup unloads every
    // registered form after it, so each row works on a fresh editor.
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void columnsAndLoad()
    {
        auto &c = editeur({}, false);
        // Columns are numbered from 1 here, so attendu.at(k - 1) is the header of column k; "X"
        // heads both column 1 and column 12.
        QCOMPARE(c.ListView1->nombreColonnes(), 13);
        const QStringList attendu{"X", "Nom de Cycle", "Nom de Séance", "Séquence", "Cadence", "Plateau", "Braquet",
                                  "Répéter", "Fois", "Durée H:M:S", "Annonces", "X", "Fréquence Cardiaque"};
        for (int k = 1; k <= 13; ++k)
            QCOMPARE(c.ListView1->enteteColonne(k), attendu.at(k - 1));
        // The row number is never shown.
        QCOMPARE(c.ListView1->largeurColonne(1), 0.0f);

        // Rows take the alignment of their columns: 1 and 3 left, the rest centred.
        QTreeWidgetItem *l = c.ListView1->ajouterLigne(ligneNouvelle(2));
        // textAlignment takes a 0-based column, so 0 and 2 are columns 1 and 3, 1 is column 2 and
        // 12 is column 13; the mask drops any vertical flag.
        QCOMPARE(l->textAlignment(0) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        QCOMPARE(l->textAlignment(2) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        QCOMPARE(l->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
        QCOMPARE(l->textAlignment(12) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

        // Duration picker: two-digit hours, minutes and seconds, each on "00".
        QCOMPARE(c.Combo2->count(), 24);
        // Zero-padded hours 00 to 23 and minutes and seconds 00 to 59, so index 23 of the hours
        // reads "23" and index 7 of the seconds reads "07".
        QCOMPARE(c.Combo3->count(), 60);
        QCOMPARE(c.Combo4->count(), 60);
        QCOMPARE(c.Combo2->itemText(23), QStringLiteral("23"));
        QCOMPARE(c.Combo4->itemText(7), QStringLiteral("07"));
        for (QComboBox *b : {c.Combo2, c.Combo3, c.Combo4})
            QCOMPARE(b->currentText(), QStringLiteral("00"));
        QVERIFY(!c.PreselectionEnCours);
        QVERIFY(c.Timer9->Enabled());
        // Not editable: only entries of the list can be picked, never typed text.
        QVERIFY(!c.Combo1->isEditable());
    }

    void lists_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QStringList>("debut");
        QTest::addColumn<QStringList>("fin");
        QTest::addColumn<QStringList>("absents");
        // Per row: clicked column, entry count, first entries, last entries, entries that must be
        // missing; an empty fin checks nothing, since mid(size()) is empty.
        QTest::newRow("cycle") << 2 << 3 << QStringList{"Cycle 1", "Cycle 3", "galibier 1"} << QStringList{}
                               << QStringList{" "};
        QTest::newRow("séance") << 3 << 3 << QStringList{"Séance 1", "Séance 3", "essai 1"} << QStringList{}
                                << QStringList{" "};
        QTest::newRow("cadence") << 5 << 83 << QStringList{" ", "10", "10 à 15", "10 à 20", "15", "15 à 20"}
                                 << QStringList{"140", "140 à 145", "140 à 150", "150"}
                                 << QStringList{"145", "010", "5", "150 à 155"};
        // Counts follow from the ranges: a blank, two names and 24 to 56 make 3 + 33 = 36;
        // braquet's 10 to 40 make 34; "Fois" skips 1, so 0 and 2 to 20 make 20.
        QTest::newRow("plateau") << 6 << 36 << QStringList{" ", "Petit Plateau", "Grand Plateau", "24", "25"}
                                 << QStringList{"55", "56"} << QStringList{"23", "57"};
        QTest::newRow("braquet") << 7 << 34 << QStringList{" ", "Petit Braquet", "Grand Braquet", "10", "11"}
                                 << QStringList{"39", "40"} << QStringList{"9", "41"};
        QTest::newRow("répéter") << 8 << 2 << QStringList{"Oui", "Non"} << QStringList{} << QStringList{" "};
        QTest::newRow("fois") << 9 << 20 << QStringList{"0", "2", "3"} << QStringList{"19", "20"}
                              << QStringList{"1", " ", "21"};
        QTest::newRow("fréquence") << 13 << 12 << QStringList{" ", "50 %", "55 %"} << QStringList{"95 %", "100 %"}
                                   << QStringList{"45 %", "105 %"};
    }
    void lists()
    {
        QFETCH(int, col);
        QFETCH(int, nombre);
        QFETCH(QStringList, debut);
        QFETCH(QStringList, fin);
        QFETCH(QStringList, absents);
        auto &c = editeur({}, false);
        // Setting ColonneCliquee and calling RemplirListeColonne fills Combo1 as a click on that
        // column would.
        c.ColonneCliquee = col;
        c.RemplirListeColonne();
        const QStringList l = items(c.Combo1);
        QCOMPARE(l.size(), nombre);
        QCOMPARE(l.mid(0, debut.size()), debut);
        QCOMPARE(l.mid(l.size() - fin.size()), fin);
        for (const QString &a : absents)
            QVERIFY2(!l.contains(a), qPrintable(a));
        // removeDuplicates runs on a copy and returns the number removed, so 0 proves no entry
        // repeats.
        QCOMPARE(QStringList(l).removeDuplicates(), 0);
    }

    void kindsInOrder()
    {
        auto &c = editeur({}, false);
        c.ColonneCliquee = 4;
        c.RemplirListeColonne();
        const QStringList attendu{
            " ", "Accélération", "Annonce Vocale", "Assis", "Augmentation Progressive", "Danseuse", "Déblocage",
            "Décontraction", "Décrassage", "Echauffement", "Faux Plat", "Fond", "Force", "Force 1", "Force 2",
            "Force 3", "Force 4", "Force 5", "Force 6", "Force 7", "Force 8", "HyperForce", "Jambe Droite",
            "Jambe Gauche", "Montée", "Musculation", "Normal", "Pédalage Souple", "Pente", "Petites Bosses", "Plat",
            "Puissance", "Récupération", "Repos", "Retour au Calme", "Sprint", "Vélocité"};
        // Compared as a whole list, so any addition, removal or move of a kind fails.
        QCOMPARE(items(c.Combo1), attendu);
    }

    void announcementsReadAtEveryCall()
    {
        auto &c = editeur({}, false);
        c.ColonneCliquee = 11;
        c.RemplirListeColonne();
        QCOMPARE(c.Combo1->count(), 0);

        // Recorded meanwhile: offered at the next call, names only, any case
        // of the extension, in name order; other files are not.
        toucher(g().RepAnnonces + "x.wav");
        toucher(g().RepAnnonces + "Bip.WAV");
        toucher(g().RepAnnonces + "juv");
        toucher(g().RepAnnonces + "note.txt");
        // Files created after the first fill appear now, so the folder is read again on every
        // call.
        c.RemplirListeColonne();
        QCOMPARE(items(c.Combo1), (QStringList{"Bip.WAV", "x.wav"}));
    }

    void otherColumnsKeepTheList_data()
    {
        QTest::addColumn<int>("col");
        QTest::newRow("numéro") << 1;
        QTest::newRow("durée") << 10;
        QTest::newRow("supprimer") << 12;
    }
    void otherColumnsKeepTheList()
    {
        QFETCH(int, col);
        auto &c = editeur({}, false);
        // Column 8 fills the Oui/Non list, which is then hidden; columns 1, 10 and 12 must leave
        // those entries in place yet show the list again, which isVisibleTo checks relative to the
        // editor.
        c.ColonneCliquee = 8;
        c.RemplirListeColonne();
        c.Combo1->hide();
        c.ColonneCliquee = col;
        c.RemplirListeColonne();
        QCOMPARE(items(c.Combo1), (QStringList{"Oui", "Non"}));
        QVERIFY(c.Combo1->isVisibleTo(&c));
    }
};

QTEST_MAIN(TestValeurs)
#include "test_valeurs.moc"
