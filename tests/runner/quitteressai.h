#pragma once
// Quit timed in a program of its own: the test program started again as the
// main program (its windows on an X server, its real sound output and music
// engine on the second private sound server, its screen saver, its end),
// brought into a state (idle, a ride under way with its music playing, the
// ride over with its music open), then Quit run as its button runs it. The
// parent may stop the sound server (SIGSTOP) just before. Times are taken
// from the program's own trace (KORBALIN_TRACE_DEMARRAGE) and from the
// parent's view of its exit, on the monotonic clock both share:
// - the wait: from Quit's start to the end of its one-second wait, the
//   music's stop and close inside it;
// - the tear-down: what the program adds to the wait, the music's stop and
//   close (from Quit's start to the end of the close) and its steps after
//   the wait (the screen saver given back) up to its end. The wait's own
//   timer, which a loaded machine can stretch, is left out of it;
// - the exit: from the program's end to the process gone as the parent sees
//   it (the system ending every thread of the process, the parent woken),
//   which a loaded machine stretches too.
#include "../editor/saisie.h"
#include "horloge.h"
#include "korbalessai.h"
#include "mp3essai.h"
#include "serveursonarretable.h"

#include "common/attente.h"
#include "media/lectmci.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>

#include <poll.h>

namespace korbalin::test {

// ---- The program ----------------------------------------------------------

// The state Quit is asked in.
inline constexpr char kRepos[] = "repos";     // idle after start-up, nothing played
inline constexpr char kEnSeance[] = "seance"; // a ride under way, its music playing
inline constexpr char kApresFin[] = "fin";    // the ride over, its music open

// Run in the started program: argv[2] the state. The ride is the rider's: entered in the editor, handed over by its Start, the music
// library played by "Jouer ma Musique", then "Démarrer Chrono", with the
// default settings (cues on, the music paused around them). Says "PRET" once
// in the state, then waits for a line on its input and runs Quit.
inline int enfantQuitter(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray moment = argc > 2 ? QByteArray(argv[2]) : QByteArray(kRepos);
    Korbal &k = demarrerKorbal(qEnvironmentVariable("KORBALIN_HOME"));
    constexpr int kAttenteMs = 120000;
    if (moment != kRepos) {
        definirEchelleTemps(0.05);
        g().DureeChronoDepart = QStringLiteral("2");
        auto &editeur = form<CreerCycle>();
        editeur.MyButton9_Click();
        const QString duree = moment == kApresFin ? QStringLiteral("00:00:10") : QStringLiteral("00:10:00");
        if (!saisirSeance(editeur, {{"Plat", "90", "50", "17", duree}}))
            return 2;
        editeur.CalculerDureeTotale();
        editeur.DemarrerSeance();
        if (!QTest::qWaitFor([&] { return k.MyButton1->Caption() == QLatin1String("Stop"); }, kAttenteMs))
            return 3;
        k.MyButton19_Click();
        k.MyButton3_Click();
        // During the ride, the music plays; after its end, the closing cues
        // have held it and it stays open.
        auto &l = form<LectMCI>();
        const auto pret = [&] {
            if (moment == kApresFin)
                return k.MyButton1->Caption() == QLatin1String("Start")
                       && k.Label18->text() == QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement")
                       && l.MediaOuvert && l.EnPause;
            return k.Timer1->isRunning() && l.MediaOuvert && !l.EnPause
                   && l.Label2->text() != LectMCI::FormatTemps(0);
        };
        if (!QTest::qWaitFor(pret, kAttenteMs))
            return 4;
    }
    // Quit's wait as long as the rider's.
    definirEchelleTemps(1);
    std::puts("PRET");
    std::fflush(stdout);
    pollfd entree{0, POLLIN, 0};
    while (::poll(&entree, 1, 0) == 0)
        QTest::qWait(10);
    k.Command4_Click();
    return 5; // Quit ends the process with status 0 before this
}

// ---- The parent -------------------------------------------------------------

// What the music is.
enum class Piece
{
    Aucune,
    Mp3,        // an mp3 file: the program's own GStreamer player
    AutreFormat // AAC under an mp3 name: Qt Multimedia
};

struct CasQuitter
{
    const char *moment = kRepos;
    Piece piece = Piece::Aucune;
    bool serveurArrete = false; // the sound server stopped (SIGSTOP) before Quit
};

struct MesureQuitter
{
    QString erreur;         // the case could not be set up or did not end
    int code = -1;          // exit status
    QStringList autres;     // error output besides the trace
    QByteArray sortie;      // standard output
    bool musiqueFermee = false; // Quit's wait stopped and closed the music
    double attenteMs = -1;   // Quit's start to the end of its wait
    double fermetureMs = -1; // Quit's start to the music closed
    double apresMs = -1;     // the end of the wait to the program's end
    double sortieMs = -1;    // the program's end to the process gone
    double totalMs = -1;     // Quit's start to the process gone
    double demontageMs() const { return fermetureMs + apresMs; }
};

// A piece of music of `ms` as `piece` says, named Ambiance.mp3 in `dossier`.
inline bool ecrirePiece(const QString &dossier, Piece piece, int ms, QString *erreur)
{
    const QString chemin = dossier + QStringLiteral("/Ambiance.mp3");
    if (piece == Piece::Mp3)
        return ecrireMp3(chemin, ms);
    return detail::gstLaunch({QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=%1").arg(ms / 10),
                              QStringLiteral("samplesperbuffer=441"), QStringLiteral("!"),
                              QStringLiteral("audio/x-raw,rate=44100,channels=2"), QStringLiteral("!"),
                              QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("avenc_aac"),
                              QStringLiteral("!"), QStringLiteral("mp4mux"), QStringLiteral("!"),
                              QStringLiteral("filesink"), QStringLiteral("location=\"%1\"").arg(chemin)},
                             erreur)
           && QFileInfo(chemin).size() > 0;
}

// Starts `programme` (a test program whose main runs enfantQuitter on
// "--enfant-quitter") for `cas` in the program folder `dossier`, on the X
// server `affichage`, the sound server of `serveur` (whose variables this
// process holds) and the session bus `bus` (empty: none); waits for its
// state (and, this process's events going on, for `aussi` to hold when
// given), stops the server if asked, runs Quit and times it.
inline MesureQuitter quitterEnfant(const CasQuitter &cas, const QByteArray &affichage, ServeurSonArretable &serveur,
                                   const QString &dossier, const QString &programme, const QString &bus = QString(),
                                   const std::function<bool()> &aussi = {})
{
    MesureQuitter m;
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        m.erreur = QStringLiteral("no temporary folder");
        return m;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORBALIN_HOME"), dossier);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(affichage));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KORBALIN_TRACE_DEMARRAGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               bus.isEmpty() ? QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/aucun-bus") : bus);
    env.remove(QStringLiteral("KORBALIN_TIME_SCALE"));
    QProcess enfant;
    enfant.setProcessEnvironment(env);
    auto finEnfant = qScopeGuard([&] {
        serveur.reprendre();
        if (enfant.state() != QProcess::NotRunning) {
            enfant.kill();
            enfant.waitForFinished(5000);
        }
    });
    enfant.start(programme, {QStringLiteral("--enfant-quitter"), QString::fromLatin1(cas.moment)});
    if (!enfant.waitForStarted(10000)) {
        m.erreur = QStringLiteral("the program did not start");
        return m;
    }
    // Start-up and the ride take their time on a busy machine; the events of
    // this process go on meanwhile (a service of the session bus may be here).
    QDeadlineTimer limite(180000);
    while (!m.sortie.contains("PRET\n") && enfant.state() == QProcess::Running && !limite.hasExpired()) {
        enfant.waitForReadyRead(20);
        QCoreApplication::processEvents();
        m.sortie += enfant.readAllStandardOutput();
    }
    if (!m.sortie.contains("PRET\n")) {
        m.erreur = QStringLiteral("the program never reached the state (exit %1): %2")
                       .arg(enfant.exitCode())
                       .arg(QString::fromUtf8(enfant.readAllStandardError()));
        return m;
    }
    if (aussi && !QTest::qWaitFor(aussi, 60000)) {
        m.erreur = QStringLiteral("the program's state before Quit was never reached");
        return m;
    }
    if (cas.serveurArrete) {
        serveur.arreter();
        // The players meet the stopped server.
        QTest::qWait(300);
    }

    enfant.write("\n");
    const bool fini = enfant.waitForFinished(20000);
    const qint64 sortieNs = maintenantNs();
    serveur.reprendre();
    m.sortie += enfant.readAllStandardOutput();
    if (!fini) {
        m.erreur = QStringLiteral("Quit did not end the program within 20 s");
        return m;
    }
    m.code = enfant.exitStatus() == QProcess::NormalExit ? enfant.exitCode() : -1;

    // The program's steps: Quit's start, the music closed in its wait (the
    // first close after the start), the end of its wait, its end.
    std::optional<qint64> quitter, fermee, attenteFinie, fin;
    for (const QByteArray &l : enfant.readAllStandardError().split('\n')) {
        if (l.isEmpty())
            continue;
        const QList<QByteArray> mots = l.trimmed().split(' ');
        if (mots.size() != 3 || mots[0] != "korbalin-demarrage") {
            m.autres << QString::fromUtf8(l);
            continue;
        }
        const qint64 t = mots[2].toLongLong();
        if (mots[1] == "quitter")
            quitter = t;
        else if (mots[1] == "musique-fermee" && quitter && !fermee)
            fermee = t;
        else if (mots[1] == "quitter-attente-finie")
            attenteFinie = t;
        else if (mots[1] == "quitter-fin")
            fin = t;
    }
    if (!quitter || !attenteFinie || !fin) {
        m.erreur = QStringLiteral("Quit's steps are missing from the program's trace");
        return m;
    }
    m.musiqueFermee = fermee.has_value();
    const auto ms = [](qint64 de, qint64 a) { return double(a - de) / 1e6; };
    m.attenteMs = ms(*quitter, *attenteFinie);
    m.fermetureMs = fermee ? ms(*quitter, *fermee) : 0;
    m.apresMs = ms(*attenteFinie, *fin);
    m.sortieMs = ms(*fin, sortieNs);
    m.totalMs = ms(*quitter, sortieNs);
    return m;
}

} // namespace korbalin::test

// The main of a test program that measures Quit: started with
// --enfant-quitter it is the program being quit (enfantQuitter), else it
// runs the test class.
#define KORBALIN_MAIN_QUITTER(Classe)                                                                                \
    int main(int argc, char **argv)                                                                                  \
    {                                                                                                                \
        if (argc > 1 && qstrcmp(argv[1], "--enfant-quitter") == 0)                                                   \
            return korbalin::test::enfantQuitter(argc, argv);                                                        \
        QApplication app(argc, argv);                                                                                \
        Classe t;                                                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                   \
        return QTest::qExec(&t, argc, argv);                                                                         \
    }
