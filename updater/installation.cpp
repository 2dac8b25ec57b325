#include "installation.h"

namespace korbalin {

bool NouveauProgramme::ecrire(const QString &dossier, const QByteArray &octets, QString *erreur)
{
    m_fichier.abandonner();
    const bool ok = m_dossier.ouvrir(dossier) && m_fichier.creer(m_dossier, QStringLiteral(".Korbalin-nouveau-"), 0755)
                    && m_fichier.ecrire(octets) && m_fichier.terminer();
    if (!ok) {
        if (erreur)
            *erreur = m_dossier.estOuvert() ? m_fichier.erreur() : m_dossier.erreur();
        m_fichier.abandonner();
    }
    return ok;
}

bool NouveauProgramme::installer(const QString &nom, QString *erreur)
{
    if (m_fichier.nomTemporaire().isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("aucun fichier");
        return false;
    }
    if (!m_dossier.doubler(nom, nom + QStringLiteral(".old"), erreur))
        return false;
    if (!m_fichier.remplacer(nom)) {
        if (erreur)
            *erreur = m_fichier.erreur();
        return false;
    }
    return true;
}

} // namespace korbalin
