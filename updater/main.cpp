#include "common/application.h"
#include "common/dossiers.h"
#include "updater/arretparsignal.h"
#include "updater/telemisejourkr1.h"

#include <QApplication>

#include <csignal>
#include <memory>

int main(int argc, char *argv[])
{
    // A write over the file-size limit (ulimit -f) fails as on a full disk,
    // with the updater's own message, instead of killing it midway.
    std::signal(SIGXFSZ, SIG_IGN);
    // A relative KORBALIN_HOME names a folder from where the updater was
    // started, for it and for the Korbalin it starts in the data folder.
    korbalin::ancrerKorbalinHome();
    // Without a display, one line says so and the updater ends here.
    const std::unique_ptr<QApplication> application =
        korbalin::ouvrirApplication(argc, argv, QStringLiteral("Telvane"));
    if (!application)
        return 1;
    QApplication::setApplicationName(QStringLiteral("Telvane"));
    auto &w = korbalin::form<korbalin::TeleMiseJourKR1>();
    // Logout, shutdown, Ctrl+C: the window's own way out, nothing left behind.
    korbalin::ArretParSignal arret;
    QObject::connect(&arret, &korbalin::ArretParSignal::arret, &w, &korbalin::TeleMiseJourKR1::arreter);
    // The rider's data folder as the main program finds it (KORBALIN_HOME
    // included), and the updater's own folder, where the main program lies.
    w.Form_Load();
    w.centrerSurEcran();
    int rc = 0;
    if (!w.estTermine()) {
        w.show();
        rc = application->exec();
    }
    korbalin::FormRegistry::instance().unloadAll();
    // Ended by a signal: said so to whoever started it, as the shells do.
    return arret.signalRecu() != 0 ? 128 + arret.signalRecu() : rc;
}
