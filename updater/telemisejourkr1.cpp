#include "telemisejourkr1.h"

#include "common/modfileinfo.h"
#include "common/twips.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace korbalin {

TeleMiseJourKR1::TeleMiseJourKR1()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TeleMiseJourKR1"));
    setWindowTitle(QStringLiteral("Mise à Jour de Korbalin..."));
    setFixedSize(twipsVersPixels(6600), twipsVersPixels(2400));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placerTwips(Label1, 240, 240, 6120, 1200);
    Label1->setWordWrap(true);
    const FileInfo fi = GetFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/Korbalin"));
    Label1->setText(fi.ExistFile && !fi.FileVersion.isEmpty()
                        ? QStringLiteral("Version Installée de Korbalin : ") + fi.FileVersion
                        : QStringLiteral("Korbalin n'est pas Installé dans ce Dossier..."));
    rendreDeplacable(Label1, *this);
    MyButton1 = new MyButton(this, QStringLiteral("Quitter"));
    MyButton1->setObjectName(QStringLiteral("MyButton1"));
    placerTwips(MyButton1, 4680, 1680, 1680, 480);
    connect(MyButton1, &MyButton::Click, qApp, [] { QApplication::exit(0); });
}

} // namespace korbalin
