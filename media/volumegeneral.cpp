#include "volumegeneral.h"

#include "widgets/deplacement.h"
#include "widgets/myframe.h"

namespace korbalin {

VolumeGeneral::VolumeGeneral()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("VolumeGeneral"));
    MyFrame2 = new MyFrame(this);
    MyFrame2->setObjectName(QStringLiteral("MyFrame2"));
    rendreDeplacable(MyFrame2, *this);
    Tmr_Spy = new VbTimer(this, 200);
}

} // namespace korbalin
