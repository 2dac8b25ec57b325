// A workout entered in the editor as the rider enters it: each row added
// with "Ajouter une Séquence" and its cells chosen through the grid's own
// click and value lists, the duration through the duration picker.
#pragma once
#include "grille.h"

#include "widgets/mybutton.h"

namespace korbalin::test {

struct Saisie
{
    QString type;
    QString cadence;
    QString plateau;
    QString braquet;
    QString duree; // "hh:mm:ss"
};

// Picks `texte` in the duration picker's list `liste`, as the rider does.
inline bool choisirDuree(QComboBox *liste, const QString &texte)
{
    const int i = liste->findText(texte);
    if (i < 0)
        return false;
    liste->setCurrentIndex(i);
    Q_EMIT liste->activated(i);
    return true;
}

// Enters `lignes` after the editor's new workout (whose first row is
// waiting to be filled). False at the first value no list offers.
inline bool saisirSeance(CreerCycle &c, const QList<Saisie> &lignes)
{
    for (int i = 0; i < lignes.size(); ++i) {
        if (i > 0)
            c.MyButton1_Click();
        const int r = c.ListView1->nombreLignes();
        const Saisie &s = lignes[i];
        const std::pair<int, QString> cellulesListe[] = {{CreerCycle::ColSequence, s.type},
                                                         {CreerCycle::ColCadence, s.cadence},
                                                         {CreerCycle::ColPlateau, s.plateau},
                                                         {CreerCycle::ColBraquet, s.braquet}};
        for (const auto &[col, valeur] : cellulesListe) {
            cliquer(c, r, col);
            if (!choisir(c, valeur))
                return false;
        }
        cliquer(c, r, CreerCycle::ColDuree);
        const QStringList hms = s.duree.split(QLatin1Char(':'));
        if (!choisirDuree(c.Combo2, hms[0]) || !choisirDuree(c.Combo3, hms[1]) || !choisirDuree(c.Combo4, hms[2]))
            return false;
        c.FermerEditeurs();
    }
    return true;
}

} // namespace korbalin::test
