// Wav files played by the media commands: decoded with libsndfile (as the
// cues are) and written to the sound server by a thread of their own, so that
// the interface keeps running while they play, pause and resume.

#include "appareillecture.h"

#include "platform/sortieaudio.h"

#include <QFile>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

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

class AppareilWav : public AppareilLecture
{
public:
    explicit AppareilWav(SonPcm son)
        : m_son(std::move(son))
        , m_images(m_son.images())
    {
    }

    ~AppareilWav() override
    {
        {
            std::lock_guard verrou(m_m);
            m_quitter = true;
        }
        m_cv.notify_all();
        if (m_fil.joinable())
            m_fil.join();
    }

protected:
    void lire() override
    {
        {
            std::lock_guard verrou(m_m);
            if (m_curseur >= m_images)
                return;
            m_jouer = true;
            m_fini = false;
        }
        if (!m_fil.joinable())
            m_fil = std::thread([this] { boucle(); });
        m_cv.notify_all();
    }

    void suspendre() override
    {
        {
            std::lock_guard verrou(m_m);
            if (!m_jouer)
                return;
            m_jouer = false;
            // What was written but not heard yet is dropped and played again
            // at the resume.
            m_curseur = std::max<qint64>(0, m_curseur - m_latenceImages);
            m_latenceImages = 0;
            m_vider = true;
        }
        m_cv.notify_all();
    }

    void placer(qint64 ms) override
    {
        {
            std::lock_guard verrou(m_m);
            m_curseur = std::clamp<qint64>(ms * m_son.taux / 1000, 0, m_images);
            m_latenceImages = 0;
            m_fini = false;
            if (m_jouer)
                m_vider = true;
        }
        m_cv.notify_all();
    }

    qint64 position() override
    {
        std::lock_guard verrou(m_m);
        const qint64 entendu = std::max<qint64>(0, m_curseur - (m_jouer ? m_latenceImages : 0));
        return entendu * 1000 / m_son.taux;
    }

    qint64 duree() override { return m_images * 1000 / m_son.taux; }

    bool finLecture() override
    {
        std::lock_guard verrou(m_m);
        return m_fini;
    }

    bool enLecture() override
    {
        std::lock_guard verrou(m_m);
        return m_jouer;
    }

    void appliquerVolume(double gain) override { m_gain.store(std::clamp(gain, 0.0, 1.0)); }

private:
    void boucle()
    {
        pa_simple *flux = nullptr;
        const int morceau = std::max(1, m_son.taux * kMorceauMs / 1000);
        const int octetsImage = 2 * m_son.canaux;
        QByteArray tampon;
        std::unique_lock verrou(m_m);
        for (;;) {
            m_cv.wait(verrou, [&] { return m_quitter || m_vider || m_jouer; });
            if (m_quitter)
                break;
            if (m_vider) {
                m_vider = false;
                if (flux) {
                    verrou.unlock();
                    pa_simple_flush(flux, nullptr);
                    verrou.lock();
                }
                continue;
            }
            if (!flux) {
                verrou.unlock();
                flux = connecter();
                verrou.lock();
                if (!flux) {
                    // No sound server: the media stays where it is.
                    m_jouer = false;
                    continue;
                }
                continue;
            }
            if (m_curseur >= m_images) {
                // All written: wait until it has been heard (what is left
                // is one buffer, a quarter of a second).
                verrou.unlock();
                int erreur = 0;
                pa_simple_drain(flux, &erreur);
                verrou.lock();
                if (!m_jouer || m_vider || m_quitter || m_curseur < m_images)
                    continue;
                m_jouer = false;
                m_fini = true;
                m_latenceImages = 0;
                continue;
            }
            const qint64 debut = m_curseur;
            const qint64 n = std::min<qint64>(morceau, m_images - debut);
            m_curseur = debut + n;
            const double gain = m_gain.load();
            tampon.resize(int(n * octetsImage));
            std::memcpy(tampon.data(), m_son.echantillons.constData() + debut * octetsImage, size_t(tampon.size()));
            verrou.unlock();
            if (gain < 0.9999) {
                auto *e = reinterpret_cast<qint16 *>(tampon.data());
                for (qint64 i = 0; i < n * m_son.canaux; ++i)
                    e[i] = qint16(std::lround(e[i] * gain));
            }
            int erreur = 0;
            const bool ecrit = pa_simple_write(flux, tampon.constData(), size_t(tampon.size()), &erreur) == 0;
            const pa_usec_t latence = ecrit ? pa_simple_get_latency(flux, &erreur) : 0;
            verrou.lock();
            if (!ecrit) {
                // The server went away: stop where we were.
                m_jouer = false;
                m_curseur = debut;
                pa_simple_free(flux);
                flux = nullptr;
                continue;
            }
            if (m_jouer && !m_vider)
                m_latenceImages = std::min<qint64>(qint64(latence) * m_son.taux / 1000000, m_curseur);
        }
        verrou.unlock();
        if (flux)
            pa_simple_free(flux);
    }

    pa_simple *connecter()
    {
        const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(m_son.taux), uint8_t(m_son.canaux)};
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

    const SonPcm m_son;
    const qint64 m_images;
    std::thread m_fil;
    std::mutex m_m;
    std::condition_variable m_cv;
    std::atomic<double> m_gain{1.0};
    // Shared with the thread, under m_m.
    qint64 m_curseur = 0;       // next frame to write
    qint64 m_latenceImages = 0; // written but not heard yet
    bool m_jouer = false;
    bool m_vider = false;
    bool m_fini = false;
    bool m_quitter = false;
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
