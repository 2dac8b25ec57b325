#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

class QListWidget;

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
};

} // namespace korbalin
