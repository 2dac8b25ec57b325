/*
 * Recognises the temporary names an interrupted update leaves behind and removes them:
 * program-folder leftovers by estResteProgramme, and download leftovers by estResteTelechargement
 * inside the data folder's pourMAJ.
 */
#include "restes.h"

#include "common/dossiersur.h"

namespace korbalin {

bool estResteProgramme(const QString &nom)
{
    return estNomTemporaire(nom, u".Korbalin-nouveau-") || estNomTemporaire(nom, u".Korbalin-ancien-");
}

bool estResteTelechargement(const QString &nom)
{
    return estNomTemporaire(nom, u".Korbalin-") || estNomTemporaire(nom, u".Korbalin.sig-");
}

QStringList supprimerRestes(const DossierSur &programme, const DossierSur &donnees)
{
    QStringList supprimes = programme.supprimerFichiers(estResteProgramme);
    DossierSur pourMaj;
    // The false argument leaves pourMAJ uncreated, so a missing or refused pourMAJ just adds no
    // names.
    if (pourMaj.ouvrirSousDossier(donnees, QStringLiteral("pourMAJ"), false))
        for (const QString &nom : pourMaj.supprimerFichiers(estResteTelechargement))
            supprimes << QStringLiteral("pourMAJ/") + nom;
    return supprimes;
}

} // namespace korbalin
