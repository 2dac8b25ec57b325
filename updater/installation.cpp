/*
 * Writes a new program beside the installed one, then swaps it in. The first failing step and its
 * errno are recorded in m_etape and m_erreur. installer needs a successful ecrire first and checks
 * for the temporary name.
 */
#include "installation.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace korbalin {

bool NouveauProgramme::echec(Etape etape, int erreur)
{
    m_etape = etape;
    m_erreur = erreur;
    return false;
}

bool NouveauProgramme::ecrire(const QString &dossier, const QByteArray &octets)
{
    // Any temporary file from an earlier call is dropped, so ecrire can be called again.
    m_fichier.abandonner();
    if (!m_dossier.ouvrir(dossier))
        return echec(Etape::Ecriture, m_dossier.erreurSysteme());
    if (!m_fichier.creer(m_dossier, QStringLiteral(".Korbalin-nouveau-"), 0755) || !m_fichier.ecrire(octets)
        || !m_fichier.terminer()) {
        // The error is read before abandonner, which could change it.
        const int err = m_fichier.erreurSysteme();
        m_fichier.abandonner();
        return echec(Etape::Ecriture, err);
    }
    return true;
}

bool NouveauProgramme::installer(const QString &nom)
{
    if (m_fichier.nomTemporaire().isEmpty())
        return echec(Etape::Ecriture, ENOENT);
    struct stat st;
    // AT_SYMLINK_NOFOLLOW: a symbolic link to a folder is not counted as a folder here, and it is
    // replaced like any other link.
    if (::fstatat(m_dossier.fd(), QFile::encodeName(nom).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode))
        return echec(Etape::Place, EISDIR);
    int err = 0;
    if (!m_dossier.doubler(nom, nom + QStringLiteral(".old"), &err))
        return echec(Etape::Sauvegarde, err);
    if (!m_fichier.remplacer(nom))
        return echec(Etape::Remplacement, m_fichier.erreurSysteme());
    return true;
}

} // namespace korbalin
