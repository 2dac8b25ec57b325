#pragma once
#include <QString>
#include <functional>

namespace korbalin {

// One request to the file dialog: open an existing file or choose where to
// save, starting in `dossier`, offering the files that match `filtre`
// ("Fichiers (Séances) (*.tq2)"), with `nom` proposed.
struct DemandeFichier
{
    // OuvrirPlusieurs: one or more existing files; the answer holds their
    // absolute paths separated by the null character (which no path holds).
    enum Mode { Ouvrir, Enregistrer, OuvrirPlusieurs };
    Mode mode = Ouvrir;
    QString dossier;
    QString filtre;
    QString nom;
};

// Why a name typed for saving (a file name, or a path) is refused, in French
// for the rider; empty when it is not. A double quote makes the file dialog
// read a list of quoted names and answer another one; a name starting with a
// point makes a hidden file, which no dialog or list of the program shows.
QString refusNomFichier(const QString &saisie);

using DialogueFichierHandler = std::function<QString(const DemandeFichier &)>;

// Every file dialog of the program goes through here: the chosen path, or an
// empty text when the user cancelled. The dialog asks no question of its own
// about an existing file: the caller does. Blocks until answered.
QString DialogueFichier(const DemandeFichier &demande);

// Replaces the real dialog (tests answer it); an empty handler puts the real
// dialog back. Returns the previous handler.
DialogueFichierHandler setDialogueFichierHandler(DialogueFichierHandler handler);

} // namespace korbalin
