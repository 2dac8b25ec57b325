/*
 * Removes the partial library copies that an import cut short left in the data folder's ambiances
 * folder.
 */
#include "fichierstemporaires.h"

#include "common/dossiersur.h"

namespace korbalin {

bool estCopieBibliotheque(const QString &nom)
{
    return estNomTemporaire(nom, kPrefixeCopieBibliotheque);
}

QStringList supprimerTemporairesKorbalin(const QString &repApp)
{
    QStringList supprimes;
    DossierSur donnees;
    DossierSur ambiances;
    // An empty path, a data folder that cannot be opened, or an ambiances folder that is missing
    // or not a real folder gives an empty list; nothing is created.
    if (!repApp.isEmpty() && donnees.ouvrir(repApp)
        && ambiances.ouvrirSousDossier(donnees, QStringLiteral("ambiances"), false))
        for (const QString &nom : ambiances.supprimerFichiers(estCopieBibliotheque))
            supprimes << QStringLiteral("ambiances/") + nom;
    return supprimes;
}

} // namespace korbalin
