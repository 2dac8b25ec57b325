// GStreamer first: its headers use words Qt defines as macros.
#include <gst/gst.h>

// The media command layer: its words and numbers, the rules the windows rely
// on (a closed alias fails quietly, a file path is never read out of a
// command, an open that cannot succeed returns in bounded time), the seam of
// the recorder's device, and real playback of an mp3 and a wav file on the
// private sound server: sound on the monitor, the position advancing, "stop"
// keeping it, the end reported as exactly the length, "play" at the end
// doing nothing.
#include "media/appareillecture.h"
#include "media/commandesmci.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "platform/volumeonde.h"
#include "puitprive.h"
#include "testsupport.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sndfile.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <utility>

#include <cmath>
#include <vector>

using namespace korbalin;

namespace {

// A tone as an announcement is recorded: 11025 Hz, 8 bits, mono (sox).
bool ecrireWav(const QString &chemin, double secondes)
{
    const int r = QProcess::execute(QStringLiteral("sox"),
                                    {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("11025"),
                                     QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-c"),
                                     QStringLiteral("1"), chemin, QStringLiteral("synth"),
                                     QString::number(secondes), QStringLiteral("sine"), QStringLiteral("660"),
                                     QStringLiteral("vol"), QStringLiteral("0.7")});
    return r == 0 && QFile::exists(chemin);
}

// A recorder device that only records what reaches it.
struct AppareilNote : AppareilMci
{
    QStringList *recus;
    explicit AppareilNote(QStringList *r) : recus(r) {}
    int executer(const QString &verbe, const QStringList &mots, QString *reponse) override
    {
        *recus << verbe + QLatin1Char('|') + mots.join(QLatin1Char(' '));
        if (verbe == QLatin1String("status"))
            *reponse = QStringLiteral("stopped");
        return MciOk;
    }
};

// Every critical message of GLib, GObject, GStreamer and the libraries on
// them in this process, from the start of the test program on (an object
// used after it was freed shows there first): kept by the test program's log
// writer, which prints every message as GLib's own writer does. Each test
// function fails on those written while it ran.
class Critiques
{
public:
    static void installer()
    {
        static std::once_flag fait;
        std::call_once(fait, [] { g_log_set_writer_func(&Critiques::ecrire, nullptr, nullptr); });
    }
    // Those written since the last call.
    static QStringList prendre()
    {
        const std::lock_guard<std::mutex> l(verrou());
        return std::exchange(liste(), QStringList());
    }

private:
    static GLogWriterOutput ecrire(GLogLevelFlags niveau, const GLogField *champs, gsize n, gpointer donnees)
    {
        if (niveau & G_LOG_LEVEL_CRITICAL) {
            QString domaine, message;
            for (gsize i = 0; i < n; ++i) {
                const char *valeur = static_cast<const char *>(champs[i].value);
                if (!valeur)
                    continue;
                const QString texte = champs[i].length < 0 ? QString::fromUtf8(valeur)
                                                           : QString::fromUtf8(valeur, qsizetype(champs[i].length));
                if (qstrcmp(champs[i].key, "GLIB_DOMAIN") == 0)
                    domaine = texte;
                else if (qstrcmp(champs[i].key, "MESSAGE") == 0)
                    message = texte;
            }
            const std::lock_guard<std::mutex> l(verrou());
            liste() << domaine + QStringLiteral(": ") + message;
        }
        return g_log_writer_default(niveau, champs, n, donnees);
    }
    // Never destroyed: messages come until the process has gone.
    static std::mutex &verrou()
    {
        static auto *v = new std::mutex;
        return *v;
    }
    static QStringList &liste()
    {
        static auto *l = new QStringList;
        return *l;
    }
};

// The sound server's name of a GStreamer device (its output or monitor);
// empty for a device of another kind.
QString nomInterne(GObject *appareil)
{
    QString nom;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(appareil), "internal-name")) {
        gchar *interne = nullptr;
        g_object_get(appareil, "internal-name", &interne, nullptr);
        nom = QString::fromUtf8(interne);
        g_free(interne);
    }
    return nom;
}

// Each device GStreamer's providers remove (an output of the sound server or
// its monitor that went away), from the start of the test program on, taken
// once more by the test as it goes and held until the media framework's list
// of devices has done with its removal: as long as the test holds it, nothing
// may free it. The message that tells of the removal reaches that list on the
// interface thread, now and then a few seconds later; once that message is
// gone, the list has done with the device. A list that let go of it once more
// than it took it has then freed it under the test's reference, every time,
// whatever the allocator does with the memory.
//
// One watcher for the whole process, made with its hook before the first
// player and never destroyed: a hook removed would not wait for a call of it
// already under way on a provider's thread. Outside the test functions and
// their set-up it ignores what it sees.
class AppareilsRetires
{
public:
    static AppareilsRetires &le()
    {
        static AppareilsRetires *const a = new AppareilsRetires;
        return *a;
    }
    AppareilsRetires(const AppareilsRetires &) = delete;
    AppareilsRetires &operator=(const AppareilsRetires &) = delete;

    bool ok() const { return m_crochet != 0; }
    void activer(bool oui) { m_actif = oui; }

    // The names of the sound server's devices removed so far.
    QStringList retires() const { return noms([](const Tenu &) { return true; }); }
    // Those whose removal the media framework's list has not yet done with.
    QStringList enCours() const { return noms([](const Tenu &t) { return !t.fait.load(); }); }
    // Those freed though the test still held them.
    QStringList liberes() const { return noms([](const Tenu &t) { return t.libere.load(); }); }
    // Those of liberes() not given by an earlier call.
    QStringList nouveauxLiberes()
    {
        const std::lock_guard<std::mutex> l(m_verrou);
        QStringList r;
        for (Tenu &t : m_tenus) {
            if (t.libere && !t.signale) {
                t.signale = true;
                r << t.nom;
            }
        }
        return r;
    }
    // Lets go of each device whose removal the list has done with.
    void lacher()
    {
        std::vector<GObject *> rendus;
        {
            const std::lock_guard<std::mutex> l(m_verrou);
            for (Tenu &t : m_tenus) {
                if (t.fait && !t.libere && !t.lache) {
                    t.lache = true;
                    g_object_weak_unref(t.appareil, &AppareilsRetires::libere, &t);
                    rendus.push_back(t.appareil);
                }
            }
        }
        for (GObject *a : rendus)
            g_object_unref(a);
    }
    // Waits, at most `ms`, until a device of that name has been removed.
    bool attendre(const QString &nom, int ms)
    {
        std::unique_lock<std::mutex> l(m_verrou);
        return m_vu.wait_for(l, std::chrono::milliseconds(ms), [&] {
            return std::any_of(m_tenus.begin(), m_tenus.end(), [&](const Tenu &t) { return t.nom == nom; });
        });
    }

    // The media framework's list reads the message of a removal (on the
    // interface thread): the end of that message is followed.
    static void lu(GstMessage *message, GstDevice *appareil)
    {
        AppareilsRetires &moi = le();
        if (!moi.m_actif || !appareil || !QCoreApplication::instance()
            || QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        const std::lock_guard<std::mutex> l(moi.m_verrou);
        for (Tenu &t : moi.m_tenus) {
            if (t.appareil == G_OBJECT(appareil) && !t.suivi) {
                t.suivi = true;
                gst_mini_object_weak_ref(GST_MINI_OBJECT(message), &AppareilsRetires::messageFini, &t);
            }
        }
    }

private:
    AppareilsRetires()
    {
        // The class holds the signal: it is made first (and kept).
        gst_init(nullptr, nullptr);
        g_type_class_ref(GST_TYPE_DEVICE);
        m_signal = g_signal_lookup("removed", GST_TYPE_DEVICE);
        if (m_signal)
            m_crochet = g_signal_add_emission_hook(m_signal, 0, &AppareilsRetires::retire, this, nullptr);
    }

    struct Tenu
    {
        GObject *appareil = nullptr;
        QString nom;
        bool suivi = false;              // its removal's message is followed
        bool lache = false;              // the test let go of it
        bool signale = false;            // given by nouveauxLiberes()
        std::atomic<bool> fait{false};   // that message is gone
        std::atomic<bool> libere{false}; // the device itself is gone
    };

    template<class F>
    QStringList noms(F &&garder) const
    {
        const std::lock_guard<std::mutex> l(m_verrou);
        QStringList r;
        for (const Tenu &t : m_tenus)
            if (garder(t))
                r << t.nom;
        return r;
    }
    // On the provider's thread, while the device is still whole.
    static gboolean retire(GSignalInvocationHint *, guint n, const GValue *valeurs, gpointer donnees)
    {
        auto *moi = static_cast<AppareilsRetires *>(donnees);
        GObject *appareil = n >= 1 ? static_cast<GObject *>(g_value_get_object(&valeurs[0])) : nullptr;
        if (!moi->m_actif || !appareil)
            return TRUE;
        const QString nom = nomInterne(appareil);
        {
            const std::lock_guard<std::mutex> l(moi->m_verrou);
            Tenu &t = moi->m_tenus.emplace_back();
            t.appareil = static_cast<GObject *>(g_object_ref(appareil));
            t.nom = nom;
            g_object_weak_ref(appareil, &AppareilsRetires::libere, &t);
        }
        moi->m_vu.notify_all();
        return TRUE;
    }
    static void messageFini(gpointer tenu, GstMiniObject *) { static_cast<Tenu *>(tenu)->fait = true; }
    static void libere(gpointer tenu, GObject *) { static_cast<Tenu *>(tenu)->libere = true; }

    guint m_signal = 0;
    gulong m_crochet = 0;
    std::atomic<bool> m_actif{false};
    mutable std::mutex m_verrou;
    std::condition_variable m_vu;
    std::deque<Tenu> m_tenus; // never moved once made
};

// The start of the media framework's device monitor, as the test sees it:
// the first monitor started in the process (made with the framework's first
// player or its first look at the outputs) sees an output of the sound
// server, made by initTestCase, removed right after its start, before the
// start returns; the framework's list of devices then gets that removal as
// the first thing it reads. The monitor is kept, to ask it which devices it
// knows.
struct DemarrageDuCadre
{
    std::unique_ptr<test::PuitPrive> puit;
    GstDeviceMonitor *moniteur = nullptr; // the first one started
    bool vue = false;                     // the output was removed then, and seen going

    static DemarrageDuCadre &le()
    {
        static auto *d = new DemarrageDuCadre;
        return *d;
    }
    // Whether that monitor knows a device of that name (the sound server's
    // name of the output).
    bool connu(const QString &nom) const
    {
        if (!moniteur)
            return false;
        bool trouve = false;
        GList *appareils = gst_device_monitor_get_devices(moniteur);
        for (GList *a = appareils; a; a = a->next)
            trouve = trouve || nom == nomInterne(G_OBJECT(a->data));
        g_list_free_full(appareils, gst_object_unref);
        return trouve;
    }
};

} // namespace

// Qt Multimedia's list of devices reads each removal through this function
// of GStreamer's: defined here (and exported), it comes first in the
// program's lookup of that name, shows the test each read, and hands it on
// to GStreamer's own.
extern "C" void gst_message_parse_device_removed(GstMessage *message, GstDevice **appareil)
{
    using Lire = void (*)(GstMessage *, GstDevice **);
    static const auto lire = reinterpret_cast<Lire>(dlsym(RTLD_NEXT, "gst_message_parse_device_removed"));
    lire(message, appareil);
    if (appareil)
        AppareilsRetires::lu(message, *appareil);
}

// Qt Multimedia starts its device monitor through this function of
// GStreamer's (on the interface thread): the first start removes the output
// of DemarrageDuCadre once it has returned.
extern "C" gboolean gst_device_monitor_start(GstDeviceMonitor *moniteur)
{
    using Demarrer = gboolean (*)(GstDeviceMonitor *);
    static const auto demarrer = reinterpret_cast<Demarrer>(dlsym(RTLD_NEXT, "gst_device_monitor_start"));
    const gboolean r = demarrer(moniteur);
    DemarrageDuCadre &s = DemarrageDuCadre::le();
    if (r && !s.moniteur) {
        s.moniteur = static_cast<GstDeviceMonitor *>(gst_object_ref(moniteur));
        if (s.puit && s.puit->ok()) {
            const QString nom = s.puit->nom();
            s.puit->decharger();
            s.vue = AppareilsRetires::le().attendre(nom, 20000);
        }
    }
    return r;
}

// Whether the media framework lists the sound server's sink of that name
// among its outputs (the framework made ready as the program makes it). Qt
// Multimedia keeps that list through a link of its own to the sound server,
// not through GStreamer's device monitor: each learns of a change in its own
// time.
static bool sortieConnue(const QString &nom)
{
    preparerCadreMedia();
    const auto sorties = QMediaDevices::audioOutputs();
    return std::any_of(sorties.begin(), sorties.end(), [&](const QAudioDevice &a) { return a.id() == nom.toUtf8(); });
}

class TestCommandesMci : public QObject
{
    Q_OBJECT

    // Outputs of the sound server made before anything starts the media
    // framework in this process (see sortieQuiPasse).
    static constexpr int kSortiesAvantLeCadre = 3;
    std::vector<std::unique_ptr<test::PuitPrive>> m_avantLeCadre;

    // The removed devices the media framework's list has not done with yet,
    // those it freed under the test, and GLib's critical messages: nothing
    // of them may be left once a test function has ended.
    static void verifierFin()
    {
        AppareilsRetires &retires = AppareilsRetires::le();
        const bool finis = QTest::qWaitFor([&] { return retires.enCours().isEmpty(); }, 20000);
        const QStringList enCours = retires.enCours();
        const QStringList liberes = retires.nouveauxLiberes();
        retires.lacher();
        const QStringList critiques = Critiques::prendre();
        QVERIFY2(finis, qPrintable(QStringLiteral("removals still read: ") + enCours.join(QStringLiteral(", "))));
        QVERIFY2(liberes.isEmpty(), qPrintable(QStringLiteral("devices freed under the test: ")
                                               + liberes.join(QStringLiteral(", "))));
        QVERIFY2(critiques.isEmpty(), qPrintable(critiques.join(QStringLiteral("; "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything starts the media framework.
        Critiques::installer();
        QVERIFY(AppareilsRetires::le().ok());
        AppareilsRetires::le().activer(true);
        if (test::adresseServeurSon().isEmpty())
            return;
        for (int i = 0; i < kSortiesAvantLeCadre; ++i)
            m_avantLeCadre.push_back(std::make_unique<test::PuitPrive>(QStringLiteral("korbalin_avant%1").arg(i)));
        DemarrageDuCadre::le().puit = std::make_unique<test::PuitPrive>(QStringLiteral("korbalin_demarrage"));
    }
    void cleanup() { verifierFin(); }
    void cleanupTestCase()
    {
        m_avantLeCadre.clear();
        DemarrageDuCadre::le().puit.reset();
        verifierFin();
        AppareilsRetires::le().activer(false);
    }

    void entiers_data()
    {
        QTest::addColumn<QString>("mot");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<qint64>("valeur");
        QTest::newRow("entier") << "250" << true << qint64(250);
        QTest::newRow("zéro") << "0" << true << qint64(0);
        QTest::newRow("négatif") << "-12" << true << qint64(-12);
        QTest::newRow("décimales, point") << "333.33" << false << qint64(0);
        QTest::newRow("décimales, virgule") << "333,33" << false << qint64(0);
        QTest::newRow("vide") << "" << false << qint64(0);
        QTest::newRow("lettres") << "12a" << false << qint64(0);
        QTest::newRow("trop long") << "12345678901234567890" << false << qint64(0);
    }
    void entiers()
    {
        QFETCH(QString, mot);
        QFETCH(bool, accepte);
        QFETCH(qint64, valeur);
        qint64 v = 0;
        QCOMPARE(lireEntierMci(mot, &v), accepte);
        if (accepte)
            QCOMPARE(v, valeur);
    }

    void mots()
    {
        QCOMPARE(motsCommande(QStringLiteral("  set  capture\tchannels 1 ")),
                 (QStringList{"set", "capture", "channels", "1"}));
    }

    // Every command to an alias that is not open fails with an empty reply.
    void aliasFerme()
    {
        SessionMci s;
        for (const char *c : {"status Aform3 length", "status Aform3 position notify", "play Aform3", "stop Aform3",
                              "play Aform3 from 0", "setaudio Aform3 volume to 500", "set Aform3 speed 2000",
                              "close Aform3", "where Aform3 destination"}) {
            QString r = QStringLiteral("ancienne");
            QCOMPARE(s.envoyer(QLatin1String(c), &r), int(MciAliasInconnu));
            QVERIFY2(r.isEmpty(), c);
        }
        QCOMPARE(s.envoyer(QStringLiteral("close all")), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("bonjour")), int(MciCommandeInconnue));
    }

    // A media file opens only through the typed open: the text form of the
    // open, which would read a path back out of the words, is refused.
    void ouvertureParTexte()
    {
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("a.mp3"));
        QVERIFY(test::ecrireMp3(f, 300));
        SessionMci s;
        QCOMPARE(s.envoyer(QStringLiteral("open MPEGVideo!") + f + QStringLiteral(" alias Aform1")),
                 int(MciCommandeInconnue));
        QVERIFY(!s.estOuvert(QStringLiteral("Aform1")));
    }

    // Outputs of the sound server removed once the media framework has
    // started (here for a file it refused, as for any file that is not MPEG
    // audio): one removed as it starts (the first thing its list of devices
    // reads), those that were there before it started and those that come
    // and go afterwards. That list lets go of each one removed once more than
    // it took it. Such a device used to be freed while the message that told
    // of its removal still held it: GLib's checks complained now and then,
    // the memory it stood in was used again, and the process died now and
    // then at its end. Here each removed device is held by the test as well,
    // until the list has done with its removal: freed under that reference,
    // it is seen every time (verifierFin).
    void sortieQuiPasse()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        QCOMPARE(int(m_avantLeCadre.size()), kSortiesAvantLeCadre);
        for (const auto &puit : m_avantLeCadre)
            QVERIFY2(puit->ok(), qPrintable(puit->erreur()));
        const DemarrageDuCadre &demarrage = DemarrageDuCadre::le();
        QVERIFY(demarrage.puit);
        const QString auDemarrage = demarrage.puit->nom();
        QTemporaryDir d;
        const QString chemin = d.filePath(QStringLiteral("texte.wav"));
        {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ceci n'est pas un son\n");
        }
        {
            SessionMci s;
            QVERIFY(s.ouvrirMpegVideo(chemin, QStringLiteral("Aform2"), nullptr) != MciOk);
        }
        // The framework has started (here or in a test function before),
        // and an output went as it did.
        QVERIFY(demarrage.moniteur);
        QVERIFY2(demarrage.vue, qPrintable(auDemarrage));
        AppareilsRetires &retires = AppareilsRetires::le();
        QStringList attendus{auDemarrage};
        // An output is removed once both the framework's list of outputs and
        // GStreamer's monitor know it (each learns of it in its own time);
        // it is gone once that list no longer shows it.
        const auto passer = [&](test::PuitPrive &puit) {
            QTRY_VERIFY_WITH_TIMEOUT(sortieConnue(puit.nom()) && demarrage.connu(puit.nom()), 10000);
            puit.decharger();
            QTRY_VERIFY_WITH_TIMEOUT(!sortieConnue(puit.nom()), 10000);
            attendus << puit.nom();
        };
        for (const auto &puit : m_avantLeCadre) {
            passer(*puit);
            if (QTest::currentTestFailed())
                return;
        }
        for (int tour = 0; tour < 3; ++tour) {
            test::PuitPrive puit(QStringLiteral("korbalin_passe%1").arg(tour));
            QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
            passer(puit);
            if (QTest::currentTestFailed())
                return;
        }
        m_avantLeCadre.clear();
        // Each output and its monitor were seen going (and those of the
        // tests running beside this one, now and then).
        for (const QString &nom : std::as_const(attendus)) {
            QTRY_VERIFY2_WITH_TIMEOUT(retires.retires().contains(nom), qPrintable(nom), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(retires.retires().contains(nom + QStringLiteral(".monitor")), qPrintable(nom),
                                      10000);
        }
        // The framework has done with every removal the test saw, and freed
        // none of them under the test.
        QTRY_VERIFY2_WITH_TIMEOUT(retires.enCours().isEmpty(), qPrintable(retires.enCours().join(QStringLiteral(", "))),
                                  20000);
        QVERIFY2(retires.liberes().isEmpty(), qPrintable(retires.liberes().join(QStringLiteral(", "))));
    }

    void ouvertureImpossible_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QByteArray bruit(64 * 1024, '\0');
        for (int i = 0; i < bruit.size(); ++i)
            bruit[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("absent") << "absent.mp3" << QByteArray();
        QTest::newRow("dossier") << "dossier" << QByteArray();
        QTest::newRow("mp3 corrompu") << "corrompu.mp3" << bruit;
        QTest::newRow("mp3 vide") << "vide.mp3" << QByteArray("");
        QTest::newRow("wav tronqué") << "tronque.wav" << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
        QTest::newRow("texte nommé wav") << "texte.wav" << QByteArray("ceci n'est pas un son\n");
    }
    // Bad files: the open fails within its bound, nothing stays open, the
    // alias can be opened again afterwards.
    void ouvertureImpossible()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        QTemporaryDir d;
        const QString chemin = d.filePath(nom);
        if (nom == QLatin1String("dossier"))
            QVERIFY(QDir(d.path()).mkdir(nom));
        else if (nom != QLatin1String("absent.mp3")) {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        SessionMci s;
        QElapsedTimer t;
        t.start();
        QVERIFY(s.ouvrirMpegVideo(chemin, QStringLiteral("Aform5"), nullptr) != MciOk);
        // A hang would be far longer than the open's own bound (the first open
        // of the process also loads the media framework: seconds under the
        // sanitizers on a busy machine).
        QVERIFY2(t.elapsed() < SessionMci::kAttenteOuvertureMs + 30000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!s.estOuvert(QStringLiteral("Aform5")));
        QString r;
        QCOMPARE(s.envoyer(QStringLiteral("status Aform5 length"), &r), int(MciAliasInconnu));
        QVERIFY(r.isEmpty());
    }

    // The recorder's device comes from the factory installed in the session;
    // without one its open fails. "close all" closes it with the rest.
    void appareilWaveAudio()
    {
        SessionMci s;
        QCOMPARE(s.envoyer(QStringLiteral("open new type waveaudio alias capture")), int(MciOuvertureImpossible));
        QStringList recus;
        s.definirFabriqueWaveAudio([&] { return std::make_unique<AppareilNote>(&recus); });
        QCOMPARE(s.envoyer(QStringLiteral("open new type waveaudio alias capture")), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("open new type waveaudio alias capture")), int(MciOuvertureImpossible));
        QCOMPARE(s.envoyer(QStringLiteral("set capture samplespersec 11025")), int(MciOk));
        QString r;
        QCOMPARE(s.envoyer(QStringLiteral("status capture mode"), &r), int(MciOk));
        QCOMPARE(r, QStringLiteral("stopped"));
        QCOMPARE(recus, (QStringList{"set|samplespersec 11025", "status|mode"}));
        QCOMPARE(s.envoyer(QStringLiteral("close all")), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("record capture")), int(MciAliasInconnu));
        QCOMPARE(recus.size(), 2);
    }

    void lecture_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("mp3");
        // Names with blanks and the words of a command in them.
        QTest::newRow("mp3") << "ma musique alias Aform9 parent 1.mp3" << true;
        QTest::newRow("wav 8 bits") << "mon annonce alias capture.wav" << false;
    }
    void lecture()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        QFETCH(QString, nom);
        QFETCH(bool, mp3);
        test::PuitPrive puit(QStringLiteral("korbalin_commandes"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        QTemporaryDir d;
        const QString chemin = d.filePath(nom);
        QVERIFY(mp3 ? test::ecrireMp3(chemin, 1500) : ecrireWav(chemin, 1.5));

        SessionMci s;
        QStringList log;
        s.definirObservateur([&](const QString &c, int) { log << c; });
        const QString a = QStringLiteral("Aform7");
        QCOMPARE(s.ouvrirMpegVideo(chemin, a, nullptr), int(MciOk));
        QCOMPARE(log.value(0), QStringLiteral("open MPEGVideo!") + chemin + QStringLiteral(" alias Aform7 parent 0 Style 1073741824"));
        QCOMPARE(s.envoyer(QStringLiteral("set Aform7 time format milliseconds")), int(MciOk));
        const qint64 longueur = test::nombreMci(s, QStringLiteral("status Aform7 length"));
        QVERIFY2(longueur > 1300 && longueur < 1700, qPrintable(QString::number(longueur)));
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 position")), qint64(0));

        // Refused values change nothing.
        QCOMPARE(s.envoyer(QStringLiteral("setaudio Aform7 volume to 1001")), int(MciValeurRefusee));
        QCOMPARE(s.envoyer(QStringLiteral("setaudio Aform7 volume to -1")), int(MciValeurRefusee));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7 from 12.5")), int(MciValeurRefusee));
        QCOMPARE(s.envoyer(QStringLiteral("put Aform7 window at 0 0 333.33 250")), int(MciValeurRefusee));
        QCOMPARE(s.envoyer(QStringLiteral("setaudio Aform7 volume to 1000")), int(MciOk));

        test::EnregistreurMoniteur moniteur;
        QString err;
        QVERIFY2(moniteur.start(&err), qPrintable(err));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7 from 0")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform7 position notify")) > 150, 5000);
        QString mode;
        s.envoyer(QStringLiteral("status Aform7 mode"), &mode);
        QCOMPARE(mode, QStringLiteral("playing"));

        // "stop" is a pause: the position stays, and is not 0.
        QCOMPARE(s.envoyer(QStringLiteral("stop Aform7")), int(MciOk));
        const qint64 arret = test::nombreMci(s, QStringLiteral("status Aform7 position"));
        QVERIFY(arret > 0 && arret < longueur);
        QTest::qWait(400);
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 position")), arret);
        s.envoyer(QStringLiteral("status Aform7 mode"), &mode);
        QCOMPARE(mode, QStringLiteral("stopped"));

        // Resumed, it goes on from there to the end, where the position is
        // exactly the length.
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform7 position")) > arret, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform7 position notify")), longueur, 10000);
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 length")), longueur);
        const QByteArray son = moniteur.stop();
        QVERIFY2(test::crete(son) > 20, qPrintable(QString::number(test::crete(son))));
        s.envoyer(QStringLiteral("status Aform7 mode"), &mode);
        QCOMPARE(mode, QStringLiteral("stopped"));

        // A plain play at the end stays there; a stop there too.
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7")), int(MciOk));
        QTest::qWait(300);
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 position")), longueur);
        QCOMPARE(s.envoyer(QStringLiteral("stop Aform7")), int(MciOk));
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 position")), longueur);

        // "play from 0" starts it again.
        QCOMPARE(s.envoyer(QStringLiteral("play Aform7 from 0")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform7 position")) < longueur, 10000);
        QCOMPARE(s.envoyer(QStringLiteral("close Aform7")), int(MciOk));
        QCOMPARE(test::nombreMci(s, QStringLiteral("status Aform7 position")), qint64(-1));
    }

    // The program's wave volume scales the music as it scales every other
    // sound of the program: the level heard follows its factor, also while
    // the music plays, and together with the device's own volume.
    void volumeOnde_data()
    {
        QTest::addColumn<bool>("mp3");
        QTest::newRow("mp3") << true;
        QTest::newRow("wav") << false;
    }
    void volumeOnde()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        QFETCH(bool, mp3);
        test::PuitPrive puit(QStringLiteral("korbalin_onde_musique"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        // The media outputs know the new sink once the server has told them.
        QTRY_VERIFY_WITH_TIMEOUT(sortieConnue(puit.nom()), 5000);
        struct Remettre
        {
            ~Remettre() { korbalin::volumeOnde().definir(0xFFFFFFFFu); }
        } remettre;
        QTemporaryDir d;
        const QString chemin = d.filePath(mp3 ? QStringLiteral("m.mp3") : QStringLiteral("m.wav"));
        QVERIFY(mp3 ? test::ecrireMp3(chemin, 6000) : ecrireWav(chemin, 6));

        // Step 4 of the wave volume before the open: the music starts at it.
        korbalin::volumeOnde().definir(0x7C7C7C7Cu);
        const double facteur = korbalin::volumeOnde().facteurLineaire();
        QVERIFY(facteur > 0.05 && facteur < 0.5);
        SessionMci s;
        QCOMPARE(s.ouvrirMpegVideo(chemin, QStringLiteral("Aform3"), nullptr), int(MciOk));
        QCOMPARE(s.envoyer(QStringLiteral("play Aform3 from 0")), int(MciOk));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(s, QStringLiteral("status Aform3 position")) > 300, 5000);
        const auto niveau = [&] {
            test::EnregistreurMoniteur m;
            if (!m.start())
                return -1;
            QTest::qWait(700);
            return test::crete(m.stop());
        };
        const int bas = niveau();
        // Full wave volume while it plays: it follows.
        korbalin::volumeOnde().definir(0xFFFFFFFFu);
        QTest::qWait(500);
        const int plein = niveau();
        // Half the device's own volume, at full wave volume.
        QCOMPARE(s.envoyer(QStringLiteral("setaudio Aform3 volume to 500")), int(MciOk));
        QTest::qWait(500);
        const int moitie = niveau();
        s.envoyer(QStringLiteral("close Aform3"));
        const QString texte = QStringLiteral("full %1, wave step 4 %2 (factor %3), half volume %4")
                                  .arg(plein)
                                  .arg(bas)
                                  .arg(facteur)
                                  .arg(moitie);
        QVERIFY2(plein > 30, qPrintable(texte));
        QVERIFY2(std::abs(bas - plein * facteur) <= 0.35 * plein * facteur + 2, qPrintable(texte));
        QVERIFY2(std::abs(moitie - plein * 0.5) <= 0.15 * plein, qPrintable(texte));
    }
};

QTEST_MAIN(TestCommandesMci)
#include "test_commandesmci.moc"
