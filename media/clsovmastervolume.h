#pragma once
#include "platform/volumemaitre.h"

#include <QString>

#include <memory>
#include <optional>

namespace korbalin {

// The computer's master volume and mute, and what the output device is, the
// way ouvrirVolumeMaitre() gives (the sound server, connecting again by itself
// when it comes back, else the mixer). No member reports an error: what
// cannot be read reads as 0 %, not muted, through the members below;
// lirePercent() and lireMute() tell it apart.
class clsOvMasterVolume
{
public:
    clsOvMasterVolume();
    // Over `acces` (tests, or a way chosen by the caller); null: no control.
    explicit clsOvMasterVolume(std::unique_ptr<VolumeMaitre> acces);
    ~clsOvMasterVolume();
    clsOvMasterVolume(const clsOvMasterVolume &) = delete;
    clsOvMasterVolume &operator=(const clsOvMasterVolume &) = delete;

    // True on the sound server's way, false on the mixer's.
    bool UseAudioInterface() const;
    // Whether a mute control, a volume control can be used now (a server
    // that went away has none until it answers again).
    bool MuteEnabled() const;
    bool VolumeEnabled() const;

    // The master mute; false without a mute control, where writing does nothing.
    bool Mute() const;
    void setMute(bool muet);

    // The master volume in percent, 0 to 100 (a server's over-amplification
    // reads as 100); 0 without a volume control. Writing a value outside 0 to
    // 100, or without a volume control, does nothing.
    qint16 Percent() const;
    void setPercent(qint16 p);

    // The volume in percent and the mute as they can be read now; nothing
    // when they cannot (no control, or the server gone).
    std::optional<qint16> lirePercent() const;
    std::optional<bool> lireMute() const;

    // Sound server: the output's channel count (2 for stereo); mixer: the
    // number of sound cards.
    int GetNumberOfDevices() const;
    // The output's name, at most 31 characters, cut at its first NUL and
    // trimmed; "Not Identified" on the sound server's way when it cannot be
    // read, empty on the mixer's.
    QString GetActiveDeviceName() const;

private:
    std::unique_ptr<VolumeMaitre> m_acces;
};

// Percent of a fraction of full volume: nearest, halves to the even
// neighbour, within 0 to 100 (-1, unreadable, gives 0).
qint16 pourcentVolume(double fraction);
// A device name as the window shows it (see GetActiveDeviceName).
QString nomPeripheriqueNettoye(const QString &nom);

} // namespace korbalin
