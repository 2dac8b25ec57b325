#pragma once
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korbalin {

// The computer's master output: the volume and mute of the output the
// program's sounds go to. Two ways in: the sound server (PulseAudio, or
// PipeWire through its PulseAudio interface) on its default sink, and, when no
// server answers, the ALSA simple mixer "Master" of the "default" device.
//
// Nothing here reports an error: a control that is missing or a server that
// went away reads as unknown (volume -1, mute unknown, 0 channels), and
// writes to it are dropped. No call waits on a silent server for more than a
// few milliseconds, except the opening, which waits at most
// kDelaiConnexionMs for a server to answer. The sound server's way connects
// again by itself when its server comes back.
class VolumeMaitre
{
public:
    virtual ~VolumeMaitre() = default;

    // True for the sound-server way, false for the mixer.
    virtual bool serveurSon() const = 0;
    // Whether a mute control, a volume control can be used now (the mixer's
    // are those found at the opening; the server's those of the sink it
    // describes while the connection holds).
    virtual bool aMuet() const = 0;
    virtual bool aVolume() const = 0;

    // The volume as a fraction of full (1.0: 100 %; a server may go above);
    // -1 when it cannot be read.
    virtual double volume() = 0;
    // Sets the volume, `fraction` 0.0 to 1.0; the balance between the
    // channels is kept.
    virtual void definirVolume(double fraction) = 0;
    virtual bool muet() = 0;
    // The mute as it can be read now; nothing when it cannot (no control, or
    // the server gone).
    virtual std::optional<bool> etatMuet()
    {
        if (!aMuet())
            return std::nullopt;
        return muet();
    }
    virtual void definirMuet(bool muet) = 0;
    // Sound server: the output's channel count; mixer: the number of sound
    // cards. 0 when unknown.
    virtual int nombrePeripheriques() = 0;
    // The output's name as the system gives it (unprocessed); empty when it
    // cannot be read.
    virtual QString nomPeripherique() = 0;

    static constexpr int kDelaiConnexionMs = 250;
};

// What a sound server did at the opening: answered within
// kDelaiConnexionMs, took the connection but said nothing in that time, or
// refused it (no server there).
enum class ReponseServeur { Repondu, Silencieux, Absent };
// The sound server's way: the sink named by PULSE_SINK when it is set (where
// the program's own sounds then go), else the server's default sink. The
// link is made whatever the server did at the opening (`reponse`, optional,
// says what that was): it keeps trying on its own thread, and connects again
// whenever the connection is lost, reading nothing meanwhile.
std::unique_ptr<VolumeMaitre> suivreVolumeServeur(const QString &serveur = QString(),
                                                  ReponseServeur *reponse = nullptr);
// The same, only when the server answered at the opening; null otherwise,
// and `silencieux` (optional) then tells a server that took the connection
// but did not answer in time from one that is absent.
std::unique_ptr<VolumeMaitre> ouvrirVolumeServeur(const QString &serveur = QString(), bool *silencieux = nullptr);
// The mixer's way: simple element "Master" (index 0) of ALSA device `carte`.
// Never null: a missing device or element gives an object without controls.
std::unique_ptr<VolumeMaitre> ouvrirVolumeMelangeur(const QString &carte = QStringLiteral("default"));

// The master output the program uses: the sound server's link, whatever the
// server did at the opening, so that a server that comes back or starts late
// is found; while no server answers, the mixer's controls when no server was
// there at the opening and the mixer has some (never when a server took the
// connection but stays silent: the mixer of "default" would go through that
// same server and could wait on it for ever). Or what the factory installed
// by definirFabriqueVolumeMaitre() makes.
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
