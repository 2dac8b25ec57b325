#include "enruneannonce.h"

#include "widgets/myframe.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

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
    Label1 = nommer(new QLabel(this), "Label1");
    Label5 = nommer(new QLabel(MyFrame1), "Label5");
    Label7 = nommer(new QLabel(MyFrame1), "Label7");
    Command12 = nommer(new QPushButton(QStringLiteral("<-Début"), MyFrame1), "Command12");
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label5),
                       static_cast<QWidget *>(Label7), static_cast<QWidget *>(Command12)})
        w->hide();
}

} // namespace korbalin
