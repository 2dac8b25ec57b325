/*
 * Holds the program's one wave volume, applies each new value to the audio output before
 * signalling it, and turns the packed value into server steps per channel or one linear factor.
 */
#include "volumeonde.h"

#include "sortieaudio.h"
#include "volumemaitre.h"

#include <pulse/volume.h>

namespace korbalin {

void VolumeOnde::definir(quint32 valeur)
{
    m_valeur = valeur;
    sortieAudio().appliquerVolumeOnde(*this);
    Q_EMIT applique(valeur);
}

unsigned VolumeOnde::volumeCanal(int canal, int canaux) const
{
    const unsigned gauche = m_valeur & 0xFFFFu;
    const unsigned droite = m_valeur >> 16;
    unsigned v = (gauche + droite + 1) / 2;
    if (canaux == 2)
        v = canal == 0 ? gauche : droite;
    return valeurServeur(double(v) / 65535.0);
}

double VolumeOnde::facteurLineaire() const
{
    return pa_sw_volume_to_linear(pa_volume_t(volumeCanal(0, 1)));
}

VolumeOnde &volumeOnde()
{
    static VolumeOnde v;
    return v;
}

} // namespace korbalin
