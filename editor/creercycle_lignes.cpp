// The grid kept consistent: incomplete rows marked every second, the
// workout's total duration, and deleting a row.
#include "creercycle.h"

#include "common/duree.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/vbval.h"
#include "widgets/mybutton.h"

namespace korbalin {

namespace {

const QString kVide = QStringLiteral(" ");
const QString kTirets = QStringLiteral("-----");
const QString kZero = QStringLiteral("00:00:00");
const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");

const QColor kCouleurIncomplete(255, 0, 0); // 255
const QColor kCouleurComplete(0, 0, 255);   // &HFF0000

} // namespace

bool CreerCycle::estSeparateur(const QTreeWidgetItem *ligne)
{
    return cellule(ligne, ColSequence) == kTirets;
}

bool CreerCycle::ligneIncomplete(const QTreeWidgetItem *ligne)
{
    const QString genre = cellule(ligne, ColSequence);
    const QString duree = cellule(ligne, ColDuree);
    if (genre == kVide || duree == kZero)
        return true;
    if (genre == kAnnonceVocale)
        return cellule(ligne, ColAnnonces) == kVide;
    // A duration that does not read as a time (from a damaged file) cannot
    // be run: the row waits for a duration to be chosen.
    return dureeIllisible(duree);
}

void CreerCycle::ControlerLignes()
{
    int n = 0;
    const int lignes = ListView1->nombreLignes();
    for (int i = 2; i <= lignes; ++i) {
        QTreeWidgetItem *l = ListView1->ligne(i);
        const bool incomplete = ligneIncomplete(l);
        if (incomplete)
            ++n;
        for (int k = ColSeance; k <= ColSupprimer; ++k) {
            const QColor voulue = incomplete ? kCouleurIncomplete : kCouleurComplete;
            // Only what changes is repainted: the grid is walked every second.
            if (ListeRapport::couleurCellule(l, k) != voulue)
                ListeRapport::setCouleurCellule(l, k, voulue);
            if (ListeRapport::grasCellule(l, k) != incomplete)
                ListView1->setGrasCellule(l, k, incomplete);
        }
    }
    if (n > 0) {
        MyButton5->hide();
        Command35->hide();
        Command6->hide();
        Timer7->setEnabled(true);
        MyButton11->show();
        MyButton11->setCaption(QString::number(n) + QStringLiteral(" Séquence(s) en (Rouge) non Terminée(s)..."));
    } else {
        MyButton11->hide();
        Timer7->setEnabled(false);
        MyButton5->show();
        Command35->show();
        Command6->show();
    }
}

void CreerCycle::Timer7_Timer()
{
    // Shown three seconds, hidden half a second.
    if (MyButton11->isVisible()) {
        Timer7->setInterval(500);
        MyButton11->hide();
    } else {
        Timer7->setInterval(3000);
        MyButton11->show();
    }
}

void CreerCycle::CalculerDureeTotale()
{
    const int lignes = ListView1->nombreLignes();
    if (lignes < 1)
        return;
    // Sums are times of day: a total that reaches 24 hours starts again
    // from 00:00:00. A cell that does not read as a time adds nothing.
    Duree total;
    for (int i = 2; i <= lignes; ++i) {
        const QString d = cellule(ListView1->ligne(i), ColDuree);
        if (d == kTirets || d.isEmpty())
            continue;
        total = total + Duree::fromText(d);
    }
    QTreeWidgetItem *entete = ListView1->ligne(1);
    const double fois = Val(cellule(entete, ColFois));
    if (fois > 0) {
        const qint64 f = qint64(std::min(fois, 1e9));
        total = Duree(int(f * total.seconds() % Duree::kJour));
    }
    if (cellule(entete, ColDuree) != total.text())
        setCellule(entete, ColDuree, total.text());
}

void CreerCycle::SupprimerLigne()
{
    auto &G = g();
    QTreeWidgetItem *s = ligneSelectionnee();
    if (!s)
        return;
    // The header row carries the workout's repeat and total: it never goes,
    // whichever column the menu was opened from.
    if (ListView1->numeroLigne(s) == 1) {
        MsgBox(QStringLiteral("La Première ligne ne peut pas être Supprimée...!"),
               vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Suppression de Ligne..."));
        return;
    }
    ListView1->supprimerLigne(ListView1->numeroLigne(s));
    G.CompteurEditeur -= 1;
    // A repeat separator left at the end goes with it.
    const int n = ListView1->nombreLignes();
    if (n > 1 && estSeparateur(ListView1->ligne(n))) {
        ListView1->supprimerLigne(n);
        G.CompteurEditeur -= 1;
    }
    if (G.CompteurEditeur < 0)
        G.CompteurEditeur = 0;
    // The total follows at once: Start hands it to the runner.
    CalculerDureeTotale();
}

} // namespace korbalin
