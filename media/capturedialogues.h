#pragma once
#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace korbalin {

// A copy of what `source` shows, `largeur` x `hauteur` pixels from its
// top-left corner; both 0: the size of the screen. What lies outside the
// control comes out black.
QImage CaptureVersImage(QWidget *source, int largeur, int hauteur);

// The folder browser: the chosen folder, or "" when cancelled. An empty title
// reads "Choissisez un dossier".
QString ChoisirDossier(const QString &titre);
// The save dialog: the chosen path, or "" when cancelled. `filtre` is written
// as description|pattern|... ("Fichiers BMP (*.bmp)|*.bmp|"); the dialog
// opens in the program folder.
QString ChoisirFichierEnregistrement(const QString &titre, const QString &filtre);

// The capture file's name: ".bmp" added unless the name already ends in it
// (in any case).
QString nomFichierCapture(const QString &nom);

// Tests: answer the two dialogs in place of the real ones (empty functions:
// the real dialogs). Each gets the title (and the filter, in Qt's form).
struct DialoguesFichiers
{
    std::function<QString(const QString &titre)> dossier;
    std::function<QString(const QString &titre, const QString &filtre)> enregistrement;
};
DialoguesFichiers definirDialoguesFichiers(DialoguesFichiers dialogues);

} // namespace korbalin
