/*
 * Wraps a VolumeMaitre access object so that each member gives a plain answer when there is no
 * object or its control is unavailable. It also turns volume fractions into percent and device
 * names into the shown form. Each getter and setter first checks the pointer and the matching
 * Enabled test. A null access therefore reads as 0 %, not muted, no devices, and writes do
 * nothing.
 */
#include "clsovmastervolume.h"

#include <algorithm>
#include <cmath>

namespace korbalin {

qint16 pourcentVolume(double fraction)
{
    // The negated test catches zero, negatives such as the unreadable -1, and NaN, which would
    // compare false both ways.
    if (!(fraction > 0.0))
        return 0;
    // nearbyint rounds halves to the even neighbour (0.125 gives 12).
    return qint16(std::clamp(std::nearbyint(fraction * 100.0), 0.0, 100.0));
}

QString nomPeripheriqueNettoye(const QString &nom)
{
    // Up to a NUL, at most 31 characters: the room the window gives a
    // device's name.
    QString n = nom.left(nom.indexOf(QChar(0)) < 0 ? nom.size() : nom.indexOf(QChar(0)));
    return n.left(31).trimmed();
}

clsOvMasterVolume::clsOvMasterVolume()
    : m_acces(ouvrirVolumeMaitre())
{
}

clsOvMasterVolume::clsOvMasterVolume(std::unique_ptr<VolumeMaitre> acces)
    : m_acces(std::move(acces))
{
}

clsOvMasterVolume::~clsOvMasterVolume() = default;

bool clsOvMasterVolume::UseAudioInterface() const
{
    return m_acces && m_acces->serveurSon();
}

bool clsOvMasterVolume::MuteEnabled() const
{
    return m_acces && m_acces->aMuet();
}

bool clsOvMasterVolume::VolumeEnabled() const
{
    return m_acces && m_acces->aVolume();
}

bool clsOvMasterVolume::Mute() const
{
    return MuteEnabled() && m_acces->muet();
}

void clsOvMasterVolume::setMute(bool muet)
{
    if (MuteEnabled())
        m_acces->definirMuet(muet);
}

qint16 clsOvMasterVolume::Percent() const
{
    // Unlike lirePercent, an unreadable -1 fraction comes out here as 0 through pourcentVolume.
    return VolumeEnabled() ? pourcentVolume(m_acces->volume()) : qint16(0);
}

std::optional<qint16> clsOvMasterVolume::lirePercent() const
{
    if (!VolumeEnabled())
        return std::nullopt;
    const double f = m_acces->volume();
    if (f < 0)
        return std::nullopt;
    return pourcentVolume(f);
}

std::optional<bool> clsOvMasterVolume::lireMute() const
{
    return m_acces ? m_acces->etatMuet() : std::nullopt;
}

void clsOvMasterVolume::setPercent(qint16 p)
{
    if (p < 0 || p > 100 || !VolumeEnabled())
        return;
    // 50 is written as 0.5; the range check above keeps the fraction within 0 to 1.
    m_acces->definirVolume(double(p) / 100.0);
}

int clsOvMasterVolume::GetNumberOfDevices() const
{
    return m_acces ? m_acces->nombrePeripheriques() : 0;
}

QString clsOvMasterVolume::GetActiveDeviceName() const
{
    const QString nom = m_acces ? nomPeripheriqueNettoye(m_acces->nomPeripherique()) : QString();
    // The fallback name is used only on the sound server's way, so the mixer's way can return an
    // empty string.
    if (nom.isEmpty() && UseAudioInterface())
        return QStringLiteral("Not Identified");
    return nom;
}

} // namespace korbalin
