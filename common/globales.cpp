/*
 * Sizes the runner's sequence lists, element 0 included, and holds the single program-wide state,
 * built on g()'s first call.
 */
#include "globales.h"

namespace korbalin {

void SequencesSeanceT::dimensionner(int n)
{
    for (QStringList *l : {&TypeSeq, &CadenceSeq, &PlateauSeq, &BraquetSeq, &DureeSeq, &AnnonceSeq, &FCSeq, &LibelleSeq}) {
        l->clear();
        for (int i = 0; i <= n; ++i)
            l->append(QString());
    }
}

Globales &g()
{
    static Globales globales;
    return globales;
}

} // namespace korbalin
