#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

namespace korbalin {

class MyFrame;

// The master-volume window.
class VolumeGeneral : public Form
{
    Q_OBJECT
public:
    VolumeGeneral();

    MyFrame *MyFrame2;
    VbTimer *Tmr_Spy; // 200 ms monitor of the master volume while loaded
};

} // namespace korbalin
