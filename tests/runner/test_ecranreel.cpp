// The windows on a real desktop: a private X server with a window manager
// (openbox), which the test command starts and gives in KORBALIN_TEST_BUREAU,
// driven with real pointer and keyboard events (xdotool). Once a window has
// been hidden and shown again, and after a drag, every place that starts
// from the window's position must be where the window really is: the main
// menu, the drag itself (pressed too at once after the window shows), the
// editor's row menu, the in-place lists. The
// fixed tool windows get a frame with no resize, maximise or minimise. The
// built program, started on that desktop with a scaled screen, is dragged
// with the pointer as at scale 1.
// Every wait is for the state that proves the step, with bounds that hold
// on a heavily loaded machine. Skipped without the desktop or xdotool.
#include "dossierconstruction.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/fenetresx11.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "editor/imprimerkr1.h"
#include "editor/listerapport.h"
#include "media/enruneannonce.h"
#include "media/volumegeneral.h"
#include "runner/aidekr.h"
#include "updater/telemisejourkr1.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace korbalin;

namespace {

constexpr int kAttenteMs = 30000;

bool bureauPret()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
}

// At the start of a test function: skips it without the private desktop.
#define EXIGER_BUREAU()                                                                                          \
    do {                                                                                                         \
        if (!bureauPret())                                                                                       \
            QSKIP("no private desktop (Xvfb with openbox), xdotool or xprop: run through tools/korbalin.sh test"); \
    } while (false)

// Runs xdotool (or xprop) on the test's display; its output.
QByteArray outil(const QString &programme, const QStringList &args)
{
    QProcess p;
    p.start(programme, args);
    if (!p.waitForFinished(kAttenteMs))
        return {};
    return p.readAllStandardOutput();
}

void pointeur(QPoint ecran)
{
    outil(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(ecran.x()), QString::number(ecran.y())});
}

void cliquer(QPoint ecran, int bouton = 1)
{
    pointeur(ecran);
    outil(QStringLiteral("xdotool"), {"click", QString::number(bouton)});
}

// Whether the window manager has mapped the window (viewable), and the place
// X gives it is the place Qt believes: what every placement needs.
bool enPlace(const QWidget &w)
{
    return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed()
        && w.mapToGlobal(QPoint(0, 0)) == positionReelle(&w);
}

// Where the middle of `controle` stands on the screen, from the window's
// true place.
QPoint centreReel(const QWidget *controle)
{
    const QWidget *f = controle->window();
    return positionReelle(f) + controle->mapTo(f, controle->rect().center());
}

// The rider's way there and back: "Direct Séance" hides the main window and
// shows the editor, "Créer ou Charger une Séance d'Entrainement" and then
// "Quitter/Retour" hide the editor and show the main window again; real
// clicks, each once the window under it is in place.
void allerEtRetourEditeur(Korbal &k)
{
    QTRY_VERIFY_WITH_TIMEOUT(enPlace(k), kAttenteMs);
    cliquer(centreReel(k.MyButton5));
    auto &c = form<CreerCycle>();
    QTRY_VERIFY_WITH_TIMEOUT(enPlace(c) && !k.isVisible(), kAttenteMs);
    cliquer(centreReel(c.MyButton9));
    QTRY_VERIFY_WITH_TIMEOUT(c.MyFrame4->isHidden(), kAttenteMs);
    cliquer(centreReel(c.MyButton6));
    QTRY_VERIFY_WITH_TIMEOUT(k.isVisible() && !c.isVisible(), kAttenteMs);
}

// The main window, loaded, centred and shown, once the rider has been to the
// editor and back.
Korbal &principaleApresEditeur()
{
    Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
    k.Picture2->hide();
    k.centrerSurEcran();
    k.show();
    allerEtRetourEditeur(k);
    return k;
}

// The X properties of the window, as xprop prints them.
QString proprietes(const QWidget &w, const QStringList &noms)
{
    return QString::fromUtf8(
        outil(QStringLiteral("xprop"), QStringList{"-id", QString::number(w.winId())} + noms));
}

// The test's own connection to the private desktop's X server.
class ConnexionX
{
public:
    ConnexionX() : d(XOpenDisplay(qgetenv("KORBALIN_TEST_BUREAU").constData())) {}
    ~ConnexionX()
    {
        if (d)
            XCloseDisplay(d);
    }
    ConnexionX(const ConnexionX &) = delete;
    ConnexionX &operator=(const ConnexionX &) = delete;

    // Where the window's client area stands on the screen and its size, in
    // the server's own (device) pixels; empty for a window not viewable.
    QRect place(Window w) const
    {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
            return {};
        int x = 0, y = 0;
        Window enfant = 0;
        XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &enfant);
        return QRect(x, y, a.width, a.height);
    }

    Display *const d;
};

// The X resources of the desktop (RESOURCE_MANAGER, which xrdb writes and
// Qt reads at its start) set to `texte` while the object lives, then put
// back as they were.
class RessourcesX
{
public:
    RessourcesX(Display *d, const QByteArray &texte)
        : m_d(d), m_racine(DefaultRootWindow(d)), m_nom(XInternAtom(d, "RESOURCE_MANAGER", False))
    {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, reste = 0;
        unsigned char *donnees = nullptr;
        if (XGetWindowProperty(d, m_racine, m_nom, 0, 1 << 20, False, XA_STRING, &type, &format, &n, &reste,
                               &donnees) == Success
            && type == XA_STRING) {
            m_avant = QByteArray(reinterpret_cast<const char *>(donnees), int(n));
            m_existait = true;
        }
        if (donnees)
            XFree(donnees);
        ecrire(texte);
    }
    ~RessourcesX()
    {
        if (m_existait)
            ecrire(m_avant);
        else
            XDeleteProperty(m_d, m_racine, m_nom);
        XSync(m_d, False);
    }
    RessourcesX(const RessourcesX &) = delete;
    RessourcesX &operator=(const RessourcesX &) = delete;

private:
    void ecrire(const QByteArray &texte)
    {
        XChangeProperty(m_d, m_racine, m_nom, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(texte.constData()), int(texte.size()));
        XSync(m_d, False);
    }

    Display *m_d;
    Window m_racine;
    Atom m_nom;
    QByteArray m_avant;
    bool m_existait = false;
};

// The built program, started on the private desktop in a program folder of
// its own, with its own runtime folder (its single-instance lock) and no
// sound server; ended with the object.
class KorbalinSurLeBureau
{
public:
    explicit KorbalinSurLeBureau(const QProcessEnvironment &ajouts)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", qEnvironmentVariable("KORBALIN_TEST_BUREAU"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("KORBALIN_HOME", m_dossier.path());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("PULSE_SERVER", m_runtime.path() + "/aucun-serveur-son");
        env.insert("KORBALIN_TIME_SCALE", "0.01");
        for (const QString &cle : ajouts.keys())
            env.insert(cle, ajouts.value(cle));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedChannels);
        m_p.start(test::dossierConstruction() + "/runner/Korbalin", {});
    }
    ~KorbalinSurLeBureau()
    {
        m_p.kill();
        m_p.waitForFinished(10000);
    }
    bool demarre() { return m_p.waitForStarted(10000); }
    // Its main window, once shown.
    Window fenetre()
    {
        const QByteArray trouve =
            outil(QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid", QString::number(m_p.processId()),
                                              "--name", "^Korbalin$"});
        return trouve.trimmed().isEmpty() ? 0 : trouve.trimmed().split('\n').constFirst().toULong();
    }
    bool enMarche() const { return m_p.state() == QProcess::Running; }

private:
    QTemporaryDir m_dossier;
    QTemporaryDir m_runtime;
    QProcess m_p;
};

int ecartMax(QPoint a, QPoint b)
{
    return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

} // namespace

class TestEcranReel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_sons = new test::SonsEnregistres;
    }
    void cleanup()
    {
        outil(QStringLiteral("xdotool"), {"mouseup", "1"});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w))
                w->hide();
        FormRegistry::instance().unloadAll();
        delete m_sons;
        m_sons = nullptr;
    }

    // After a hide and a show, "Menu" opens the main menu 1900 twips left of
    // and 3950 above the button, on the screen where the window stands.
    void menuPrincipalApresMasquage()
    {
        EXIGER_BUREAU();
        Korbal &k = principaleApresEditeur();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(enPlace(k), kAttenteMs);
        const QPoint fenetre = positionReelle(&k);
        // The main window keeps no frame of the window manager's.
        const QString cadre = proprietes(k, {"_NET_FRAME_EXTENTS"});
        QVERIFY2(cadre.contains(QStringLiteral("= 0, 0, 0, 0")), qPrintable(cadre));

        const QPoint bouton = fenetre + k.Command2->mapTo(&k, k.Command2->rect().center());
        cliquer(bouton);
        QTRY_VERIFY_WITH_TIMEOUT(k.mnMenuKorb->isVisible(), kAttenteMs);
        const QPoint attendu =
            fenetre + k.Command2->mapTo(&k, QPoint(0, 0)) - QPoint(twipsVersPixels(1900), twipsVersPixels(3950));
        QCOMPARE(k.mnMenuKorb->pos(), attendu);
    }

    // A drag moves the window by the pointer's movement, after a hide and a
    // show as before, and the window is where Qt believes it is afterwards.
    void deplacementApresMasquage()
    {
        EXIGER_BUREAU();
        Korbal &k = principaleApresEditeur();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(k.windowHandle()->isExposed(), kAttenteMs);
        const QPoint depart = positionReelle(&k);

        // The frame's title band, away from any control.
        const QPoint prise = depart + QPoint(k.width() / 2, 8);
        pointeur(prise);
        outil(QStringLiteral("xdotool"), {"mousedown", "1"});
        for (int pas = 1; pas <= 4; ++pas)
            pointeur(prise + QPoint(10 * pas, 7 * pas + (pas == 4 ? 2 : 0)));
        outil(QStringLiteral("xdotool"), {"mouseup", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(positionReelle(&k), depart + QPoint(40, 30), kAttenteMs);
        QTRY_VERIFY_WITH_TIMEOUT(enPlace(k), kAttenteMs);

        // And the next way there and back keeps the place the drag gave.
        allerEtRetourEditeur(k);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(enPlace(k), kAttenteMs);
        QCOMPARE(positionReelle(&k), depart + QPoint(40, 30));
    }

    // The music library, shown just after the recorder was closed, pressed
    // and dragged at once: the window follows the pointer from the first
    // move, on each of ten tries. Pressed with the real pointer as soon as
    // the window manager has put the window on the screen; and pressed
    // before Qt has handled what the window manager said of the window (its
    // place, its title bar), as a busy desktop can deliver a press: the
    // press given to the count label at that moment, then the moves, once
    // Qt knows the window's title bar. The window's place is read on the X
    // server after each step.
    void deplacementAussitotMontree_data()
    {
        QTest::addColumn<bool>("avantGestionnaire");
        QTest::newRow("real pointer") << false;
        QTest::newRow("press before the window manager's news") << true;
    }
    void deplacementAussitotMontree()
    {
        QFETCH(bool, avantGestionnaire);
        EXIGER_BUREAU();
        ConnexionX x;
        QVERIFY(x.d);
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.Picture2->hide();
        k.show();
        QTRY_VERIFY_WITH_TIMEOUT(enPlace(k), kAttenteMs);
        const QPoint course(40, 30);
        QStringList ecarts;
        for (int essai = 1; essai <= 10; ++essai) {
            k.mnEnrAnnVocale_Click();
            EnrUneAnnonce &e = form<EnrUneAnnonce>();
            QTRY_VERIFY_WITH_TIMEOUT(enPlace(e), kAttenteMs);
            const Window w = static_cast<Window>(e.winId());
            e.MyButton7_Click();
            QTRY_VERIFY_WITH_TIMEOUT(x.place(w).isEmpty() && enPlace(k), kAttenteMs);

            k.mnambiance_Click();
            // On the screen; with the second row, nothing that Qt was told
            // meanwhile has been handled yet.
            QRect depart;
            QElapsedTimer attente;
            attente.start();
            while ((depart = x.place(w)).isEmpty() && attente.elapsed() < kAttenteMs) {
                if (!avantGestionnaire)
                    QCoreApplication::processEvents();
                QThread::usleep(200);
            }
            QVERIFY(!depart.isEmpty());
            const QPoint dansLeLabel = e.Label20->rect().center();
            const QPoint prise = depart.topLeft() + e.Label20->mapTo(&e, dansLeLabel);
            const auto glisser = [&](QEvent::Type type, QPoint ecran) {
                const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                const Qt::MouseButtons tenus = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                QMouseEvent m(type, dansLeLabel + ecran - prise, ecran, bouton, tenus, Qt::NoModifier);
                QApplication::sendEvent(e.Label20, &m);
            };
            if (avantGestionnaire) {
                glisser(QEvent::MouseButtonPress, prise);
                QTRY_VERIFY_WITH_TIMEOUT(e.frameGeometry().top() < e.geometry().top(), kAttenteMs);
            } else {
                pointeur(prise);
                outil(QStringLiteral("xdotool"), {"mousedown", "1"});
            }
            for (int pas = 1; pas <= 4; ++pas) {
                const QPoint ici = prise + course * pas / 4;
                if (avantGestionnaire)
                    glisser(QEvent::MouseMove, ici);
                else
                    pointeur(ici);
                const QPoint attendu = depart.topLeft() + course * pas / 4;
                if (!QTest::qWaitFor([&] { return x.place(w).topLeft() == attendu; }, 5000)) {
                    const QPoint p = x.place(w).topLeft();
                    ecarts << QStringLiteral("try %1, step %2: window at %3,%4 instead of %5,%6")
                                  .arg(essai).arg(pas).arg(p.x()).arg(p.y()).arg(attendu.x()).arg(attendu.y());
                }
            }
            if (avantGestionnaire)
                glisser(QEvent::MouseButtonRelease, prise + course);
            else
                outil(QStringLiteral("xdotool"), {"mouseup", "1"});
            QTRY_VERIFY_WITH_TIMEOUT(!e.drag.DeplacementEnCours, kAttenteMs);

            // Back to the main window (the library, empty, unloads).
            e.MyButton9_Click();
            QTRY_VERIFY_WITH_TIMEOUT(!formLoaded<EnrUneAnnonce>() && enPlace(k), kAttenteMs);
        }
        QVERIFY2(ecarts.isEmpty(), qPrintable(ecarts.join(QStringLiteral("\n"))));
    }

    // The built program on a scaled screen: the X server places the window
    // and moves the pointer in device pixels, Qt in logical ones. A drag on
    // the main panel moves the window with the pointer, there and back,
    // within the one device pixel that the logical pixels cannot place
    // exactly at a scale other than 1 (exactly at scale 1).
    void deplacementMisALEchelle_data()
    {
        QTest::addColumn<QString>("echelle");  // QT_SCALE_FACTOR, "" none
        QTest::addColumn<QByteArray>("xftDpi"); // Xft.dpi in the X resources, "" none
        QTest::addColumn<int>("tolerance");     // device pixels
        QTest::newRow("scale 1") << "1" << QByteArray() << 0;
        QTest::newRow("QT_SCALE_FACTOR 1.25") << "1.25" << QByteArray() << 1;
        QTest::newRow("QT_SCALE_FACTOR 1.5") << "1.5" << QByteArray() << 1;
        QTest::newRow("QT_SCALE_FACTOR 2") << "2" << QByteArray() << 1;
        QTest::newRow("Xft.dpi 144") << "" << QByteArray("144") << 1;
    }
    void deplacementMisALEchelle()
    {
        QFETCH(QString, echelle);
        QFETCH(QByteArray, xftDpi);
        QFETCH(int, tolerance);
        EXIGER_BUREAU();
        ConnexionX x;
        QVERIFY(x.d);
        std::optional<RessourcesX> ressources;
        if (!xftDpi.isEmpty())
            ressources.emplace(x.d, "Xft.dpi:\t" + xftDpi + "\n");
        QProcessEnvironment ajouts;
        if (!echelle.isEmpty())
            ajouts.insert("QT_SCALE_FACTOR", echelle);
        KorbalinSurLeBureau programme(ajouts);
        QVERIFY(programme.demarre());

        // Shown, and standing still (the window manager has placed it).
        Window w = 0;
        QTRY_VERIFY_WITH_TIMEOUT((w = programme.fenetre()) != 0, kAttenteMs);
        QRect depart;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QRect avant = x.place(w);
                QTest::qWait(300);
                depart = x.place(w);
                return !depart.isEmpty() && depart == avant;
            }(),
            kAttenteMs);
        // Scaled as asked: the window is 779 logical pixels wide.
        const double ratio = echelle.isEmpty() ? xftDpi.toDouble() / 96 : echelle.toDouble();
        QVERIFY2(std::abs(depart.width() - 779 * ratio) <= 1, qPrintable(QString::number(depart.width())));

        // The welcome page goes at a click on its banner; then the idle
        // window's status line, which passes its presses on to the main
        // panel, is pressed and dragged (on the screen at every scale here,
        // where the title band of a window taller than the screen is not).
        cliquer(depart.topLeft() + QPoint(depart.width() / 2, qRound(100 * ratio)));
        const QPoint prise = depart.topLeft() + QPoint(depart.width() / 2, qRound(128 * ratio));
        const QPoint course(100, 50);
        // There, released; then taken again where it stands and brought back
        // (a drag that starts from a window away from the screen's corner).
        // (xdotool's wait for a move that is not needed lasts seconds: the
        // pointer is moved only where it is not already.)
        QPoint ici;
        const auto glisser = [&](QPoint de, QPoint vers) {
            if (ici != de)
                pointeur(de);
            outil(QStringLiteral("xdotool"), {"mousedown", "1"});
            for (int pas = 1; pas <= 4; ++pas)
                pointeur(de + (vers - de) * pas / 4);
            ici = vers;
        };
        const auto message = [&](QPoint attendu) {
            const QPoint p = x.place(w).topLeft();
            return QStringLiteral("window at %1,%2 instead of %3,%4").arg(p.x()).arg(p.y()).arg(attendu.x()).arg(attendu.y());
        };
        glisser(prise, prise + course);
        QTRY_VERIFY2_WITH_TIMEOUT(ecartMax(x.place(w).topLeft(), depart.topLeft() + course) <= tolerance,
                                  qPrintable(message(depart.topLeft() + course)), kAttenteMs);
        outil(QStringLiteral("xdotool"), {"mouseup", "1"});
        glisser(prise + course, prise);
        QTRY_VERIFY2_WITH_TIMEOUT(ecartMax(x.place(w).topLeft(), depart.topLeft()) <= tolerance,
                                  qPrintable(message(depart.topLeft())), kAttenteMs);
        outil(QStringLiteral("xdotool"), {"mouseup", "1"});
        QVERIFY(programme.enMarche());
    }

    // The editor, hidden and shown again: a right click on the "x" of a row
    // opens the row menu at the pointer's height, and the in-place list of a
    // cell opens against its cell.
    void editeurApresMasquage()
    {
        EXIGER_BUREAU();
        Korbal &k = principaleApresEditeur();
        if (QTest::currentTestFailed())
            return;
        // "Direct Séance" again: the editor shown once more after its hide.
        QTRY_VERIFY_WITH_TIMEOUT(k.windowHandle()->isExposed(), kAttenteMs);
        cliquer(centreReel(k.MyButton5));
        auto &c = form<CreerCycle>();
        QTRY_VERIFY_WITH_TIMEOUT(c.isVisible() && c.windowHandle()->isExposed(), kAttenteMs);
        c.ListView1->viderLignes();
        c.ListView1->ajouterLigne({"1", "Nouveau Cycle ", "Nouvelle Séance", "-----", "-----", "-----", "-----",
                                   "Non", "0", "00:00:00", "-----", "--", "Fréq./Card."});
        for (int n = 2; n <= 4; ++n)
            c.ListView1->ajouterLigne({QString::number(n), "----------------", "Ajouter Séquence =>", "Echauffement",
                                       "90 à 100", "Petit Plateau", "Grand Braquet", "-----", "-----", "00:10:00",
                                       "-----", "x", "140-70 %"});
        c.LigneReference = c.ListView1->reference(c.ListView1->ligne(1));
        c.DisposerColonnes();
        const QPoint fenetre = positionReelle(&c);

        // Middle of cell (row, column) on the screen.
        auto cellule = [&](int ligne, int col) {
            QTreeWidgetItem *it = c.ListView1->ligne(ligne);
            const QRect r = c.ListView1->visualItemRect(it);
            const int x = twipsVersPixels(c.ListView1->gaucheColonne(col) + c.ListView1->largeurColonne(col) / 2);
            return fenetre + c.ListView1->viewport()->mapTo(&c, QPoint(x, r.center().y()));
        };

        const QPoint croix = cellule(4, CreerCycle::ColSupprimer);
        cliquer(croix, 3);
        QTRY_VERIFY_WITH_TIMEOUT(c.mnSupprimer->isVisible(), kAttenteMs);
        const QPoint menu = c.mnSupprimer->pos();
        QVERIFY2(qAbs(menu.y() - QCursor::pos().y()) <= 2,
                 qPrintable(QStringLiteral("menu at %1,%2, pointer at %3,%4")
                                .arg(menu.x()).arg(menu.y()).arg(QCursor::pos().x()).arg(QCursor::pos().y())));
        QCOMPARE(menu.x(), fenetre.x() + twipsVersPixels(c.BordGaucheColonne[CreerCycle::ColAnnonces]));
        c.mnSupprimer->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!c.mnSupprimer->isVisible(), kAttenteMs);

        // "Séquence" of row 2: the first click lays the list over the cell,
        // the second opens it, under the cell or above it.
        const QPoint sequence = cellule(2, CreerCycle::ColSequence);
        cliquer(sequence);
        QTRY_VERIFY_WITH_TIMEOUT(c.Combo1->isVisible(), kAttenteMs);
        const QRect fermee(fenetre + c.Combo1->mapTo(&c, QPoint(0, 0)), c.Combo1->size());
        QVERIFY2(fermee.contains(sequence), "the list lies over its cell");
        cliquer(fermee.center());
        QWidget *ouverte = c.Combo1->view()->window();
        QTRY_VERIFY_WITH_TIMEOUT(ouverte->isVisible(), kAttenteMs);
        const QRect g = ouverte->geometry();
        QVERIFY2(qAbs(g.left() - fermee.left()) <= 2 || g.right() >= fermee.right(),
                 qPrintable(QStringLiteral("list at x %1, its cell at x %2").arg(g.left()).arg(fermee.left())));
        QVERIFY2(qAbs(g.top() - fermee.bottom()) <= 3 || qAbs(g.bottom() - fermee.top()) <= 3
                     || g.contains(fermee.center()),
                 qPrintable(QStringLiteral("list at y %1..%2, its cell at y %3..%4")
                                .arg(g.top()).arg(g.bottom()).arg(fermee.top()).arg(fermee.bottom())));
        outil(QStringLiteral("xdotool"), {"key", "Escape"});
    }

    // The fixed tool windows: title and border only, moved and closed only,
    // one size; the window manager then offers no resize, maximise or
    // minimise. Closing from the desktop runs the window's own way out.
    void cadresSansBoutons_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::newRow("volume") << "VolumeGeneral";
        QTest::newRow("annonces") << "EnrUneAnnonce";
        QTest::newRow("aide video") << "AideKR";
        QTest::newRow("impression") << "ImprimerKR1";
        QTest::newRow("mise a jour") << "TeleMiseJourKR1";
    }
    void cadresSansBoutons()
    {
        QFETCH(QString, fenetre);
        EXIGER_BUREAU();
        test::demarrerKorbal(test::dossierTemporaire());
        Form *f = nullptr;
        if (fenetre == "VolumeGeneral")
            f = &form<VolumeGeneral>();
        else if (fenetre == "EnrUneAnnonce")
            f = &form<EnrUneAnnonce>();
        else if (fenetre == "AideKR")
            f = &form<AideKR>();
        else if (fenetre == "ImprimerKR1")
            f = &form<ImprimerKR1>();
        else
            f = &form<TeleMiseJourKR1>();
        f->show();
        // Managed by the window manager once it has said what it allows
        // (below); the window's own properties are there from its creation.
        QTRY_VERIFY_WITH_TIMEOUT(f->isVisible() && f->windowHandle(), kAttenteMs);

        QString motif;
        QTRY_VERIFY_WITH_TIMEOUT(
            (motif = proprietes(*f, {"_MOTIF_WM_HINTS"})).contains(QStringLiteral("= 0x3, 0x24, 0xa, 0x0, 0x0")),
            kAttenteMs);
        // Flags (functions and decorations), functions (move and close),
        // decorations (border and title).
        QVERIFY2(motif.contains(QStringLiteral("= 0x3, 0x24, 0xa, 0x0, 0x0")), qPrintable(motif));
        const QString normales = proprietes(*f, {"WM_NORMAL_HINTS"});
        const QString taille = QStringLiteral("%1 by %2").arg(f->width()).arg(f->height());
        QVERIFY2(normales.contains(QStringLiteral("minimum size: ") + taille)
                     && normales.contains(QStringLiteral("maximum size: ") + taille),
                 qPrintable(normales));
        // What the window manager made of them.
        QString actions;
        QTRY_VERIFY_WITH_TIMEOUT(
            (actions = proprietes(*f, {"_NET_WM_ALLOWED_ACTIONS"})).contains(QStringLiteral("_NET_WM_ACTION_CLOSE")),
            kAttenteMs);
        QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")), qPrintable(actions));
        for (const char *interdite : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                      "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_MINIMIZE",
                                      "_NET_WM_ACTION_FULLSCREEN"})
            QVERIFY2(!actions.contains(QLatin1String(interdite)), qPrintable(actions));
    }

    // Closed from the desktop (the window manager's close), the volume window
    // goes as its "Quitter" does: hidden, unloaded.
    void fermetureDuBureau()
    {
        EXIGER_BUREAU();
        test::demarrerKorbal(test::dossierTemporaire());
        QPointer<VolumeGeneral> v = &form<VolumeGeneral>();
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(enPlace(*v), kAttenteMs);
        outil(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(v->winId())});
        outil(QStringLiteral("xdotool"), {"key", "--window", QString::number(v->winId()), "alt+F4"});
        QTRY_VERIFY_WITH_TIMEOUT(!v || !v->isVisible(), kAttenteMs);
    }

private:
    test::SonsEnregistres *m_sons = nullptr;
};

int main(int argc, char *argv[])
{
    // The desktop the test command started; offscreen (every test skips)
    // without it.
    const QByteArray bureau = qgetenv("KORBALIN_TEST_BUREAU");
    if (!bureau.isEmpty()) {
        qputenv("DISPLAY", bureau);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    TestEcranReel t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ecranreel.moc"
