// GStreamer first: its headers use words Qt defines as macros.
#include <gst/gst.h>

#include "lecteurgst.h"

#include "filsmedia.h"

#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace korbalin {

namespace {

constexpr guint kSonSeulement = 0x2 | 0x10; // playbin: audio, soft-volume

// Tests: how late the positions of a playing piece are published (ms).
std::atomic<int> g_retardPositions{0};

} // namespace

struct LecteurGst::Partage
{
    std::mutex m;
    std::condition_variable cv;
    std::string uri;
    qint64 longueurMs = 0; // the file's, when its frames told it

    // What is wanted (the caller's thread).
    bool change = false;
    bool fermer = false;
    bool jouer = false;
    bool laisserFinir = false; // a pause that lets the last moments play out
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

// How long a player whose sound output failed waits before it tries again;
// also the least time between two pipelines made again for a wrong clock.
constexpr auto kRepriseSortie = std::chrono::milliseconds(500);

// How far the sound server's clock may have run while a pipeline stood
// paused before it is made again (see travailler). A new pipeline takes
// about as long to be heard.
constexpr GstClockTime kHorlogeEnAvance = 200 * GST_MSECOND;

// How far a pipeline's position must have gone past where its sound started,
// while it played, for that sound to count as heard: the sound server takes
// about that long to play a stream's first sound.
constexpr qint64 kSonEntenduMs = 200;

// How far the sink's clock may stand ahead of the time gone by since its
// pipeline was made before it is taken for broken (see travailler).
constexpr auto kHorlogeFausse = std::chrono::seconds(5);

// Milliseconds until `moment`, from 1 to `auPlus`.
int attenteJusqua(std::chrono::steady_clock::time_point moment, int auPlus)
{
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(moment - std::chrono::steady_clock::now());
    return int(std::clamp<qint64>(reste.count(), 1, auPlus));
}

// The thread of one player: builds the pipeline, then follows what is wanted
// until asked to close.
//
// An error of the sound output (the server killed, or not there when the
// pipeline is made ready) is no end of the piece: the pipeline is dropped
// and, while the piece is to play, made again every kRepriseSortie; once the
// output takes it, the piece goes on from where it stood (from its start
// when nothing was published). Any other error (a file nothing can decode)
// ends the piece.
//
// The pipeline runs by the clock of the sound server's sink, which times the
// stream the sink opened on the server. Until that stream's first sound has
// been played, the server's library reports the time gone by since the
// stream was opened, corked or not; once it has played, a pause stops that
// time. A pipeline that stood paused before its first sound had gone out
// (made ready and held at its start, or paused at once after its first play
// or a move) thus finds that clock gone on by the whole wait when it is to
// play: its sound would be placed that much later, with nothing heard
// meanwhile, and the position read meanwhile ran on with that clock. So the
// clock is read when the pipeline is left paused and again when it is to
// play; when it has run on by more than kHorlogeEnAvance, the pipeline is
// made again and plays as soon as it is ready. Only a pause sets that rule
// off: a pipeline on its way to play is never made again for it, however
// slowly it gets ready. The clock of a pipeline already heard runs on in a
// pause too, now and then: a stream that ran dry on a loaded machine, or
// whose sink the server suspended while it stood (desktops suspend an idle
// output after a few seconds), is timed anew. So a pipeline made again
// takes the piece up from where its sound stopped once it was heard (its
// position went kSonEntenduMs past where its sound started), and from where
// its sound started otherwise (none of it was heard).
//
// Every pipeline made again, for a clock that ran on, a broken clock (below)
// or a lost output, takes the piece up the same way, and at least
// kRepriseSortie after the one before was made: a sound server that keeps
// giving wrong times does not get a new pipeline at every preparation.
//
// A pause that lets the last moments play out (suspendre) is weighed here,
// by the pipeline's own position when the wish is taken: a position
// published earlier may be late by as long as this thread was kept from
// running. Once playing out, the pipeline goes on to its end whatever pause
// of that kind comes next (the cues ask for the music to pause again and
// again while the end may not be in yet); a plain pause (jouer(false), a
// move) stops it where it stands.
//
// A stream paused while the sound server had played all it held (the
// file's end, or a pipeline starved on a loaded machine) is now and then
// read below zero by the server once played again: the sink's clock then
// jumps to a time wrapped far ahead and stays there (it never goes back),
// the position reads 0, nothing more is played and the end never comes.
// So while it plays the clock is read after the position: a clock ahead of
// the time gone by since the pipeline was made is broken, that position is
// not published, and the pipeline is made again from where its sound stood
// (the last position published), playing as soon as it is ready.
void travailler(std::shared_ptr<Partage> p)
{
    gst_init(nullptr, nullptr);
    GstElement *pipeline = nullptr;
    GstElement *sortie = nullptr; // the sound server's sink, inside the pipeline
    GstClock *horloge = nullptr;  // the clock that sink gives the pipeline, once it has one
    GstBus *bus = nullptr;

    bool enErreur = false;    // the file cannot play
    bool aRefaire = false;     // a new pipeline is due, at prochainEssai (the output failed, or the last one is too recent)
    auto prochainEssai = std::chrono::steady_clock::now();
    bool joue = false;      // the state asked of the pipeline
    bool aJoue = false;     // it has played since it was made ready
    bool pret = false;      // prerolled: a seek can be made
    double vitesse = 1.0;
    double volume = -1;
    qint64 cible = -1;      // a move not yet made
    quint64 deplacement = 0;
    // The sink's clock when the pipeline was last left paused; none while
    // it is on its way to play.
    std::optional<GstClockTime> horlogeEnPause;
    // Where the pipeline's sound starts: its start, or its last move.
    qint64 depart = 0;
    // The furthest position read while it played since then.
    qint64 plusLoinLu = -1;
    // A pause was asked in the last moments: the piece plays out.
    bool finit = false;
    // When the pipeline was made: its sink's clock cannot run ahead of that.
    auto construit = std::chrono::steady_clock::now();
    // The positions read while playing, for tests that publish them late.
    std::deque<std::pair<std::chrono::steady_clock::time_point, qint64>> lues;

    // A new pipeline, asked to get ready (paused at its start). False when
    // that failed at once.
    auto construire = [&] {
        pret = joue = aJoue = finit = false;
        construit = std::chrono::steady_clock::now();
        horlogeEnPause.reset();
        depart = 0;
        plusLoinLu = -1;
        vitesse = 1.0;
        volume = -1;
        pipeline = gst_element_factory_make("playbin", nullptr);
        if (!pipeline)
            return false;
        g_object_set(pipeline, "uri", p->uri.c_str(), "flags", kSonSeulement, nullptr);
        // The sound server's sink, taking 50 ms pieces (its default of 10 ms
        // wakes a thread a hundred times a second). With no device named,
        // the sound library plays on the sink PULSE_SINK names when set, as
        // the program's other sounds. The element's "device" is not set: the
        // element reads its shared main loop there unlocked, while another
        // player's thread closing its own sink may be freeing that loop.
        sortie = gst_element_factory_make("pulsesink", nullptr);
        if (sortie) {
            g_object_set(sortie, "latency-time", gint64(50000), nullptr);
            g_object_set(pipeline, "audio-sink", sortie, nullptr);
        }
        bus = gst_element_get_bus(pipeline);
        return gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    };
    auto demolir = [&] {
        if (!pipeline)
            return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        if (horloge)
            gst_object_unref(horloge);
        pipeline = nullptr;
        sortie = nullptr;
        horloge = nullptr;
        bus = nullptr;
        pret = joue = false;
    };
    // The time of the sink's clock: 0 until its stream is open on the
    // server (the sink gives its clock from then on, starting from 0).
    auto lireHorloge = [&]() -> GstClockTime {
        if (!horloge && sortie)
            horloge = gst_element_provide_clock(sortie);
        return horloge ? gst_clock_get_time(horloge) : 0;
    };
    // The sink's clock read ahead of the time itself: broken for good.
    auto horlogeFausse = [&] {
        const auto ecoule = std::chrono::steady_clock::now() - construit + kHorlogeFausse;
        return lireHorloge() > GstClockTime(std::chrono::duration_cast<std::chrono::nanoseconds>(ecoule).count());
    };
    // Whether the piece stands in its last kFinProcheMs now (by the
    // position published for this move when the pipeline tells none).
    auto presDeLaFin = [&] {
        gint64 ns = 0;
        qint64 ms = -1;
        if (pipeline && gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0) {
            ms = ns / GST_MSECOND;
        } else {
            std::lock_guard<std::mutex> l(p->m);
            if (p->etat.deplacement == deplacement && p->etat.aPosition)
                ms = p->etat.positionMs;
        }
        if (ms < 0)
            return false;
        qint64 longueur = p->longueurMs;
        gint64 duree = 0;
        if (longueur <= 0 && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duree) && duree > 0)
            longueur = duree / GST_MSECOND;
        return longueur > 0 && ms >= longueur - LecteurGst::kFinProcheMs;
    };
    // Where a new pipeline takes the piece up: the move asked, else, once
    // its sound was heard, the position published since the last move, else
    // where its sound started.
    auto reprendreOu = [&] {
        if (cible < 0 && plusLoinLu < depart + kSonEntenduMs)
            cible = depart;
        if (cible < 0) {
            std::lock_guard<std::mutex> l(p->m);
            cible = p->etat.deplacement == deplacement && p->etat.aPosition ? p->etat.positionMs : 0;
        }
    };
    // The output failed: the piece waits where it stood (or for the move
    // asked) until a new pipeline gets through.
    auto perdreSortie = [&] {
        reprendreOu();
        demolir();
        aRefaire = true;
        prochainEssai = std::chrono::steady_clock::now() + kRepriseSortie;
    };
    auto deLaSortie = [&](GstMessage *m) {
        GstObject *source = GST_MESSAGE_SRC(m);
        return sortie && source
               && (source == GST_OBJECT(sortie) || gst_object_has_as_ancestor(source, GST_OBJECT(sortie)));
    };
    // Reads what the pipeline said; true when the output failed.
    auto lireBus = [&] {
        bool perte = false;
        while (GstMessage *m = bus ? gst_bus_pop(bus) : nullptr) {
            switch (GST_MESSAGE_TYPE(m)) {
            case GST_MESSAGE_ASYNC_DONE:
                pret = true;
                break;
            case GST_MESSAGE_EOS:
                publier(*p, deplacement, std::nullopt, true);
                break;
            case GST_MESSAGE_ERROR:
                if (deLaSortie(m)) {
                    perte = true;
                } else {
                    enErreur = true;
                    publier(*p, deplacement, std::nullopt, true);
                }
                break;
            default:
                break;
            }
            gst_message_unref(m);
        }
        return perte && !enErreur;
    };
    // Makes a pipeline ready; on failure, either the output's (tried again
    // later) or the file's (the piece ends).
    auto preparer = [&] {
        if (construire())
            return;
        if (lireBus()) {
            perdreSortie();
        } else if (!enErreur) {
            enErreur = true;
            publier(*p, deplacement, std::nullopt, true);
        }
    };
    // A new pipeline from where the sound stood (or the move asked): at
    // once, unless the one it replaces was made less than kRepriseSortie ago.
    auto refaire = [&] {
        const auto auPlusTot = construit + kRepriseSortie;
        reprendreOu();
        demolir();
        if (std::chrono::steady_clock::now() < auPlusTot) {
            aRefaire = true;
            prochainEssai = auPlusTot;
        } else {
            preparer();
        }
    };

    preparer();

    while (true) {
        bool jouerVoulu;
        bool laisserFinir;
        double vitesseVoulue;
        double volumeVoulu;
        {
            std::unique_lock<std::mutex> l(p->m);
            // Polls the position while playing, the bus while getting ready,
            // the time of a new pipeline while one is due and the piece is
            // to play.
            const int attente = !pipeline ? (aRefaire && p->jouer ? attenteJusqua(prochainEssai, 100) : 250)
                                : joue            ? 40
                                : pret || enErreur ? 250
                                                   : 10;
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
            laisserFinir = p->laisserFinir;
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
        if (!pipeline) {
            // The output lost, or a new pipeline not yet due: the move asked
            // meanwhile is where the piece will stand. A new pipeline is
            // made when it is to play.
            if (cible >= 0)
                publier(*p, deplacement, cible);
            if (!jouerVoulu || (aRefaire && std::chrono::steady_clock::now() < prochainEssai))
                continue;
            aRefaire = false;
            preparer();
            if (aRefaire || enErreur)
                continue;
        }
        if (lireBus()) {
            perdreSortie();
            continue;
        }
        if (volumeVoulu != volume) {
            volume = volumeVoulu;
            g_object_set(pipeline, "volume", volume, nullptr);
        }
        if (cible == 0 && !aJoue && vitesseVoulue == vitesse) {
            // Still at its start, never played: nothing to move.
            publier(*p, deplacement, 0);
            depart = 0;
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
            depart = ns / GST_MSECOND;
            plusLoinLu = -1;
            if (cible >= 0)
                publier(*p, deplacement, cible);
            cible = -1;
        }
        // A pause in the last moments: the piece plays out. Any play, plain
        // pause or move ends that.
        if (jouerVoulu || !laisserFinir || cible >= 0)
            finit = false;
        else if (joue && !finit)
            finit = presDeLaFin();
        const bool jouerEnFait = jouerVoulu || finit;
        if (jouerVoulu && !joue && cible < 0 && pret && horlogeFausse()) {
            refaire();
            continue;
        }
        if (jouerVoulu && !joue && cible < 0 && pret && horlogeEnPause
            && lireHorloge() > *horlogeEnPause + kHorlogeEnAvance) {
            // Its sound would come late by as long as it stood: a fresh one.
            refaire();
            continue;
        }
        // A move waits for the pipeline to be ready: it does not start
        // before the move is made.
        if (jouerEnFait != joue && !(jouerEnFait && cible >= 0)) {
            joue = jouerEnFait;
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
        if (joue)
            horlogeEnPause.reset();
        else if (!jouerEnFait && !horlogeEnPause)
            horlogeEnPause = lireHorloge();
        if (joue && cible < 0) {
            gint64 ns = 0;
            const bool lue = gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0;
            if (horlogeFausse()) {
                refaire();
                continue;
            }
            if (lue) {
                plusLoinLu = std::max<qint64>(plusLoinLu, ns / GST_MSECOND);
                const int retard = g_retardPositions.load();
                if (retard <= 0) {
                    lues.clear();
                    publier(*p, deplacement, ns / GST_MSECOND);
                } else {
                    // As if this thread had been kept from running.
                    const auto maintenant = std::chrono::steady_clock::now();
                    lues.emplace_back(maintenant, ns / GST_MSECOND);
                    std::optional<qint64> ancienne;
                    while (!lues.empty() && lues.front().first <= maintenant - std::chrono::milliseconds(retard)) {
                        ancienne = lues.front().second;
                        lues.pop_front();
                    }
                    if (ancienne)
                        publier(*p, deplacement, *ancienne);
                }
            }
        } else {
            lues.clear();
        }
        if (lireBus())
            perdreSortie();
    }

    demolir();
}

} // namespace

void LecteurGst::preparer()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        lancerFilMedia([] {
            gst_init(nullptr, nullptr);
            for (const char *nom : {"playbin", "pulsesink", "mpegaudioparse", "mpg123audiodec", "id3demux"})
                if (GstElement *e = gst_element_factory_make(nom, nullptr))
                    gst_object_unref(gst_object_ref_sink(e));
        });
    });
}

LecteurGst::LecteurGst(const QString &chemin, qint64 longueurMs)
    : m_p(std::make_shared<Partage>())
{
    m_p->uri = QUrl::fromLocalFile(chemin).toEncoded().toStdString();
    m_p->longueurMs = longueurMs;
    // The thread's share goes with travailler's end, before it is counted out.
    lancerFilMedia([p = m_p]() mutable { travailler(std::move(p)); });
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
    vouloir(*m_p, [&] {
        m_p->jouer = oui;
        m_p->laisserFinir = false;
    });
}

void LecteurGst::suspendre()
{
    vouloir(*m_p, [&] {
        m_p->jouer = false;
        m_p->laisserFinir = true;
    });
}

void LecteurGst::definirRetardPositions(int ms)
{
    g_retardPositions = std::max(0, ms);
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

void LecteurGst::finirProcessus(int code)
{
    if (attendreFinDesFilsMedia(0))
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace korbalin
