#include "common/application.h"
#include "common/finapplication.h"
#include "common/fichierstemporaires.h"
#include "media/lecteurgst.h"
#include "media/lectmci.h"
#include "common/dossiers.h"
#include "platform/instanceunique.h"
#include "runner/korbal.h"
#include "runner/tracedemarrage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // A write over the file-size limit (ulimit -f) fails as on a full disk,
    // with the program's own message, instead of killing the program midway.
    std::signal(SIGXFSZ, SIG_IGN);
    // A relative KORBALIN_HOME names a folder from where the program was
    // started, whatever it does next.
    korbalin::ancrerKorbalinHome();
    QElapsedTimer depuisLeDebut;
    depuisLeDebut.start();
    korbalin::traceDemarrage("entree");

    // A copy of the program already runs: end here, silently, before any
    // window exists.
    korbalin::InstanceUnique instance;
    if (!instance.acquerir())
        return 0;

    int rc = 0;
    {
        // On X11 where the session offers it; without a display, one line
        // says so and the program ends here.
        const std::unique_ptr<QApplication> application =
            korbalin::ouvrirApplication(argc, argv, QStringLiteral("Korbalin"));
        if (!application)
            return 1;
        QApplication &app = *application;
        QApplication::setApplicationName(QStringLiteral("Korbalin"));
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/korbalin.svg")));
        // Qt's own dialogs (files, printing) speak French as the rest does; without
        // the translation they keep their English texts.
        QTranslator traductionQt;
        if (traductionQt.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&traductionQt);

        korbalin::traceDemarrage("application");
        // What a copy of the program ended outright left in its data folder
        // (an import's partial copy): this process holds the single-instance
        // lock, so no other copy is writing there.
        korbalin::supprimerTemporairesKorbalin(korbalin::dossierDonnees());
        auto &k = korbalin::form<korbalin::Korbal>();
        korbalin::traceDemarrage("fenetres-creees");
        k.Form_Load();
        k.centrerSurEcran();
        k.show();
        korbalin::traceDemarrage("fenetre-montree");
        if (korbalin::traceDemarrageActive())
            QTimer::singleShot(0, &app, [] { korbalin::traceDemarrage("boucle"); });

        // KORBALIN_MESURE_DEMARRAGE=1: print the start-up time, from the entry to
        // the window shown, the start cue left out, then end.
        if (qEnvironmentVariable("KORBALIN_MESURE_DEMARRAGE") == QLatin1String("1")) {
            QTimer::singleShot(0, &app, [&] {
                const qint64 total = depuisLeDebut.elapsed();
                std::printf("demarrage_ms=%lld son_ms=%lld sans_son_ms=%lld\n", static_cast<long long>(total),
                            static_cast<long long>(k.dureeSonDemarrageMs()),
                            static_cast<long long>(total - k.dureeSonDemarrageMs()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }

        // KORBALIN_MESURE_MUSIQUE=<file>: once started, play that file through the
        // music engine as the editor's announcement preview does (for measuring
        // the program while music plays).
        const QString musique = qEnvironmentVariable("KORBALIN_MESURE_MUSIQUE");
        if (!musique.isEmpty()) {
            QTimer::singleShot(0, &app, [musique] {
                auto &lecteur = korbalin::form<korbalin::LectMCI>();
                lecteur.Text1->setText(musique);
                lecteur.Timer2->setEnabled(true);
            });
        }

        rc = app.exec();
        // The windows, the players and their threads go before the
        // application object does (common/finapplication.h).
        korbalin::finirApplication();
    }
    // The application is gone, everything saved. A player's thread still
    // inside GStreamer (held by a stopped sound server, or the first start's
    // plugin scan not over) ends the process here, before the libraries'
    // destructors run under it.
    korbalin::LecteurGst::finirProcessus(rc);
    return rc;
}
