#include "sortieaudio.h"

#include "volumeonde.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

namespace korbalin {

// ---------------------------------------------------------------------------
// Decoding (libsndfile, from memory)

namespace {

struct LectureMemoire
{
    const QByteArray *octets;
    sf_count_t pos;
};

sf_count_t memLongueur(void *u)
{
    return static_cast<LectureMemoire *>(u)->octets->size();
}

sf_count_t memDeplacer(sf_count_t offset, int whence, void *u)
{
    auto *l = static_cast<LectureMemoire *>(u);
    sf_count_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = l->pos; break;
    case SEEK_END: base = l->octets->size(); break;
    default: return -1;
    }
    const sf_count_t pos = base + offset;
    if (pos < 0 || pos > l->octets->size())
        return -1;
    l->pos = pos;
    return pos;
}

sf_count_t memLire(void *ptr, sf_count_t count, void *u)
{
    auto *l = static_cast<LectureMemoire *>(u);
    const sf_count_t n = std::clamp<sf_count_t>(l->octets->size() - l->pos, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(ptr, l->octets->constData() + l->pos, size_t(n));
    l->pos += n;
    return n;
}

sf_count_t memEcrire(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t memPosition(void *u)
{
    return static_cast<LectureMemoire *>(u)->pos;
}

// Longest sound played (an announcement is a few seconds to a few minutes).
constexpr qint64 kDureeMaxS = 30 * 60;

} // namespace

bool decoderWav(const QByteArray &wav, SonPcm *son, QString *erreur)
{
    auto echec = [erreur](const QString &raison) {
        if (erreur)
            *erreur = raison;
        return false;
    };
    LectureMemoire lecture{&wav, 0};
    SF_VIRTUAL_IO io{memLongueur, memDeplacer, memLire, memEcrire, memPosition};
    SF_INFO info{};
    SNDFILE *f = sf_open_virtual(&io, SFM_READ, &info, &lecture);
    if (!f)
        return echec(QString::fromUtf8(sf_strerror(nullptr)));
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf_close(f);
        return echec(QStringLiteral("format non pris en charge (%1 Hz, %2 canaux)")
                         .arg(info.samplerate)
                         .arg(info.channels));
    }
    const qint64 maxImages = kDureeMaxS * info.samplerate;
    const int bloc = 16384;
    QByteArray out;
    qint64 images = 0;
    for (;;) {
        const qint64 avant = out.size();
        out.resize(avant + qint64(bloc) * info.channels * 2);
        const sf_count_t lues = sf_readf_short(f, reinterpret_cast<short *>(out.data() + avant), bloc);
        out.resize(avant + qint64(std::max<sf_count_t>(lues, 0)) * info.channels * 2);
        images += std::max<sf_count_t>(lues, 0);
        if (lues < bloc || images >= maxImages)
            break;
    }
    sf_close(f);
    if (images == 0)
        return echec(QStringLiteral("aucun échantillon"));
    son->echantillons = out;
    son->taux = info.samplerate;
    son->canaux = info.channels;
    return true;
}

bool SortieAudio::jouerWav(const QByteArray &wav)
{
    SonPcm son;
    if (!decoderWav(wav, &son))
        return false;
    return jouer(son);
}

bool SortieAudio::jouerFichierWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > qint64(512) * 1024 * 1024)
        return false;
    return jouerWav(f.readAll());
}

// ---------------------------------------------------------------------------
// Playback (libpulse, our own mainloop, iterated only while a call runs)

namespace {

struct Flux
{
    pa_stream *flux = nullptr;
    int taux = 0;
    int canaux = 0;
    quint64 usage = 0;
    // Held on the server: the sink may rest (and the sound card sleep)
    // while no sound plays. Streams open held.
    bool tenu = true;
};

// Streams kept open at once (one for each sound format in use).
constexpr int kFluxMax = 3;
// The stream's target buffer: small, so that a sound starts soon after it is
// written and the sink keeps a small latency.
constexpr pa_usec_t kTamponUs = 30 * 1000;
// How far ahead of the sound card a long sound is written.
constexpr pa_usec_t kAvanceUs = 2000 * 1000;
// A sound counts as heard when this little of it is still to come.
constexpr pa_usec_t kResteUs = 2 * 1000;
// An idle sink with more silence than this ahead of what it plays is started
// afresh for a new stream (demarrerSurPuits).
constexpr pa_usec_t kLatenceLongueUs = 100 * 1000;
// Longest wait for the server's answer about a sink.
constexpr int kDelaiPuitsMs = 250;
// Longest wait for any answer of the server while a sound plays: a server
// that says nothing for this long is taken as silent (stopped, hung).
constexpr int kReponseMaxMs = 1000;
// The streams stay open this long after the last sound: a chain of sounds
// plays on a running stream, without gaps, and a program that says nothing
// leaves the sink idle, so that the server rests and the card may sleep.
constexpr int kReposMs = 3000;
// A sound whose place on its output has not moved for this long, while
// some of it is still to be heard, is on an output that plays nothing (a
// sink whose clock stands still: a hung device, a pipe nobody reads): it is
// given up. A working output moves within a few milliseconds: the stream's
// sound is read, or the silence the sink has ahead of it is played.
constexpr int kImmobileMs = 400;
// Longest sleep between two looks at a playing stream (bounds how late an
// output that stopped is seen).
constexpr int kRegardMaxMs = 100;

void rienServeur(pa_context *, const pa_server_info *, void *) {}

// Where a playing stream stood on its output when it last moved: the
// stream's read position and the sink's own latency (the silence or sound it
// has ahead of the stream's), as the server last told them.
struct Mouvement
{
    bool vu = false;
    int64_t lu = 0;
    pa_usec_t puits = 0;
    QElapsedTimer depuis;

    // Takes the server's latest word; true when the place moved (or is the
    // first one seen).
    bool suivre(const pa_timing_info &t)
    {
        if (vu && t.read_index == lu && t.sink_usec == puits)
            return false;
        vu = true;
        lu = t.read_index;
        puits = t.sink_usec;
        depuis.start();
        return true;
    }
    bool immobile() const { return vu && depuis.hasExpired(kImmobileMs); }
};

// What a look at a playing stream found.
enum class Suivi {
    Joue,   // the output plays (or has not stood still long enough to tell)
    Muette, // the output plays nothing: suspended, or its place stands still
    Perdu,  // the stream is gone, or the server did not answer
};

} // namespace

struct SortiePulse::Impl
{
    QByteArray serveur;
    QByteArray peripherique;
    pa_mainloop *boucle = nullptr;
    pa_context *contexte = nullptr;
    std::vector<Flux> flux;
    quint64 compteur = 0;
    QElapsedTimer depuisEchec; // valid while the last connection attempt failed
    quint32 dernierVolume = 0;  // the wave volume sent last, and when
    QElapsedTimer dernierEnvoi;
    static constexpr int kRenvoiMs = 90;
    // Sent when the server stopped answering: while it has no answer, the
    // server counts as silent and every sound fails at once.
    pa_operation *sonde = nullptr;
    // Holds the streams once nothing has played for kReposMs.
    QPointer<QTimer> repos;
    // The server showed one of our streams at another volume than the wave
    // volume (another program changed it) since it was sent last.
    bool volumeDerange = false;
    // The output under the last sound given up stood still (its sink, and
    // the sink's latency then): until it moves, sounds fail at once.
    struct
    {
        bool actif = false;
        uint32_t puits = PA_INVALID_INDEX;
        pa_usec_t latence = 0;
    } immobile;

    ~Impl()
    {
        delete repos.data();
        fermer();
    }

    // One turn of the loop: waits at most `ms` for the server, then runs what
    // arrived.
    void iterer(int ms)
    {
        if (!boucle)
            return;
        if (pa_mainloop_prepare(boucle, std::max(ms, 0) * 1000) < 0)
            return;
        if (pa_mainloop_poll(boucle) < 0)
            return;
        pa_mainloop_dispatch(boucle);
    }

    void fermerFlux(Flux &f)
    {
        if (f.flux) {
            pa_stream_set_state_callback(f.flux, nullptr, nullptr);
            pa_stream_disconnect(f.flux);
            pa_stream_unref(f.flux);
            f.flux = nullptr;
        }
    }

    void fermer()
    {
        if (sonde) {
            pa_operation_cancel(sonde);
            pa_operation_unref(sonde);
            sonde = nullptr;
        }
        for (Flux &f : flux)
            fermerFlux(f);
        flux.clear();
        if (contexte) {
            pa_context_disconnect(contexte);
            pa_context_unref(contexte);
            contexte = nullptr;
        }
        if (boucle) {
            pa_mainloop_free(boucle);
            boucle = nullptr;
        }
    }

    bool echouer()
    {
        fermer();
        depuisEchec.start();
        return false;
    }

    bool connecter()
    {
        if (boucle)
            iterer(0); // what the server said since the last sound (it may have gone)
        if (contexte && pa_context_get_state(contexte) == PA_CONTEXT_READY)
            return true;
        if (contexte)
            fermer(); // the server went away: start afresh
        if (depuisEchec.isValid() && !depuisEchec.hasExpired(kDelaiNouvelEssaiMs))
            return false;

        boucle = pa_mainloop_new();
        if (!boucle)
            return echouer();
        pa_proplist *p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "Korbalin");
        pa_proplist_sets(p, PA_PROP_APPLICATION_ID, "korbalin");
        pa_proplist_sets(p, PA_PROP_APPLICATION_ICON_NAME, "korbalin");
        contexte = pa_context_new_with_proplist(pa_mainloop_get_api(boucle), "Korbalin", p);
        pa_proplist_free(p);
        if (!contexte)
            return echouer();
        // No autospawn: a missing server must fail now, not start one.
        if (pa_context_connect(contexte, serveur.isEmpty() ? nullptr : serveur.constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return echouer();
        const QDeadlineTimer fin(kDelaiConnexionMs);
        for (;;) {
            const pa_context_state_t etat = pa_context_get_state(contexte);
            if (etat == PA_CONTEXT_READY) {
                depuisEchec.invalidate();
                // Changes of our streams, so that a volume another program
                // sets is seen (appliquerVolume).
                pa_context_set_subscribe_callback(contexte, &Impl::surEvenement, this);
                if (pa_operation *op = pa_context_subscribe(contexte, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr,
                                                            nullptr))
                    pa_operation_unref(op);
                return true;
            }
            if (!PA_CONTEXT_IS_GOOD(etat) || fin.hasExpired())
                return echouer();
            iterer(int(std::min<qint64>(fin.remainingTime(), 50)));
        }
    }

    bool fluxPret(const Flux &f) const
    {
        return f.flux && pa_stream_get_state(f.flux) == PA_STREAM_READY;
    }

    // The open stream for this format, opened when needed.
    pa_stream *fluxPour(int taux, int canaux)
    {
        for (auto it = flux.begin(); it != flux.end(); ++it) {
            if (it->taux == taux && it->canaux == canaux) {
                if (fluxPret(*it)) {
                    it->usage = ++compteur;
                    return it->flux;
                }
                fermerFlux(*it);
                flux.erase(it);
                break;
            }
        }
        if (int(flux.size()) >= kFluxMax) {
            auto ancien = std::min_element(flux.begin(), flux.end(),
                                           [](const Flux &a, const Flux &b) { return a.usage < b.usage; });
            fermerFlux(*ancien);
            flux.erase(ancien);
        }

        const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(taux), uint8_t(canaux)};
        pa_proplist *p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_MEDIA_NAME, "Annonces vocales");
        pa_stream *s = pa_stream_new_with_proplist(contexte, "Annonces vocales", &format, nullptr, p);
        pa_proplist_free(p);
        if (!s)
            return nullptr;
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(kTamponUs, &format));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        // Opened held (corked), so that the sink can be started afresh
        // before the stream plays (demarrerSurPuits).
        const auto drapeaux = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        const pa_cvolume volume = volumeFlux(volumeOnde(), canaux);
        if (pa_stream_connect_playback(s, peripherique.isEmpty() ? nullptr : peripherique.constData(), &attr,
                                       drapeaux, &volume, nullptr) < 0) {
            pa_stream_unref(s);
            return nullptr;
        }
        const QDeadlineTimer fin(kDelaiConnexionMs);
        for (;;) {
            const pa_stream_state_t etat = pa_stream_get_state(s);
            if (etat == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(etat) || fin.hasExpired()) {
                // No such sink, no sink at all, or a server that does not
                // answer: wait a while before the next attempt.
                pa_stream_disconnect(s);
                pa_stream_unref(s);
                depuisEchec.start();
                return nullptr;
            }
            iterer(int(std::min<qint64>(fin.remainingTime(), 50)));
        }
        flux.push_back({s, taux, canaux, ++compteur, true});
        depuisEchec.invalidate();
        return s;
    }

    Flux *fluxDe(pa_stream *s)
    {
        for (Flux &f : flux)
            if (f.flux == s)
                return &f;
        return nullptr;
    }

    // Lets a held stream play (see demarrerSurPuits). False when the server
    // did not answer.
    bool relacher(pa_stream *s)
    {
        Flux *f = fluxDe(s);
        if (!f || !f->tenu)
            return true;
        if (!demarrerSurPuits(s))
            return false;
        f->tenu = false;
        return true;
    }

    // Closes every stream, without waiting for the server (the connection
    // stays). Held streams would not do: a sink still runs at the short
    // latency its held streams ask for, and one that the server never
    // suspends keeps waking for them.
    void reposer()
    {
        if (flux.empty())
            return;
        for (Flux &f : flux)
            fermerFlux(f);
        flux.clear();
        for (int i = 0; i < 3; ++i)
            iterer(0); // sends it
    }

    // After a sound, or an output got ready: the streams close once nothing
    // has played for kReposMs (at once where no event loop runs to do it
    // later); the next sound opens one again.
    void programmerRepos()
    {
        if (flux.empty())
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            reposer();
            return;
        }
        if (!repos) {
            // Owned by the application, so that it never outlives the event
            // loop; this object deletes it when it goes first.
            repos = new QTimer(app);
            repos->setSingleShot(true);
            repos->setInterval(kReposMs);
            QObject::connect(repos, &QTimer::timeout, [this] { reposer(); });
        }
        repos->start();
    }

    // The server stopped answering: what was sent of the sound is dropped
    // and the streams held, so that nothing plays late when it answers
    // again; a question is left with it, whose answer ends the silence.
    void devenirMuet()
    {
        if (!contexte || pa_context_get_state(contexte) != PA_CONTEXT_READY)
            return;
        for (Flux &f : flux) {
            if (!fluxPret(f))
                continue;
            if (pa_operation *op = pa_stream_flush(f.flux, nullptr, nullptr))
                pa_operation_unref(op);
            if (pa_operation *op = pa_stream_cork(f.flux, 1, nullptr, nullptr))
                pa_operation_unref(op);
            f.tenu = true;
        }
        if (!sonde)
            sonde = pa_context_get_server_info(contexte, &rienServeur, nullptr);
        iterer(0);
    }

    // True while the server has not answered since it went silent. Never
    // waits.
    bool muet()
    {
        if (!sonde)
            return false;
        iterer(0);
        if (sonde && pa_operation_get_state(sonde) == PA_OPERATION_RUNNING && contexte
            && pa_context_get_state(contexte) == PA_CONTEXT_READY)
            return true;
        if (sonde) {
            pa_operation_unref(sonde);
            sonde = nullptr;
        }
        return false;
    }

    // Lets a held stream play on its sink at once; false when the server did
    // not answer (the stream is then held still).
    // A sink that nothing plays on may have rendered up to its whole former
    // latency of silence ahead (2 s on a null sink), and it plays a new
    // stream's first bytes only after that: the first cue of a process was
    // heard one to two seconds late. A sink that is resumed starts afresh at
    // the latency its streams ask for. So an idle sink with much silence
    // ahead is suspended while the stream is released, then resumed at once (what the
    // server does itself to an idle sink after a few seconds on most
    // desktops). A sink that plays (the rider's music), or whose sound is
    // being recorded, is never touched.
    bool demarrerSurPuits(pa_stream *s)
    {
        struct InfoPuits
        {
            bool trouve = false;
            pa_sink_state_t etat = PA_SINK_INVALID_STATE;
            pa_usec_t latence = 0;
            uint32_t moniteur = PA_INVALID_INDEX;
            bool enregistre = false;
        } info;
        const char *nom = pa_stream_get_device_name(s);
        const QDeadlineTimer court(kDelaiPuitsMs);
        if (nom && !attendre(pa_context_get_sink_info_by_name(
                         contexte, nom,
                         [](pa_context *, const pa_sink_info *i, int fin, void *u) {
                             if (fin || !i)
                                 return;
                             auto *info = static_cast<InfoPuits *>(u);
                             info->trouve = true;
                             info->etat = i->state;
                             info->latence = i->latency;
                             info->moniteur = i->monitor_source;
                         },
                         &info),
                     court))
            return false;
        bool relancer = info.trouve && info.etat == PA_SINK_IDLE && info.latence > kLatenceLongueUs;
        if (relancer && info.moniteur != PA_INVALID_INDEX)
            attendre(pa_context_get_source_info_by_index(
                         contexte, info.moniteur,
                         [](pa_context *, const pa_source_info *i, int fin, void *u) {
                             if (!fin && i)
                                 static_cast<InfoPuits *>(u)->enregistre = i->state != PA_SOURCE_IDLE &&
                                                                           i->state != PA_SOURCE_SUSPENDED;
                         },
                         &info),
                     court);
        relancer = relancer && !info.enregistre && !court.hasExpired() && !sonde;
        bool suspendu = relancer && attendre(pa_context_suspend_sink_by_name(contexte, nom, 1, nullptr, nullptr), court);
        // Nothing more once the server went silent: the stream stays held.
        const bool relache =
            !sonde && attendre(pa_stream_cork(s, 0, nullptr, nullptr), QDeadlineTimer(kDelaiPuitsMs));
        // Resumed whatever happened meanwhile: the sink is never left
        // suspended by this program (a silent server gets the resume with
        // the rest when it answers again).
        if (relancer) {
            pa_operation *op = pa_context_suspend_sink_by_name(contexte, nom, 0, nullptr, nullptr);
            if (suspendu && !sonde) {
                attendre(op, QDeadlineTimer(kDelaiPuitsMs));
            } else if (op) {
                pa_operation_unref(op);
                iterer(0);
            }
        }
        return relache && !sonde;
    }

    static pa_cvolume volumeFlux(const VolumeOnde &onde, int canaux)
    {
        pa_cvolume v;
        pa_cvolume_init(&v);
        v.channels = uint8_t(canaux);
        for (int i = 0; i < canaux; ++i)
            v.values[i] = pa_volume_t(onde.volumeCanal(i, canaux));
        return v;
    }

    // A stream of ours changed on the server: its volume is read, and one
    // that is not the wave volume is put back at the next request.
    static void surEvenement(pa_context *c, pa_subscription_event_type_t t, uint32_t index, void *u)
    {
        auto *d = static_cast<Impl *>(u);
        if ((t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT
            || (t & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        for (const Flux &f : d->flux) {
            if (d->fluxPret(f) && pa_stream_get_index(f.flux) == index) {
                if (pa_operation *op = pa_context_get_sink_input_info(c, index, &Impl::surInfoFlux, d))
                    pa_operation_unref(op);
                return;
            }
        }
    }
    static void surInfoFlux(pa_context *, const pa_sink_input_info *i, int fin, void *u)
    {
        auto *d = static_cast<Impl *>(u);
        if (fin || !i)
            return;
        const pa_cvolume voulu = volumeFlux(volumeOnde(), i->volume.channels);
        if (!pa_cvolume_equal(&voulu, &i->volume))
            d->volumeDerange = true;
    }

    // The wave volume onto every open stream, without waiting for answers.
    // The same value again is sent only when the server showed a stream at
    // another volume since (another program changed it): what it changed is
    // put back at the next request, and a request that changes nothing costs
    // one look at what the server said.
    void appliquerVolume(const VolumeOnde &onde)
    {
        if (!contexte || pa_context_get_state(contexte) != PA_CONTEXT_READY)
            return;
        if (onde.valeur() == dernierVolume && dernierEnvoi.isValid()) {
            if (!dernierEnvoi.hasExpired(kRenvoiMs))
                return;
            iterer(0);
            if (!volumeDerange || !contexte || pa_context_get_state(contexte) != PA_CONTEXT_READY)
                return;
        }
        volumeDerange = false;
        dernierVolume = onde.valeur();
        dernierEnvoi.start();
        bool envoye = false;
        for (const Flux &f : flux) {
            if (!fluxPret(f))
                continue;
            const pa_cvolume v = volumeFlux(onde, f.canaux);
            if (pa_operation *op = pa_context_set_sink_input_volume(contexte, pa_stream_get_index(f.flux), &v,
                                                                    nullptr, nullptr)) {
                pa_operation_unref(op);
                envoye = true;
            }
        }
        if (envoye)
            for (int i = 0; i < 3; ++i)
                iterer(0); // sends it
    }

    // Waits for an operation's answer, until `fin` and never longer than
    // kReponseMaxMs; false when none came. An answer that comes later is
    // dropped: its callback never runs after this returns. A server that
    // gave no answer in that time while the connection holds is silent
    // (devenirMuet).
    bool attendre(pa_operation *op, const QDeadlineTimer &fin)
    {
        if (!op)
            return false;
        const QDeadlineTimer borne(kReponseMaxMs);
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !fin.hasExpired() && !borne.hasExpired()
               && pa_context_get_state(contexte) == PA_CONTEXT_READY)
            iterer(5);
        const bool repondu = pa_operation_get_state(op) != PA_OPERATION_RUNNING;
        if (!repondu)
            pa_operation_cancel(op);
        pa_operation_unref(op);
        if (!repondu)
            devenirMuet();
        return repondu;
    }

    // One look at a stream that has sound to play: where it stands and what
    // remains of its sound (`latence`, when the server could tell it).
    Suivi suivre(pa_stream *s, Mouvement &m, const QDeadlineTimer &fin, pa_usec_t *latence, bool *latenceLue)
    {
        *latenceLue = false;
        if (pa_stream_get_state(s) != PA_STREAM_READY) {
            abandonner(s);
            return Suivi::Perdu;
        }
        if (!attendre(pa_stream_update_timing_info(s, nullptr, nullptr), fin))
            return Suivi::Perdu;
        // The server tells a stream when its sink is suspended (by another
        // program, a tool that takes the sound card, the rider).
        if (pa_stream_is_suspended(s))
            return Suivi::Muette;
        if (const pa_timing_info *t = pa_stream_get_timing_info(s); t && !m.suivre(*t) && m.immobile())
            return Suivi::Muette;
        int negatif = 0;
        if (pa_stream_get_latency(s, latence, &negatif) == 0) {
            if (negatif)
                *latence = 0;
            *latenceLue = true;
        }
        return Suivi::Joue;
    }

    // The output plays nothing: what was sent of the sound is dropped, so
    // that it is never heard late, out of its place. An output whose place
    // stood still is noted: the next sounds fail at once while it stands
    // there (a suspended one the server tells itself).
    bool laisser(pa_stream *s, const Mouvement &m)
    {
        if (!pa_stream_is_suspended(s) && m.vu)
            immobile = {true, pa_stream_get_device_index(s), m.puits};
        attendre(pa_stream_flush(s, nullptr, nullptr), QDeadlineTimer(200));
        return false;
    }

    // True while the output under the last sound given up still stands
    // where it stood then (its sink's latency has not changed), or when the
    // server did not answer. Asks the server once; the note goes once the
    // output moved.
    bool toujoursImmobile(pa_stream *s)
    {
        if (!immobile.actif || pa_stream_get_device_index(s) != immobile.puits) {
            immobile.actif = false;
            return false;
        }
        if (!attendre(pa_stream_update_timing_info(s, nullptr, nullptr), QDeadlineTimer(kReponseMaxMs)))
            return true;
        const pa_timing_info *t = pa_stream_get_timing_info(s);
        if (t && t->sink_usec == immobile.latence)
            return true;
        immobile.actif = false;
        return false;
    }

    bool jouer(const SonPcm &son)
    {
        if (son.estVide() || son.taux < 1000 || son.canaux < 1 || son.canaux > 8)
            return false;
        if (!connecter() || muet())
            return false;
        if (depuisEchec.isValid() && !depuisEchec.hasExpired(kDelaiNouvelEssaiMs)
            && std::none_of(flux.begin(), flux.end(), [&](const Flux &f) {
                   return f.taux == son.taux && f.canaux == son.canaux && fluxPret(f);
               }))
            return false; // the output device was missing a moment ago
        pa_stream *s = fluxPour(son.taux, son.canaux);
        // An output that stood still under the last sound and still stands
        // is left as it is (held streams are not released onto it).
        if (!s || toujoursImmobile(s) || !relacher(s))
            return false;
        // A suspended sink plays nothing until it is resumed: nothing is
        // written (a sink suspended for want of use was resumed by the
        // server when the stream was released).
        if (pa_stream_is_suspended(s))
            return false;
        const pa_sample_spec *format = pa_stream_get_sample_spec(s);

        // Longer than the sound itself: something is stuck; give up then.
        const QDeadlineTimer fin(son.dureeMs() + 3000);
        Mouvement mouvement;
        const size_t image = size_t(2 * son.canaux);
        const char *p = son.echantillons.constData();
        size_t reste = size_t(son.images()) * image;
        bool premier = true;
        while (reste > 0) {
            if (pa_stream_get_state(s) != PA_STREAM_READY || fin.hasExpired())
                return abandonner(s);
            // Written ahead of what is heard by up to kAvanceUs (a cue goes in
            // one write): the sound plays on even if this thread comes back
            // late, and a long one never fills the server's buffer.
            pa_usec_t enAttente = 0;
            if (!premier) {
                bool lue = false;
                switch (suivre(s, mouvement, fin, &enAttente, &lue)) {
                case Suivi::Perdu: return false;
                case Suivi::Muette: return laisser(s, mouvement);
                case Suivi::Joue: break;
                }
                if (!lue) {
                    iterer(5);
                    continue;
                }
                if (enAttente > kAvanceUs / 2) {
                    iterer(int(std::clamp<pa_usec_t>((enAttente - kAvanceUs / 2) / 1000, 5, kRegardMaxMs)));
                    continue;
                }
            }
            const size_t n = std::min(pa_usec_to_bytes(kAvanceUs - enAttente, format), reste) / image * image;
            if (n == 0) {
                iterer(5);
                continue;
            }
            if (pa_stream_write(s, p, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return abandonner(s);
            premier = false;
            p += n;
            reste -= n;
        }
        // A sound shorter than the stream's start threshold starts now too.
        if (!attendre(pa_stream_trigger(s, nullptr, nullptr), fin))
            return false;

        // Heard when what remains in the stream and the sink is next to
        // nothing; or, on a sink that keeps a steady buffer of its own (as a
        // sound card's does, whose latency never falls to nothing), once the
        // sink has played what it held when it had taken the whole sound
        // from the stream. An output that plays nothing (suspended, or
        // standing still) is left within kImmobileMs.
        std::optional<QDeadlineTimer> toutLu;
        while (!fin.hasExpired()) {
            pa_usec_t latence = 0;
            bool lue = false;
            switch (suivre(s, mouvement, fin, &latence, &lue)) {
            case Suivi::Perdu: return false;
            case Suivi::Muette: return laisser(s, mouvement);
            case Suivi::Joue: break;
            }
            const pa_timing_info *t = pa_stream_get_timing_info(s);
            if (!toutLu && t && !t->read_index_corrupt && !t->write_index_corrupt
                && t->read_index >= t->write_index)
                toutLu = QDeadlineTimer(std::chrono::microseconds(
                    t->sink_usec > t->transport_usec ? t->sink_usec - t->transport_usec : 0));
            if ((lue && latence <= kResteUs) || (toutLu && toutLu->hasExpired())) {
                immobile.actif = false;
                return true;
            }
            qint64 sommeil = lue ? qint64(std::clamp<pa_usec_t>((latence - kResteUs) / 1000, 1, 20)) : 5;
            if (toutLu)
                sommeil = std::clamp<qint64>(toutLu->remainingTime(), 1, sommeil);
            iterer(int(sommeil));
        }
        // Stuck (a device that vanished, or one that plays far too slowly):
        // drop what is left so that it is not heard later, out of its place.
        attendre(pa_stream_flush(s, nullptr, nullptr), QDeadlineTimer(200));
        return false;
    }

    bool abandonner(pa_stream *s)
    {
        for (auto it = flux.begin(); it != flux.end(); ++it) {
            if (it->flux == s) {
                fermerFlux(*it);
                flux.erase(it);
                break;
            }
        }
        return false;
    }
};

SortiePulse::SortiePulse(const QString &serveur, const QString &peripherique)
    : d(std::make_unique<Impl>())
{
    d->serveur = serveur.toUtf8();
    d->peripherique = peripherique.toUtf8();
}

SortiePulse::~SortiePulse() = default;

bool SortiePulse::jouer(const SonPcm &son)
{
    const bool joue = d->jouer(son);
    d->programmerRepos();
    return joue;
}

bool SortiePulse::prechauffer(int taux, int canaux)
{
    if (taux < 1000 || canaux < 1 || canaux > 8 || !d->connecter() || d->muet())
        return false;
    // Opened and released now, so that the first sound finds it running; it
    // closes after the rest delay if no sound comes.
    pa_stream *s = d->fluxPour(taux, canaux);
    const bool pret = s && d->relacher(s);
    d->programmerRepos();
    return pret;
}

void SortiePulse::appliquerVolumeOnde(const VolumeOnde &volume)
{
    d->appliquerVolume(volume);
}

// ---------------------------------------------------------------------------

namespace {
SortieAudio *g_installee = nullptr;
}

SortieAudio &sortieAudio()
{
    if (g_installee)
        return *g_installee;
    static SortiePulse programme;
    return programme;
}

SortieAudio *definirSortieAudio(SortieAudio *sortie)
{
    SortieAudio *avant = g_installee;
    g_installee = sortie;
    return avant;
}

} // namespace korbalin
