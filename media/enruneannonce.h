#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace korbalin {

class MyFrame;

// The announcement recorder and music-library window.
class EnrUneAnnonce : public Form
{
    Q_OBJECT
public:
    EnrUneAnnonce();

    MyFrame *MyFrame1;  // the music-library panel
    QListWidget *File1; // the files of the music library
    VbTimer *Timer12;   // one-shot: start the ticked music
    VbTimer *Timer13;   // one-shot: start the whole library as a playlist
    VbTimer *Timer14;   // one-shot: build and show the music selection

    // Written by the music engine: the recorder's status line (the name of
    // the piece being opened), the position and the length of the music.
    QLabel *Label1;
    QLabel *Label5;
    QLabel *Label7;
    // "<-Début": the engine enables it when it plays from its own list with
    // an entry selected, and disables it with none.
    QPushButton *Command12;
};

} // namespace korbalin
