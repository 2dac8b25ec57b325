// GStreamer first: its headers use words Qt defines as macros.
#include <gst/gst.h>

#include "lecteurgst.h"

#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace korbalin {

namespace {

// The players' threads still running (they outlive their player when a
// state change waits on the sound server).
std::mutex g_mutexFils;
std::condition_variable g_finFil;
int g_fils = 0;

// How long a program's end waits for the threads before ending without its
// libraries' destructors (see finirProcessus).
constexpr int kAttenteFinMs = 10000;

constexpr guint kSonSeulement = 0x2 | 0x10; // playbin: audio, soft-volume

} // namespace

struct LecteurGst::Partage
{
    std::mutex m;
    std::condition_variable cv;
    std::string uri;

    // What is wanted (the caller's thread).
    bool change = false;
    bool fermer = false;
    bool jouer = false;
    qint64 cible = -1;
    quint64 deplacement = 0;
    double vitesse = 1.0;
    double volume = 1.0;

    // What the thread saw.
    LecteurGst::Etat etat;
};

namespace {

using Partage = LecteurGst::Partage;

// What the thread saw since move `deplacement`: where the sound stands, or
// its end (an error ends it too).
void publier(Partage &p, quint64 deplacement, std::optional<qint64> ms, bool fin = false)
{
    std::lock_guard<std::mutex> l(p.m);
    if (deplacement != p.etat.deplacement) {
        p.etat.deplacement = deplacement;
        p.etat.aPosition = false;
        p.etat.fin = false;
    }
    if (ms) {
        p.etat.positionMs = *ms;
        p.etat.aPosition = true;
    }
    p.etat.fin = p.etat.fin || fin;
}

// The thread of one player: builds the pipeline, then follows what is wanted
// until asked to close.
void travailler(std::shared_ptr<Partage> p)
{
    gst_init(nullptr, nullptr);
    GstElement *pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline) {
        g_object_set(pipeline, "uri", p->uri.c_str(), "flags", kSonSeulement, nullptr);
        // The sound server's sink, taking 50 ms pieces (its default of 10 ms
        // wakes a thread a hundred times a second). With no device named,
        // the sound library plays on the sink PULSE_SINK names when set, as
        // the program's other sounds. The element's "device" is not set: the
        // element reads its shared main loop there unlocked, while another
        // player's thread closing its own sink may be freeing that loop.
        if (GstElement *sortie = gst_element_factory_make("pulsesink", nullptr)) {
            g_object_set(sortie, "latency-time", gint64(50000), nullptr);
            g_object_set(pipeline, "audio-sink", sortie, nullptr);
        }
    }
    GstBus *bus = pipeline ? gst_element_get_bus(pipeline) : nullptr;
    // Nothing will play.
    bool enErreur = !pipeline || gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE;
    if (enErreur)
        publier(*p, 0, std::nullopt, true);

    bool joue = false;      // the state asked of the pipeline
    bool aJoue = false;     // it has played since it was made ready
    bool pret = false;      // prerolled: a seek can be made
    double vitesse = 1.0;
    double volume = -1;
    qint64 cible = -1;      // a move not yet made
    quint64 deplacement = 0;

    auto lireBus = [&] {
        while (GstMessage *m = gst_bus_pop(bus)) {
            switch (GST_MESSAGE_TYPE(m)) {
            case GST_MESSAGE_ASYNC_DONE:
                pret = true;
                break;
            case GST_MESSAGE_EOS:
                publier(*p, deplacement, std::nullopt, true);
                break;
            case GST_MESSAGE_ERROR:
                enErreur = true;
                publier(*p, deplacement, std::nullopt, true);
                break;
            default:
                break;
            }
            gst_message_unref(m);
        }
    };

    while (true) {
        bool jouerVoulu;
        double vitesseVoulue;
        double volumeVoulu;
        {
            std::unique_lock<std::mutex> l(p->m);
            // Polls the position while playing, the bus while getting ready.
            const int attente = joue ? 40 : pret || enErreur ? 250 : 10;
            p->cv.wait_for(l, std::chrono::milliseconds(attente), [&] { return p->change || p->fermer; });
            if (p->fermer)
                break;
            p->change = false;
            if (p->cible >= 0) {
                cible = p->cible;
                deplacement = p->deplacement;
                p->cible = -1;
            }
            jouerVoulu = p->jouer;
            vitesseVoulue = p->vitesse;
            volumeVoulu = p->volume;
        }
        if (enErreur) {
            // Every move of a file that cannot play ends at once.
            if (cible >= 0)
                publier(*p, deplacement, std::nullopt, true);
            cible = -1;
            continue;
        }
        lireBus();
        if (volumeVoulu != volume) {
            volume = volumeVoulu;
            g_object_set(pipeline, "volume", volume, nullptr);
        }
        if (cible == 0 && !aJoue && vitesseVoulue == vitesse) {
            // Still at its start, never played: nothing to move.
            publier(*p, deplacement, 0);
            cible = -1;
        } else if ((cible >= 0 || vitesseVoulue != vitesse) && pret) {
            gint64 ns = 0;
            if (cible >= 0)
                ns = cible * GST_MSECOND;
            else if (!gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns))
                ns = 0;
            const auto drapeaux = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
            gst_element_seek(pipeline, vitesseVoulue, GST_FORMAT_TIME, drapeaux, GST_SEEK_TYPE_SET, ns,
                             GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
            vitesse = vitesseVoulue;
            if (cible >= 0)
                publier(*p, deplacement, cible);
            cible = -1;
        }
        // A move waits for the pipeline to be ready: it does not start
        // before the move is made.
        if (jouerVoulu != joue && !(jouerVoulu && cible >= 0)) {
            joue = jouerVoulu;
            if (joue)
                aJoue = true;
            gst_element_set_state(pipeline, joue ? GST_STATE_PLAYING : GST_STATE_PAUSED);
            if (!joue) {
                // Where the sound stopped.
                gint64 ns = 0;
                if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0 && aJoue)
                    publier(*p, deplacement, ns / GST_MSECOND);
            }
        }
        if (joue && cible < 0) {
            gint64 ns = 0;
            if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0)
                publier(*p, deplacement, ns / GST_MSECOND);
        }
        lireBus();
    }

    if (pipeline) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
    }
}

// Runs `f` on a thread of its own, counted among the threads the end of the
// program waits for.
template <class F>
void lancerFil(F f)
{
    {
        std::lock_guard<std::mutex> l(g_mutexFils);
        ++g_fils;
    }
    std::thread([f = std::move(f)]() mutable {
        f();
        std::lock_guard<std::mutex> l(g_mutexFils);
        --g_fils;
        g_finFil.notify_all();
    }).detach();
}

} // namespace

void LecteurGst::preparer()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        // Any program that loads GStreamer: its end waits for the threads,
        // or ends without the destructors (a program that knows its exit
        // status calls finirProcessus itself, before this).
        std::atexit([] {
            if (!attendreFinDesFils(kAttenteFinMs)) {
                std::fputs("Korbalin: GStreamer threads still running at exit\n", stderr);
                finirProcessus(EXIT_FAILURE);
            }
        });
        lancerFil([] {
            gst_init(nullptr, nullptr);
            for (const char *nom : {"playbin", "pulsesink", "mpegaudioparse", "mpg123audiodec", "id3demux"})
                if (GstElement *e = gst_element_factory_make(nom, nullptr))
                    gst_object_unref(gst_object_ref_sink(e));
        });
    });
}

LecteurGst::LecteurGst(const QString &chemin)
    : m_p(std::make_shared<Partage>())
{
    m_p->uri = QUrl::fromLocalFile(chemin).toEncoded().toStdString();
    // The thread's share goes with travailler's end, before it is counted out.
    lancerFil([p = m_p]() mutable { travailler(std::move(p)); });
}

LecteurGst::~LecteurGst()
{
    std::lock_guard<std::mutex> l(m_p->m);
    m_p->fermer = true;
    m_p->cv.notify_one();
}

namespace {
// Records a wish and wakes the thread.
template<typename F>
auto vouloir(Partage &p, F &&f)
{
    std::lock_guard<std::mutex> l(p.m);
    p.change = true;
    p.cv.notify_one();
    return f();
}
} // namespace

void LecteurGst::jouer(bool oui)
{
    vouloir(*m_p, [&] { m_p->jouer = oui; });
}

quint64 LecteurGst::placer(qint64 ms)
{
    return vouloir(*m_p, [&] {
        m_p->cible = std::max<qint64>(ms, 0);
        return ++m_p->deplacement;
    });
}

void LecteurGst::definirVitesse(double facteur)
{
    vouloir(*m_p, [&] { m_p->vitesse = facteur; });
}

void LecteurGst::definirVolume(double gain)
{
    vouloir(*m_p, [&] { m_p->volume = std::clamp(gain, 0.0, 1.0); });
}

LecteurGst::Etat LecteurGst::etat() const
{
    std::lock_guard<std::mutex> l(m_p->m);
    return m_p->etat;
}

bool LecteurGst::attendreFinDesFils(int ms)
{
    std::unique_lock<std::mutex> l(g_mutexFils);
    return g_finFil.wait_for(l, std::chrono::milliseconds(ms), [] { return g_fils == 0; });
}

void LecteurGst::finirProcessus(int code)
{
    if (attendreFinDesFils(0))
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace korbalin
