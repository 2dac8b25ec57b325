#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace korbalin {

// Styles and answers of the message boxes. A style is the sum of one value
// of each group (buttons, icon, default button, modality): 4112 is a
// system-modal box (4096) with the critical icon (16) and an OK button (0).
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbSystemModal = 4096,
};

enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageBoxRequest
{
    QString title;
    QString text; // lines joined by CR LF, as given
    int style = 0;

    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
    bool systemModal() const { return style & vbSystemModal; }
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;

// Every message box of the program goes through here: title, French text,
// icon and buttons, and the answer. Blocks until answered.
int MsgBox(const QString &text, int style = vbOKOnly, const QString &title = QString());

// Replaces the real dialog (tests record and answer it); an empty handler puts
// the real dialog back. Returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace korbalin
