#include "korbal.h"

#include "common/twips.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QApplication>

namespace korbalin {

Korbal::Korbal()
    : Form(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Korbal"));
    MyFrame1 = new MyFrame(this, QStringLiteral("Korbalin"));
    MyFrame1->setObjectName(QStringLiteral("MyFrame1"));
    placerTwips(MyFrame1, 0, 0, 11685, 7695);
    rendreDeplacable(MyFrame1, *this);

    Command4 = new MyButton(MyFrame1, QStringLiteral("Quitter"));
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTipTitle(QStringLiteral("Quitter:"));
    Command4->setToolTipText(QStringLiteral("Fermer cette Fenêtre et Quitter le Programme..."));
    placerTwips(Command4, 9840, 7080, 1575, 435);
    connect(Command4, &MyButton::Click, this, &Korbal::Command4_Click);

    setFixedSize(twipsVersPixels(11685), MyFrame1->height());
}

void Korbal::Command4_Click()
{
    QApplication::exit(0);
}

} // namespace korbalin
