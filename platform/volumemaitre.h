#pragma once
#include <QString>

#include <functional>
#include <memory>

namespace korbalin {

// The computer's master output: the volume and mute of the output the
// program's sounds go to. Two ways in: the sound server (PulseAudio, or
// PipeWire through its PulseAudio interface) on its default sink, and, when no
// server answers, the ALSA simple mixer "Master" of the "default" device.
//
// Nothing here reports an error: a control that is missing or a server that
// went away reads as silent and unmuted (volume -1, not muted, 0 channels),
// and writes to it are dropped. No call waits on a silent server for more
// than a few milliseconds, except the opening, which waits at most
// kDelaiConnexionMs for a server to answer.
class VolumeMaitre
{
public:
    virtual ~VolumeMaitre() = default;

    // True for the sound-server way, false for the mixer.
    virtual bool serveurSon() const = 0;
    // Whether a mute control, a volume control was found at the opening.
    virtual bool aMuet() const = 0;
    virtual bool aVolume() const = 0;

    // The volume as a fraction of full (1.0: 100 %; a server may go above);
    // -1 when it cannot be read.
    virtual double volume() = 0;
    // Sets the volume, `fraction` 0.0 to 1.0; the balance between the
    // channels is kept.
    virtual void definirVolume(double fraction) = 0;
    virtual bool muet() = 0;
    virtual void definirMuet(bool muet) = 0;
    // Sound server: the output's channel count; mixer: the number of sound
    // cards. 0 when unknown.
    virtual int nombrePeripheriques() = 0;
    // The output's name as the system gives it (unprocessed); empty when it
    // cannot be read.
    virtual QString nomPeripherique() = 0;

    static constexpr int kDelaiConnexionMs = 250;
};

// The sound server's way: the sink named by PULSE_SINK when it is set (where
// the program's own sounds then go), else the server's default sink. Null
// when no server answers; `silencieux` (optional) then tells a server that
// took the connection but did not answer in time from one that is absent.
std::unique_ptr<VolumeMaitre> ouvrirVolumeServeur(const QString &serveur = QString(), bool *silencieux = nullptr);
// The mixer's way: simple element "Master" (index 0) of ALSA device `carte`.
// Never null: a missing device or element gives an object without controls.
std::unique_ptr<VolumeMaitre> ouvrirVolumeMelangeur(const QString &carte = QStringLiteral("default"));

// The master output the program uses: the sound server's when one answers,
// else the mixer's. A server that is there but silent leaves an object
// without controls: the mixer of "default" would go through that same
// server and could wait on it for ever. Or what the factory installed by
// definirFabriqueVolumeMaitre() makes.
std::unique_ptr<VolumeMaitre> ouvrirVolumeMaitre();
using FabriqueVolumeMaitre = std::function<std::unique_ptr<VolumeMaitre>()>;
// Installs `f` in place of the real opening (an empty function puts it back);
// returns the one installed before.
FabriqueVolumeMaitre definirFabriqueVolumeMaitre(FabriqueVolumeMaitre f);

// Conversions between a fraction of full volume and the raw values of each
// way (nearest, halves to the even neighbour).
// Mixer: `valeur` within [min, max] to a fraction, 0 when the range is empty.
double fractionMelangeur(long valeur, long min, long max);
long valeurMelangeur(double fraction, long min, long max);
// Server: volume steps where 65536 is 100 %.
double fractionServeur(unsigned valeur);
unsigned valeurServeur(double fraction);

} // namespace korbalin
