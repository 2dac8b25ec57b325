#pragma once
#include "common/forms.h"

namespace korbalin {

class MyButton;
class MyFrame;

// The main window: frameless, 11685 twips wide and as tall as its main panel.
class Korbal : public Form
{
    Q_OBJECT
public:
    Korbal();

    MyFrame *MyFrame1;
    MyButton *Command4; // "Quitter"

    void Command4_Click();
};

} // namespace korbalin
