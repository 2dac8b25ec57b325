#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace korbalin {

class MyButton;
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

    // The recorder's stop button; its caption doubles as the recorder's state.
    QPushButton *Command3;

    // ---- Wave volume ----------------------------------------------------
    MyFrame *MyFrame2;     // "Volume " and the step shown
    QScrollBar *VScroll1;  // wave volume step, 11 at the top, 1 at the bottom
    QLabel *Image2;        // speaker icon
    QScrollBar *HScroll1;  // balance, -2 (left) to 2 (right); out of reach
    QLabel *Label4;        // "Balance", hidden
    VbTimer *Timer2;       // 100 ms, always on: applies step and balance
    MyButton *MyButton1;   // "Mini": fade down (out of reach)
    MyButton *MyButton2;   // "Maxi": fade up (out of reach)
    VbTimer *Timer5;       // one step of fade down
    VbTimer *Timer6;       // one step of fade up
    QScrollBar *HScroll3;  // fade speed, 1000 to 1000
    QLabel *Label10;       // "Vitesse du Fondu", hidden
    VbTimer *Timer10;      // deferred fade down (nothing switches it on)
    VbTimer *Timer11;      // deferred fade up (nothing switches it on)
    // Music and master volume, in the music library's selection panel.
    MyFrame *MyFrame5;
    QScrollBar *VScroll2;  // 100 at the top, 0 at the bottom
    QLabel *Label24;       // "Volume " and the player's volume / 10
    QLabel *Image4;        // speaker icon
    MyButton *MyButton15;  // "Volume": the master-volume window beside this one
    QScrollBar *HScroll2;  // hidden, does nothing
    MyFrame *MyFrame4;     // help page
    MyButton *MyButton14;  // "Afficher les Propriétés Audio"

    // The wave volume for a step (1 to 7) and a balance (-2 to 2); false for
    // steps 8 to 11, which set nothing.
    static bool volumePourPas(int pas, int balance, quint32 *valeur);

    void Timer2_Timer();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void MyButton1_Click();
    void MyButton2_Click();
    void Timer5_Timer();
    void Timer6_Timer();
    void HScroll3_Change();
    void Timer10_Timer();
    void Timer11_Timer();
    void VScroll2_Change();
    void MyButton15_Click();
    void MyButton14_Click();
};

} // namespace korbalin
