// Heart-rate formulas, the display rule, the zone table, the checks of the
// inputs and the grid's heart-rate cells, without any window. Every expected
// value is worked out by hand from the formulas (shown beside each row).
#include "heartrate/frequencecardiaque.h"

#include <QTest>

using namespace korbalin;

// Lets ManqueFC values serve as a QTest data column.
Q_DECLARE_METATYPE(korbalin::ManqueFC)

namespace {
// Stored age, maximum and resting rate; the panel's age, resting rate and
// maximum.
EntreesGrilleFC grille(const QStringList &v)
{
    // Missing stored values come back as empty strings and missing panel values as " ", by
    // QStringList::value; {"40"} gives "40", "", "" then " ", " ", " ", so a row can give only the
    // fields it needs.
    return {v.value(0), v.value(1), v.value(2), v.value(3, QStringLiteral(" ")), v.value(4, QStringLiteral(" ")),
            v.value(5, QStringLiteral(" "))};
}
} // namespace

class TestFormules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formulesListees()
    {
        // Compared name by name and in order, exactly as spelled.
        QCOMPARE(FormulesFC(), (QStringList{"Astrand et Ryhming (1954)", "Inbar (1994)", "Robers et Lanwher (2002)",
                                            "Gellish et al. 2007)", "Méthode Karnoven", "FCMaxi et FCRepos Perso"}));
    }

    // The display rule: nearest whole number, halves away from zero, 0 empty.
    void affichage_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");
        // Halves go away from zero: 88.5 and 2.5 go up, where rounding to even would give 88 and
        // 2, and -0.5 goes to -1; 0 and 0.4, which rounds to 0, both show empty.
        QTest::newRow("97.5 up") << 97.5 << "98";
        QTest::newRow("89.5 up") << 89.5 << "90";
        QTest::newRow("88.5 up, not to even") << 88.5 << "89";
        QTest::newRow("2.5 up, not to even") << 2.5 << "3";
        QTest::newRow("124.88") << 124.88 << "125";
        QTest::newRow("107.04") << 107.04 << "107";
        QTest::newRow("whole") << 180.0 << "180";
        QTest::newRow("zero is empty") << 0.0 << "";
        QTest::newRow("0.4 is empty") << 0.4 << "";
        QTest::newRow("-0.5 away from zero") << -0.5 << "-1";
        QTest::newRow("negative keeps its sign") << -70.0 << "-70";
    }
    void affichage()
    {
        QFETCH(double, valeur);
        QFETCH(QString, texte);
        QCOMPARE(FormatFC(valeur), texte);
    }

    // The maximum by age, shown by the display rule.
    void maximum_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("age");
        QTest::addColumn<QString>("maximum");
        // Codes 0 and 4 give 220 - age; code 1 loses 0.685 a year from 205.8, code 2 loses 0.734
        // from 208.754 and code 3 loses 0.7 from 207, so age 110 gives 130.45, 128.014 and 130.
        QTest::newRow("0, 40: 220-40") << 0 << 40.0 << "180";
        QTest::newRow("0, 10") << 0 << 10.0 << "210";
        QTest::newRow("0, 110") << 0 << 110.0 << "110";
        QTest::newRow("1, 40: 205.8-27.4=178.4") << 1 << 40.0 << "178";
        QTest::newRow("1, 10: 198.95") << 1 << 10.0 << "199";
        QTest::newRow("1, 110: 130.45") << 1 << 110.0 << "130";
        QTest::newRow("2, 40: 208.754-29.36=179.394") << 2 << 40.0 << "179";
        QTest::newRow("2, 10: 201.414") << 2 << 10.0 << "201";
        QTest::newRow("2, 110: 128.014") << 2 << 110.0 << "128";
        QTest::newRow("3, 40: 207-28") << 3 << 40.0 << "179";
        QTest::newRow("3, 10: 200") << 3 << 10.0 << "200";
        QTest::newRow("3, 110: 130") << 3 << 110.0 << "130";
        QTest::newRow("4, 40") << 4 << 40.0 << "180";
        QTest::newRow("4, 110") << 4 << 110.0 << "110";
    }
    void maximum()
    {
        QFETCH(int, code);
        QFETCH(double, age);
        QFETCH(QString, maximum);
        // The raw maximum goes through FormatFC, so these rows test the shown value: 178.4 reads
        // 178.
        QCOMPARE(FormatFC(CalculerFCMaxi(code, age)), maximum);
    }

    // The heart rate for a percentage: the maximum (or the reserve) times the
    // percentage, then divided by 100, the resting rate added last.
    void cible_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("age");
        QTest::addColumn<double>("pourcentage");
        QTest::addColumn<double>("maxi");
        QTest::addColumn<double>("repos");
        QTest::addColumn<QString>("battements");
        // With the product taken first, 175 x 70 = 12250, divided by 100 is exactly 122.5, shown
        // as 123; the halves at 55 (115.5) and at 43 with 50 % (88.5) go up too.
        QTest::newRow("0, 40, 70: 180*70/100=126") << 0 << 40.0 << 70.0 << 0.0 << 0.0 << "126";
        QTest::newRow("0, 20, 70: 140") << 0 << 20.0 << 70.0 << 0.0 << 0.0 << "140";
        QTest::newRow("0, 45, 70: 12250/100=122.5") << 0 << 45.0 << 70.0 << 0.0 << 0.0 << "123";
        QTest::newRow("0, 55, 70: 11550/100=115.5") << 0 << 55.0 << 70.0 << 0.0 << 0.0 << "116";
        QTest::newRow("0, 43, 50: 88.5") << 0 << 43.0 << 50.0 << 0.0 << 0.0 << "89";
        // Code 0 uses only age and percentage; a maximum of 999 and a rest of 60 must not change
        // 126.
        QTest::newRow("0 ignores the max and the rest") << 0 << 40.0 << 70.0 << 999.0 << 60.0 << "126";
        QTest::newRow("0, 110, 50: 55") << 0 << 110.0 << 50.0 << 0.0 << 0.0 << "55";
        QTest::newRow("1, 40, 70: 124.88") << 1 << 40.0 << 70.0 << 0.0 << 0.0 << "125";
        QTest::newRow("1, 40, 100: 178.4") << 1 << 40.0 << 100.0 << 0.0 << 0.0 << "178";
        QTest::newRow("1, 40, 60: 107.04") << 1 << 40.0 << 60.0 << 0.0 << 0.0 << "107";
        QTest::newRow("2, 40, 70: 125.5758") << 2 << 40.0 << 70.0 << 0.0 << 0.0 << "126";
        QTest::newRow("3, 40, 70: 125.3") << 3 << 40.0 << 70.0 << 0.0 << 0.0 << "125";
        // Code 4 works on the reserve: 220 - 40 - 60 = 120, 120 x 70 / 100 = 84, plus 60 is 144;
        // the maximum argument is ignored.
        QTest::newRow("4, 40, 70, R60: 120*70/100+60") << 4 << 40.0 << 70.0 << 0.0 << 60.0 << "144";
        QTest::newRow("4, 45, 70, R10: 115.5+10") << 4 << 45.0 << 70.0 << 0.0 << 10.0 << "126";
        QTest::newRow("4 ignores the max") << 4 << 40.0 << 70.0 << 230.0 << 60.0 << "144";
        // Code 5 uses the given maximum and rest, never the age: (185 - 55) x 80 / 100 = 104, plus
        // 55 is 159.
        QTest::newRow("5, 185/55, 80: 104+55") << 5 << 0.0 << 80.0 << 185.0 << 55.0 << "159";
        QTest::newRow("5, 190/50, 80: 112+50") << 5 << 0.0 << 80.0 << 190.0 << 50.0 << "162";
        QTest::newRow("5 ignores the age") << 5 << 99.0 << 80.0 << 185.0 << 55.0 << "159";
    }
    void cible()
    {
        QFETCH(int, code);
        QFETCH(double, age);
        QFETCH(double, pourcentage);
        QFETCH(double, maxi);
        QFETCH(double, repos);
        QFETCH(QString, battements);
        QCOMPARE(FormatFC(CalculerFCCible(code, age, pourcentage, maxi, repos)), battements);
    }

    // The zone table from the maximum as shown, the resting rate and a work
    // percentage of 100.
    void zones_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("maxi");
        QTest::addColumn<double>("repos");
        QTest::addColumn<QStringList>("lignes"); // sécurité, légère, légère à modérée, modérée, forte, réserve, travail
        // With code 0 and 180 the zones run 50-60 % (légère, 90 à 108), 60-70 % (sécurité and
        // légère à modérée, both 108 à 126), 70-85 % (modérée, 126 à 153) and 85-100 % (forte, 153
        // à 180); réserve is maximum minus rest, 120, and travail the maximum at 100 %.
        QTest::newRow("0, 180, R60") << 0 << 180.0 << 60.0
                                     << QStringList{"108 à 126", "90 à 108", "108 à 126", "126 à 153", "153 à 180",
                                                    "120", "180"};
        // 178 (178.4 as shown): 106.8, 124.6, 89, 151.3.
        QTest::newRow("1, 178, R60") << 1 << 178.0 << 60.0
                                     << QStringList{"107 à 125", "89 à 107", "107 à 125", "125 à 151", "151 à 178",
                                                    "118", "178"};
        // 179: 89.5 up to 90; no resting rate: the reserve is the maximum.
        QTest::newRow("2, 179, no rest") << 2 << 179.0 << 0.0
                                         << QStringList{"107 à 125", "90 à 107", "107 à 125", "125 à 152",
                                                        "152 à 179", "179", "179"};
        // 177: 88.5 up to 89.
        QTest::newRow("0, 177: halves up") << 0 << 177.0 << 0.0
                                           << QStringList{"106 à 124", "89 à 106", "106 à 124", "124 à 150",
                                                          "150 à 177", "177", "177"};
        // 175 and 165: 122.5 and 115.5 exactly, up.
        QTest::newRow("0, 175") << 0 << 175.0 << 0.0
                                << QStringList{"105 à 123", "88 à 105", "105 à 123", "123 à 149", "149 à 175", "175",
                                               "175"};
        // 0.6 x 165 = 99, 0.5 x 165 = 82.5 shown 83, 0.85 x 165 = 140.25 shown 140.
        QTest::newRow("0, 165") << 0 << 165.0 << 0.0
                                << QStringList{"99 à 116", "83 à 99", "99 à 116", "116 à 140", "140 à 165", "165",
                                               "165"};
        // By the reserve: (180-60)*z/100+60.
        QTest::newRow("4, 180, R60") << 4 << 180.0 << 60.0
                                     << QStringList{"132 à 144", "120 à 132", "132 à 144", "144 à 162", "162 à 180",
                                                    "120", "180"};
        // (185-55)=130: 133, 146, 120, 165.5 up to 166.
        QTest::newRow("5, 185, R55") << 5 << 185.0 << 55.0
                                     << QStringList{"133 à 146", "120 à 133", "133 à 146", "146 à 166", "166 à 185",
                                                    "130", "185"};
    }
    void zones()
    {
        QFETCH(int, code);
        QFETCH(double, maxi);
        QFETCH(double, repos);
        QFETCH(QStringList, lignes);
        // A work percentage of 100 makes travail the maximum itself, 180 in the first row; by the
        // reserve, rest plus all of the reserve comes back to the maximum too.
        const ZonesFC z = CalculerZones(code, maxi, repos, 100);
        QCOMPARE((QStringList{z.securite, z.legere, z.legereModeree, z.moderee, z.forte, z.reserve, z.travail}),
                 lignes);
    }

    // What each check finds missing.
    void controles_data()
    {
        QTest::addColumn<QString>("controle"); // entree, colonne, cellule or calcul (the cell's formula)
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("valeurs"); // panel: age, max, rest; grid: as grille()
        QTest::addColumn<ManqueFC>("manque");
        // Short local names for the outcomes compared below, so each row stays on one line.
        const ManqueFC A = ManqueFC::A, B = ManqueFC::B, C = ManqueFC::C, rien = ManqueFC::Aucun;
        // An entry check takes the panel's age, maximum and rest as strings; " " counts as
        // missing.
        QTest::newRow("entry 0, no age") << "entree" << 0 << QStringList{" ", "180", "60"} << A;
        QTest::newRow("entry 3, age") << "entree" << 3 << QStringList{"40", " ", " "} << rien;
        QTest::newRow("entry 4, no rest") << "entree" << 4 << QStringList{"40", "180", " "} << B;
        // An empty string for the age is also found missing.
        QTest::newRow("entry 4, no age") << "entree" << 4 << QStringList{"", " ", "60"} << B;
        QTest::newRow("entry 4, no max needed") << "entree" << 4 << QStringList{"40", " ", "60"} << rien;
        QTest::newRow("entry 5, no max") << "entree" << 5 << QStringList{"40", " ", "60"} << C;
        QTest::newRow("entry 5, no age") << "entree" << 5 << QStringList{" ", "185", "55"} << C;
        // Code -1 finds nothing missing in each of the four checks, whatever the fields hold.
        QTest::newRow("no entry: no check") << "entree" << -1 << QStringList{" ", " ", " "} << rien;
        // The column asks for the panel's age only: A for 0 to 3, C for 4
        // and 5; a stored value that is blank stops no one.
        QTest::newRow("column 2, no panel age") << "colonne" << 2 << QStringList{"40", "", "", " ", "60"} << A;
        QTest::newRow("column 2, no stored age") << "colonne" << 2 << QStringList{" ", "", "", "40", " "} << rien;
        QTest::newRow("column 4, no panel age") << "colonne" << 4 << QStringList{"40", "185", "55", " ", "60"} << C;
        QTest::newRow("column 4, no panel rest") << "colonne" << 4 << QStringList{"40", "", "", "40", " "} << rien;
        QTest::newRow("column 5, no panel age") << "colonne" << 5 << QStringList{" ", "185", "55", " ", " "} << C;
        QTest::newRow("column, no code") << "colonne" << -1 << QStringList{" ", " ", " ", " ", " "} << rien;
        // The cell asks by the grid list's entry: the panel's age for 0 to
        // 3, the panel's age, maximum and rest for 4 and 5 (C, never B).
        QTest::newRow("cell 1, no panel age") << "cellule" << 1 << QStringList{"40", "", "", " ", "60", "185"} << A;
        QTest::newRow("cell 1, panel age") << "cellule" << 1 << QStringList{" ", "", "", "40", " ", " "} << rien;
        QTest::newRow("cell 4, no panel rest") << "cellule" << 4 << QStringList{"40", "185", "55", "40", " ", "185"}
                                               << C;
        QTest::newRow("cell 4, no panel max") << "cellule" << 4 << QStringList{"40", "185", "55", "40", "60", " "}
                                              << C;
        // With all three panel fields filled, code 5 passes even though every stored field is
        // blank.
        QTest::newRow("cell 5, panel values") << "cellule" << 5 << QStringList{" ", " ", " ", "40", "60", "185"}
                                              << rien;
        QTest::newRow("cell, no entry") << "cellule" << -1 << QStringList{" ", " ", " ", " ", " ", " "} << rien;
        // What the cell's formula reads: 0 the panel's age, 1 to 3 the
        // stored one, 4 the panel's age and rest, 5 the stored max and rest.
        QTest::newRow("reads 0, panel age") << "calcul" << 0 << QStringList{" ", "", "", "40"} << rien;
        // Code 0 reads the panel age at index 3, so a stored 40 at index 0 does not help; code 3
        // reads the stored one, so a panel 40 does not help either.
        QTest::newRow("reads 0, no panel age") << "calcul" << 0 << QStringList{"40", "", "", " "} << A;
        QTest::newRow("reads 3, no stored age") << "calcul" << 3 << QStringList{" ", "", "", "40"} << A;
        QTest::newRow("reads 4, no panel rest") << "calcul" << 4 << QStringList{"40", "185", "55", "40", " "} << C;
        QTest::newRow("reads 5, no stored rest") << "calcul" << 5 << QStringList{"40", "185", " ", "40", "60", "185"}
                                                 << C;
        // With code 5 only the stored maximum and rest, indices 1 and 2, matter; the panel fields
        // are left to grille's " ".
        QTest::newRow("reads 5, stored values") << "calcul" << 5 << QStringList{" ", "185", "55"} << rien;
        // An empty list still builds a full input through grille's defaults.
        QTest::newRow("reads, no code") << "calcul" << -1 << QStringList{} << rien;
    }
    void controles()
    {
        QFETCH(QString, controle);
        QFETCH(int, code);
        QFETCH(QStringList, valeurs);
        QFETCH(ManqueFC, manque);
        // The string picks the function; anything other than the three names goes to
        // manqueCalculGrille, called with LectureFC::Cellule.
        if (controle == QLatin1String("entree"))
            QCOMPARE(controleEntreeFormule(code, {valeurs[0], valeurs[1], valeurs[2]}), manque);
        else if (controle == QLatin1String("colonne"))
            QCOMPARE(controleColonne(code, grille(valeurs)), manque);
        else if (controle == QLatin1String("cellule"))
            QCOMPARE(controleCellule(code, grille(valeurs)), manque);
        else
            QCOMPARE(manqueCalculGrille(code, grille(valeurs), LectureFC::Cellule), manque);
    }

    // A stored value is a value only when its panel list offers it.
    void valeursTenues_data()
    {
        QTest::addColumn<int>("liste");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("tenue");
        const int age = int(ListeFC::Age), sexe = int(ListeFC::Sexe), maxi = int(ListeFC::FCMaxi),
                  repos = int(ListeFC::FCRepos);
        // Trailing spaces are dropped, "40 " holding 40 and "Féminin " holding Féminin, but the
        // text must equal an entry: "040" is refused though its number is 40.
        QTest::newRow("age 40") << age << "40 " << "40";
        QTest::newRow("age 10 and 110") << age << "110" << "110";
        // Outside the list ranges nothing is held: ages below 10 or above 110, maxima outside 100
        // to 230, rests outside 10 to 100.
        QTest::newRow("age 9") << age << "9" << "";
        QTest::newRow("age 0") << age << "0" << "";
        QTest::newRow("age 999") << age << "999" << "";
        QTest::newRow("age 040") << age << "040" << "";
        QTest::newRow("blank") << age << "   " << "";
        QTest::newRow("sex") << sexe << "Féminin " << "Féminin";
        QTest::newRow("unknown sex") << sexe << "Homme" << "";
        QTest::newRow("max 230") << maxi << "230" << "230";
        QTest::newRow("max 999") << maxi << "999" << "";
        QTest::newRow("max 99") << maxi << "99" << "";
        QTest::newRow("rest 100") << repos << "100" << "100";
        QTest::newRow("rest 150") << repos << "150" << "";
        QTest::newRow("rest 5") << repos << "5" << "";
    }
    void valeursTenues()
    {
        QFETCH(int, liste);
        QFETCH(QString, valeur);
        QFETCH(QString, tenue);
        QCOMPARE(valeurTenue(ListeFC(liste), valeur), tenue);
    }

    void listes()
    {
        // Ages are a blank then 10 to 110, 1 + 101 = 102 entries; the maximum list runs 100 to 230
        // and the rest list 10 to 100, each after a blank.
        QCOMPARE(entreesListeFC(ListeFC::Age).size(), 102);
        QCOMPARE(entreesListeFC(ListeFC::Age).first(), QStringLiteral(" "));
        QCOMPARE(entreesListeFC(ListeFC::Age).last(), QStringLiteral("110"));
        QCOMPARE(entreesListeFC(ListeFC::FCMaxi).mid(0, 2), (QStringList{" ", "100"}));
        QCOMPARE(entreesListeFC(ListeFC::FCMaxi).last(), QStringLiteral("230"));
        QCOMPARE(entreesListeFC(ListeFC::FCRepos).mid(0, 2), (QStringList{" ", "10"}));
        QCOMPARE(entreesListeFC(ListeFC::FCRepos).last(), QStringLiteral("100"));
        QCOMPARE(entreesListeFC(ListeFC::Sexe), (QStringList{" ", "Féminin", "Masculin"}));
        // These percentages carry no " %", unlike the "50 %" entries of the grid's heart-rate
        // list.
        QCOMPARE(entreesListeFC(ListeFC::Pourcentage),
                 (QStringList{" ", "50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"}));
    }

    void messages()
    {
        // Lines are joined by "\r\n"; the last sentence is shared by all three messages and the
        // middle one by the second and third, which differ only in what they ask to choose.
        const QString crlf = QStringLiteral("\r\n");
        const QString fin = QStringLiteral("Ensuite, Pensez à (Enregistrer) en Cliquant sur la Commande (Enregistrer "
                                           "Mes Nouveaux Paramètres Persos)...");
        QCOMPARE(texteManqueFC(ManqueFC::A),
                 QStringLiteral("Pour Utiliser cette Fonction, vous devez Choisir au moins un (Age)...") + crlf
                     + "Ce Paramètre vous permettra d'Obtenir les Meilleurs Caluls de Fréquences Cardiaques "
                       "Conventionnelles à Insérer dans vos Séances d'Entraînements."
                     + crlf + fin);
        const QString milieu = QStringLiteral("Ces Paramètres vous permettront d'Obtenir les Meilleurs Caluls de "
                                              "Fréquences Cardiaques Conventionnelles à Insérer dans vos Séances "
                                              "d'Entraînements.");
        QCOMPARE(texteManqueFC(ManqueFC::B),
                 QStringLiteral("Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un (Age), "
                                "puis une (FCRepos).")
                     + crlf + milieu + crlf + fin);
        QCOMPARE(texteManqueFC(ManqueFC::C),
                 QStringLiteral("Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un (Age), "
                                "puis une (FCMaxi), puis une (FCRepos).")
                     + crlf + milieu + crlf + fin);
        QVERIFY(texteManqueFC(ManqueFC::Aucun).isEmpty());
    }

    // A cell of the column recomputed by the formula in force.
    void colonne_data()
    {
        QTest::addColumn<QString>("cellule");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("entrees"); // stored age, max, rest; panel age, rest
        QTest::addColumn<QString>("resultat");    // "<garde>": the cell keeps its text
        const QStringList age40{"40", " ", " ", " ", " "};
        // A recomputed cell pads the percentage to three characters after the hyphen, "70 %"
        // becoming " 70 %" and "100 %" staying as is, while beats are not padded: 55 from age 110
        // gives "55- 50 %".
        QTest::newRow("0: hyphen alone") << "126-70 %" << 0 << age40 << "126- 70 %";
        // The beats already in the cell are ignored: 140 becomes 126 because only the stored age,
        // 40, is used.
        QTest::newRow("0: from another age") << "140-70 %" << 0 << age40 << "126- 70 %";
        QTest::newRow("0: three digits") << "180-100 %" << 0 << age40 << "180-100 %";
        QTest::newRow("0: two-digit beats") << "99-50 %" << 0 << QStringList{"110", " ", " ", " ", " "}
                                            << "55- 50 %";
        QTest::newRow("1: 124.88") << "126- 70 %" << 1 << age40 << "125- 70 %";
        QTest::newRow("1: 178.4") << "180-100 %" << 1 << age40 << "178-100 %";
        QTest::newRow("2: 125.5758") << "126- 70 %" << 2 << age40 << "126- 70 %";
        QTest::newRow("3: 125.3") << "126- 70 %" << 3 << age40 << "125- 70 %";
        QTest::newRow("4: panel age and rest") << "126- 70 %" << 4 << QStringList{" ", " ", " ", "40", "60"}
                                               << "144- 70 %";
        QTest::newRow("5: stored max and rest") << "150- 80 %" << 5 << QStringList{" ", "185", "55", " ", " "}
                                                << "159- 80 %";
        // A cell holding only "-70 %" gets beats from the percentage: (185 - 55) x 70 / 100 = 91,
        // plus 55 is 146.
        QTest::newRow("5: mends a cell without beats") << "-70 %" << 5 << QStringList{" ", "185", "55", " ", " "}
                                                       << "146- 70 %";
        // Blank, empty, "000", dashes and a text without a hyphen give no value, as do missing
        // inputs and code -1 below.
        QTest::newRow("blank") << " " << 0 << age40 << "<garde>";
        QTest::newRow("empty") << "" << 0 << age40 << "<garde>";
        QTest::newRow("no heart rate") << "000" << 0 << age40 << "<garde>";
        QTest::newRow("not applicable") << "-----" << 0 << age40 << "<garde>";
        QTest::newRow("no hyphen") << "70 %" << 0 << age40 << "<garde>";
        // Code 1 reads the stored age, so a panel age of 40 does not rescue a blank stored one;
        // code 4 needs the panel rest in the same way.
        QTest::newRow("1, stored age blank") << "126- 70 %" << 1 << QStringList{" ", " ", " ", "40", "60"}
                                             << "<garde>";
        QTest::newRow("5, stored rest blank") << "150- 80 %" << 5 << QStringList{" ", "185", "", " ", " "}
                                              << "<garde>";
        QTest::newRow("0 reads the stored age, not the panel's")
            << "126-70 %" << 0 << QStringList{"34", " ", " ", "40", " "} << "130- 70 %"; // 186*70/100 = 130.2
        QTest::newRow("4, panel rest blank") << "126- 70 %" << 4 << QStringList{" ", " ", " ", "40", " "}
                                             << "<garde>";
        QTest::newRow("no code") << "126- 70 %" << -1 << age40 << "<garde>";
    }
    void colonne()
    {
        QFETCH(QString, cellule);
        QFETCH(int, code);
        QFETCH(QStringList, entrees);
        QFETCH(QString, resultat);
        // An empty result means the cell keeps its text; QVERIFY2 prints any value that came back
        // instead, and value_or turns a missing one into "<garde>" so the comparison shows it
        // plainly.
        const auto r = recalculerCelluleFC(cellule, code, grille(entrees));
        if (resultat == QLatin1String("<garde>"))
            QVERIFY2(!r, qPrintable(r.value_or(QString())));
        else
            QCOMPARE(r.value_or(QStringLiteral("<garde>")), resultat);
    }

    // A cell written from the grid's list: the beats, "-", the item. The
    // reserve method takes the age as the column does.
    void cellule_data()
    {
        // A chosen cell joins beats, "-" and the item unpadded, "140-70 %", unlike a recomputed
        // one: code 0 at panel age 20 gives 200 x 70 / 100 = 140.
        QTest::addColumn<QString>("choix");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("entrees");
        QTest::addColumn<QString>("resultat");
        QTest::newRow("0, panel 20, 70 %") << "70 %" << 0 << QStringList{" ", " ", " ", "20", " "} << "140-70 %";
        QTest::newRow("0, panel 40, 100 %") << "100 %" << 0 << QStringList{" ", " ", " ", "40", " "} << "180-100 %";
        // Here code 0 reads the panel's age, 40, not the stored 34, the reverse of the column's
        // recompute above.
        QTest::newRow("0 reads the panel's age, not the stored one")
            << "70 %" << 0 << QStringList{"34", " ", " ", "40", " "} << "126-70 %";
        QTest::newRow("0 without a panel age") << "70 %" << 0 << QStringList{"40", " ", " ", " ", " "} << "<garde>";
        // Code 1 reads the stored age, 40, not the panel's 25: 178.4 x 60 / 100 = 107.04, shown
        // 107.
        QTest::newRow("1, 40, 60 %") << "60 %" << 1 << QStringList{"40", " ", " ", "25", " "} << "107-60 %";
        // Code 4 takes age and rest from the panel, giving 144 as worked above; code 5 the stored
        // values: (190 - 50) x 80 / 100 + 50 = 162.
        QTest::newRow("4, 40, R60, 70 %") << "70 %" << 4 << QStringList{" ", " ", " ", "40", "60"} << "144-70 %";
        QTest::newRow("5, 190/50, 80 %") << "80 %" << 5 << QStringList{" ", "190", "50", " ", " "} << "162-80 %";
        // A blank item, values only on the panel for code 5, no stored age for code 1, or code -1
        // all leave the cell unwritten.
        QTest::newRow("blank item") << " " << 0 << QStringList{"40", " ", " ", " ", " "} << "<garde>";
        QTest::newRow("5 without stored values") << "70 %" << 5 << QStringList{"40", " ", " ", "40", "60"}
                                                 << "<garde>";
        QTest::newRow("1 without a stored age") << "70 %" << 1 << QStringList{" ", " ", " ", "40", " "} << "<garde>";
        QTest::newRow("no code") << "70 %" << -1 << QStringList{"40", " ", " ", " ", " "} << "<garde>";
    }
    void cellule()
    {
        QFETCH(QString, choix);
        QFETCH(int, code);
        QFETCH(QStringList, entrees);
        QFETCH(QString, resultat);
        const auto r = celluleChoisieFC(choix, code, grille(entrees));
        if (resultat == QLatin1String("<garde>"))
            QVERIFY2(!r, qPrintable(r.value_or(QString())));
        else
            QCOMPARE(r.value_or(QStringLiteral("<garde>")), resultat);
    }
};

// QTEST_GUILESS_MAIN runs with a core application only, since these checks build no window.
QTEST_GUILESS_MAIN(TestFormules)
#include "test_formules.moc"
