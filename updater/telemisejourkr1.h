#pragma once
#include "common/forms.h"

class QLabel;

namespace korbalin {

class MyButton;

// The update window of Telvane.
class TeleMiseJourKR1 : public Form
{
    Q_OBJECT
public:
    TeleMiseJourKR1();

    QLabel *Label1;
    MyButton *MyButton1; // "Quitter"
};

} // namespace korbalin
