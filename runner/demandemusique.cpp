#include "demandemusique.h"

#include "common/globales.h"

namespace korbalin {

namespace {
ObservateurMusique &observateur()
{
    static ObservateurMusique o;
    return o;
}
} // namespace

void demanderMusique(const QString &requete)
{
    g().CommandeLectureMusique = requete;
    if (observateur())
        observateur()(requete);
}

ObservateurMusique definirObservateurMusique(ObservateurMusique o)
{
    ObservateurMusique avant = std::move(observateur());
    observateur() = std::move(o);
    return avant;
}

} // namespace korbalin
