/*
 * Turns a system error number into the words of a refusal: causeSysteme names the cause and
 * conseilSysteme the advice. Both are plain switches with no shared state, and each error without
 * a case of its own falls back to a general text.
 */
#include "causes.h"

#include <cerrno>
#include <cstring>

namespace korbalin {

QString causeSysteme(int erreur)
{
    switch (erreur) {
    case ENOSPC:
        return QStringLiteral("plus de Place sur le Disque");
    case EDQUOT:
        return QStringLiteral("plus de Place (Quota Disque)");
    case EFBIG:
        return QStringLiteral("Fichier Trop Grand pour ce Disque");
    case EROFS:
        return QStringLiteral("Disque en Lecture Seule");
    case EACCES:
    // EACCES and EPERM both mean the rider may not write there, so they share one text.
    case EPERM:
        return QStringLiteral("Dossier en Lecture Seule pour vous");
    case EIO:
        return QStringLiteral("Erreur d'Écriture du Disque");
    case EISDIR:
        return QStringLiteral("un Dossier Occupe la Place du Fichier");
    case ENOENT:
        return QStringLiteral("Dossier Introuvable");
    case ENAMETOOLONG:
        return QStringLiteral("Chemin Trop Long");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Trop de Fichiers Ouverts");
    default:
        // Any other number is shown with the system's own text for it, read in the local encoding.
        return QStringLiteral("Erreur du Système n°%1 (%2)").arg(erreur).arg(QString::fromLocal8Bit(std::strerror(erreur)));
    }
}

QString conseilSysteme(int erreur)
{
    switch (erreur) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Libérez de la Place, puis Relancez la Mise à Jour...");
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("Rendez le Dossier Modifiable, puis Relancez la Mise à Jour...");
    // EIO, ENOENT, EMFILE and every other error without a case here get the advice to retry later.
    default:
        return QStringLiteral("Réessayez Ultérieurement...");
    }
}

} // namespace korbalin
