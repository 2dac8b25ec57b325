/*
 * Shows every message box through one replaceable handler. MsgBox builds a request and passes it
 * to the installed handler when there is one. Otherwise a real dialog maps the style's groups onto
 * an icon, French buttons, a default button and modality, then maps the button clicked back to its
 * answer.
 */
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace korbalin {

namespace {
MessageBoxHandler &handler()
{
    // Empty until setMessageBoxHandler installs one, so the real dialog is used by default.
    static MessageBoxHandler h;
    return h;
}

int boiteReelle(const MessageBoxRequest &r)
{
    QMessageBox box;
    box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The texts carry file and workout names: shown as typed, never read as
    // markup (a box left to guess takes a text with a tag for rich text).
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (r.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { const char *text; int answer; };
    QList<B> buttons;
    switch (r.buttons()) {
    case vbOKCancel: buttons = {{"OK", vbOK}, {"Annuler", vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{"Abandonner", vbAbort}, {"Réessayer", vbRetry}, {"Ignorer", vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{"Oui", vbYes}, {"Non", vbNo}, {"Annuler", vbCancel}}; break;
    case vbYesNo: buttons = {{"Oui", vbYes}, {"Non", vbNo}}; break;
    case vbRetryCancel: buttons = {{"Réessayer", vbRetry}, {"Annuler", vbCancel}}; break;
    default: buttons = {{"OK", vbOK}}; break;
    }
    QList<QPushButton *> made;
    for (const auto &b : buttons)
        made << box.addButton(QString::fromUtf8(b.text), QMessageBox::AcceptRole);
    // Example: style 260 (vbYesNo 4 + vbDefaultButton2 256) gives def 1, "Non"; a default past the
    // last button leaves the box's own choice.
    const int def = (r.style & vbDefaultButton3) ? 2 : (r.style & vbDefaultButton2) ? 1 : 0;
    if (def < made.size())
        box.setDefaultButton(made[def]);
    if (r.systemModal())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const int i = made.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    if (i < 0) // closed without a button: the cancel answer where there is one
        return r.buttons() == vbOKOnly ? vbOK : (r.buttons() == vbYesNo ? vbNo : vbCancel);
    return buttons[i].answer;
}
} // namespace

int MsgBox(const QString &text, int style, const QString &title)
{
    const MessageBoxRequest r{title, text, style};
    if (handler())
        return handler()(r);
    return boiteReelle(r);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h)
{
    // Hands back the handler that was in place, so a caller can restore it afterwards.
    return std::exchange(handler(), std::move(h));
}

} // namespace korbalin
