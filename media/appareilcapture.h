#pragma once
#include "commandesmci.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace korbalin {

class AppareilLecture;

// The voice recorder's device ("open new type waveaudio alias capture"): it
// holds one recording in memory, taken from the sound server's default source
// (libpulse) by a thread of its own, replays it and writes it as a wav file
// (libsndfile).
//
// Commands (after the alias):
//   set samplespersec <n> | bitspersample 8|16 | channels 1|2 | time format ms|milliseconds|bytes
//   seek to start            the replay starts from the beginning
//   record                   a new recording in place of the one held
//   stop                     ends the recording or the replay
//   play from 0 | play       replays the recording
//   status mode              "recording", "playing" or "stopped"
//   status length            in ms or in bytes, as the time format says
//   status channels | bitspersample | bytespersec | samplespersec
//   save <file>              a wav file; a relative name lands in the
//                            device's folder. Fails when the recording holds
//                            no sample, or when the file could not be
//                            written whole (an earlier file of that name is
//                            then left as it was).
// The interface thread never waits on the sound server: the connection and
// the reads happen on the recording thread; "stop" only tells it to end.
class AppareilCapture : public AppareilMci
{
public:
    // `dossier`: where a relative file name of "save" lands. `source`: the
    // sound server's source to record (empty: the default one).
    explicit AppareilCapture(const QString &dossier, const QString &source = QString());
    ~AppareilCapture() override;

    int executer(const QString &verbe, const QStringList &mots, QString *reponse) override;

    // The recording held, as recorded (unsigned 8-bit or signed 16-bit
    // little-endian samples, interleaved).
    QByteArray echantillons() const;

    // A recording ends by itself past this length, whatever the windows do.
    static constexpr int kDureeMaxSecondes = 10 * 60;

    // What the device shares with its recording thread.
    struct Etat;

private:
    void arreterEnregistrement();
    void arreterLecture();
    bool enLecture();
    int sauver(const QString &nom);
    int reglage(const QStringList &mots);
    int etat(const QStringList &mots, QString *reponse);
    int octetsParSeconde() const { return m_taux * m_canaux * (m_bits / 8); }

    QString m_dossier;
    QString m_source;
    int m_taux = 11025;
    int m_bits = 8;
    int m_canaux = 1;
    bool m_octets = false; // time format: bytes, else ms
    std::shared_ptr<Etat> m_etat;
    std::unique_ptr<AppareilLecture> m_lecture;
};

// Writes `echantillons` as a wav file at `chemin` (atomically: the file is
// whole or untouched). 8 bits are unsigned PCM, 16 bits signed little-endian.
bool ecrireWav(const QString &chemin, const QByteArray &echantillons, int taux, int bits, int canaux);

// Makes the program's command session open an AppareilCapture, saving into the
// announcement folder, for "open new type waveaudio".
void installerCaptureSon();

} // namespace korbalin
