// The built program as the rider starts it: one copy at a time, what a copy
// ended outright left removed by the next, the end from inside a wait, and
// the time start-up takes.
#include "dossierconstruction.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/application.h"
#include "common/attente.h"
#include "media/lecteurgst.h"
#include "media/lectmci.h"
#include "platform/ecranveille.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace korbalin;

namespace {

QString programme()
{
    return test::dossierConstruction() + "/runner/Korbalin";
}

// The environment of a started copy: its program folder, its own runtime
// folder (where the single-instance lock lives), no display, and no sound
// server (its cues must not reach the sink other tests listen to).
QProcessEnvironment environnement(const QString &dossier, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORBALIN_HOME", dossier);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KORBALIN_TIME_SCALE", "0.01");
    env.remove("KORBALIN_MESURE_DEMARRAGE");
    env.insert("PULSE_SERVER", runtime + "/aucun-serveur-son");
    return env;
}

void ligne(const char *texte)
{
    std::puts(texte);
    std::fflush(stdout);
}

// ---- The child: Quit clicked while a handler waits ------------------------

class SonsEcrits : public SortieSons
{
public:
    void jouer(int numero) override { std::printf("SON %d\n", numero), std::fflush(stdout); }
};

class EcranVeilleEcrit : public EcranVeille
{
public:
    bool estActif() override { return false; }
    void couper() override {}
    void retablir() override { ligne("RETABLIR"); }
};

// `fermer`: the window is closed from the desktop instead of "Quitter".
int enfantQuitter(int argc, char **argv, bool fermer = false)
{
    QApplication app(argc, argv);
    SonsEcrits sons;
    definirSortieSons(&sons);
    EcranVeilleEcrit ecran;
    definirEcranVeille(&ecran);
    Korbal &k = form<Korbal>();
    k.Form_Load();
    k.show();
    g().EcranVeilleCoupe = QStringLiteral("oui");
    bool arret = false;
    QObject::connect(form<LectMCI>().Timer3, &VbTimer::Timer, [&] {
        if (!arret)
            ligne("ARRET_MUSIQUE");
        arret = true;
    });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [&] {
            ligne("QUITTER");
            // As the window manager closes it: through the window system.
            if (fermer)
                k.windowHandle()->close();
            else
                k.Command4_Click();
            ligne("APRES_QUITTER");
        });
        ligne("ATTENTE");
        pause(30);
        ligne("APRES_ATTENTE");
        NomSon = ValeurSon(QStringLiteral("finentrainement.wav"));
        NumeroSon();
        JouerSon();
    });
    app.exec();
    ligne("FIN_BOUCLE");
    return 3;
}

// ---- The child: the end while GStreamer loads its plugins ------------------

int enfantFinPendantChargement()
{
    LecteurGst::preparer();
    std::printf("AVANT_FIN"); // no newline: written only if the end flushes it
    LecteurGst::finirProcessus(7);
    std::printf("\nAPRES_FIN\n");
    return 0;
}

} // namespace

class TestProgramme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uneSeuleCopie()
    {
        QVERIFY(QFileInfo(programme()).isExecutable());
        const QString dossier = test::dossierTemporaire();
        QTemporaryDir runtime; // 0700, as a runtime folder must be
        QVERIFY(runtime.isValid());

        // An import's partial copy that a copy of the program ended outright
        // left in the library: the next start removes it.
        const QString ambiances = dossier + "/ambiances/";
        QVERIFY(QDir().mkpath(ambiances));
        const auto poser = [&](const QString &nom) {
            QFile f(ambiances + nom);
            return f.open(QIODevice::WriteOnly) && f.write("partiel") == 7;
        };
        QVERIFY(poser(".korbalin-copie-Reste1"));

        QProcess premier;
        premier.setProcessEnvironment(environnement(dossier, runtime.path()));
        premier.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        premier.start(programme(), {});
        QVERIFY(premier.waitForStarted(5000));
        // Running once its settings file is written.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dossier + "/par.tq3"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dossier + "/Vid").isDir(), 30000);
        QVERIFY(QDir(dossier).rmdir("Vid"));
        QVERIFY(!QFileInfo::exists(ambiances + ".korbalin-copie-Reste1"));
        // The copy the running program is making: a second copy started
        // meanwhile leaves it alone.
        QVERIFY(poser(".korbalin-copie-EnCour"));

        QProcess second;
        second.setProcessEnvironment(environnement(dossier, runtime.path()));
        QElapsedTimer duree;
        duree.start();
        second.start(programme(), {});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        qInfo("second copy ended after %lld ms", static_cast<long long>(duree.elapsed()));
        // It ended before its start-up: it made no folder, removed nothing.
        QVERIFY(!QFileInfo::exists(dossier + "/Vid"));
        QVERIFY(QFileInfo::exists(ambiances + ".korbalin-copie-EnCour"));
        QCOMPARE(premier.state(), QProcess::Running);

        premier.kill();
        QVERIFY(premier.waitForFinished(5000));

        // Whatever way the first ended, the next copy runs.
        QProcess troisieme;
        QProcessEnvironment env = environnement(dossier, runtime.path());
        env.insert("KORBALIN_MESURE_DEMARRAGE", "1");
        troisieme.setProcessEnvironment(env);
        troisieme.start(programme(), {});
        QVERIFY(troisieme.waitForFinished(60000));
        QCOMPARE(troisieme.exitCode(), 0);
        QVERIFY(QFileInfo(dossier + "/Vid").isDir());
        // The first one's partial copy went with it.
        QVERIFY(!QFileInfo::exists(ambiances + ".korbalin-copie-EnCour"));
    }

    void quitterPendantUneAttente_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("Quitter") << "--enfant-quitter";
        QTest::newRow("closed from the desktop") << "--enfant-fermer";
    }

    void quitterPendantUneAttente()
    {
        QFETCH(QString, option);
        const QString dossier = test::dossierTemporaire();
        QTemporaryDir runtime;
        QProcess enfant;
        QProcessEnvironment env = environnement(dossier, runtime.path());
        env.insert("KORBALIN_TIME_SCALE", "1");
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(), {option});
        // Timed from the start of the wait, so that a slow start-up (a busy
        // machine, a sanitized build) does not count.
        QByteArray sortie;
        QElapsedTimer duree;
        QDeadlineTimer limite(60000);
        while (!sortie.contains("ATTENTE\n") && enfant.state() != QProcess::NotRunning && !limite.hasExpired()) {
            enfant.waitForReadyRead(100);
            sortie += enfant.readAllStandardOutput();
        }
        duree.start();
        QVERIFY(enfant.waitForFinished(60000));
        const qint64 ms = duree.elapsed();
        sortie += enfant.readAllStandardOutput();
        const QStringList lignes = QString::fromUtf8(sortie).split('\n', Qt::SkipEmptyParts);

        QCOMPARE(enfant.exitStatus(), QProcess::NormalExit);
        QCOMPARE(enfant.exitCode(), 0);
        // Start-up cues, then the wait; Quit stops the music, waits, puts the
        // screen saver back, and nothing after it runs: not the rest of the
        // handler that was waiting, nor its cue, nor the event loop's end.
        QCOMPARE(lignes, QStringList({"SON 203", "SON 199", "ATTENTE", "QUITTER", "ARRET_MUSIQUE", "RETABLIR"}));
        // Well before the 30 s wait would have ended (Quit's second included;
        // the wait is long so that a busy machine's slowness cannot reach it).
        QVERIFY2(ms < 25000, qPrintable(QString::number(ms)));
    }

    // Started where there is no graphical display (none named, or one named
    // that does not answer): one French line on the error output says that
    // a graphical display is needed, and the program ends with status 1,
    // not by an abort, nothing else written and no folder made.
    void sansAffichage_data()
    {
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("affichage"); // DISPLAY, "" unset
        // A display number with no server behind it.
        int libre = 990;
        while (libre < 999 && (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(libre))
                               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(libre))))
            ++libre;
        const QString muet = QStringLiteral(":%1").arg(libre);
        for (const char *p : {"Korbalin", "Telvane"}) {
            QTest::addRow("%s, no display named", p) << p << QString();
            QTest::addRow("%s, a display that does not answer", p) << p << muet;
        }
    }
    void sansAffichage()
    {
        QFETCH(QString, programme);
        QFETCH(QString, affichage);
        const QString chemin = test::dossierConstruction()
                             + (programme == QLatin1String("Korbalin") ? "/runner/Korbalin" : "/updater/Telvane");
        QTemporaryDir dossier;
        QTemporaryDir runtime;
        QVERIFY(dossier.isValid() && runtime.isValid());
        QProcessEnvironment env = environnement(dossier.path(), runtime.path());
        for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "KORBALIN_MESURE_DEMARRAGE"})
            env.remove(QLatin1String(v));
        if (!affichage.isEmpty())
            env.insert("DISPLAY", affichage);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(chemin, {});
        QVERIFY(p.waitForFinished(60000));
        const QString erreurs = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(erreurs, messageSansAffichage(programme, affichage) + QLatin1Char('\n'));
        QVERIFY2(erreurs.startsWith(programme + QStringLiteral(" a besoin d'un affichage graphique")), qPrintable(erreurs));
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(QDir(dossier.path()).isEmpty());
    }

    // Under a file-size limit (ulimit -f 40) a write that goes over it fails
    // as on a full disk instead of killing the program: start-up goes on to
    // the end, folders and settings made. The fonts' cache, made afresh in a
    // folder of the test's own, is larger than the limit (as a new user's
    // first start writes it).
    void limiteDeTailleDesFichiers()
    {
        constexpr rlim_t kLimite = 40 * 1024;
        const QString dossier = test::dossierTemporaire();
        QTemporaryDir runtime;
        QTemporaryDir maison;
        QVERIFY(runtime.isValid() && maison.isValid());
        const QString cache = maison.filePath("cache-polices");
        QFile conf(maison.filePath("fonts.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig><dir>/usr/share/fonts</dir><cachedir>%1</cachedir></fontconfig>\n")
                       .arg(cache)
                       .toUtf8());
        conf.close();

        QProcessEnvironment env = environnement(dossier, runtime.path());
        env.insert("KORBALIN_MESURE_DEMARRAGE", "1");
        env.insert("HOME", maison.path());
        env.insert("XDG_CACHE_HOME", maison.filePath("cache"));
        env.insert("FONTCONFIG_FILE", conf.fileName());
        // The cache folder is new: GStreamer makes its plugin list afresh,
        // and the program ends while it may still be at it.
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In the child, between fork and exec: the limit, and the signal's
        // default action (death), as a shell with `ulimit -f 40` gives them.
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = kLimite;
            setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(programme(), {});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("demarrage_ms="));
        for (const char *nom : {"chronodat", "annonces", "pourMAJ", "ambiances", "Vid"})
            QVERIFY2(QFileInfo(dossier + "/" + nom).isDir(), nom);
        QVERIFY(QFileInfo(dossier + "/par.tq3").size() > 0);
        // A cache write went over the limit (the library's temporary file,
        // cut there), and no cache file took its place cut short.
        bool limiteAtteinte = false;
        for (const QFileInfo &f : QDir(cache).entryInfoList(QDir::Files)) {
            limiteAtteinte = limiteAtteinte || f.size() >= qint64(kLimite);
            if (!f.fileName().endsWith(QLatin1String(".NEW")))
                QVERIFY2(f.size() < qint64(kLimite), qPrintable(f.fileName()));
        }
        QVERIFY2(limiteAtteinte, "no write reached the limit");
    }

    // The end of a program while GStreamer still makes its plugin list (a
    // first start): the process ends at once with the status given and its
    // output written. Running the libraries' destructors under the loading
    // thread instead let a plugin loaded meanwhile start GLib's type system a
    // second time, and GLib aborted.
    void finPendantLeChargementDesModules()
    {
        QTemporaryDir maison;
        QVERIFY(maison.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GST_REGISTRY", maison.filePath("registre.bin"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--enfant-fin-gst"});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 7);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("AVANT_FIN"));
    }

    // Start-up time, from the program's entry to its window shown, the start
    // cue left out (offscreen, settings file present). Printed, not judged.
    void mesureDuDemarrage()
    {
        const QString dossier = test::dossierTemporaire();
        QTemporaryDir runtime;
        QProcessEnvironment env = environnement(dossier, runtime.path());
        env.insert("KORBALIN_MESURE_DEMARRAGE", "1");
        env.insert("KORBALIN_TIME_SCALE", "1");
        static const QRegularExpression format(QStringLiteral("demarrage_ms=(\\d+) son_ms=(\\d+) sans_son_ms=(\\d+)"));
        QList<qint64> interieur, processus;
        for (int i = 0; i < 6; ++i) {
            QProcess p;
            p.setProcessEnvironment(env);
            QElapsedTimer duree;
            duree.start();
            p.start(programme(), {});
            QVERIFY(p.waitForFinished(30000));
            const qint64 total = duree.elapsed();
            QCOMPARE(p.exitCode(), 0);
            const auto m = format.match(QString::fromUtf8(p.readAllStandardOutput()));
            QVERIFY(m.hasMatch());
            if (i == 0)
                continue; // the first start writes the settings (and waits 2 s)
            interieur << m.captured(3).toLongLong();
            processus << total - m.captured(2).toLongLong();
        }
        std::sort(interieur.begin(), interieur.end());
        std::sort(processus.begin(), processus.end());
        qInfo("start-up to the window shown, start cue left out: median %lld ms from main, "
              "%lld ms for the whole process (start to end)",
              static_cast<long long>(interieur[interieur.size() / 2]),
              static_cast<long long>(processus[processus.size() / 2]));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--enfant-quitter") == 0)
        return enfantQuitter(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--enfant-fermer") == 0)
        return enfantQuitter(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--enfant-fin-gst") == 0)
        return enfantFinPendantChargement();
    QApplication app(argc, argv);
    TestProgramme t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_programme.moc"
