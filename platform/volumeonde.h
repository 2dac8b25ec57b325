#pragma once
#include <QObject>

namespace korbalin {

// The program's wave volume: the volume of every sound the program makes
// (spoken cues, the rider's announcements, music), apart from the computer's
// master volume. One 32-bit value: the low 16 bits the left channel, the high
// 16 bits the right one, 0 silent, 0xFFFF full; full until it is set. Each
// channel's value is the program's stream volume as the sound server's mixer
// shows it, 0xFFFF being 100 %.
class VolumeOnde : public QObject
{
    Q_OBJECT
public:
    quint32 valeur() const { return m_valeur; }
    // Sets the wave volume and applies it at once to the program's open
    // streams, even when it did not change (what another program changed in
    // between is put back).
    void definir(quint32 valeur);

    // For an output that takes one linear amplitude factor (0 to 1) and no
    // balance, such as a media player's volume: the factor of the two
    // channels' mean volume. Multiply the output's own volume by it.
    double facteurLineaire() const;
    // The volume for a stream of `canaux` channels, in the sound server's
    // steps (65536: 100 %): left and right for two channels, their mean
    // otherwise.
    unsigned volumeCanal(int canal, int canaux) const;

Q_SIGNALS:
    // After every definir(), changed or not.
    void applique(quint32 valeur);

private:
    quint32 m_valeur = 0xFFFFFFFFu;
};

VolumeOnde &volumeOnde();

} // namespace korbalin
