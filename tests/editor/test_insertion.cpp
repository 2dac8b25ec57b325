// Inserting a row after the clicked one ("Ajouter une Ligne Après
// Celle-CI..."), and the adding of a row it runs: where the new row lands,
// the texts and numbers of the rows, the new row's red bold cells and its
// selection, the formatting the moved rows lose, and the refusals.
#include "grille.h"

#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace korbalin;
using namespace korbalin::test;

namespace {

const QColor kRouge(255, 0, 0);
const QColor kBleu(0, 0, 255);

// Sequence rows told apart by their kind.
QStringList ligne(int numero, const QString &genre) { return ligneOrdinaire(numero, genre); }

QList<QStringList> seanceABC()
{
    return {ligneEntete("Tour", "Non", "0", "00:30:00"), ligne(2, "Sprint"), ligne(3, "Repos"), ligne(4, "Plat")};
}

QStringList genres(const CreerCycle &c)
{
    QStringList l;
    for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
        l << CreerCycle::cellule(c.ListView1->ligne(i), i == 1 ? CreerCycle::ColSeance : CreerCycle::ColSequence);
    return l;
}

QStringList numerosDe(const CreerCycle &c)
{
    QStringList l;
    for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
        l << CreerCycle::cellule(c.ListView1->ligne(i), CreerCycle::ColNumero);
    return l;
}

bool sansFormat(const QTreeWidgetItem *l)
{
    for (int k = 1; k <= CreerCycle::NbColonnes; ++k)
        if (ListeRapport::couleurCellule(l, k).isValid() || ListeRapport::grasCellule(l, k))
            return false;
    return true;
}

// The right press on a row's delete cell, as the grid reports it: the row
// is selected and hovered.
void cibler(CreerCycle &c, int ligneCible)
{
    const QPointF p = pointCellule(c, ligneCible, CreerCycle::ColSupprimer);
    c.ListView1_MouseMove(0, 0, float(p.x()), float(p.y()));
    c.ListView1->selectionnerLigne(c.ListView1->ligne(ligneCible));
}

} // namespace

class TestInsertion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void positions_data()
    {
        QTest::addColumn<int>("cible");
        QTest::addColumn<QStringList>("ordre");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<int>("nouvelle"); // its position afterwards
        QTest::newRow("after A") << 2 << QStringList{"Tour", "Sprint", " ", "Repos", "Plat"}
                                 << QStringList{"1", "2", "5", "3", "4"} << 3;
        QTest::newRow("after B") << 3 << QStringList{"Tour", "Sprint", "Repos", " ", "Plat"}
                                 << QStringList{"1", "2", "3", "5", "4"} << 4;
        QTest::newRow("after the last") << 4 << QStringList{"Tour", "Sprint", "Repos", "Plat", " "}
                                        << QStringList{"1", "2", "3", "4", "5"} << 5;
        QTest::newRow("after the header") << 1 << QStringList{"Tour", " ", "Sprint", "Repos", "Plat"}
                                          << QStringList{"1", "5", "2", "3", "4"} << 2;
    }
    void positions()
    {
        QFETCH(int, cible);
        QFETCH(QStringList, ordre);
        QFETCH(QStringList, numeros);
        QFETCH(int, nouvelle);

        auto &c = editeur(seanceABC());
        // Rows drawn by earlier work: the moved ones lose it, the others keep it.
        for (int i = 2; i <= 4; ++i)
            for (int k = 3; k <= 12; ++k) {
                ListeRapport::setCouleurCellule(c.ListView1->ligne(i), k, kBleu);
                c.ListView1->setGrasCellule(c.ListView1->ligne(i), k, true);
            }
        QList<QStringList> avant;
        for (int i = 1; i <= 4; ++i)
            avant << cellules(c, i);

        cibler(c, cible);
        MessageBoxRecorder boites;
        c.InsererLigneApres();
        QVERIFY(boites.shown.isEmpty());

        QCOMPARE(c.ListView1->nombreLignes(), 5);
        QCOMPARE(genres(c), ordre);
        QCOMPARE(numerosDe(c), numeros);
        // Texts of every former row unchanged but for its number.
        int j = 1;
        for (int i = 1; i <= 5; ++i) {
            if (i == nouvelle)
                continue;
            QStringList attendu = avant.at(j - 1);
            attendu[0] = numeros.at(i - 1);
            QCOMPARE(cellules(c, i), attendu);
            const bool deplacee = i > nouvelle;
            QTreeWidgetItem *l = c.ListView1->ligne(i);
            if (i > 1)
                QCOMPARE(sansFormat(l), deplacee);
            ++j;
        }

        // The new row: its cells, red and bold from "Nom de Séance" to the
        // delete handle, selected.
        QTreeWidgetItem *n = c.ListView1->ligne(nouvelle);
        QCOMPARE(cellules(c, nouvelle), ligneNouvelle(5));
        for (int k = 1; k <= 13; ++k) {
            const bool marquee = k >= 3 && k <= 12;
            QCOMPARE(ListeRapport::couleurCellule(n, k), marquee ? kRouge : QColor());
            QCOMPARE(ListeRapport::grasCellule(n, k), marquee);
        }
        QCOMPARE(c.ligneSelectionnee(), n);
        QCOMPARE(c.ListView1->selectedItems().size(), 1);
        QCOMPARE(c.ListView1->ligneDe(c.LigneReference), c.ListView1->ligne(1));

        // What the adding did besides: counter, names, layout.
        QCOMPARE(g().CompteurEditeur, 3);
        QCOMPARE(g().NomSeanceCourante, QStringLiteral("Nouvelle Séance d'Essais"));
        QCOMPARE(c.Label8->text(), QStringLiteral("Nouvelle Séance d'Essais"));
        QCOMPARE(form<Korbal>().MyFrame1->Caption(), QStringLiteral("Korbalin"));
        QCOMPARE(c.Label9->text(), QStringLiteral("Ajouter une Séquence d'Entraînement"));
        QCOMPARE(c.Label7->text(), QStringLiteral("00:00:00"));
    }

    void twiceAfterTheSameRow()
    {
        auto &c = editeur(seanceABC());
        cibler(c, 2);
        c.InsererLigneApres();
        QTreeWidgetItem *premiere = c.ligneSelectionnee();
        cibler(c, 2);
        c.InsererLigneApres();
        QCOMPARE(genres(c), (QStringList{"Tour", "Sprint", " ", " ", "Repos", "Plat"}));
        QCOMPARE(numerosDe(c), (QStringList{"1", "2", "6", "3", "4", "5"}));
        QCOMPARE(c.ListView1->ligne(3), c.ligneSelectionnee());
        QVERIFY(c.ListView1->ligne(4) != premiere); // the first new row moved: texts only
        QVERIFY(sansFormat(c.ListView1->ligne(4)));
    }

    // Numbers no longer follow positions after a deletion: the new row
    // still lands after the clicked one.
    void afterADeletion()
    {
        auto &c = editeur({ligneEntete("Tour"), ligne(2, "Sprint"), ligne(4, "Plat"), ligne(7, "Repos")});
        cibler(c, 3);
        c.InsererLigneApres();
        QCOMPARE(genres(c), (QStringList{"Tour", "Sprint", "Plat", " ", "Repos"}));
        QCOMPARE(numerosDe(c), (QStringList{"1", "2", "4", "5", "4"}));
        QCOMPARE(c.ligneSelectionnee(), c.ListView1->ligne(4));
    }

    // The last row unfinished: the adding refuses, the rows keep their texts
    // and their order.
    void refused_data()
    {
        QTest::addColumn<QStringList>("derniere");
        QTest::addColumn<int>("cible");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("astuce");
        QTest::addColumn<QStringList>("numeros");
        const QString finir = QStringLiteral(
            "Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez d'abord finir celle en cours.");
        QTest::newRow("no kind, after A") << ligneNouvelle(5) << 2 << true << finir
                                          << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("no duration, after B")
            << ligneOrdinaire(9, "Plat", "00:00:00") << 3 << true << finir << QStringList{"1", "2", "3", "4", "5"};
        // The row before the last: nothing moves at all.
        QTest::newRow("no kind, after the row before it")
            << ligneNouvelle(9) << 4 << true << finir << QStringList{"1", "2", "3", "4", "9"};
        QTest::newRow("announcement still to choose")
            << ligneAnnonce(9) << 2 << false
            << QStringLiteral("Pour Ajouter une Nouvelle Séquence à votre Liste, vous devez d'abord finir celle en "
                              "cours, il vous reste à choisir l'annonce en question...")
            << QStringList{"1", "2", "3", "4", "5"};
    }
    void refused()
    {
        QFETCH(QStringList, derniere);
        QFETCH(int, cible);
        QFETCH(bool, message);
        QFETCH(QString, astuce);
        QFETCH(QStringList, numeros);
        QList<QStringList> lignes = seanceABC();
        lignes << derniere;
        auto &c = editeur(lignes);
        cibler(c, cible);
        MessageBoxRecorder boites;
        c.InsererLigneApres();

        QCOMPARE(boites.shown.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(boites.shown.first().title, QStringLiteral("Données Manquantes..."));
            QCOMPARE(boites.shown.first().text,
                     QStringLiteral("Vous voulez Ajouter une Nouvelle (Séquence), mais l'Actuelle n'est pas "
                                    "Terminée...!"));
            QCOMPARE(boites.shown.first().style, 4144);
        }
        QCOMPARE(c.Label23->text(), astuce);
        QVERIFY(c.Label24->isHidden());
        QCOMPARE(c.ListView1->nombreLignes(), 5);
        for (int i = 1; i <= 5; ++i) {
            QStringList attendu = lignes.at(i - 1);
            attendu[0] = numeros.at(i - 1);
            QCOMPARE(cellules(c, i), attendu);
        }
        QCOMPARE(g().CompteurEditeur, 0);
    }

    // Through the grid's popup menu, with the mouse.
    void fromTheMenu()
    {
        auto &c = editeur(seanceABC());
        QWidget *vp = c.ListView1->viewport();
        QTest::mouseMove(vp, pixelCellule(c, 3, CreerCycle::ColSupprimer));
        QTest::mousePress(vp, Qt::RightButton, {}, pixelCellule(c, 3, CreerCycle::ColSupprimer));
        QVERIFY(c.mnSupprimer->isVisible());
        QCOMPARE(c.mnAjouterLigne->text(), QStringLiteral("Ajouter une Ligne Après Celle-CI..."));
        QVERIFY(!c.mnAjouterLigne->icon().isNull());
        c.mnAjouterLigne->trigger();
        c.mnSupprimer->hide();
        QTest::mouseRelease(vp, Qt::RightButton, {}, pixelCellule(c, 3, CreerCycle::ColSupprimer));
        QCOMPARE(genres(c), (QStringList{"Tour", "Sprint", "Repos", " ", "Plat"}));
        QCOMPARE(c.ligneSelectionnee(), c.ListView1->ligne(4));
    }

    // "Ajouter une Séquence" by itself on a header-only grid, and its layout
    // of the last column from the twelfth row on.
    void addingRows()
    {
        auto &c = editeur({ligneEntete()});
        MessageBoxRecorder boites;
        QTest::mouseClick(c.MyButton1, Qt::LeftButton);
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QCOMPARE(cellules(c, 2), ligneNouvelle(2));
        QCOMPARE(g().CompteurEditeur, 0);
        QVERIFY(g().NomSeanceCourante.isEmpty());
        for (int i = 3; i <= 12; ++i) {
            c.ListView1->ligne(i - 1)->setText(CreerCycle::ColSequence - 1, QStringLiteral("Plat"));
            c.ListView1->ligne(i - 1)->setText(CreerCycle::ColDuree - 1, QStringLiteral("00:01:00"));
            c.AjouterSequence();
            QCOMPARE(c.ListView1->nombreLignes(), i);
            QCOMPARE(c.ListView1->largeurColonne(13), i > 11 ? 1245.f : 1320.f);
        }
        QVERIFY(c.ListView1->visualItemRect(c.ligneSelectionnee()).intersects(c.ListView1->viewport()->rect()));
    }
};

QTEST_MAIN(TestInsertion)
#include "test_insertion.moc"
