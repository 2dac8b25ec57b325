#include "restes.h"

#include "updater/dossiersur.h"

#include <QRegularExpression>

namespace korbalin {

bool estResteProgramme(const QString &nom)
{
    static const QRegularExpression motif(QStringLiteral("^\\.Korbalin-(nouveau|ancien)-[A-Za-z0-9]{6}$"));
    return motif.match(nom).hasMatch();
}

bool estResteTelechargement(const QString &nom)
{
    static const QRegularExpression motif(QStringLiteral("^\\.Korbalin(\\.sig)?-[A-Za-z0-9]{6}$"));
    return motif.match(nom).hasMatch();
}

QStringList supprimerRestes(const DossierSur &programme)
{
    QStringList supprimes;
    for (const QString &nom : programme.entrees())
        if (estResteProgramme(nom) && programme.estFichier(nom) && programme.supprimer(nom))
            supprimes << nom;
    DossierSur pourMaj;
    if (pourMaj.ouvrirSousDossier(programme, QStringLiteral("pourMAJ"), false))
        for (const QString &nom : pourMaj.entrees())
            if (estResteTelechargement(nom) && pourMaj.estFichier(nom) && pourMaj.supprimer(nom))
                supprimes << QStringLiteral("pourMAJ/") + nom;
    return supprimes;
}

} // namespace korbalin
