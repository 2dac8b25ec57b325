#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

class QLineEdit;
class QScrollBar;

namespace korbalin {

// The media player window; hidden, it is the music engine.
class LectMCI : public Form
{
    Q_OBJECT
public:
    LectMCI();

    // Full path of the media loaded or playing; empty when none.
    QLineEdit *Text1;
    // One-shot requests: play the file of Text1, stop and close, play or
    // pause, previous, next.
    VbTimer *Timer2;
    VbTimer *Timer3;
    VbTimer *Timer4;
    VbTimer *Timer5;
    VbTimer *Timer6;
    // Polls the music pause request every 10 ms.
    VbTimer *Timer9;
    // The player's volume, 100 at the top, 0 at the bottom.
    QScrollBar *VScroll1;
};

} // namespace korbalin
