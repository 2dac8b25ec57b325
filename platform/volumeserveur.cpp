// The master output through the sound server (libpulse). A mainloop thread of
// its own keeps the sink's state up to date as the server announces changes;
// the interface thread only reads that copy and sends requests without
// waiting for their answers, so a server that stops answering never holds it.
#include "volumemaitre.h"

#include <QDeadlineTimer>
#include <QThread>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

namespace korbalin {

double fractionServeur(unsigned valeur)
{
    return double(valeur) / double(PA_VOLUME_NORM);
}

unsigned valeurServeur(double fraction)
{
    const double v = std::nearbyint(std::clamp(fraction, 0.0, 1.0) * double(PA_VOLUME_NORM));
    return unsigned(v);
}

namespace {

class VolumeServeur : public VolumeMaitre
{
public:
    ~VolumeServeur() override { fermer(); }

    // Connects and reads the sink; false when no server answered.
    bool ouvrir(const QString &serveur, bool *silencieux)
    {
        const QByteArray env = qgetenv("PULSE_SINK");
        m_puitsDemande = env.isEmpty() ? QByteArrayLiteral("@DEFAULT_SINK@") : env;

        m_boucle = pa_threaded_mainloop_new();
        if (!m_boucle)
            return false;
        pa_proplist *p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "Korbalin");
        pa_proplist_sets(p, PA_PROP_APPLICATION_ID, "korbalin");
        m_ctx = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_boucle), "Korbalin (volume)", p);
        pa_proplist_free(p);
        if (!m_ctx)
            return false;
        pa_context_set_state_callback(m_ctx, &VolumeServeur::surEtat, this);
        const QByteArray adresse = serveur.toUtf8();
        // No autospawn: a missing server must fail now, not start one.
        if (pa_context_connect(m_ctx, adresse.isEmpty() ? nullptr : adresse.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr)
            < 0)
            return false;
        if (pa_threaded_mainloop_start(m_boucle) < 0)
            return false;

        const QDeadlineTimer fin(kDelaiConnexionMs);
        pa_threaded_mainloop_lock(m_boucle);
        for (;;) {
            const pa_context_state_t etat = pa_context_get_state(m_ctx);
            if (etat == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(etat) || fin.hasExpired()) {
                if (silencieux)
                    *silencieux = PA_CONTEXT_IS_GOOD(etat);
                pa_threaded_mainloop_unlock(m_boucle);
                return false;
            }
            attendreUnPeu();
        }
        pa_context_set_subscribe_callback(m_ctx, &VolumeServeur::surEvenement, this);
        pa_operation_unref(pa_context_subscribe(
            m_ctx, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr));
        demanderInfo();
        while (!m_reponseRecue && !fin.hasExpired() && pa_context_get_state(m_ctx) == PA_CONTEXT_READY)
            attendreUnPeu();
        // The sink found is the device; its volume is readable as soon as its
        // description came.
        m_aMuet = m_aVolume = m_infoValide;
        pa_threaded_mainloop_unlock(m_boucle);
        return true;
    }

    bool serveurSon() const override { return true; }
    bool aMuet() const override { return m_aMuet; }
    bool aVolume() const override { return m_aVolume; }

    double volume() override
    {
        Verrou v(m_boucle);
        return m_infoValide ? fractionServeur(pa_cvolume_max(&m_volume)) : -1.0;
    }

    void definirVolume(double fraction) override
    {
        Verrou v(m_boucle);
        if (!pret())
            return;
        pa_cvolume cv = m_volume;
        pa_cvolume_scale(&cv, pa_volume_t(valeurServeur(fraction)));
        pa_operation *op = pa_context_set_sink_volume_by_index(m_ctx, m_index, &cv, nullptr, nullptr);
        if (op) {
            pa_operation_unref(op);
            m_volume = cv; // the server's own word follows with the change event
        }
    }

    bool muet() override
    {
        Verrou v(m_boucle);
        return m_infoValide && m_muet;
    }

    void definirMuet(bool muet) override
    {
        Verrou v(m_boucle);
        if (!pret())
            return;
        pa_operation *op = pa_context_set_sink_mute_by_index(m_ctx, m_index, muet ? 1 : 0, nullptr, nullptr);
        if (op) {
            pa_operation_unref(op);
            m_muet = muet;
        }
    }

    int nombrePeripheriques() override
    {
        Verrou v(m_boucle);
        return m_infoValide ? int(m_volume.channels) : 0;
    }

    QString nomPeripherique() override
    {
        Verrou v(m_boucle);
        return m_infoValide ? QString::fromUtf8(m_description) : QString();
    }

private:
    struct Verrou
    {
        explicit Verrou(pa_threaded_mainloop *b) : boucle(b)
        {
            if (boucle)
                pa_threaded_mainloop_lock(boucle);
        }
        ~Verrou()
        {
            if (boucle)
                pa_threaded_mainloop_unlock(boucle);
        }
        pa_threaded_mainloop *boucle;
    };

    bool pret() const
    {
        return m_ctx && m_infoValide && pa_context_get_state(m_ctx) == PA_CONTEXT_READY;
    }

    // Lets the mainloop thread run a moment (the lock is held on entry and
    // on return).
    void attendreUnPeu()
    {
        pa_threaded_mainloop_unlock(m_boucle);
        QThread::usleep(1000);
        pa_threaded_mainloop_lock(m_boucle);
    }

    // Mainloop thread, or the interface thread holding the lock.
    void demanderInfo()
    {
        pa_operation *op = pa_context_get_sink_info_by_name(m_ctx, m_puitsDemande.constData(),
                                                            &VolumeServeur::surInfo, this);
        if (op)
            pa_operation_unref(op);
    }

    static void surEtat(pa_context *c, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c)))
            self->m_infoValide = false; // the server went away: defaults from now on
        pa_threaded_mainloop_signal(self->m_boucle, 0);
    }

    static void surEvenement(pa_context *, pa_subscription_event_type_t type, uint32_t, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        const auto genre = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        // Any sink or the server's default may have changed: read ours again.
        if (genre == PA_SUBSCRIPTION_EVENT_SINK || genre == PA_SUBSCRIPTION_EVENT_SERVER)
            self->demanderInfo();
    }

    static void surInfo(pa_context *, const pa_sink_info *info, int eol, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        if (eol < 0) {
            self->m_infoValide = false; // no such sink (any more)
            self->m_reponseRecue = true;
        } else if (info) {
            self->m_index = info->index;
            self->m_volume = info->volume;
            self->m_muet = info->mute != 0;
            self->m_description = QByteArray(info->description ? info->description : "");
            self->m_infoValide = pa_cvolume_valid(&info->volume) != 0;
        } else {
            self->m_reponseRecue = true;
        }
        pa_threaded_mainloop_signal(self->m_boucle, 0);
    }

    void fermer()
    {
        if (m_boucle)
            pa_threaded_mainloop_stop(m_boucle);
        if (m_ctx) {
            pa_context_set_state_callback(m_ctx, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_ctx, nullptr, nullptr);
            pa_context_disconnect(m_ctx);
            pa_context_unref(m_ctx);
            m_ctx = nullptr;
        }
        if (m_boucle) {
            pa_threaded_mainloop_free(m_boucle);
            m_boucle = nullptr;
        }
    }

    pa_threaded_mainloop *m_boucle = nullptr;
    pa_context *m_ctx = nullptr;
    QByteArray m_puitsDemande;
    bool m_aMuet = false;
    bool m_aVolume = false;
    // The sink as the server last described it; under the mainloop's lock.
    bool m_reponseRecue = false;
    bool m_infoValide = false;
    uint32_t m_index = PA_INVALID_INDEX;
    pa_cvolume m_volume{};
    bool m_muet = false;
    QByteArray m_description;
};

} // namespace

std::unique_ptr<VolumeMaitre> ouvrirVolumeServeur(const QString &serveur, bool *silencieux)
{
    if (silencieux)
        *silencieux = false;
    auto v = std::make_unique<VolumeServeur>();
    if (!v->ouvrir(serveur, silencieux))
        return nullptr;
    return v;
}

} // namespace korbalin
