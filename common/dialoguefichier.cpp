/*
 * Sends every file request either to the handler installed by setDialogueFichierHandler or to a
 * real QFileDialog built from the DemandeFichier. The real dialog is a QFileDialog subclass whose
 * accept() checks a typed save name with refusNomFichier; when the name is refused, it shows a
 * message and keeps the dialog open. The answer is one path, the paths joined by a null character
 * for OuvrirPlusieurs, or an empty text when cancelled. The handler lives in a function-local
 * static shared by DialogueFichier and setDialogueFichierHandler.
 */
#include "dialoguefichier.h"

#include "common/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace korbalin {

namespace {
// Function-local static, built on its first call whatever the order of static initialisation;
// while it holds an empty std::function, the real dialog is used.
DialogueFichierHandler &handler()
{
    static DialogueFichierHandler h;
    return h;
}

// A name that refusNomFichier() refuses is refused where it is typed, the
// dialog staying open. A typed folder (".." included) is no name: the dialog
// goes into it.
class DialogueFichierQt : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // Qt's own name field, found by its object name; when no such child is found, the check is
        // skipped and the base accept runs.
        const auto *saisie = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (acceptMode() == AcceptSave && saisie) {
            const QString texte = saisie->text();
            // The text is joined to the dialog's current folder: ".." or "sub" (when <dossier>/sub
            // is a folder) counts as a folder and goes unchecked to the base accept. A text
            // holding a double quote is not tried as a folder, so it reaches refusNomFichier and
            // is refused.
            const bool dossier = !texte.contains(QLatin1Char('"')) && !texte.isEmpty()
                              && QFileInfo(QDir(directory()).filePath(texte)).isDir();
            const QString refus = dossier ? QString() : refusNomFichier(texte);
            if (!refus.isEmpty()) {
                MsgBox(refus, vbExclamation | vbOKOnly, QStringLiteral("Nom de Fichier Refusé..."));
                // Returning without calling the base accept leaves the dialog open with the typed
                // text, so the name can be changed.
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString dialogueReel(const DemandeFichier &d)
{
    DialogueFichierQt dlg(nullptr, QString(), d.dossier, d.filtre);
    // No overwrite question: it is left to the caller.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (d.mode == DemandeFichier::Enregistrer) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(d.mode == DemandeFichier::OuvrirPlusieurs ? QFileDialog::ExistingFiles
                                                                  : QFileDialog::ExistingFile);
    }
    if (!d.nom.isEmpty())
        dlg.selectFile(d.nom);
    dlg.setWindowModality(Qt::ApplicationModal);
    // A cancel and an accept with nothing selected both give an empty text.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    if (d.mode == DemandeFichier::OuvrirPlusieurs)
        return dlg.selectedFiles().join(QChar(u'\0'));
    return dlg.selectedFiles().constFirst();
}
} // namespace

QString refusNomFichier(const QString &saisie)
{
    // The quote test looks at the whole input, folders included.
    if (saisie.contains(QLatin1Char('"')))
        return QStringLiteral("Le Nom (") + saisie
             + QStringLiteral(") contient des Guillemets (\"), qu'un Nom de Fichier ne peut pas contenir ici...!\r\n"
                              "Choisissez un Autre Nom...");
    // Only the last part of a path is tested for a leading point: "dir/.x" is refused, ".dir/x"
    // passes because its fileName() is "x".
    const QString nom = QFileInfo(saisie).fileName();
    if (nom.startsWith(QLatin1Char('.')))
        return QStringLiteral("Le Nom (") + nom
             + QStringLiteral(") commence par un Point : le Fichier serait Caché, et n'apparaîtrait plus dans la "
                              "Liste des Fichiers...!\r\nChoisissez un Nom qui commence par une Lettre ou un "
                              "Chiffre...");
    return QString();
}

QString DialogueFichier(const DemandeFichier &demande)
{
    // An empty std::function converts to false, so the real dialog runs.
    if (handler())
        return handler()(demande);
    return dialogueReel(demande);
}

DialogueFichierHandler setDialogueFichierHandler(DialogueFichierHandler h)
{
    // std::exchange stores the new handler and gives back the one it replaces.
    return std::exchange(handler(), std::move(h));
}

} // namespace korbalin
