// The heart-rate panel of the editor: the zone table from the panel's lists,
// the formula choice and its checks, the grid's heart-rate column and cell,
// the personal parameters file (its exact bytes, saving over an absent, empty,
// never-written or damaged file, a save that fails), closing the panel, its
// timer and its info texts.
#include "grille.h"

#include "editor/paramperso.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

#include <cerrno>

using namespace korbalin;
using namespace korbalin::test;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A rider's choice in a list: the entry, then the list's activation.
void choisirListe(QComboBox *c, const QString &texte)
{
    const int i = c->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(texte));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

void choisirListe(QComboBox *c, int i)
{
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// An entry shown without any handler running.
void poser(QComboBox *c, const QString &texte)
{
    const QSignalBlocker bloque(c);
    c->setCurrentIndex(c->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QStringList table(const CreerCycle &c)
{
    return {c.Label50->text(), c.Label52->text(), c.Label53->text(), c.Label54->text(),
            c.Label55->text(), c.Label56->text(), c.Label57->text()};
}

void marquerTable(CreerCycle &c)
{
    for (QLabel *l : {c.Label50, c.Label52, c.Label53, c.Label54, c.Label55, c.Label56, c.Label57})
        l->setText(QStringLiteral("x"));
}

const QStringList kMarquee{"x", "x", "x", "x", "x", "x", "x"};

QString cheminParam() { return FichierParamPerso::chemin(g().RepApp); }

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
}

// 35, "Féminin", 185, 60, formula 5, mode 2: the bytes a save writes.
const QByteArray kEnregistrement35 = QByteArray("35 F\xe9minin 18560 52") + QByteArray(21, ' ');

QList<QStringList> grilleFC(const QStringList &cellules)
{
    QList<QStringList> l{ligneEntete()};
    int n = 2;
    for (const QString &fc : cellules)
        l << (fc == QLatin1String("-----") ? ligneAnnonce(n++) : ligneOrdinaire(n++, QStringLiteral("Echauffement"),
                                                                                   QStringLiteral("00:10:00"), fc));
    return l;
}

QStringList colonneFC(const CreerCycle &c)
{
    QStringList l;
    for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
        l << CreerCycle::cellule(c.ListView1->ligne(i), CreerCycle::ColFrequence);
    return l;
}

} // namespace

class TestFrequence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // The table for each formula chosen on the panel, with the maximum that
    // the formula writes into its list.
    void zonesDuPanneau_data()
    {
        QTest::addColumn<int>("formule");
        QTest::addColumn<QStringList>("entrees"); // age, FCMaxi, FCRepos
        QTest::addColumn<QString>("maxi");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("0, 40, R60") << 0 << QStringList{"40", " ", "60"} << "180"
                                    << QStringList{"108 à 126", "90 à 108", "108 à 126", "126 à 153", "153 à 180",
                                                   "120", "180"};
        QTest::newRow("1, 40, R60: from 178") << 1 << QStringList{"40", " ", "60"} << "178"
                                              << QStringList{"107 à 125", "89 à 107", "107 à 125", "125 à 151",
                                                             "151 à 178", "118", "178"};
        QTest::newRow("2, 40: 89.5 up") << 2 << QStringList{"40", "230", " "} << "179"
                                        << QStringList{"107 à 125", "90 à 107", "107 à 125", "125 à 152", "152 à 179",
                                                       "179", "179"};
        QTest::newRow("3, 110") << 3 << QStringList{"110", " ", " "} << "130"
                                << QStringList{"78 à 91", "65 à 78", "78 à 91", "91 à 111", "111 à 130", "130",
                                               "130"};
        QTest::newRow("4, 40, R60") << 4 << QStringList{"40", "100", "60"} << "180"
                                    << QStringList{"132 à 144", "120 à 132", "132 à 144", "144 à 162", "162 à 180",
                                                   "120", "180"};
        QTest::newRow("5, 185, R55") << 5 << QStringList{"40", "185", "55"} << "185"
                                     << QStringList{"133 à 146", "120 à 133", "133 à 146", "146 à 166", "166 à 185",
                                                    "130", "185"};
    }
    void zonesDuPanneau()
    {
        QFETCH(int, formule);
        QFETCH(QStringList, entrees);
        QFETCH(QString, maxi);
        QFETCH(QStringList, lignes);
        MessageBoxRecorder boites;
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        poser(c.Combo7, entrees[0]);
        poser(c.Combo11, entrees[1]);
        poser(c.Combo12, entrees[2]);
        choisirListe(c.Combo8, formule);
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(g().CodeFormuleFC, formule);
        QCOMPARE(c.Combo11->currentText(), maxi);
        QCOMPARE(c.Combo9->currentText(), QStringLiteral("100"));
        QCOMPARE(table(c), lignes);
    }

    // Which inputs each formula shows.
    void visibilite_data()
    {
        QTest::addColumn<int>("formule");
        QTest::addColumn<QString>("vus"); // age, sex, max, rest, note
        QTest::newRow("0") << 0 << "10001";
        QTest::newRow("3") << 3 << "10001";
        QTest::newRow("4") << 4 << "00010";
        QTest::newRow("5") << 5 << "11111";
    }
    void visibilite()
    {
        QFETCH(int, formule);
        QFETCH(QString, vus);
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        poser(c.Combo7, "40");
        poser(c.Combo11, "185");
        poser(c.Combo12, "55");
        choisirListe(c.Combo8, formule);
        QString v;
        for (QWidget *w : std::initializer_list<QWidget *>{c.Combo7, c.Combo10, c.Combo11, c.Combo12, c.Label62})
            v += w->isHidden() ? '0' : '1';
        QCOMPARE(v, vus);
        // The age stays in its list while hidden.
        QCOMPARE(c.Combo7->currentText(), QStringLiteral("40"));
        QVERIFY(c.Combo9->isHidden());
    }

    // A missing input: its message, the panel brought forward, nothing else
    // changed (the list keeps the entry just chosen).
    void manques_data()
    {
        QTest::addColumn<int>("formule");
        QTest::addColumn<QStringList>("entrees");
        QTest::addColumn<QString>("debut"); // the message's first line
        QTest::newRow("A: no age") << 1 << QStringList{" ", "185", "60"}
                                   << "Pour Utiliser cette Fonction, vous devez Choisir au moins un (Age)...";
        QTest::newRow("B: no resting rate") << 4 << QStringList{"40", "185", " "}
                                            << "Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez "
                                               "Choisir un (Age), puis une (FCRepos).";
        QTest::newRow("C: no maximum") << 5 << QStringList{"40", " ", "60"}
                                       << "Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un "
                                          "(Age), puis une (FCMaxi), puis une (FCRepos).";
    }
    void manques()
    {
        QFETCH(int, formule);
        QFETCH(QStringList, entrees);
        QFETCH(QString, debut);
        auto &c = editeur({ligneEntete()});
        const int code = g().CodeFormuleFC;
        marquerTable(c);
        poser(c.Combo7, entrees[0]);
        poser(c.Combo11, entrees[1]);
        poser(c.Combo12, entrees[2]);
        QVERIFY(c.Picture8->isHidden());
        MessageBoxRequest vu;
        {
            MessageBoxRecorder boites;
            choisirListe(c.Combo8, formule);
            QCOMPARE(boites.shown.size(), 1);
            vu = boites.shown.first();
        }
        QCOMPARE(vu.text.split(kCRLF).first(), debut);
        QCOMPARE(vu.text.split(kCRLF).size(), 3);
        QCOMPARE(vu.style, int(vbInformation | vbOKOnly));
        QVERIFY(vu.title.isEmpty()); // the program's own title
        QVERIFY(!c.Picture8->isHidden());
        QVERIFY(c.Timer10->Enabled());
        QCOMPARE(c.Combo8->currentIndex(), formule);
        QCOMPARE(g().CodeFormuleFC, code);
        QCOMPARE(table(c), kMarquee);
    }

    // The grid's list may have set a formula the panel's list does not show:
    // the panel's formula decides what is asked for, the formula in force
    // what is computed. With the rider's own formula in force and no maximum
    // on the panel nothing is worked out (a table from 0 would show a
    // negative reserve); with "Méthode Karnoven" in force and no resting
    // rate the maximum is written and the table is that of the maximum.
    void formuleDeLaGrille()
    {
        auto &c = editeur({ligneEntete()});
        g().FCMaxiPerso = "185";
        g().FCReposPerso = "55";
        poser(c.Combo7, "40");
        choisirListe(c.Combo13, 5);
        QCOMPARE(g().CodeFormuleFC, 5);
        QCOMPARE(c.Combo8->currentIndex(), 0);
        marquerTable(c);
        poser(c.Combo11, " ");
        poser(c.Combo12, "60");
        MessageBoxRecorder boites;
        choisirListe(c.Combo7, "40");
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(table(c), kMarquee);
        // With the maximum chosen the table follows the grid's formula.
        poser(c.Combo11, "185");
        choisirListe(c.Combo7, "40");
        QCOMPARE(c.Label56->text(), QStringLiteral("125"));
        QCOMPARE(c.Label55->text(), QStringLiteral("166 à 185")); // 125*85/100+60 = 166.25

        poser(c.Combo12, " ");
        choisirListe(c.Combo13, 4);
        QCOMPARE(g().CodeFormuleFC, 4);
        marquerTable(c);
        choisirListe(c.Combo7, "40");
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(c.Combo11->currentText(), QStringLiteral("180"));
        QCOMPARE(table(c), (QStringList{"108 à 126", "90 à 108", "108 à 126", "126 à 153", "153 à 180", "180", "180"}));
    }

    // A formula chosen without an input it needs shows that input's list,
    // and comes into force once the input is chosen: no way is closed.
    void sansImpasse()
    {
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        poser(c.Combo7, "40");
        MessageBoxRecorder boites;
        choisirListe(c.Combo8, 1);
        QVERIFY(c.Combo11->isHidden() && c.Combo12->isHidden() && c.Combo10->isHidden());
        QCOMPARE(g().CodeFormuleFC, 1);

        choisirListe(c.Combo8, FormulesFC().indexOf("Méthode Karnoven"));
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(boites.shown.last().text.contains("puis une (FCRepos)."));
        QCOMPARE(g().CodeFormuleFC, 1);
        QVERIFY(!c.Combo12->isHidden());
        QVERIFY(!c.Combo7->isHidden());
        choisirListe(c.Combo12, "60");
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(g().CodeFormuleFC, 4);
        QCOMPARE(table(c), (QStringList{"132 à 144", "120 à 132", "132 à 144", "144 à 162", "162 à 180", "120", "180"}));
        QVERIFY(c.Combo7->isHidden()); // the formula's own inputs from now on

        poser(c.Combo11, " ");
        choisirListe(c.Combo8, FormulesFC().indexOf("FCMaxi et FCRepos Perso"));
        QCOMPARE(boites.shown.size(), 2);
        QVERIFY(boites.shown.last().text.contains("puis une (FCMaxi), puis une (FCRepos)."));
        QCOMPARE(g().CodeFormuleFC, 4);
        for (QWidget *w : std::initializer_list<QWidget *>{c.Combo7, c.Combo10, c.Combo11, c.Combo12})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        choisirListe(c.Combo11, "185");
        QCOMPARE(boites.shown.size(), 2);
        QCOMPARE(g().CodeFormuleFC, 5);
        QCOMPARE(c.Combo11->currentText(), QStringLiteral("185"));
        QCOMPARE(c.Label56->text(), QStringLiteral("125"));
    }

    // "Voir Mes Paramètres Persos" with nothing stored: one message for the
    // age, its list shown, and the table as soon as an age is chosen.
    void voirSansParametres()
    {
        auto &c = editeur(grilleFC({"126-70 %"}));
        c.MyButton25_Click();
        MessageBoxRecorder boites;
        Q_EMIT c.MyButton41->Click();
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(boites.shown.first().text.startsWith("Pour Utiliser cette Fonction"));
        QVERIFY(!c.Combo7->isHidden());
        QCOMPARE(c.Combo8->currentIndex(), 0);
        choisirListe(c.Combo7, "40");
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(g().CodeFormuleFC, 0);
        QCOMPARE(c.Label57->text(), QStringLiteral("180"));
        QCOMPARE(colonneFC(c).last(), QStringLiteral("126-70 %"));
    }

    // Only some inputs recompute, by the panel's formula entry; nothing
    // while the window loads.
    void declencheurs()
    {
        MessageBoxRecorder boites;
        auto &c = editeur({ligneEntete()});
        poser(c.Combo7, "40");
        poser(c.Combo12, "60");
        choisirListe(c.Combo8, 0);
        marquerTable(c);
        choisirListe(c.Combo12, "70"); // resting rate on entry 0
        choisirListe(c.Combo11, "190");
        choisirListe(c.Combo10, "Masculin");
        QCOMPARE(table(c), kMarquee);
        choisirListe(c.Combo7, "50");
        QCOMPARE(c.Label57->text(), QStringLiteral("170"));

        poser(c.Combo12, "60");
        choisirListe(c.Combo8, 4);
        marquerTable(c);
        choisirListe(c.Combo7, "30"); // age on entry 4
        QCOMPARE(table(c), kMarquee);
        choisirListe(c.Combo12, "60");
        QCOMPARE(c.Label56->text(), QStringLiteral("130")); // 220-30-60
        QVERIFY(boites.shown.isEmpty());

        g().ChargementEnCours = "oui";
        marquerTable(c);
        choisirListe(c.Combo12, "70");
        choisirListe(c.Combo8, 1);
        c.CalculerFrequences();
        QCOMPARE(table(c), kMarquee);
        QCOMPARE(g().CodeFormuleFC, 4);
        QVERIFY(boites.shown.isEmpty());
        g().ChargementEnCours.clear();
    }

    // Choosing another formula in the grid's list recomputes every filled
    // heart-rate cell, keeping its percentage.
    void colonne()
    {
        MessageBoxRecorder boites;
        auto &c = editeur(grilleFC({"126-70 %", "180-100 %", "000", "-----", " "}));
        const QString entete = CreerCycle::cellule(c.ListView1->ligne(1), CreerCycle::ColFrequence);
        // Formulas 0 to 3 read the stored age, whatever the panel's.
        g().AgePerso = "40";
        poser(c.Combo7, "25");
        choisirListe(c.Combo13, 1);
        QCOMPARE(g().CodeFormuleFC, 1);
        QCOMPARE(colonneFC(c), (QStringList{entete, "125- 70 %", "178-100 %", "000", "-----", " "}));
        // The reserve method reads the panel's age and resting rate.
        poser(c.Combo7, "40");
        poser(c.Combo12, "60");
        choisirListe(c.Combo13, 4);
        QCOMPARE(colonneFC(c), (QStringList{entete, "144- 70 %", "180-100 %", "000", "-----", " "}));
        // The rider's own values as stored: (185-55)*70/100+55 = 146.
        g().FCMaxiPerso = "185";
        g().FCReposPerso = "55";
        choisirListe(c.Combo13, 5);
        QCOMPARE(colonneFC(c), (QStringList{entete, "146- 70 %", "185-100 %", "000", "-----", " "}));
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(c.Picture8->isHidden());

        // A stored age never saved: no message, no cell changed.
        const QStringList avant{entete, "146- 70 %", "185-100 %", "000", "-----", " "};
        g().AgePerso = " ";
        choisirListe(c.Combo13, 2);
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(colonneFC(c), avant);
        // The panel's age blank: message A (C by the reserve), the panel, no
        // cell changed.
        poser(c.Combo7, " ");
        choisirListe(c.Combo13, 2);
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(boites.shown.first().text.startsWith("Pour Utiliser cette Fonction"));
        QVERIFY(!c.Picture8->isHidden());
        QVERIFY(!c.Combo7->isHidden());
        QCOMPARE(colonneFC(c), avant);
        choisirListe(c.Combo13, 4);
        QCOMPARE(boites.shown.size(), 2);
        QVERIFY(boites.shown.last().text.contains("puis une (FCMaxi), puis une (FCRepos)."));
        QCOMPARE(colonneFC(c), avant);
    }

    // A percentage chosen in the grid's heart-rate cell: the checks by the
    // grid's formula list on the panel's lists, the beats by the formula in
    // force (0 from the panel's age, 1 to 3 from the stored one).
    void cellule_data()
    {
        QTest::addColumn<int>("formule");
        QTest::addColumn<QStringList>("perso");   // stored age, max, rest
        QTest::addColumn<QStringList>("panneau"); // panel age, max, rest
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<QString>("message"); // the message's start, or empty
        const QString A = QStringLiteral("Pour Utiliser cette Fonction");
        const QString C = QStringLiteral("Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un "
                                         "(Age), puis une (FCMaxi), puis une (FCRepos).");
        const QStringList rien{" ", " ", " "};
        QTest::newRow("0 at a first start, age chosen, not saved")
            << 0 << rien << QStringList{"40", " ", " "} << "70 %" << "126-70 %" << "";
        QTest::newRow("0 reads the panel's age, not the stored 34")
            << 0 << QStringList{"34", " ", " "} << QStringList{"40", " ", " "} << "70 %" << "126-70 %" << "";
        QTest::newRow("1 reads the stored age") << 1 << QStringList{"40", " ", " "} << QStringList{"25", " ", " "}
                                                << "60 %" << "107-60 %" << "";
        QTest::newRow("4 takes the age: 120*70/100+60")
            << 4 << rien << QStringList{"40", "180", "60"} << "70 %" << "144-70 %" << "";
        QTest::newRow("5, stored 190/50") << 5 << QStringList{" ", "190", "50"} << QStringList{"40", "185", "60"}
                                          << "80 %" << "162-80 %" << "";
        QTest::newRow("blank item") << 0 << QStringList{"40", " ", " "} << QStringList{"40", " ", " "} << " " << " "
                                    << "";
        QTest::newRow("0 without a panel age") << 0 << QStringList{"40", " ", " "} << rien << "70 %" << " " << A;
        QTest::newRow("1 without a stored age") << 1 << rien << QStringList{"40", " ", " "} << "70 %" << " " << A;
        QTest::newRow("4 without a resting rate: C, not B")
            << 4 << rien << QStringList{"40", "180", " "} << "70 %" << " " << C;
        QTest::newRow("5 without stored rates, never -70 %")
            << 5 << QStringList{"40", " ", " "} << QStringList{"40", "185", "60"} << "70 %" << " " << C;
    }
    void cellule()
    {
        QFETCH(int, formule);
        QFETCH(QStringList, perso);
        QFETCH(QStringList, panneau);
        QFETCH(QString, choix);
        QFETCH(QString, attendu);
        QFETCH(QString, message);
        auto &c = editeur(grilleFC({" "}));
        g().AgePerso = perso[0];
        g().FCMaxiPerso = perso[1];
        g().FCReposPerso = perso[2];
        poser(c.Combo7, panneau[0]);
        poser(c.Combo11, panneau[1]);
        poser(c.Combo12, panneau[2]);
        poser(c.Combo13, FormulesFC().at(formule));
        g().CodeFormuleFC = formule;

        MessageBoxRecorder boites;
        cliquer(c, 2, CreerCycle::ColFrequence);
        QVERIFY(c.Combo1->isVisible());
        QVERIFY(choisir(c, choix));
        QCOMPARE(CreerCycle::cellule(c.ListView1->ligne(2), CreerCycle::ColFrequence), attendu);
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.ligneCliquee());
        if (message.isEmpty()) {
            QVERIFY(boites.shown.isEmpty());
            QVERIFY(c.Picture8->isHidden());
        } else {
            QCOMPARE(boites.shown.size(), 1);
            QVERIFY2(boites.shown.first().text.startsWith(message), qPrintable(boites.shown.first().text));
            QVERIFY(!c.Picture8->isHidden());
        }
    }

    // A damaged personal file: a stored value that its list does not hold
    // reads as blank everywhere (panel, stored values, column, cell) and is
    // named at the start; it never reaches a computation.
    void fichierEndommage_data()
    {
        QTest::addColumn<QByteArray>("enregistrement");
        QTest::addColumn<QStringList>("panneau"); // age, sex, max, rest shown
        QTest::addColumn<QStringList>("perso");   // stored age, max, rest as read
        QTest::addColumn<QString>("ignorees");    // named at the start ("" no message)
        QTest::addColumn<int>("auDemarrage");     // boxes shown by the start
        QTest::addColumn<QString>("colonne");     // 126-70 % recomputed by the stored formula
        QTest::addColumn<QString>("cellule");     // 70 % chosen in a cell
        QTest::addColumn<int>("messages");        // boxes shown by the column and the cell
        const QByteArray blancs(21, ' ');
        QTest::newRow("age 999, max 999, rest 150") << QByteArray("999Masculin99915001") + blancs
                                                    << QStringList{" ", "Masculin", " ", " "} << QStringList{"", "", ""}
                                                    << "Age (999), FCMaxi (999), FCRepos (150)" << 1 << "126-70 %" << " "
                                                    << 2;
        QTest::newRow("age 0") << QByteArray("0  Masculin18560 11") + blancs
                               << QStringList{" ", "Masculin", "185", "60"} << QStringList{"", "185", "60"}
                               << "Age (0)" << 1 << "126-70 %" << " " << 2;
        QTest::newRow("rest above max: 120 and 150") << QByteArray("40 Masculin12015051") + blancs
                                                     << QStringList{"40", "Masculin", "120", " "}
                                                     << QStringList{"40", "120", ""} << "FCRepos (150)" << 2 << "126-70 %"
                                                     << " " << 1;
        QTest::newRow("age 040, sex unknown") << QByteArray("040Homme   18560 11") + blancs
                                              << QStringList{" ", " ", "185", "60"} << QStringList{"", "185", "60"}
                                              << "Age (040), Sexe (Homme)" << 1 << "126-70 %" << " " << 2;
        // Formula 0 and an age: the load's table writes its maximum, 220 - 40.
        QTest::newRow("whole record") << QByteArray("40 Masculin18560 01") + blancs
                                      << QStringList{"40", "Masculin", "180", "60"} << QStringList{"40", "185", "60"}
                                      << "" << 0 << "126- 70 %" << "126-70 %" << 0;
    }
    void fichierEndommage()
    {
        QFETCH(QByteArray, enregistrement);
        QFETCH(QStringList, panneau);
        QFETCH(QStringList, perso);
        QFETCH(QString, ignorees);
        QFETCH(int, auDemarrage);
        QFETCH(QString, colonne);
        QFETCH(QString, cellule);
        QFETCH(int, messages);
        ecrire(cheminParam(), enregistrement);
        MessageBoxRecorder boites;
        auto &c = editeur(grilleFC({"126-70 %", " "}));
        QCOMPARE(boites.shown.size(), auDemarrage);
        if (!ignorees.isEmpty()) {
            QCOMPARE(boites.shown.first().title, QStringLiteral("Paramètres Persos..."));
            QVERIFY2(boites.shown.first().text.contains(": " + ignorees + "..."), qPrintable(boites.shown.first().text));
        }
        boites.shown.clear();
        QCOMPARE((QStringList{c.Combo7->currentText(), c.Combo10->currentText(), c.Combo11->currentText(),
                              c.Combo12->currentText()}),
                 panneau);
        QCOMPARE((QStringList{g().AgePerso, g().FCMaxiPerso, g().FCReposPerso}), perso);
        // The file stays as it is until the rider saves.
        QCOMPARE(lire(cheminParam()), enregistrement);

        // A cell, then the column by the stored formula.
        c.Picture8->hide();
        cliquer(c, 3, CreerCycle::ColFrequence);
        QVERIFY(choisir(c, "70 %"));
        QCOMPARE(colonneFC(c).at(2), cellule);
        c.Combo13_Click();
        QCOMPARE(colonneFC(c).at(1), colonne);
        QCOMPARE(boites.shown.size(), messages);
    }

    // Saving writes one 40-byte record, replacing what stood in its place
    // and keeping whatever follows it.
    void enregistrer_data()
    {
        QTest::addColumn<QByteArray>("avant"); // "<absent>": removed after the load
        QTest::addColumn<QByteArray>("apres");
        QTest::newRow("new file") << QByteArray() << kEnregistrement35;
        QTest::newRow("absent") << QByteArray("<absent>") << kEnregistrement35;
        QTest::newRow("never written") << QByteArray(40, '\0') << kEnregistrement35;
        QTest::newRow("damaged, cut short") << QByteArray("35 F\xe9minin 1") << kEnregistrement35;
        QTest::newRow("a record before") << QByteArray("52 Masculin19050 52") + QByteArray(21, ' ')
                                         << kEnregistrement35;
        QTest::newRow("more after the record") << QByteArray(40, ' ') + "suite" << kEnregistrement35 + "suite";
    }
    void enregistrer()
    {
        QFETCH(QByteArray, avant);
        QFETCH(QByteArray, apres);
        if (avant != "<absent>")
            ecrire(cheminParam(), avant);
        MessageBoxRecorder boites;
        auto &c = editeur({ligneEntete()});
        if (avant == "<absent>")
            QVERIFY(QFile::remove(cheminParam()));
        boites.shown.clear();
        c.MyButton25_Click();
        poser(c.Combo7, "35");
        poser(c.Combo10, "Féminin");
        poser(c.Combo11, "185");
        poser(c.Combo12, "60");
        poser(c.Combo8, FormulesFC().at(1));
        c.Check2->setChecked(true);
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("2"));

        QVERIFY(c.EnregistrerParamPerso());
        QCOMPARE(lire(cheminParam()), apres);
        QVERIFY(boites.shown.isEmpty());
        // Read back: the stored values, the rider's own formula on the panel;
        // the formula in force follows the grid's list.
        QCOMPARE((QStringList{g().AgePerso, g().SexePerso, g().FCMaxiPerso, g().FCReposPerso, g().FormulePerso}),
                 (QStringList{"35", "Féminin", "185", "60", "5"}));
        QCOMPARE(c.Combo8->currentIndex(), 5);
        QCOMPARE(g().CodeFormuleFC, c.Combo13->currentIndex());
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("2"));
        QVERIFY(c.Check2->isChecked());
        QCOMPARE(c.Label56->text(), QStringLiteral("125"));
    }

    // The saved values come back at the next start.
    void allerRetour()
    {
        {
            auto &c = editeur({ligneEntete()});
            poser(c.Combo7, "52");
            poser(c.Combo10, "Masculin");
            poser(c.Combo11, "190");
            poser(c.Combo12, "50");
            c.Check3->setChecked(true);
            QVERIFY(c.EnregistrerParamPerso());
        }
        FormRegistry::instance().unloadAll();
        MessageBoxRecorder boites;
        auto &c = form<CreerCycle>();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE((QStringList{c.Combo7->currentText(), c.Combo10->currentText(), c.Combo11->currentText(),
                              c.Combo12->currentText()}),
                 (QStringList{"52", "Masculin", "190", "50"}));
        QCOMPARE(c.Combo8->currentIndex(), 5);
        QCOMPARE(c.Combo13->currentIndex(), 5);
        QCOMPARE(g().CodeFormuleFC, 5);
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("3"));
        QVERIFY(c.Check3->isChecked());
        // The zone table computed at the end of the load: (190-50)=140.
        QCOMPARE(c.Label56->text(), QStringLiteral("140"));
        QCOMPARE(c.Label50->text(), QStringLiteral("134 à 148"));
    }

    // A save that cannot be written: told in French, the old file and the
    // stored values kept, the panel left open by the close button.
    void enregistrementImpossible()
    {
        const QByteArray ancien = QByteArray("52 Masculin19050 53") + QByteArray(21, ' ');
        ecrire(cheminParam(), ancien);
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        poser(c.Combo7, "35");
        MessageBoxRecorder boites(vbYes);
        {
            LimiteTailleFichiers limite(20);
            QVERIFY(limite.ok());
            c.Command2_Click();
        }
        QCOMPARE(boites.shown.size(), 2);
        QCOMPARE(boites.shown.at(0).title, QStringLiteral("Paramètres Différents..."));
        const MessageBoxRequest &echec = boites.shown.at(1);
        QCOMPARE(echec.title, QStringLiteral("Paramètres Persos..."));
        QCOMPARE(echec.icon(), int(vbExclamation));
        // With the system's reason (its text for the size limit met).
        QCOMPARE(echec.text,
                 QStringLiteral("Impossible d'Enregistrer vos Paramètres Persos (ParPerso.kr1)...\r\nRaison donnée "
                                "par le Système : ")
                     + qt_error_string(EFBIG)
                     + QStringLiteral("...\r\nVérifiez que le Dossier du Programme n'est pas Protégé en Écriture et "
                                      "qu'il reste de la Place sur le Disque.\r\nVos Paramètres Persos Enregistrés "
                                      "Précédemment sont Conservés."));
        QCOMPARE(lire(cheminParam()), ancien);
        QCOMPARE(g().AgePerso, QStringLiteral("52"));
        QVERIFY(!c.Picture8->isHidden());
        QVERIFY(c.Timer10->Enabled());
        const QStringList restes = QDir(g().RepApp).entryList(QDir::Files);
        QCOMPARE(restes, QStringList{"ParPerso.kr1"});
    }

    // "Fermer Infos": a question only when the age or a rate changed.
    void fermer_data()
    {
        QTest::addColumn<QString>("change"); // which list changes
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("ferme");
        QTest::addColumn<bool>("enregistre");
        QTest::newRow("nothing changed") << "" << 0 << false << true << false;
        QTest::newRow("sex only") << "sexe" << 0 << false << true << false;
        QTest::newRow("formula only") << "formule" << 0 << false << true << false;
        QTest::newRow("age, cancel") << "age" << int(vbCancel) << true << false << false;
        QTest::newRow("age, no") << "age" << int(vbNo) << true << true << false;
        QTest::newRow("resting rate, yes") << "repos" << int(vbYes) << true << true << true;
    }
    void fermer()
    {
        QFETCH(QString, change);
        QFETCH(int, reponse);
        QFETCH(bool, question);
        QFETCH(bool, ferme);
        QFETCH(bool, enregistre);
        const QByteArray ancien = QByteArray("52 Masculin19050 51") + QByteArray(21, ' ');
        ecrire(cheminParam(), ancien);
        auto &c = editeur({ligneEntete()});
        Q_EMIT c.MyButton25->Click();
        QVERIFY(!c.Picture8->isHidden());
        QVERIFY(c.Timer10->Enabled());
        if (change == "sexe")
            poser(c.Combo10, "Féminin");
        else if (change == "formule")
            poser(c.Combo8, FormulesFC().at(2));
        else if (change == "age")
            poser(c.Combo7, "53");
        else if (change == "repos")
            poser(c.Combo12, "48");
        MessageBoxRecorder boites(reponse);
        Q_EMIT c.Command2->Click();
        QCOMPARE(boites.shown.isEmpty(), !question);
        if (question) {
            QCOMPARE(boites.shown.first().title, QStringLiteral("Paramètres Différents..."));
            QCOMPARE(boites.shown.first().text,
                     "Vous avez Modifié certaines Données par rapport à vos (Paramètres Persos)..." + kCRLF
                         + "Voulez les Enregistrer O/N...?");
            QCOMPARE(boites.shown.first().style, int(vbInformation | vbYesNoCancel));
        }
        QCOMPARE(c.Picture8->isHidden(), ferme);
        QCOMPARE(c.Timer10->Enabled(), !ferme);
        QCOMPARE(c.ReponseMsg, question ? reponse : 0);
        if (enregistre)
            QCOMPARE(lire(cheminParam()), QByteArray("52 Masculin19048 51") + QByteArray(21, ' '));
        else
            QCOMPARE(lire(cheminParam()), ancien);
    }

    // The panel's timer: a display mode always ticked, the save button
    // shown only while the rider's own values differ from the stored ones.
    void minuterie()
    {
        ecrire(cheminParam(), QByteArray("52 Masculin19050 53") + QByteArray(21, ' '));
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        QVERIFY(c.Check3->isChecked());
        c.Check3->setChecked(false);
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("3"));
        c.Timer10_Timer();
        QVERIFY(c.Check1->isChecked());
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("1"));
        c.Check2->setChecked(true);
        QVERIFY(!c.Check1->isChecked() && !c.Check3->isChecked());
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("2"));

        QCOMPARE(c.Combo8->currentIndex(), 5);
        c.MyButton40->show();
        c.Timer10_Timer();
        QVERIFY(c.MyButton40->isHidden());
        poser(c.Combo7, "53");
        c.Timer10_Timer();
        QVERIFY(!c.MyButton40->isHidden());
        poser(c.Combo8, FormulesFC().at(0));
        c.Timer10_Timer();
        QVERIFY(c.MyButton40->isHidden());
    }

    // Info buttons write their text over the picture; the background takes
    // it away again; reopening shows the picture and keeps the text.
    void infos()
    {
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        QVERIFY(!c.Image11->isHidden());
        Q_EMIT c.MyButton31->Click();
        QVERIFY(c.Image11->isHidden());
        QVERIFY(!c.Label47->isHidden());
        QVERIFY(!c.Shape2->isHidden());
        QCOMPARE(c.Label44->text(), "Elle se situe entre 50 et 60% de la FCMax." + kCRLF + kCRLF
                                        + "L'exercice dans cette zone est conseillé pour le bien-être et la "
                                          "réduction du stress.");
        c.AfficherCalculFC();
        QVERIFY(!c.Image11->isHidden());
        QVERIFY(c.Label47->isHidden());
        QVERIFY(c.Label44->text().startsWith("Elle se situe entre 50 et 60%"));

        Q_EMIT c.MyButton33->Click();
        QVERIFY(c.Label44->text().endsWith("au maximum de leurs capacités. "));
        envoyerSouris(c.Image10, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
        QVERIFY(!c.Image11->isHidden());
        QVERIFY(c.Shape2->isHidden());
        QVERIFY(c.Label44->text().isEmpty());
    }

    // The panel, its background, picture, title and text drag the whole
    // editor window, except while it is maximised.
    void glisser()
    {
        auto &c = editeur({ligneEntete()});
        c.MyButton25_Click();
        const QList<QWidget *> controles{c.Label30, c.Image10, c.Image11, c.Label44, c.Picture8};
        for (QWidget *w : controles) {
            const QPoint avant = c.pos();
            const QPoint p(10, 5);
            envoyerSouris(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            envoyerSouris(w, QEvent::MouseMove, p + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
            envoyerSouris(w, QEvent::MouseButtonRelease, p + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
            QTRY_COMPARE(c.pos(), avant + QPoint(30, 20));
        }
        c.BasculerPleinEcran();
        QTRY_VERIFY(c.estMaximisee());
        const QPoint plein = c.pos();
        envoyerSouris(c.Label30, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
        envoyerSouris(c.Label30, QEvent::MouseMove, QPoint(60, 45), Qt::NoButton, Qt::LeftButton);
        envoyerSouris(c.Label30, QEvent::MouseButtonRelease, QPoint(60, 45), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(c.pos(), plein);
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestFrequence)
#include "test_frequence.moc"
