// Wav files played by the media commands: decoded with libsndfile (as the
// cues are) and written to the sound server by a thread of their own, so that
// the interface keeps running while they play, pause and resume, and while
// the server does not answer.

#include "appareillecture.h"
#include "filsmedia.h"

#include "platform/sortieaudio.h"

#include <QFile>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace korbalin {

bool estFichierWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tete = f.read(12);
    return tete.size() == 12 && tete.startsWith("RIFF") && tete.mid(8, 4) == "WAVE";
}

namespace {

// Largest wav file read (a 30-minute CD-quality file is about 320 MB).
constexpr qint64 kTailleMaxWav = qint64(512) * 1024 * 1024;
// Sound written ahead of what is heard, and the size of each write: each
// write asks the server for its latency, so that fewer, larger writes keep the
// playing program's processor time low; a pause or a seek drops what was
// written ahead all the same.
constexpr int kTamponMs = 250;
constexpr int kMorceauMs = 50;

// How long closing a device waits for its thread. A thread held by a sound
// server that does not answer (a stopped server blocks every pa_simple call)
// is left to end by itself when the server answers or goes.
constexpr auto kAttenteFinFil = std::chrono::milliseconds(20);
// A device paused (or played to its end) this long lets go of its stream.
constexpr auto kReposFlux = std::chrono::seconds(3);

// What the device and its thread share. The thread keeps it alive as long as
// it runs, so a device closed while its thread waits on the server goes at
// once, and nothing the thread touches goes with it.
struct EtatWav
{
    explicit EtatWav(SonPcm s)
        : son(std::move(s))
        , images(son.images())
    {
    }

    const SonPcm son;
    const qint64 images;
    std::mutex m;
    std::condition_variable cv;
    std::atomic<double> gain{1.0};
    // Under m.
    qint64 curseur = 0;       // next frame to write
    qint64 latenceImages = 0; // written but not heard yet
    bool jouer = false;
    bool vider = false;
    bool fini = false;
    bool quitter = false;
    bool termine = false;     // the thread has ended
};

pa_simple *connecterWav(const SonPcm &son)
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(son.taux), uint8_t(son.canaux)};
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kTamponMs * 1000, &format));
    attr.prebuf = uint32_t(pa_usec_to_bytes(kMorceauMs * 1000, &format));
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int erreur = 0;
    return pa_simple_new(nullptr, "Korbalin", PA_STREAM_PLAYBACK, nullptr, "Musique", &format, nullptr, &attr,
                         &erreur);
}

// The thread: writes the sound to the server from the cursor while playing,
// drops what was written ahead on a pause or a seek, ends when asked.
void boucleWav(std::shared_ptr<EtatWav> e)
{
    pa_simple *flux = nullptr;
    const SonPcm &son = e->son;
    const int morceau = std::max(1, son.taux * kMorceauMs / 1000);
    const int octetsImage = 2 * son.canaux;
    QByteArray tampon;
    std::unique_lock verrou(e->m);
    for (;;) {
        const auto reveil = [&] { return e->quitter || e->vider || e->jouer; };
        if (!e->cv.wait_for(verrou, kReposFlux, reveil)) {
            // Paused for a while: the stream goes, so that the sink may rest;
            // the resume opens a new one.
            if (flux) {
                verrou.unlock();
                pa_simple_free(flux);
                verrou.lock();
                flux = nullptr;
            }
            e->cv.wait(verrou, reveil);
        }
        if (e->quitter)
            break;
        if (e->vider) {
            e->vider = false;
            if (flux) {
                verrou.unlock();
                pa_simple_flush(flux, nullptr);
                verrou.lock();
            }
            continue;
        }
        if (!flux) {
            verrou.unlock();
            flux = connecterWav(son);
            verrou.lock();
            if (!flux)
                e->jouer = false; // no sound server: the media stays where it is
            continue;
        }
        if (e->curseur >= e->images) {
            // All written: wait until it has been heard (what is left is
            // one buffer, a quarter of a second).
            verrou.unlock();
            int erreur = 0;
            pa_simple_drain(flux, &erreur);
            verrou.lock();
            if (!e->jouer || e->vider || e->quitter || e->curseur < e->images)
                continue;
            e->jouer = false;
            e->fini = true;
            e->latenceImages = 0;
            continue;
        }
        const qint64 debut = e->curseur;
        const qint64 n = std::min<qint64>(morceau, e->images - debut);
        e->curseur = debut + n;
        const double gain = e->gain.load();
        tampon.resize(int(n * octetsImage));
        std::memcpy(tampon.data(), son.echantillons.constData() + debut * octetsImage, size_t(tampon.size()));
        verrou.unlock();
        if (gain < 0.9999) {
            auto *ech = reinterpret_cast<qint16 *>(tampon.data());
            for (qint64 i = 0; i < n * son.canaux; ++i)
                ech[i] = qint16(std::lround(ech[i] * gain));
        }
        int erreur = 0;
        const bool ecrit = pa_simple_write(flux, tampon.constData(), size_t(tampon.size()), &erreur) == 0;
        const pa_usec_t latence = ecrit ? pa_simple_get_latency(flux, &erreur) : 0;
        verrou.lock();
        if (!ecrit) {
            // The server went away: stop where we were.
            e->jouer = false;
            e->curseur = debut;
            verrou.unlock();
            pa_simple_free(flux);
            verrou.lock();
            flux = nullptr;
            continue;
        }
        if (e->jouer && !e->vider)
            e->latenceImages = std::min<qint64>(qint64(latence) * son.taux / 1000000, e->curseur);
    }
    verrou.unlock();
    if (flux)
        pa_simple_free(flux);
    verrou.lock();
    e->termine = true;
    e->cv.notify_all();
}

// Every command only changes the shared state and wakes the thread: none
// waits on the sound server.
class AppareilWav : public AppareilLecture
{
public:
    explicit AppareilWav(SonPcm son)
        : m_e(std::make_shared<EtatWav>(std::move(son)))
    {
    }

    ~AppareilWav() override
    {
        if (!m_filLance)
            return;
        std::unique_lock verrou(m_e->m);
        m_e->quitter = true;
        m_e->cv.notify_all();
        m_e->cv.wait_for(verrou, kAttenteFinFil, [&] { return m_e->termine; });
    }

protected:
    void lire() override
    {
        {
            std::lock_guard verrou(m_e->m);
            if (m_e->curseur >= m_e->images)
                return;
            m_e->jouer = true;
            m_e->fini = false;
        }
        if (!m_filLance) {
            m_filLance = true;
            lancerFilMedia([e = m_e] { boucleWav(e); });
        }
        m_e->cv.notify_all();
    }

    void suspendre() override
    {
        {
            std::lock_guard verrou(m_e->m);
            if (!m_e->jouer)
                return;
            m_e->jouer = false;
            // What was written but not heard yet is dropped and played again
            // at the resume.
            m_e->curseur = std::max<qint64>(0, m_e->curseur - m_e->latenceImages);
            m_e->latenceImages = 0;
            m_e->vider = true;
        }
        m_e->cv.notify_all();
    }

    void placer(qint64 ms) override
    {
        {
            std::lock_guard verrou(m_e->m);
            m_e->curseur = std::clamp<qint64>(ms * m_e->son.taux / 1000, 0, m_e->images);
            m_e->latenceImages = 0;
            m_e->fini = false;
            if (m_e->jouer)
                m_e->vider = true;
        }
        m_e->cv.notify_all();
    }

    qint64 position() override
    {
        std::lock_guard verrou(m_e->m);
        const qint64 entendu = std::max<qint64>(0, m_e->curseur - (m_e->jouer ? m_e->latenceImages : 0));
        return entendu * 1000 / m_e->son.taux;
    }

    qint64 duree() override { return m_e->images * 1000 / m_e->son.taux; }

    bool finLecture() override
    {
        std::lock_guard verrou(m_e->m);
        return m_e->fini;
    }

    bool enLecture() override
    {
        std::lock_guard verrou(m_e->m);
        return m_e->jouer;
    }

    void appliquerVolume(double gain) override { m_e->gain.store(std::clamp(gain, 0.0, 1.0)); }

private:
    const std::shared_ptr<EtatWav> m_e;
    bool m_filLance = false;
};

} // namespace

std::unique_ptr<AppareilLecture> ouvrirSonPcm(SonPcm son)
{
    if (son.estVide() || son.taux <= 0)
        return nullptr;
    return std::make_unique<AppareilWav>(std::move(son));
}

std::unique_ptr<AppareilLecture> ouvrirFichierWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTailleMaxWav)
        return nullptr;
    SonPcm son;
    if (!decoderWav(f.readAll(), &son) || son.estVide())
        return nullptr;
    return std::make_unique<AppareilWav>(std::move(son));
}

} // namespace korbalin
