/*
 * Records sound from the sound server on a thread of its own, replays it and saves it as a wav
 * file. executer dispatches each verb: "record" makes a fresh shared Etat and starts a thread
 * running enregistrer, which appends pieces to Etat::donnees under its mutex until it is told to
 * stop or the maximum length is reached. Any later command reads those bytes through echantillons,
 * and "stop", "play", "seek" and a new "record" end the recording by setting the flag. Replay
 * turns the bytes into signed 16-bit samples in host order for ouvrirSonPcm. Saving builds the
 * whole wav in memory through libsndfile's virtual I/O before remplacerFichier writes it.
 */
#include "appareilcapture.h"

#include "appareillecture.h"
#include "filsmedia.h"
#include "common/globales.h"
#include "common/recordfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace korbalin {

// What the recording thread and the device share. The thread keeps it alive
// as long as it runs, so a device closed while the thread still waits on the
// sound server goes at once; the thread then ends by itself.
struct AppareilCapture::Etat
{
    std::mutex m;
    std::condition_variable cv;
    // Grows only up to the byte limit given to the thread, and only while the mutex is held.
    QByteArray donnees;
    bool arreter = false; // asked to end, or full
    // Set once, by the thread's last step and together with arreter; the destructor waits on it.
    bool fini = false;    // the thread has ended
};

namespace {

// The thread reads the server in pieces this long: a stop ends the
// recording within about this time.
constexpr int kMorceauMs = 50;
// How long closing the device waits for its thread before leaving it to end
// by itself.
constexpr auto kAttenteFinFil = std::chrono::milliseconds(250);

// Takes the Etat by value so that it outlives the device. With the default 11025 Hz, 8-bit mono
// format, the limit is 11025 × 600 = 6,615,000 bytes.
void enregistrer(std::shared_ptr<AppareilCapture::Etat> e, pa_sample_spec format, QByteArray source, qsizetype max)
{
    pa_buffer_attr attr;
    // Every buffer attribute becomes (uint32_t)-1, which libpulse reads as the server's default;
    // only fragsize is chosen.
    std::memset(&attr, 0xff, sizeof attr);
    // For example, 50 ms at 11025 Hz in 8-bit mono gives 551 bytes, rounded down to whole frames.
    attr.fragsize = uint32_t(pa_usec_to_bytes(kMorceauMs * 1000, &format));
    int erreur = 0;
    // An empty source asks for the server's default one. On failure s is null, and the thread goes
    // straight to the final block, so "status mode" soon reads "stopped".
    pa_simple *s = pa_simple_new(nullptr, "Korbalin", PA_STREAM_RECORD, source.isEmpty() ? nullptr : source.constData(),
                                 "Annonce Vocale", &format, nullptr, &attr, &erreur);
    if (s) {
        QByteArray morceau(int(attr.fragsize), Qt::Uninitialized);
        for (;;) {
            {
                std::lock_guard verrou(e->m);
                // Checked before the blocking read, so a stop that came during the previous read
                // ends the loop without waiting on the server again.
                if (e->arreter)
                    break;
            }
            // A read error ends the recording and keeps what was already appended.
            if (pa_simple_read(s, morceau.data(), size_t(morceau.size()), &erreur) < 0)
                break;
            std::lock_guard verrou(e->m);
            // Checked again after the read: a piece read while a stop arrived is dropped.
            if (e->arreter)
                break;
            const qsizetype place = max - e->donnees.size();
            // Appends only the room left, so donnees never passes max: with 6,614,800 bytes held
            // and a 551-byte piece, 200 bytes are added.
            e->donnees.append(morceau.constData(), std::min<qsizetype>(place, morceau.size()));
            if (e->donnees.size() >= max)
                e->arreter = true;
        }
        pa_simple_free(s);
    }
    // Runs on every exit path. The notify wakes the destructor's wait.
    std::lock_guard verrou(e->m);
    e->arreter = true;
    e->fini = true;
    e->cv.notify_all();
}

bool motEst(const QString &mot, const char *texte)
{
    return mot.compare(QLatin1String(texte), Qt::CaseInsensitive) == 0;
}

} // namespace

AppareilCapture::AppareilCapture(const QString &dossier, const QString &source)
    : m_dossier(dossier)
    , m_source(source)
{
}

// The replay goes first. The wait lasts at most 250 ms; if the thread is still blocked in the
// server, the destructor returns anyway and the thread's own copy of the Etat keeps it valid until
// the thread ends.
AppareilCapture::~AppareilCapture()
{
    m_lecture.reset();
    if (!m_etat)
        return;
    std::unique_lock verrou(m_etat->m);
    m_etat->arreter = true;
    m_etat->cv.wait_for(verrou, kAttenteFinFil, [&] { return m_etat->fini; });
}

// Returns a copy taken under the lock, so it can be called while the thread appends. Before any
// "record", it returns an empty array.
QByteArray AppareilCapture::echantillons() const
{
    if (!m_etat)
        return {};
    std::lock_guard verrou(m_etat->m);
    return m_etat->donnees;
}

// Only raises the flag and does not wait: the thread sees it after its current read, within about
// one piece.
void AppareilCapture::arreterEnregistrement()
{
    if (!m_etat)
        return;
    std::lock_guard verrou(m_etat->m);
    m_etat->arreter = true;
}

void AppareilCapture::arreterLecture()
{
    if (m_lecture)
        m_lecture->executer(QStringLiteral("stop"), {}, nullptr);
}

bool AppareilCapture::enLecture()
{
    if (!m_lecture)
        return false;
    QString mode;
    m_lecture->executer(QStringLiteral("status"), {QStringLiteral("mode")}, &mode);
    return mode == QLatin1String("playing");
}

int AppareilCapture::executer(const QString &verbeBrut, const QStringList &mots, QString *reponse)
{
    const QString verbe = verbeBrut.toLower();
    if (verbe == QLatin1String("record")) {
        if (!mots.isEmpty())
            return MciCommandeInconnue;
        // The old thread keeps its own Etat and ends at its next check. The new Etat below keeps
        // its bytes apart from the new recording's.
        m_lecture.reset();
        arreterEnregistrement();
        pa_sample_spec format;
        // m_bits is only ever 8 or 16 (see reglage), so anything other than 8 means signed 16-bit
        // little-endian.
        format.format = m_bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        format.rate = uint32_t(m_taux);
        format.channels = uint8_t(m_canaux);
        m_etat = std::make_shared<Etat>();
        const qsizetype max = qsizetype(octetsParSeconde()) * kDureeMaxSecondes;
        lancerFilMedia([e = m_etat, format, source = m_source.toUtf8(), max] { enregistrer(e, format, source, max); });
        return MciOk;
    }
    if (verbe == QLatin1String("stop")) {
        if (!mots.isEmpty())
            return MciCommandeInconnue;
        arreterEnregistrement();
        arreterLecture();
        return MciOk;
    }
    if (verbe == QLatin1String("play")) {
        // Only the exact words "from 0" or no words at all are accepted.
        const bool depuisDebut = mots.size() == 2 && motEst(mots[0], "from") && mots[1] == QLatin1String("0");
        if (!mots.isEmpty() && !depuisDebut)
            return MciValeurRefusee;
        arreterEnregistrement();
        // A plain "play" resumes the replay already open. "play from 0", or play with no replay
        // open, rebuilds the replay from the bytes held now.
        if (m_lecture && !depuisDebut)
            return m_lecture->executer(QStringLiteral("play"), {}, nullptr);
        // The replay plays what is recorded now.
        SonPcm son;
        son.taux = m_taux;
        son.canaux = m_canaux;
        const QByteArray d = echantillons();
        if (m_bits == 8) {
            son.echantillons.resize(d.size() * 2);
            auto *s16 = reinterpret_cast<qint16 *>(son.echantillons.data());
            // Unsigned 8-bit to signed 16-bit: 0 becomes -32768, 128 becomes 0, and 255 becomes
            // 32512.
            for (qsizetype i = 0; i < d.size(); ++i)
                s16[i] = qint16((int(quint8(d[i])) - 128) * 256);
        } else {
            // A trailing odd byte is dropped, then each sample is turned in place from
            // little-endian to host order.
            son.echantillons = d.left(d.size() - d.size() % 2);
            auto *s16 = reinterpret_cast<qint16 *>(son.echantillons.data());
            for (qsizetype i = 0; i < son.echantillons.size() / 2; ++i)
                s16[i] = qFromLittleEndian(s16[i]);
        }
        m_lecture = ouvrirSonPcm(std::move(son));
        if (!m_lecture)
            return MciOk; // nothing recorded: nothing to hear
        return m_lecture->executer(QStringLiteral("play"), {QStringLiteral("from"), QStringLiteral("0")}, nullptr);
    }
    if (verbe == QLatin1String("seek")) {
        // "seek" accepts only "to start". It drops the replay so that the next "play" rebuilds it
        // from the start.
        if (mots.size() != 2 || !motEst(mots[0], "to") || !motEst(mots[1], "start"))
            return MciValeurRefusee;
        arreterEnregistrement();
        m_lecture.reset();
        return MciOk;
    }
    if (verbe == QLatin1String("set"))
        return reglage(mots);
    if (verbe == QLatin1String("status"))
        return etat(mots, reponse);
    if (verbe == QLatin1String("save")) {
        if (mots.size() != 1)
            return MciCommandeInconnue;
        return sauver(mots[0]);
    }
    return MciCommandeInconnue;
}

int AppareilCapture::reglage(const QStringList &mots)
{
    if (mots.size() == 3 && motEst(mots[0], "time") && motEst(mots[1], "format")) {
        if (motEst(mots[2], "bytes"))
            m_octets = true;
        else if (motEst(mots[2], "ms") || motEst(mots[2], "milliseconds"))
            m_octets = false;
        else
            return MciNonPrisEnCharge;
        return MciOk;
    }
    qint64 v = 0;
    // Every other setting takes exactly a name and an integer. Values out of range are refused and
    // leave the format as it was.
    if (mots.size() != 2 || !lireEntierMci(mots[1], &v))
        return MciValeurRefusee;
    // The format applies to the next recording.
    if (motEst(mots[0], "samplespersec") && v >= 4000 && v <= 48000)
        m_taux = int(v);
    else if (motEst(mots[0], "bitspersample") && (v == 8 || v == 16))
        m_bits = int(v);
    else if (motEst(mots[0], "channels") && (v == 1 || v == 2))
        m_canaux = int(v);
    else
        return MciValeurRefusee;
    return MciOk;
}

int AppareilCapture::etat(const QStringList &mots, QString *reponse)
{
    if (mots.size() != 1)
        return MciCommandeInconnue;
    const QString quoi = mots[0].toLower();
    QString r;
    if (quoi == QLatin1String("mode")) {
        bool enregistre = false;
        if (m_etat) {
            std::lock_guard verrou(m_etat->m);
            // A recording counts as running while its flag is not set. A thread that could not
            // connect sets the flag when it ends.
            enregistre = !m_etat->arreter;
        }
        r = enregistre ? QStringLiteral("recording") : enLecture() ? QStringLiteral("playing") : QStringLiteral("stopped");
    } else if (quoi == QLatin1String("length")) {
        const qint64 octets = echantillons().size();
        // In ms, the length is bytes × 1000 / bytes per second, using the current format: 22050
        // bytes at 11025 Hz, 8-bit mono, give 2000.
        r = QString::number(m_octets ? octets : octets * 1000 / octetsParSeconde());
    } else if (quoi == QLatin1String("channels")) {
        r = QString::number(m_canaux);
    } else if (quoi == QLatin1String("bitspersample")) {
        r = QString::number(m_bits);
    } else if (quoi == QLatin1String("bytespersec")) {
        r = QString::number(octetsParSeconde());
    } else if (quoi == QLatin1String("samplespersec")) {
        r = QString::number(m_taux);
    } else {
        return MciCommandeInconnue;
    }
    if (reponse)
        *reponse = r;
    return MciOk;
}

int AppareilCapture::sauver(const QString &nom)
{
    const QString chemin = QFileInfo(nom).isRelative() ? QDir(m_dossier).filePath(nom) : nom;
    // A relative name with no folder configured has nowhere to land.
    if (m_dossier.isEmpty() && QFileInfo(nom).isRelative())
        return MciValeurRefusee;
    // A recording that holds no sample writes no file.
    const QByteArray d = echantillons();
    if (d.isEmpty())
        return MciNonPrisEnCharge;
    return ecrireWav(chemin, d, m_taux, m_bits, m_canaux) ? MciOk : MciNonPrisEnCharge;
}

namespace {

// The wave file built in memory, before it is written whole.
struct EcritureMemoire
{
    QByteArray octets;
    sf_count_t pos = 0;
};

sf_count_t memLongueur(void *u)
{
    return static_cast<EcritureMemoire *>(u)->octets.size();
}

// A position that would fall before the start is refused with -1. A position past the end is
// allowed; the next write fills the gap with zeros.
sf_count_t memDeplacer(sf_count_t offset, int whence, void *u)
{
    auto *e = static_cast<EcritureMemoire *>(u);
    const sf_count_t depuis = whence == SEEK_CUR ? e->pos : whence == SEEK_END ? e->octets.size() : 0;
    if (offset < -depuis)
        return -1;
    e->pos = depuis + offset;
    return e->pos;
}

sf_count_t memLire(void *ptr, sf_count_t count, void *u)
{
    auto *e = static_cast<EcritureMemoire *>(u);
    // The count is clamped between 0 and the bytes left, so reading from past the end copies
    // nothing.
    const sf_count_t n = std::clamp<sf_count_t>(e->octets.size() - e->pos, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(ptr, e->octets.constData() + e->pos, size_t(n));
    e->pos += n;
    return n;
}

sf_count_t memEcrire(const void *ptr, sf_count_t count, void *u)
{
    auto *e = static_cast<EcritureMemoire *>(u);
    if (count <= 0)
        return 0;
    if (e->octets.size() < e->pos + count)
        e->octets.resize(qsizetype(e->pos + count), '\0');
    std::memcpy(e->octets.data() + e->pos, ptr, size_t(count));
    e->pos += count;
    return count;
}

sf_count_t memPosition(void *u)
{
    return static_cast<EcritureMemoire *>(u)->pos;
}

} // namespace

bool ecrireWav(const QString &chemin, const QByteArray &echantillons, int taux, int bits, int canaux)
{
    if ((bits != 8 && bits != 16) || canaux < 1 || taux <= 0)
        return false;
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = taux;
    info.channels = canaux;
    info.format = SF_FORMAT_WAV | (bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    // Built whole in memory (30 seconds are 330 kB), then written as any
    // file of the rider's: the old one stays until the new one is on disk.
    EcritureMemoire wav;
    // The callbacks are given in the field order of SF_VIRTUAL_IO: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io{memLongueur, memDeplacer, memLire, memEcrire, memPosition};
    SNDFILE *s = sf_open_virtual(&io, SFM_WRITE, &info, &wav);
    if (!s)
        return false;
    // Only whole frames are written: in 16-bit stereo a frame is 4 bytes, so 10 bytes give 2
    // frames and 8 bytes written.
    const int octetsImage = canaux * bits / 8;
    const sf_count_t images = echantillons.size() / octetsImage;
    // The samples are already in the file's own byte form (8 bits unsigned,
    // 16 bits little-endian): written as they are.
    const sf_count_t octets = images * octetsImage;
    bool ok = sf_write_raw(s, echantillons.constData(), octets) == octets;
    // sf_close completes the header in the buffer, so wav.octets is whole only after it. The file
    // is written only when both the write and the close succeeded.
    ok = sf_close(s) == 0 && ok;
    return ok && remplacerFichier(chemin, wav.octets);
}

void installerCaptureSon()
{
    // Each device the session makes saves into the announcement folder and records from the
    // default source.
    sessionMci().definirFabriqueWaveAudio([] { return std::make_unique<AppareilCapture>(g().RepAnnonces); });
}

} // namespace korbalin
