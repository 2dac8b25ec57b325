#include "updater/telemisejourkr1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvane"));
    auto &w = korbalin::form<korbalin::TeleMiseJourKR1>();
    w.centrerSurEcran();
    w.show();
    const int rc = app.exec();
    korbalin::FormRegistry::instance().unloadAll();
    return rc;
}
