/*
 * Asks the desktop opener to open a help video and warns the rider, in a modal box naming the
 * file, when the request is refused at once or its callback later reports failure.
 */
#include "videosaide.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "platform/ouvreurbureau.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace korbalin {

void ouvrirVideoAide(const QString &chemin)
{
    const QString nom = QFileInfo(chemin).fileName();
    // Captures the file name by value, since the callback may run after this function has
    // returned.
    const auto signaler = [nom] {
        MsgBox(QStringLiteral("Votre Bureau n'a pas pu Ouvrir la Vidéo (") + nom
                   + QStringLiteral(") : aucun Programme ne sait la Lire...!\r\n"
                                    "Installez un Lecteur de Vidéos (VLC, Totem...), puis Réessayez."),
               vbSystemModal + vbExclamation + vbOKOnly, QStringLiteral("Impossible d'Afficher l'Aide..."));
    };
    const bool demande = ouvreurBureau().ouvrir(QUrl::fromLocalFile(chemin), [signaler](bool ouvert) {
        if (!ouvert)
            signaler();
    });
    if (!demande)
        signaler();
}

} // namespace korbalin
