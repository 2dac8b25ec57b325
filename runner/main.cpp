#include "runner/korbal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Windows are moved by code (dragging without a title bar): keep X11
    // where the session offers it, as Wayland forbids moving a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korbalin"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/korbalin.svg")));

    auto &k = korbalin::form<korbalin::Korbal>();
    k.centrerSurEcran();
    k.show();
    const int rc = app.exec();
    korbalin::FormRegistry::instance().unloadAll();
    return rc;
}
