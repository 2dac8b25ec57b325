// The master output through the ALSA simple mixer: element "Master" of a
// device ("default": the sound card, or the sound server through ALSA's
// PulseAudio plugin).
#include "volumemaitre.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace korbalin {

// Clamps `valeur` into the range first: with range [0, 100], 50 gives 0.5 and 150 gives 1.0.
double fractionMelangeur(long valeur, long min, long max)
{
    if (max <= min)
        return 0.0; // an empty range reads as silent
    return double(std::clamp(valeur, min, max) - min) / double(max - min);
}

long valeurMelangeur(double fraction, long min, long max)
{
    if (max <= min)
        return min;
    // Rounds to nearest, halves to even under the default rounding mode: 0.5 over [0, 31] is 15.5
    // and gives 16; 0.25 over [-10, 10] gives -10 + 5 = -5.
    return min + long(std::nearbyint(std::clamp(fraction, 0.0, 1.0) * double(max - min)));
}

namespace {

// ALSA's own messages go to the error output; a missing card or device is no
// error here (the window shows the controls as missing).
void sansMessage(const char *, int, const char *, int, const char *, ...) {}

class VolumeMelangeur : public VolumeMaitre
{
public:
    explicit VolumeMelangeur(const QString &carte)
        : m_carte(carte.toUtf8())
    {
        // Replaces ALSA's error handler for the whole process, not only for this mixer.
        snd_lib_error_set_handler(&sansMessage);
        if (snd_mixer_open(&m_melangeur, 0) < 0) {
            m_melangeur = nullptr;
            return;
        }
        // A failure in any of the three steps closes the handle and nulls it, so the destructor,
        // actualiser() and nomPeripherique() all see no mixer.
        if (snd_mixer_attach(m_melangeur, m_carte.constData()) < 0
            || snd_mixer_selem_register(m_melangeur, nullptr, nullptr) < 0 || snd_mixer_load(m_melangeur) < 0) {
            snd_mixer_close(m_melangeur);
            m_melangeur = nullptr;
            return;
        }
        snd_mixer_selem_id_t *id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, "Master");
        // With no "Master" element both flags stay false: reads give -1 or false and writes are
        // dropped.
        m_element = snd_mixer_find_selem(m_melangeur, id);
        if (!m_element)
            return;
        // A volume whose range cannot be read counts as no volume control, since the conversions
        // need m_min and m_max.
        m_aVolume = snd_mixer_selem_has_playback_volume(m_element)
                    && snd_mixer_selem_get_playback_volume_range(m_element, &m_min, &m_max) == 0;
        m_aMuet = snd_mixer_selem_has_playback_switch(m_element);
    }

    ~VolumeMelangeur() override
    {
        if (m_melangeur)
            snd_mixer_close(m_melangeur);
    }

    bool serveurSon() const override { return false; }
    bool aMuet() const override { return m_aMuet; }
    bool aVolume() const override { return m_aVolume; }

    double volume() override
    {
        if (!m_aVolume)
            return -1.0;
        actualiser(); // or the changes other programs made are never seen
        long v = 0;
        // The front left channel stands for the whole element.
        if (snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
            return -1.0;
        return fractionMelangeur(v, m_min, m_max);
    }

    void definirVolume(double fraction) override
    {
        if (m_aVolume)
            snd_mixer_selem_set_playback_volume_all(m_element, valeurMelangeur(fraction, m_min, m_max));
    }

    bool muet() override
    {
        if (!m_aMuet)
            return false;
        actualiser();
        // Any read failure gives false below, so this start value never leaks out.
        int marche = 1;
        if (snd_mixer_selem_get_playback_switch(m_element, SND_MIXER_SCHN_FRONT_LEFT, &marche) < 0)
            return false;
        return marche == 0; // the switch is on when the sound is
    }

    void definirMuet(bool muet) override
    {
        if (m_aMuet)
            snd_mixer_selem_set_playback_switch_all(m_element, muet ? 0 : 1);
    }

    // Counts every card ALSA sees, whether or not the mixer opened: with no card, snd_card_next
    // sets carte to -1 at once and the count is 0.
    int nombrePeripheriques() override
    {
        int n = 0;
        int carte = -1;
        while (snd_card_next(&carte) == 0 && carte >= 0)
            ++n;
        return n;
    }

    QString nomPeripherique() override
    {
        if (!m_melangeur)
            return QString();
        snd_hctl_t *hctl = nullptr;
        // The name is that of the card behind the control handle of the attached device; a device
        // without a card gives no handle or no info, hence empty.
        if (snd_mixer_get_hctl(m_melangeur, m_carte.constData(), &hctl) < 0 || !hctl)
            return QString();
        snd_ctl_t *ctl = snd_hctl_ctl(hctl);
        snd_ctl_card_info_t *info = nullptr;
        snd_ctl_card_info_alloca(&info);
        if (!ctl || snd_ctl_card_info(ctl, info) < 0)
            return QString();
        return QString::fromUtf8(snd_ctl_card_info_get_name(info));
    }

private:
    void actualiser()
    {
        if (m_melangeur)
            snd_mixer_handle_events(m_melangeur);
    }

    QByteArray m_carte;
    snd_mixer_t *m_melangeur = nullptr;
    snd_mixer_elem_t *m_element = nullptr;
    long m_min = 0;
    long m_max = 0;
    bool m_aVolume = false;
    bool m_aMuet = false;
};

// The sound server's link while it is not connected yet, beside the mixer
// found when no server was there: the server's controls once it answers,
// the mixer's until then.
class VolumeRepli : public VolumeMaitre
{
public:
    VolumeRepli(std::unique_ptr<VolumeMaitre> serveur, std::unique_ptr<VolumeMaitre> melangeur)
        : m_serveur(std::move(serveur))
        , m_melangeur(std::move(melangeur))
    {
    }

    // True only while actif() picks the server.
    bool serveurSon() const override { return &actif() == m_serveur.get(); }
    bool aMuet() const override { return actif().aMuet(); }
    bool aVolume() const override { return actif().aVolume(); }
    double volume() override { return actif().volume(); }
    void definirVolume(double f) override { actif().definirVolume(f); }
    bool muet() override { return actif().muet(); }
    std::optional<bool> etatMuet() override { return actif().etatMuet(); }
    void definirMuet(bool m) override { actif().definirMuet(m); }
    int nombrePeripheriques() override { return actif().nombrePeripheriques(); }
    QString nomPeripherique() override { return actif().nomPeripherique(); }

private:
    VolumeMaitre &actif() const
    {
        // The server wins as soon as it has any control, and also when neither side has one; the
        // mixer is used only while the server has none and the mixer has some, e.g. before the
        // server first answers.
        const bool serveur = m_serveur->aVolume() || m_serveur->aMuet();
        const bool melangeur = m_melangeur->aVolume() || m_melangeur->aMuet();
        return serveur || !melangeur ? *m_serveur : *m_melangeur;
    }

    std::unique_ptr<VolumeMaitre> m_serveur;
    std::unique_ptr<VolumeMaitre> m_melangeur;
};

// Empty until definirFabriqueVolumeMaitre() installs one; shared by the whole process.
FabriqueVolumeMaitre &fabrique()
{
    static FabriqueVolumeMaitre f;
    return f;
}

} // namespace

std::unique_ptr<VolumeMaitre> ouvrirVolumeMelangeur(const QString &carte)
{
    return std::make_unique<VolumeMelangeur>(carte);
}

std::unique_ptr<VolumeMaitre> ouvrirVolumeMaitre()
{
    // An installed factory replaces the whole real opening, server included.
    if (fabrique())
        return fabrique()();
    ReponseServeur reponse = ReponseServeur::Absent;
    auto serveur = suivreVolumeServeur(QString(), &reponse);
    // Repondu or Silencieux returns the server link alone; the mixer is opened and paired with it
    // only when the server refused at the opening.
    if (reponse != ReponseServeur::Absent)
        return serveur;
    return std::make_unique<VolumeRepli>(std::move(serveur), ouvrirVolumeMelangeur());
}

FabriqueVolumeMaitre definirFabriqueVolumeMaitre(FabriqueVolumeMaitre f)
{
    // The old factory is moved out before the new one goes in, so the caller gets it back and can
    // put it back later.
    FabriqueVolumeMaitre avant = std::move(fabrique());
    fabrique() = std::move(f);
    return avant;
}

} // namespace korbalin
