#include "dialoguefichier.h"

#include <QFileDialog>

namespace korbalin {

namespace {
DialogueFichierHandler &handler()
{
    static DialogueFichierHandler h;
    return h;
}

QString dialogueReel(const DemandeFichier &d)
{
    QFileDialog dlg(nullptr, QString(), d.dossier, d.filtre);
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
