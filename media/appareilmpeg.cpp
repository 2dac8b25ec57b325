// The "MPEGVideo" device: MPEG audio files (mp3, mp2, mp1) through a
// GStreamer player of our own, everything else (wma, avi and the like) over
// Qt Multimedia.

// GObject first: its headers use words Qt defines as macros.
#include <glib-object.h>
#include <gst/gst.h>

#include "appareillecture.h"
#include "common/attente.h"
#include "common/finapplication.h"
#include "lecteurgst.h"
#include "tramesmpeg.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include <mutex>
#include <vector>

namespace korbalin {

namespace {

// Qt Multimedia plays through GStreamer's sound-server sink, which by default
// hands the server 10 ms of sound at a time: a hundred wake-ups a second of a
// thread of ours while music plays. Every such sink the player makes takes
// 50 ms pieces instead (the 200 ms of sound buffered stay as they are).
gboolean reglerSinkSon(GSignalInvocationHint *, guint n, const GValue *valeurs, gpointer)
{
    if (n >= 3) {
        GObject *element = static_cast<GObject *>(g_value_get_object(&valeurs[2]));
        if (element && qstrcmp(G_OBJECT_TYPE_NAME(element), "GstPulseSink") == 0)
            g_object_set(element, "latency-time", gint64(50000), nullptr);
    }
    return TRUE; // stays installed
}

// Qt Multimedia's GStreamer back end keeps a list of GStreamer's devices (the
// sound server's outputs among them), which lets go of each device a
// provider removed once more than it took it: the device object, still
// held by the message that told of the removal, was freed under it, and the
// memory it stood in was then used again (GLib's checks complained, and now
// and then the process died at its end). Each device a provider removes is
// taken once more here, as it goes, and kept: a few hundred bytes for each
// output that goes away while the program runs.
gboolean garderAppareilRetire(GSignalInvocationHint *, guint n, const GValue *valeurs, gpointer)
{
    if (n >= 1) {
        if (GObject *appareil = static_cast<GObject *>(g_value_get_object(&valeurs[0]))) {
            static std::mutex verrou;
            static auto *gardes = new std::vector<GObject *>;
            const std::lock_guard<std::mutex> l(verrou);
            gardes->push_back(static_cast<GObject *>(g_object_ref(appareil)));
        }
    }
    return TRUE; // stays installed
}

// A signal of a GStreamer class, by its name; its class is made (and kept)
// first, as a class's signals exist only once it is.
guint signalGst(GType type, const char *nom)
{
    g_type_class_ref(type);
    return g_signal_lookup(nom, type);
}

} // namespace

// Puts the hooks above in place before the media framework starts: making
// the first player (or asking for the outputs) starts GStreamer's device
// monitor, and an output removed from then on but before the hooks (a
// headset switched off, a screen asleep, while the framework was still
// starting) was let go of once too often all the same, freed under the
// message that carried it. GStreamer is started here, not by the framework,
// so that its types and their signals exist.
void preparerCadreMedia()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        gst_init(nullptr, nullptr);
        if (const guint signal = signalGst(GST_TYPE_BIN, "deep-element-added"))
            g_signal_add_emission_hook(signal, 0, &reglerSinkSon, nullptr, nullptr);
        // A provider tells the device itself that it is removed, before it
        // posts the message that carries it.
        if (const guint signal = signalGst(GST_TYPE_DEVICE, "removed"))
            g_signal_add_emission_hook(signal, 0, &garderAppareilRetire, nullptr, nullptr);
    });
}

namespace {

// A player of the media framework, once the framework is ready for it.
std::unique_ptr<QMediaPlayer> nouveauLecteur()
{
    preparerCadreMedia();
    return std::make_unique<QMediaPlayer>();
}

// The output named by PULSE_SINK (a sink of the sound server, by its name),
// as the program's other sounds take it; else the default one.
QAudioDevice sortieChoisie()
{
    preparerCadreMedia();
    const QAudioDevice parDefaut = QMediaDevices::defaultAudioOutput();
    const QByteArray puits = qgetenv("PULSE_SINK");
    if (!puits.isEmpty()) {
        const auto sorties = QMediaDevices::audioOutputs();
        for (const QAudioDevice &d : sorties)
            if (d.id() == puits)
                return d;
    }
    return parDefaut;
}

class AppareilMpeg : public AppareilLecture
{
public:
    AppareilMpeg(QWidget *parent)
        : m_parent(parent)
        , m_lecteur(nouveauLecteur())
        , m_sortie(std::make_unique<QAudioOutput>(sortieChoisie()))
    {
        m_sortie->setVolume(1.0);
        m_lecteur->setAudioOutput(m_sortie.get());
        m_finLecture = QObject::connect(m_lecteur.get(), &QMediaPlayer::mediaStatusChanged, m_lecteur.get(),
                                        [this](QMediaPlayer::MediaStatus s) {
                                            if (s == QMediaPlayer::EndOfMedia)
                                                m_fin = true;
                                        });
    }

    ~AppareilMpeg() override
    {
        QObject::disconnect(m_finLecture);
        if (seTaire()) {
            // The player goes with the application (before the libraries'
            // destructors), or with the process when it ends first; its
            // picture goes now.
            if (m_cadre)
                m_cadre->hide();
            avantFinApplication([lecteur = std::shared_ptr<QMediaPlayer>(std::move(m_lecteur)),
                                 sortie = std::shared_ptr<QAudioOutput>(std::move(m_sortie)),
                                 cadre = m_cadre] { arreter(*lecteur, cadre); });
            return;
        }
        arreter(*m_lecteur, m_cadre);
    }

    // Loads the file and waits, at most `attenteMs`, until it is ready (its
    // length known) or refused.
    bool charger(const QString &chemin, int attenteMs)
    {
        QEventLoop boucle;
        bool refuse = false;
        auto pret = [&] {
            const auto s = m_lecteur->mediaStatus();
            if (s == QMediaPlayer::InvalidMedia || m_lecteur->error() != QMediaPlayer::NoError)
                refuse = true;
            return refuse || ((s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia)
                              && m_lecteur->duration() > 0);
        };
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
        auto verifier = [&] {
            if (pret())
                boucle.quit();
        };
        const auto c1 = QObject::connect(m_lecteur.get(), &QMediaPlayer::mediaStatusChanged, &boucle, verifier);
        const auto c2 = QObject::connect(m_lecteur.get(), &QMediaPlayer::durationChanged, &boucle, verifier);
        const auto c3 = QObject::connect(m_lecteur.get(), &QMediaPlayer::errorOccurred, &boucle, verifier);
        m_lecteur->setSource(QUrl::fromLocalFile(chemin));
        if (!pret()) {
            limite.start(attenteMs);
            boucle.exec();
        }
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        const auto s = m_lecteur->mediaStatus();
        if (refuse || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::NoMedia
            || m_lecteur->error() != QMediaPlayer::NoError)
            return false;
        // Still loading when the wait ran out: only a media that is known to
        // be playable counts as opened.
        if (s != QMediaPlayer::LoadedMedia && s != QMediaPlayer::BufferedMedia)
            return false;
        if (m_lecteur->hasVideo() && m_parent) {
            // The video is drawn by a native window of its own (Qt's video
            // widget holds one), which its parent widget does not clip: it
            // would spread over the parent's neighbours and out of the
            // window. A native frame the size of the parent clips it, as a
            // child window is clipped by its parent.
            m_cadre = new QWidget(m_parent);
            m_cadre->setAttribute(Qt::WA_DontCreateNativeAncestors);
            m_cadre->setAttribute(Qt::WA_NativeWindow);
            m_cadre->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_cadre->setGeometry(m_parent->rect());
            m_video = new QVideoWidget(m_cadre);
            m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_video->setGeometry(0, 0, 0, 0);
            m_lecteur->setVideoOutput(m_video.data());
            m_cadre->show();
            m_video->show();
        }
        return true;
    }

protected:
    void lire() override
    {
        if (seTaire())
            return;
        m_fin = false;
        // A paused pipeline now and then never starts again by itself: a
        // seek to where it stands (or to where it was sent) wakes it.
        if (m_lecteur->playbackState() == QMediaPlayer::PausedState)
            m_lecteur->setPosition(m_cible >= 0 ? m_cible : m_lecteur->position());
        m_cible = -1;
        m_lecteur->play();
    }
    void suspendre() override
    {
        if (seTaire())
            return;
        m_lecteur->pause();
        m_cible = -1;
    }
    void placer(qint64 ms) override
    {
        if (seTaire())
            return;
        m_fin = false;
        m_cible = ms;
        m_lecteur->setPosition(ms);
    }
    qint64 position() override { return m_lecteur->position(); }
    qint64 duree() override { return m_lecteur->duration(); }
    bool finLecture() override { return m_fin; }
    bool enLecture() override { return m_lecteur->playbackState() == QMediaPlayer::PlayingState; }
    void appliquerVolume(double gain) override { m_sortie->setVolume(float(gain)); }
    bool definirVitesse(double facteur) override
    {
        m_lecteur->setPlaybackRate(facteur);
        return true;
    }
    bool aVideo() override { return m_video && m_lecteur->hasVideo(); }
    QSize tailleVideo() override
    {
        const QSize s = m_lecteur->metaData().value(QMediaMetaData::Resolution).toSize();
        if (s.isValid() && !s.isEmpty())
            return s;
        return m_video ? m_video->sizeHint() : QSize();
    }
    void placerVideo(const QRect &r) override
    {
        if (m_cadre && m_parent)
            m_cadre->setGeometry(m_parent->rect());
        if (m_video)
            m_video->setGeometry(r);
    }

private:
    // Stops `lecteur` and removes its picture.
    static void arreter(QMediaPlayer &lecteur, QWidget *cadre)
    {
        lecteur.stop();
        lecteur.setVideoOutput(nullptr);
        delete cadre;
    }

    // Once Quit has begun, the player only falls silent: a change of its
    // state waits on the sound server with no time limit (a stopped server
    // held Quit for as long as it stayed stopped), and the process ends
    // within the second. True then.
    bool seTaire()
    {
        if (!sonsCoupes())
            return false;
        m_sortie->setMuted(true);
        return true;
    }

    QPointer<QWidget> m_parent;
    std::unique_ptr<QMediaPlayer> m_lecteur;
    std::unique_ptr<QAudioOutput> m_sortie;
    QMetaObject::Connection m_finLecture;
    QPointer<QWidget> m_cadre; // holds m_video
    QPointer<QVideoWidget> m_video;
    bool m_fin = false;
    qint64 m_cible = -1; // a position sent while paused or stopped
};

// An MPEG audio file. Its length comes from its frames (Qt Multimedia's
// GStreamer back end learns none for a file without a Xing or Info frame
// until it has played it through), so the open waits for nothing: the
// player gets ready on its own thread while the commands go on, and no
// command waits on GStreamer or the sound server (see LecteurGst).
//
// Positions: the one the player publishes for the latest move; before it
// has published one, where that move went; while stopped, the one read at
// the stop, so that "stop" then "status position" reads a fixed number.
//
// A "stop" in the last moments of the piece lets it play out to its end
// (which then comes as usual), whatever other "stop" follows: see
// LecteurGst::suspendre.
class AppareilSonMpeg : public AppareilLecture
{
public:
    AppareilSonMpeg(const QString &chemin, qint64 longueurMs)
        : m_lecteur(chemin, longueurMs)
        , m_longueur(longueurMs)
    {
    }

protected:
    void lire() override
    {
        m_joue = true;
        m_arret.reset();
        m_lecteur.jouer(true);
    }
    void suspendre() override
    {
        if (m_joue)
            m_arret = position();
        m_joue = false;
        m_lecteur.suspendre();
    }
    void placer(qint64 ms) override
    {
        m_cible = std::max<qint64>(ms, 0);
        if (!m_joue)
            m_lecteur.jouer(false); // a piece playing out stops at the move
        m_deplacement = m_lecteur.placer(m_cible);
        if (!m_joue)
            m_arret = m_cible;
    }
    qint64 position() override
    {
        if (m_arret)
            return *m_arret;
        const LecteurGst::Etat e = m_lecteur.etat();
        if (e.deplacement == m_deplacement && e.aPosition)
            return e.positionMs;
        return m_cible;
    }
    qint64 duree() override { return m_longueur; }
    bool finLecture() override
    {
        const LecteurGst::Etat e = m_lecteur.etat();
        return e.fin && e.deplacement == m_deplacement;
    }
    bool enLecture() override { return m_joue; }
    void appliquerVolume(double gain) override { m_lecteur.definirVolume(gain); }
    bool definirVitesse(double facteur) override
    {
        m_lecteur.definirVitesse(facteur);
        return true;
    }

private:
    LecteurGst m_lecteur;
    qint64 m_longueur;
    bool m_joue = false;
    qint64 m_cible = 0;
    quint64 m_deplacement = 0;
    std::optional<qint64> m_arret = 0;
};

} // namespace

std::unique_ptr<AppareilLecture> ouvrirFichierMedia(const QString &chemin, QWidget *parent, int attenteMs)
{
    if (const auto trames = lireDureeMpeg(chemin); trames && trames->dureeMs() > 0)
        return std::make_unique<AppareilSonMpeg>(chemin, trames->dureeMs());
    auto a = std::make_unique<AppareilMpeg>(parent);
    if (!a->charger(chemin, attenteMs))
        return nullptr;
    return a;
}

} // namespace korbalin
