#pragma once
#include "commandesmci.h"
#include "platform/sortieaudio.h"

#include <QObject>
#include <QRect>
#include <QSize>

namespace korbalin {

// A device that plays one media file: the commands of the player and the
// rules they keep (see CommandesMci), over a playback engine given by the
// subclass.
class AppareilLecture : public AppareilMci
{
public:
    ~AppareilLecture() override;
    int executer(const QString &verbe, const QStringList &mots, QString *reponse) override;

    // Length and position as the commands report them (ms).
    qint64 longueur();
    qint64 positionMs();
    bool finAtteinte();

    // Plays at the program's wave volume from now on: the volume the commands
    // set times the wave volume's factor, which follows each of its changes.
    void suivreVolumeOnde();

protected:
    // The playback engine. Position and length in ms.
    virtual void lire() = 0;                // from the current position
    virtual void suspendre() = 0;           // keeps the position
    virtual void placer(qint64 ms) = 0;
    virtual qint64 position() = 0;
    virtual qint64 duree() = 0;             // 0 while unknown
    virtual bool finLecture() = 0;          // the media has played to its end
    virtual bool enLecture() = 0;
    virtual void appliquerVolume(double gain) = 0; // 0..1, mute included
    virtual bool definirVitesse(double facteur) { return false; }
    virtual bool aVideo() { return false; }
    virtual QSize tailleVideo() { return {}; }
    virtual void placerVideo(const QRect &) {}

private:
    int jouer(const QStringList &mots);
    int regler(const QStringList &mots);
    int etat(const QStringList &mots, QString *reponse);
    int poser(const QStringList &mots);
    void majVolume();

    bool m_fin = false;
    qint64 m_longueur = 0;
    int m_volume = 1000;
    bool m_muet = false;
    double m_facteurOnde = 1.0;
    QMetaObject::Connection m_onde;
};

} // namespace korbalin

namespace korbalin {

// The playback devices behind ouvrirMpegVideo: wav files play through the
// sound server directly (libsndfile, libpulse), everything else through Qt
// Multimedia. Null when the file cannot be played.
std::unique_ptr<AppareilLecture> ouvrirFichierWav(const QString &chemin);
std::unique_ptr<AppareilLecture> ouvrirFichierMedia(const QString &chemin, QWidget *parent, int attenteMs);

// Makes the media framework ready for the program: what makes a player of
// Qt Multimedia or asks it for the outputs calls this first. Cheap after the
// first call; any thread.
void preparerCadreMedia();

// A sound held in memory, played as a wav file is (the recorder's replay).
// Null when it holds no sample.
std::unique_ptr<AppareilLecture> ouvrirSonPcm(SonPcm son);

// A RIFF/WAVE file, by its first 12 bytes (whatever its name says).
bool estFichierWav(const QString &chemin);

} // namespace korbalin
