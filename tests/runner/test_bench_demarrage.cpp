// Benchmark, not a timed test: the built program started as a rider starts
// it, on an X server of its own (Xvfb) and the private sound server (a null
// sink of its own, whose monitor is recorded), in a fresh program folder with
// and without its settings file par.tq3. It prints, for each start, the time
// from the launch to the main window mapped on the X server, and what is left
// of it once the cues and waits start-up must spend are taken off (nothing
// records the sink: a recording would change how the output starts); then
// the time from a click on "Quitter" (a real pointer click through the X
// server) to the end of the process. It fails only when a start or a quit
// does not happen at all.
#include "../platform/puitprive.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "widgets/mybutton.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#ifdef KORBALIN_AVEC_XCB
#include <xcb/xcb.h>
#endif

using namespace korbalin;

namespace {

#ifdef KORBALIN_AVEC_XCB

// Watches the X server's root window for top-level windows being mapped.
class ObservateurX
{
public:
    explicit ObservateurX(const QByteArray &affichage)
    {
        m_c = xcb_connect(affichage.constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_racine = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t masque = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_racine, XCB_CW_EVENT_MASK, &masque);
        xcb_flush(m_c);
        m_ok = true;
    }
    ~ObservateurX()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    bool ok() const { return m_ok; }

    // Waits for a window titled `titre` to be mapped; its position on the
    // screen goes into `coin`. False after `delaiMs`.
    bool attendreFenetre(const QByteArray &titre, int delaiMs, QPoint *coin)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < delaiMs) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_c);
            if (!e) {
                QThread::usleep(500);
                continue;
            }
            bool trouvee = false;
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (this->titre(m->window) == titre) {
                    trouvee = true;
                    *coin = position(m->window);
                }
            }
            free(e);
            if (trouvee)
                return true;
        }
        return false;
    }

private:
    QByteArray titre(xcb_window_t w)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        if (!r)
            return {};
        const QByteArray t(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return t;
    }
    QPoint position(xcb_window_t w)
    {
        xcb_translate_coordinates_reply_t *r =
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, w, m_racine, 0, 0), nullptr);
        if (!r)
            return {};
        const QPoint p(r->dst_x, r->dst_y);
        free(r);
        return p;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_racine = 0;
    bool m_ok = false;
};

#endif

QString programme()
{
    return qEnvironmentVariable("KORBALIN_BUILD_DIR") + "/runner/Korbalin";
}

double mediane(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

class BenchDemarrage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demarrerEtQuitter()
    {
#ifndef KORBALIN_AVEC_XCB
        QSKIP("built without xcb");
#else
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("Xvfb or xdotool is not installed");
        QVERIFY(QFileInfo(programme()).isExecutable());

        // An X server of its own, on a free display number.
        QProcess x;
        x.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset"});
        QVERIFY(x.waitForStarted(5000));
        auto arreterX = qScopeGuard([&x] {
            x.terminate();
            if (!x.waitForFinished(5000))
                x.kill();
        });
        QVERIFY(x.waitForReadyRead(10000));
        const QByteArray affichage = ':' + x.readLine().trimmed();
        QVERIFY(affichage.size() > 1);

        test::PuitPrive puit(QStringLiteral("korbalin_bench_demarrage"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();

        // Where the two buttons are inside the main window (as built).
        QPoint bouton15, bouton4;
        {
            test::repartirDeZero(test::dossierTemporaire());
            Korbal &k = form<Korbal>();
            bouton15 = k.MyButton15->mapTo(&k, k.MyButton15->rect().center());
            bouton4 = k.Command4->mapTo(&k, k.Command4->rect().center());
            FormRegistry::instance().unloadAll();
        }
        const double sonDemarrage = test::dureeEnregistrementMs(199);
        const double sonDefauts = test::dureeEnregistrementMs(203);

        const auto xdotool = [&](const QStringList &args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", QString::fromLatin1(affichage));
            p.setProcessEnvironment(env);
            p.start("xdotool", args);
            return p.waitForFinished(5000) && p.exitCode() == 0;
        };

        struct Mesure
        {
            double fenetre = -1;    // launch to window mapped
            double apresSon = -1;   // the same, less the cues and waits of start-up
            double quitter = -1;    // click on "Quitter" to the process's end
            double clic = -1;       // the click itself (xdotool)
        };
        QList<Mesure> avec, sans;
        for (const bool parametres : {false, true, true, true, true, true, false, false}) {
            const QString dossier = test::dossierTemporaire();
            if (parametres)
                QVERIFY(test::ecrireFichier(dossier + "/par.tq3", test::enregistrementParDefaut()));
            QTemporaryDir runtime;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("KORBALIN_HOME", dossier);
            env.insert("XDG_RUNTIME_DIR", runtime.path());
            env.insert("DISPLAY", QString::fromLatin1(affichage));
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.remove("KORBALIN_TIME_SCALE");
            env.remove("KORBALIN_MESURE_DEMARRAGE");

            ObservateurX observateur(affichage);
            QVERIFY(observateur.ok());

            QProcess korbalin;
            korbalin.setProcessEnvironment(env);
            korbalin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QElapsedTimer t;
            t.start();
            korbalin.start(programme(), {});
            QVERIFY(korbalin.waitForStarted(5000));
            QPoint coin;
            QVERIFY2(observateur.attendreFenetre("Korbalin", 20000, &coin), "the main window was never mapped");
            Mesure m;
            m.fenetre = double(t.nsecsElapsed()) / 1e6;
            // Start-up speaks the start cue; a first start also writes the
            // defaults (their cue and a 2 s wait) before it.
            m.apresSon = m.fenetre - sonDemarrage - (parametres ? 0 : sonDefauts + 2000);
            QTest::qWait(300);

            // The welcome page away, then "Quitter".
            const QPoint p15 = coin + bouton15;
            const QPoint p4 = coin + bouton4;
            QVERIFY(xdotool({"mousemove", QString::number(p15.x()), QString::number(p15.y())}));
            QVERIFY(xdotool({"click", "1"}));
            QTest::qWait(500);
            QVERIFY(xdotool({"mousemove", QString::number(p4.x()), QString::number(p4.y())}));
            QTest::qWait(200);
            QCOMPARE(korbalin.state(), QProcess::Running);
            t.restart();
            QVERIFY(xdotool({"click", "1"}));
            m.clic = double(t.nsecsElapsed()) / 1e6;
            QVERIFY2(korbalin.waitForFinished(10000), "Quitter did not end the program");
            m.quitter = double(t.nsecsElapsed()) / 1e6;
            QCOMPARE(korbalin.exitCode(), 0);
            (parametres ? avec : sans).append(m);
        }

        const auto ligne = [](const char *quoi, const QList<Mesure> &ms, double Mesure::*champ) {
            QString s;
            QList<double> v;
            for (const Mesure &m : ms) {
                s += QString::number(m.*champ, 'f', 0) + QLatin1Char(' ');
                v << m.*champ;
            }
            qInfo().noquote() << QStringLiteral("%1: %2ms (median %3 ms)").arg(QLatin1String(quoi), s).arg(mediane(v), 0,
                                                                                                         'f', 0);
        };
        qInfo().noquote() << QStringLiteral("start cue \"annvocalActiv.wav\" lasts %1 ms; without par.tq3 the "
                                            "defaults' cue (%2 ms) and their 2 s wait come before it")
                                 .arg(sonDemarrage, 0, 'f', 0)
                                 .arg(sonDefauts, 0, 'f', 0);
        ligne("with par.tq3, launch to main window mapped", avec, &Mesure::fenetre);
        ligne("with par.tq3, the same less the start cue", avec, &Mesure::apresSon);
        ligne("without par.tq3, launch to main window mapped", sans, &Mesure::fenetre);
        ligne("without par.tq3, the same less the two cues and the 2 s wait", sans, &Mesure::apresSon);
        QList<Mesure> toutes = avec + sans;
        ligne("click on Quitter to the process's end", toutes, &Mesure::quitter);
        ligne("  of which the click itself (xdotool)", toutes, &Mesure::clic);
#endif
    }
};

QTEST_MAIN(BenchDemarrage)
#include "test_bench_demarrage.moc"
