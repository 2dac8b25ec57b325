#include "lectmci.h"

#include <QLineEdit>
#include <QScrollBar>

namespace korbalin {

LectMCI::LectMCI()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LectMCI"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Timer2 = new VbTimer(this, 1);
    Timer3 = new VbTimer(this, 1);
    Timer4 = new VbTimer(this, 1);
    Timer5 = new VbTimer(this, 1);
    Timer6 = new VbTimer(this, 1);
    Timer9 = new VbTimer(this, 10);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 100);
    VScroll1->setInvertedAppearance(true);
    VScroll1->setInvertedControls(true);
    VScroll1->setValue(100);
}

} // namespace korbalin
