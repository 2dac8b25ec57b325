// The windows on a real desktop: a private X server with a window manager
// (openbox), which the test command starts and gives in KORBALIN_TEST_BUREAU,
// driven with real pointer and keyboard events (xdotool). Once a window has
// been hidden and shown again, and after a drag, every place that starts
// from the window's position must be where the window really is: the main
// menu, the drag itself, the editor's row menu, the in-place lists. The
// fixed tool windows get a frame with no resize, maximise or minimise.
// Every wait is for the state that proves the step, with bounds that hold
// on a heavily loaded machine. Skipped without the desktop or xdotool.
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/bureau.h"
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
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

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
