// Benchmark, not a timed test: the built program started as a rider starts
// it, on an X server of its own (Xvfb) and the private sound server (a null
// sink of its own), in a fresh program folder with and without its settings
// file par.tq3. For each start it prints the time from the launch to the
// first cue heard, how long each cue of start-up played against the length
// of its recording, and the time from the end of the start cue to the main
// window mapped on the X server; then the time from a click on "Quitter" (a
// real pointer click through the X server) to the end of the process.
// The cues are watched on the sink's monitor, recorded from the moment the
// program's sound stream plays (the program's output is started afresh on an
// idle sink that nobody records: recording earlier would change that). The
// program's own start-up steps come from its KORBALIN_TRACE_DEMARRAGE lines.
// It fails only when a start, a cue or a quit does not happen at all.
#include "dossierconstruction.h"
#include "horloge.h"
#include "puitprive.h"
#include "xvfbprive.h"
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
#include <atomic>
#include <thread>
#include <ctime>

#include <pulse/pulseaudio.h>

#ifdef KORBALIN_AVEC_XCB
#include <xcb/xcb.h>
#endif

using namespace korbalin;

namespace {

using test::maintenantNs;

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

// Watches a sink of the sound server: when the program's cue stream
// ("Annonces vocales") on it starts to play, it records the sink's monitor
// (unsigned 8-bit mono, EnregistreurMoniteur's rate, small fragments) and
// notes, on the monotonic clock, when the recording's first sample was made.
class ObservateurSon
{
public:
    static constexpr int kTaux = test::EnregistreurMoniteur::kTaux;

    ~ObservateurSon() { arreter(); }

    bool demarrer(const QByteArray &serveur, const QByteArray &puits, QString *erreur)
    {
        m_moniteur = puits + ".monitor";
        m_boucle = pa_mainloop_new();
        m_contexte = pa_context_new(pa_mainloop_get_api(m_boucle), "korbalin-bench-demarrage");
        if (pa_context_connect(m_contexte, serveur.isEmpty() ? nullptr : serveur.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr)
            < 0) {
            *erreur = QStringLiteral("no connection to the sound server");
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (pa_context_get_state(m_contexte) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_contexte)) || t.hasExpired(5000)) {
                *erreur = QStringLiteral("the sound server did not answer");
                return false;
            }
            pa_mainloop_iterate(m_boucle, 1, nullptr);
        }
        attendre(pa_context_get_sink_info_by_name(
            m_contexte, puits.constData(),
            [](pa_context *, const pa_sink_info *i, int fin, void *u) {
                if (!fin && i)
                    static_cast<ObservateurSon *>(u)->m_puits = i->index;
            },
            this));
        if (m_puits == PA_INVALID_INDEX) {
            *erreur = QStringLiteral("no sink ") + QString::fromUtf8(puits);
            return false;
        }
        pa_context_set_subscribe_callback(
            m_contexte,
            [](pa_context *c, pa_subscription_event_type_t type, uint32_t index, void *u) {
                const auto quoi = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
                if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT
                    || quoi == PA_SUBSCRIPTION_EVENT_REMOVE)
                    return;
                if (pa_operation *op = pa_context_get_sink_input_info(c, index, &ObservateurSon::infoFlux, u))
                    pa_operation_unref(op);
            },
            this);
        attendre(pa_context_subscribe(m_contexte, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
        m_fil = std::thread([this] {
            while (!m_fin)
                pa_mainloop_iterate(m_boucle, 1, nullptr);
        });
        return true;
    }

    // Stops watching; the results below are read after this.
    void arreter()
    {
        if (m_fil.joinable()) {
            m_fin = true;
            pa_mainloop_wakeup(m_boucle);
            m_fil.join();
        }
        if (m_enregistrement) {
            pa_stream_disconnect(m_enregistrement);
            pa_stream_unref(m_enregistrement);
            m_enregistrement = nullptr;
        }
        if (m_contexte) {
            pa_context_disconnect(m_contexte);
            pa_context_unref(m_contexte);
            m_contexte = nullptr;
        }
        if (m_boucle) {
            pa_mainloop_free(m_boucle);
            m_boucle = nullptr;
        }
    }

    qint64 fluxJoueNs = -1;      // the cue stream released on the sink
    qint64 premierEchantillonNs = -1; // when the monitor's first recorded sample was made
    QByteArray moniteur;

private:
    void attendre(pa_operation *op)
    {
        if (!op)
            return;
        QElapsedTimer t;
        t.start();
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !t.hasExpired(5000))
            pa_mainloop_iterate(m_boucle, 1, nullptr);
        pa_operation_unref(op);
    }

    static void infoFlux(pa_context *, const pa_sink_input_info *i, int fin, void *u)
    {
        auto *o = static_cast<ObservateurSon *>(u);
        if (fin || !i || i->sink != o->m_puits || !i->name || qstrcmp(i->name, "Annonces vocales") != 0 || i->corked)
            return;
        if (o->fluxJoueNs < 0) {
            o->fluxJoueNs = maintenantNs();
            o->enregistrer();
        }
    }

    void enregistrer()
    {
        const pa_sample_spec format{PA_SAMPLE_U8, uint32_t(kTaux), 1};
        m_enregistrement = pa_stream_new(m_contexte, "moniteur", &format, nullptr);
        if (!m_enregistrement)
            return;
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        attr.fragsize = kTaux / 200; // 5 ms
        pa_stream_set_read_callback(
            m_enregistrement,
            [](pa_stream *s, size_t, void *u) {
                auto *o = static_cast<ObservateurSon *>(u);
                while (pa_stream_readable_size(s) > 0) {
                    // The oldest sample waiting was made this long ago.
                    pa_usec_t latence = 0;
                    int negatif = 0;
                    const bool connue = pa_stream_get_latency(s, &latence, &negatif) == 0 && !negatif;
                    const void *donnees = nullptr;
                    size_t n = 0;
                    if (pa_stream_peek(s, &donnees, &n) < 0 || n == 0)
                        break;
                    if (o->premierEchantillonNs < 0)
                        o->premierEchantillonNs =
                            maintenantNs() - (connue ? qint64(latence) * 1000 : qint64(n) * 1000000000LL / kTaux);
                    if (donnees)
                        o->moniteur.append(static_cast<const char *>(donnees), qsizetype(n));
                    else
                        o->moniteur.append(qsizetype(n), char(128)); // a hole: silence
                    pa_stream_drop(s);
                }
            },
            this);
        pa_stream_connect_record(m_enregistrement, m_moniteur.constData(), &attr,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                                   | PA_STREAM_AUTO_TIMING_UPDATE));
    }

    QByteArray m_moniteur;
    pa_mainloop *m_boucle = nullptr;
    pa_context *m_contexte = nullptr;
    pa_stream *m_enregistrement = nullptr;
    uint32_t m_puits = PA_INVALID_INDEX;
    std::thread m_fil;
    std::atomic<bool> m_fin{false};
};

// A cue found on the monitor: when its recording began to play and how long
// it played, from the recording's first sample to its last (its silent tail
// counted as the recording has it), on the monotonic clock.
struct Repere
{
    double debutNs = -1;
    double joueMs = -1;
    double dureeMs = 0;
    double finNs() const { return debutNs + joueMs * 1e6; }
};

QList<Repere> retrouverSons(const ObservateurSon &o, const QList<int> &numeros)
{
    QList<Repere> r;
    if (o.premierEchantillonNs < 0)
        return r;
    const QList<double> debuts = test::retrouverEnregistrements(o.moniteur, numeros);
    for (int k = 0; k < debuts.size(); ++k) {
        const test::FormeSon f = test::formeEnregistrement(numeros[k]);
        const qint64 de = qint64(debuts[k] * ObservateurSon::kTaux / 1000);
        qint64 a = k + 1 < debuts.size() ? qint64(debuts[k + 1] * ObservateurSon::kTaux / 1000)
                                         : qint64((debuts[k] + f.dureeMs + 1000) * ObservateurSon::kTaux / 1000);
        a = std::min<qint64>(a, o.moniteur.size());
        qint64 dernier = -1;
        for (qint64 i = de; i < a; ++i)
            if (std::abs(int(uchar(o.moniteur[i])) - 128) > 10)
                dernier = i;
        Repere p;
        p.dureeMs = f.dureeMs;
        p.debutNs = double(o.premierEchantillonNs) + debuts[k] * 1e6;
        if (dernier >= 0 && f.finSonMs >= 0)
            p.joueMs = 1000.0 * double(dernier + 1 - de) / ObservateurSon::kTaux + (f.dureeMs - f.finSonMs);
        r.append(p);
    }
    return r;
}

// The program's start-up steps from its KORBALIN_TRACE_DEMARRAGE lines.
QHash<QByteArray, qint64> etapes(const QByteArray &erreurs)
{
    QHash<QByteArray, qint64> e;
    for (const QByteArray &l : erreurs.split('\n')) {
        const QList<QByteArray> m = l.trimmed().split(' ');
        if (m.size() == 3 && m[0] == "korbalin-demarrage")
            e.insert(m[1], m[2].toLongLong());
    }
    return e;
}

QString programme()
{
    return test::dossierConstruction() + "/runner/Korbalin";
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
        test::XvfbPrive x;
        QVERIFY2(x.ok(), "Xvfb did not start");
        const QByteArray affichage = x.affichage();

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
        const auto xdotool = [&](const QStringList &args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", QString::fromLatin1(affichage));
            p.setProcessEnvironment(env);
            p.start("xdotool", args);
            return p.waitForFinished(5000) && p.exitCode() == 0;
        };

        // Start-up speaks the start cue (recording 199, "annvocalActiv.wav");
        // a first start writes the defaults before, with their cue (203) and
        // a 2 s wait.
        const double dureeDemarrage = test::dureeEnregistrementMs(199);
        const double dureeDefauts = test::dureeEnregistrementMs(203);
        struct Mesure
        {
            double premierSon = -1;  // launch to the first cue heard
            double premierEcart = -1; // first cue: played length less its recording's
            double sonDemarrage = -1; // start cue: played length
            double ecartDemarrage = -1; // start cue: played length less its recording's
            double finSonFenetre = -1; // end of the start cue to the window mapped
            double appelSon = -1;      // the start cue asked for to its first sound heard
            double retourJouer = -1;   // end of the start cue to the program going on
            double pasApres = -1;      // program going on to its window shown
            double montreeMappee = -1; // window shown to window mapped
            double fenetre = -1;       // launch to window mapped
            double quitter = -1;       // click on "Quitter" to the process's end
            double clic = -1;          // the click itself (xdotool)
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
            env.insert("KORBALIN_TRACE_DEMARRAGE", "1");
            env.remove("KORBALIN_TIME_SCALE");
            env.remove("KORBALIN_MESURE_DEMARRAGE");

            ObservateurX observateur(affichage);
            QVERIFY(observateur.ok());
            ObservateurSon son;
            QString erreur;
            QVERIFY2(son.demarrer(test::adresseServeurSon().toUtf8(), puit.nom().toUtf8(), &erreur),
                     qPrintable(erreur));

            QProcess korbalin;
            korbalin.setProcessEnvironment(env);
            const qint64 lancement = maintenantNs();
            korbalin.start(programme(), {});
            QVERIFY(korbalin.waitForStarted(5000));
            QPoint coin;
            QVERIFY2(observateur.attendreFenetre("Korbalin", 20000, &coin), "the main window was never mapped");
            const qint64 mappee = maintenantNs();
            QTest::qWait(300);
            son.arreter();

            Mesure m;
            m.fenetre = double(mappee - lancement) / 1e6;
            const QList<int> attendus = parametres ? QList<int>{199} : QList<int>{203, 199};
            const QList<Repere> sons = retrouverSons(son, attendus);
            QVERIFY2(sons.size() == attendus.size() && sons.last().joueMs > 0,
                     "the cues of start-up were not heard on the sink");
            m.premierSon = (sons.first().debutNs - double(lancement)) / 1e6;
            m.premierEcart = sons.first().joueMs - sons.first().dureeMs;
            m.sonDemarrage = sons.last().joueMs;
            m.ecartDemarrage = sons.last().joueMs - sons.last().dureeMs;
            m.finSonFenetre = (double(mappee) - sons.last().finNs()) / 1e6;

            // The welcome page away, then "Quitter".
            const QPoint p15 = coin + bouton15;
            const QPoint p4 = coin + bouton4;
            QVERIFY(xdotool({"mousemove", QString::number(p15.x()), QString::number(p15.y())}));
            QVERIFY(xdotool({"click", "1"}));
            QTest::qWait(500);
            QVERIFY(xdotool({"mousemove", QString::number(p4.x()), QString::number(p4.y())}));
            QTest::qWait(200);
            QCOMPARE(korbalin.state(), QProcess::Running);
            QElapsedTimer t;
            t.start();
            QVERIFY(xdotool({"click", "1"}));
            m.clic = double(t.nsecsElapsed()) / 1e6;
            QVERIFY2(korbalin.waitForFinished(10000), "Quitter did not end the program");
            m.quitter = double(t.nsecsElapsed()) / 1e6;
            QCOMPARE(korbalin.exitCode(), 0);
            const QByteArray erreurs = korbalin.readAllStandardError();
            const QHash<QByteArray, qint64> e = etapes(erreurs);
            if (e.contains("son-demarrage"))
                m.appelSon = (sons.last().debutNs - double(e["son-demarrage"])) / 1e6;
            if (e.contains("son-demarrage-fini") && e.contains("fenetre-montree")) {
                m.retourJouer = (double(e["son-demarrage-fini"]) - sons.last().finNs()) / 1e6;
                m.pasApres = double(e["fenetre-montree"] - e["son-demarrage-fini"]) / 1e6;
                m.montreeMappee = double(mappee - e["fenetre-montree"]) / 1e6;
            }
            // What the program wrote besides its step lines goes on.
            for (const QByteArray &l : erreurs.split('\n'))
                if (!l.isEmpty() && !l.startsWith("korbalin-demarrage "))
                    qWarning().noquote() << QString::fromUtf8(l);
            (parametres ? avec : sans).append(m);
        }

        const auto ligne = [](const char *quoi, const QList<Mesure> &ms, double Mesure::*champ, int decimales = 0) {
            QString s;
            QList<double> v;
            for (const Mesure &m : ms) {
                s += QString::number(m.*champ, 'f', decimales) + QLatin1Char(' ');
                v << m.*champ;
            }
            qInfo().noquote() << QStringLiteral("  %1: %2ms (median %3 ms)")
                                     .arg(QLatin1String(quoi), s)
                                     .arg(mediane(v), 0, 'f', decimales);
        };
        qInfo().noquote() << QStringLiteral("start cue \"annvocalActiv.wav\": recording of %1 ms; without par.tq3 "
                                            "the defaults' cue (%2 ms) and a 2 s wait come first")
                                 .arg(dureeDemarrage, 0, 'f', 0)
                                 .arg(dureeDefauts, 0, 'f', 0);
        for (const bool parametres : {true, false}) {
            const QList<Mesure> &ms = parametres ? avec : sans;
            qInfo().noquote() << (parametres ? "with par.tq3:" : "without par.tq3:");
            ligne("launch to the first cue heard", ms, &Mesure::premierSon);
            ligne("first cue, played length less its recording's", ms, &Mesure::premierEcart, 1);
            ligne("start cue asked for to its first sound heard", ms, &Mesure::appelSon, 1);
            ligne("start cue, played length", ms, &Mesure::sonDemarrage, 1);
            ligne("start cue, played length less its recording's", ms, &Mesure::ecartDemarrage, 1);
            ligne("end of the start cue to the main window mapped", ms, &Mesure::finSonFenetre);
            ligne("  of which: end of the cue heard to the program going on", ms, &Mesure::retourJouer);
            ligne("  the program going on to its window shown", ms, &Mesure::pasApres);
            ligne("  the window shown to the window mapped", ms, &Mesure::montreeMappee);
            ligne("launch to the main window mapped", ms, &Mesure::fenetre);
        }
        const QList<Mesure> toutes = avec + sans;
        ligne("click on Quitter to the process's end", toutes, &Mesure::quitter);
        ligne("  of which the click itself (xdotool)", toutes, &Mesure::clic);
#endif
    }
};

QTEST_MAIN(BenchDemarrage)
#include "test_bench_demarrage.moc"
