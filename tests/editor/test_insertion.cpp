// Inserting a row after the clicked one ("Ajouter une Ligne Après
// Celle-CI..."), and the adding of a row it runs: where the new row lands,
// the texts and numbers of the rows, the new row's red bold cells and its
// selection, the formatting the moved rows lose, and the refusals; every
// row added or moved into place left in view.
#include "grille.h"
#include "seancefixture.h"

#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAction>
#include <QDir>
#include <QFile>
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

// A workout of `n` rows: the header and n - 1 finished sequences.
QList<QStringList> longueSeance(int n)
{
    QList<QStringList> l{ligneEntete("Longue")};
    for (int i = 2; i <= n; ++i)
        l << ligneOrdinaire(i, QStringLiteral("Plat"), QStringLiteral("00:01:00"));
    return l;
}

// Whether the whole row is drawn in the list's view.
bool enVue(const CreerCycle &c, const QTreeWidgetItem *l)
{
    const QRect r = c.ListView1->visualItemRect(l);
    return l && !r.isEmpty() && c.ListView1->viewport()->rect().contains(r);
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

    // Every command that adds a row, or moves one into place, leaves it in
    // view wherever the list was scrolled, maximised or not, so that the
    // rider sees it and the next right-click lands on it: on a 200-row
    // workout, the row inserted after the first sequence, after the header,
    // in the middle and after the last (the list scrolled to the row
    // clicked, shown in the middle of the view or on its bottom edge, where
    // the new row after it falls outside the view); the row added at the
    // end, the row of the cycle mode's button and the first row of an
    // appended workout (the list scrolled to its top).
    void rowInView_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<int>("cible"); // the row clicked, for an insertion
        QTest::addColumn<bool>("enBas"); // that row on the view's bottom edge, else in its middle
        QTest::addColumn<bool>("maximisee");
        for (const bool m : {false, true}) {
            const char *etat = m ? ", maximised" : "";
            QTest::addRow("insert after the first sequence%s", etat) << "inserer" << 2 << false << m;
            QTest::addRow("insert after the header%s", etat) << "inserer" << 1 << false << m;
            QTest::addRow("insert after row 100%s", etat) << "inserer" << 100 << false << m;
            QTest::addRow("insert after row 100, it on the view's bottom edge%s", etat)
                << "inserer" << 100 << true << m;
            QTest::addRow("insert after the row before the last, it on the view's bottom edge%s", etat)
                << "inserer" << 199 << true << m;
            QTest::addRow("insert after the last row%s", etat) << "inserer" << 200 << false << m;
            QTest::addRow("insert after the last row, it on the view's bottom edge%s", etat)
                << "inserer" << 200 << true << m;
            QTest::addRow("add a sequence%s", etat) << "ajouter" << 0 << false << m;
            QTest::addRow("add a row in cycle mode%s", etat) << "cycle" << 0 << false << m;
            QTest::addRow("append a saved workout%s", etat) << "charger" << 0 << false << m;
        }
    }
    void rowInView()
    {
        QFETCH(QString, commande);
        QFETCH(int, cible);
        QFETCH(bool, enBas);
        QFETCH(bool, maximisee);
        auto &c = editeur({ligneEntete()});
        if (commande == QLatin1String("cycle")) {
            // In and out of the cycle mode: the button now adds a row.
            c.MyButton3_Click();
            c.MyButton3_Click();
        }
        editeur(longueSeance(200));
        if (maximisee) {
            const int hauteur = c.ListView1->height();
            c.BasculerPleinEcran();
            QTRY_VERIFY(c.estMaximisee());
            QTRY_VERIFY(c.ListView1->height() > hauteur);
        }
        QCoreApplication::processEvents();
        if (cible > 0) {
            QTreeWidgetItem *cliquee = c.ListView1->ligne(cible);
            c.ListView1->scrollToItem(cliquee, enBas ? QAbstractItemView::PositionAtBottom
                                                     : QAbstractItemView::PositionAtCenter);
            QVERIFY(enVue(c, cliquee));
            // On the bottom edge, the row after it is not drawn whole.
            if (enBas && cible < c.ListView1->nombreLignes())
                QVERIFY(!enVue(c, c.ListView1->ligne(cible + 1)));
        } else {
            c.ListView1->scrollToTop();
        }

        MessageBoxRecorder boites;
        QTreeWidgetItem *attendue = nullptr;
        if (commande == QLatin1String("inserer")) {
            cibler(c, cible);
            c.InsererLigneApres();
            attendue = c.ListView1->ligne(cible + 1);
            QCOMPARE(c.ligneSelectionnee(), attendue);
        } else if (commande == QLatin1String("ajouter")) {
            QTest::mouseClick(c.MyButton1, Qt::LeftButton);
            attendue = c.ListView1->ligne(201);
            QCOMPARE(c.ligneSelectionnee(), attendue);
        } else if (commande == QLatin1String("cycle")) {
            c.MyButton4_Click();
            attendue = c.ListView1->ligne(201);
        } else {
            g().RepSeances = g().RepApp + QStringLiteral("chronodat/");
            QVERIFY(QDir().mkpath(g().RepSeances));
            const QString chemin = g().RepSeances + QStringLiteral("Bloc.tq2");
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(fichierCourant("0", "Non")) > 0);
            f.close();
            DialogueFichierRecorder dialogue({chemin});
            c.Command5_Click();
            QCOMPARE(c.ListView1->nombreLignes(), 203);
            attendue = c.ListView1->ligne(201);
            QCOMPARE(CreerCycle::cellule(attendue, CreerCycle::ColSeance), QStringLiteral("Bloc (1/3)"));
        }
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(attendue);
        QCOMPARE(CreerCycle::cellule(attendue, CreerCycle::ColSequence),
                 commande == QLatin1String("charger") ? QStringLiteral("Echauffement") : QStringLiteral(" "));
        QCoreApplication::processEvents();
        QVERIFY2(enVue(c, attendue), qPrintable(QStringLiteral("row %1 drawn at %2, the view from 0 to %3")
                                                    .arg(c.ListView1->numeroLigne(attendue))
                                                    .arg(c.ListView1->visualItemRect(attendue).top())
                                                    .arg(c.ListView1->viewport()->height())));
        // What the rider's next right-click there meets.
        const QPoint centre = c.ListView1->visualItemRect(attendue).center();
        QCOMPARE(c.ListView1->itemAt(centre), attendue);
        // The row clicked for an insertion stays in view beside it: the
        // list does not jump.
        if (cible > 0)
            QVERIFY(enVue(c, c.ListView1->ligne(cible)));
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

KORBALIN_TEST_MAIN_ECRAN(TestInsertion)
#include "test_insertion.moc"
