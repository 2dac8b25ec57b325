#include "dialoguefichier.h"

#include "common/messagebox.h"

#include <QFileDialog>
#include <QLineEdit>

namespace korbalin {

namespace {
DialogueFichierHandler &handler()
{
    static DialogueFichierHandler h;
    return h;
}

// The file dialog reads a typed name holding a double quote as a list of
// quoted names and returns another name than the one typed: such a name is
// refused where it is typed, the dialog staying open.
class DialogueFichierQt : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const auto *saisie = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (acceptMode() == AcceptSave && saisie && saisie->text().contains(QLatin1Char('"'))) {
            MsgBox(QStringLiteral("Le Nom (") + saisie->text()
                       + QStringLiteral(") contient des Guillemets (\"), qu'un Nom de Fichier ne peut pas "
                                        "contenir ici...!\r\nChoisissez un Autre Nom..."),
                   vbExclamation | vbOKOnly, QStringLiteral("Nom de Fichier Refusé..."));
            return;
        }
        QFileDialog::accept();
    }
};

QString dialogueReel(const DemandeFichier &d)
{
    DialogueFichierQt dlg(nullptr, QString(), d.dossier, d.filtre);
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
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    if (d.mode == DemandeFichier::OuvrirPlusieurs)
        return dlg.selectedFiles().join(QChar(u'\0'));
    return dlg.selectedFiles().constFirst();
}
} // namespace

QString DialogueFichier(const DemandeFichier &demande)
{
    if (handler())
        return handler()(demande);
    return dialogueReel(demande);
}

DialogueFichierHandler setDialogueFichierHandler(DialogueFichierHandler h)
{
    return std::exchange(handler(), std::move(h));
}

} // namespace korbalin
