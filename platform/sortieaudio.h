#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

namespace korbalin {

class VolumeOnde;

// Decoded sound: interleaved signed 16-bit samples (native byte order).
struct SonPcm
{
    QByteArray echantillons;
    int taux = 0;   // frames a second
    int canaux = 0; // interleaved channels

    qint64 images() const { return canaux > 0 ? echantillons.size() / (2 * canaux) : 0; }
    qint64 dureeMs() const { return taux > 0 ? images() * 1000 / taux : 0; }
    bool estVide() const { return images() == 0; }
};

// Decodes a wav image held in memory (any PCM or ADPCM wav libsndfile reads:
// 8 or 16 bits, mono or stereo, any rate). False, with a reason in `erreur`,
// when the bytes are no readable sound or hold no sample.
bool decoderWav(const QByteArray &wav, SonPcm *son, QString *erreur = nullptr);

// Synchronous sound output: each call returns when the sound has been heard.
// None of them reports an error to the rider: false only tells the caller
// that nothing was played (no sound server, no output device, unreadable
// sound). No window event is dispatched while a sound plays.
class SortieAudio
{
public:
    virtual ~SortieAudio() = default;

    // Plays `son` to its end.
    virtual bool jouer(const SonPcm &son) = 0;
    // Gets the output ready for sounds of this rate and channel count, so that
    // the first one is heard without delay. False when there is no output.
    virtual bool prechauffer(int taux, int canaux) { return true; }
    // Applies the program's wave volume to the streams open now; streams
    // opened later take it from the start. Never waits.
    virtual void appliquerVolumeOnde(const VolumeOnde &) {}

    // A wav image from memory, or a wav file on disk, played to its end.
    bool jouerWav(const QByteArray &wav);
    bool jouerFichierWav(const QString &chemin);
};

// The program's output: one playback stream on the sound server (libpulse),
// opened when first needed (or made ready beforehand), kept open while
// sounds follow each other, so that a chain of sounds plays without
// gaps. Once nothing has played for a few seconds it is closed, so that the
// sink rests (the server's work stops, the card may sleep); the next sound
// opens it again and is heard at once (a connection to the server stays). A missing server or output device fails fast and is tried again
// a few seconds later at the earliest. A server that stops answering (a hung
// or stopped one) holds a sound for at most about a second; until it answers
// again every sound fails at once, and what was sent is dropped rather than
// heard late. An output that takes the stream and plays nothing (its sink
// suspended by another program, or a sink whose clock stands still) holds a
// sound for at most about half a second (none when the server says the sink
// is suspended); while it plays nothing every sound fails at once, what was
// sent of the sound is dropped, and the first sound after it plays again is
// heard. A sound counts as heard once its sink has played it, also on a sink
// whose own buffer never empties (a sound card's).
class SortiePulse : public SortieAudio
{
public:
    // `serveur`: the server address (empty: the default one, PULSE_SERVER or
    // the session's); `peripherique`: the sink (empty: the default one).
    explicit SortiePulse(const QString &serveur = QString(), const QString &peripherique = QString());
    ~SortiePulse() override;
    SortiePulse(const SortiePulse &) = delete;
    SortiePulse &operator=(const SortiePulse &) = delete;

    bool jouer(const SonPcm &son) override;
    bool prechauffer(int taux, int canaux) override;
    void appliquerVolumeOnde(const VolumeOnde &volume) override;

    // Milliseconds a connection attempt may take before it counts as failed.
    static constexpr int kDelaiConnexionMs = 1500;
    // After a failure, no new attempt for this long (a chain of cues then
    // stays silent without waiting on each cue).
    static constexpr int kDelaiNouvelEssaiMs = 5000;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The sound output the program uses: the one installed by
// definirSortieAudio(), else the program's own SortiePulse.
SortieAudio &sortieAudio();
// Installs `sortie` (not owned) in place of the program's output; nullptr puts
// the program's output back. Returns the previous one installed.
SortieAudio *definirSortieAudio(SortieAudio *sortie);

} // namespace korbalin
