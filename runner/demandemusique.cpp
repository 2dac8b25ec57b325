/*
 * Passes music requests to the engine through the global CommandeLectureMusique, wakes a loaded
 * LectMCI to read it, and reports each request to the test observer when one is set;
 * tenirMusiqueAvantSon runs the engine's Timer9 poll at once.
 */
#include "demandemusique.h"

#include "common/forms.h"
#include "common/globales.h"
#include "media/lectmci.h"

namespace korbalin {

namespace {
ObservateurMusique &observateur()
{
    // Empty until definirObservateurMusique installs one.
    static ObservateurMusique o;
    return o;
}
} // namespace

void demanderMusique(const QString &requete)
{
    g().CommandeLectureMusique = requete;
    if (formLoaded<LectMCI>())
        form<LectMCI>().reveillerDemandes();
    if (observateur())
        observateur()(requete);
}

void tenirMusiqueAvantSon()
{
    if (g().CommandeLectureMusique == QLatin1String("non") && formLoaded<LectMCI>())
        form<LectMCI>().Timer9_Timer();
}

ObservateurMusique definirObservateurMusique(ObservateurMusique o)
{
    ObservateurMusique avant = std::move(observateur());
    observateur() = std::move(o);
    return avant;
}

} // namespace korbalin
