#include "enruneannonce.h"

#include "widgets/myframe.h"

#include <QListWidget>

namespace korbalin {

EnrUneAnnonce::EnrUneAnnonce()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EnrUneAnnonce"));
    MyFrame1 = new MyFrame(this);
    MyFrame1->setObjectName(QStringLiteral("MyFrame1"));
    File1 = new QListWidget(MyFrame1);
    File1->setObjectName(QStringLiteral("File1"));
    Timer12 = new VbTimer(this, 10);
    Timer13 = new VbTimer(this, 10);
    Timer14 = new VbTimer(this, 10);
}

} // namespace korbalin
