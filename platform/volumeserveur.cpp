// The master output through the sound server (libpulse). A mainloop thread of
// its own keeps the sink's state up to date as the server announces changes,
// and connects again whenever the connection is lost or refused (a server
// killed and started again, or one that was not there yet); the interface
// thread only reads that copy and sends requests without waiting for their
// answers, so a server that stops answering never holds it.
#include "volumemaitre.h"

#include <QDeadlineTimer>
#include <QThread>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

// How long one connection attempt may take before it is given up for a new
// one (a server stopped by SIGSTOP accepts the connection and says nothing),
// and the pause between a lost or refused connection and the next attempt: a
// server that comes back is found within that time.
constexpr int kDelaiTentativeMs = 2000;
constexpr int kRepriseMs = 400;

class VolumeServeur : public VolumeMaitre
{
public:
    ~VolumeServeur() override { fermer(); }

    // Starts the link and waits, at most kDelaiConnexionMs, for the server's
    // first answer. Whatever the answer, the link goes on trying on its own
    // thread until the object goes.
    ReponseServeur ouvrir(const QString &serveur)
    {
        const QByteArray env = qgetenv("PULSE_SINK");
        m_puitsDemande = env.isEmpty() ? QByteArrayLiteral("@DEFAULT_SINK@") : env;
        m_adresse = serveur.toUtf8();

        m_boucle = pa_threaded_mainloop_new();
        if (!m_boucle)
            return ReponseServeur::Absent;
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_boucle);
        m_minuterie = api->time_new(api, nullptr, &VolumeServeur::surMinuterie, this);
        if (!m_minuterie)
            return ReponseServeur::Absent;

        pa_threaded_mainloop_lock(m_boucle);
        connecter();
        pa_threaded_mainloop_unlock(m_boucle);
        if (pa_threaded_mainloop_start(m_boucle) < 0) {
            lacher();
            api->time_free(m_minuterie);
            m_minuterie = nullptr;
            pa_threaded_mainloop_free(m_boucle);
            m_boucle = nullptr;
            return ReponseServeur::Absent;
        }

        const QDeadlineTimer fin(kDelaiConnexionMs);
        Verrou v(m_boucle);
        while (!fin.hasExpired() && m_echecs == 0 && !(m_pret && m_reponseRecue))
            attendreUnPeu();
        if (m_pret && m_reponseRecue)
            return ReponseServeur::Repondu;
        // Refused at once: no server there (for now).
        return m_echecs > 0 && !m_pret ? ReponseServeur::Absent : ReponseServeur::Silencieux;
    }

    bool serveurSon() const override { return true; }
    // The controls are those of the sink the server last described, while
    // the connection holds.
    bool aMuet() const override { return lisible(); }
    bool aVolume() const override { return lisible(); }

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

    std::optional<bool> etatMuet() override
    {
        Verrou v(m_boucle);
        if (!m_infoValide)
            return std::nullopt;
        return m_muet;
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

    bool lisible() const
    {
        Verrou v(m_boucle);
        return m_infoValide;
    }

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

    // Arms the one timer of the link `ms` from now.
    void armer(int ms)
    {
        timeval tv;
        pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(ms) * 1000);
        pa_threaded_mainloop_get_api(m_boucle)->time_restart(m_minuterie, &tv);
    }

    // Drops the connection held, if any (mainloop thread, or the lock held).
    void lacher()
    {
        if (!m_ctx)
            return;
        pa_context_set_state_callback(m_ctx, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_ctx, nullptr, nullptr);
        pa_context_disconnect(m_ctx);
        pa_context_unref(m_ctx);
        m_ctx = nullptr;
        m_pret = false;
        m_infoValide = false;
    }

    // A new connection attempt in place of the one held (the lock held).
    void connecter()
    {
        lacher();
        m_reponseRecue = false;
        pa_proplist *p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "Korbalin");
        pa_proplist_sets(p, PA_PROP_APPLICATION_ID, "korbalin");
        m_ctx = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_boucle), "Korbalin (volume)", p);
        pa_proplist_free(p);
        if (!m_ctx) {
            ++m_echecs;
            armer(kRepriseMs);
            return;
        }
        pa_context_set_state_callback(m_ctx, &VolumeServeur::surEtat, this);
        // No autospawn: a missing server must fail now, not start one.
        if (pa_context_connect(m_ctx, m_adresse.isEmpty() ? nullptr : m_adresse.constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0) {
            ++m_echecs;
            lacher();
            armer(kRepriseMs);
            return;
        }
        armer(kDelaiTentativeMs);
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
        const pa_context_state_t etat = pa_context_get_state(c);
        if (etat == PA_CONTEXT_READY) {
            self->m_pret = true;
            self->m_echecs = 0;
            pa_threaded_mainloop_get_api(self->m_boucle)->time_restart(self->m_minuterie, nullptr);
            pa_context_set_subscribe_callback(c, &VolumeServeur::surEvenement, self);
            pa_operation *op = pa_context_subscribe(
                c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr);
            if (op)
                pa_operation_unref(op);
            self->demanderInfo();
        } else if (!PA_CONTEXT_IS_GOOD(etat)) {
            // Refused, or the server went away: nothing can be read until a
            // new connection answers (the context is dropped by the timer, not
            // inside its own callback).
            self->m_infoValide = false;
            self->m_pret = false;
            ++self->m_echecs;
            self->armer(kRepriseMs);
        }
        pa_threaded_mainloop_signal(self->m_boucle, 0);
    }

    // The link's timer: a connection attempt that took too long, or the
    // pause after a lost one, is over: a new attempt.
    static void surMinuterie(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        if (self->m_ctx && pa_context_get_state(self->m_ctx) == PA_CONTEXT_READY)
            return;
        self->connecter();
    }

    static void surEvenement(pa_context *, pa_subscription_event_type_t type, uint32_t, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        const auto genre = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        // Any sink or the server's default may have changed: read ours again.
        if (genre == PA_SUBSCRIPTION_EVENT_SINK || genre == PA_SUBSCRIPTION_EVENT_SERVER)
            self->demanderInfo();
    }

    static void surInfo(pa_context *c, const pa_sink_info *info, int eol, void *u)
    {
        auto *self = static_cast<VolumeServeur *>(u);
        if (c != self->m_ctx)
            return;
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
        if (!m_boucle)
            return;
        pa_threaded_mainloop_stop(m_boucle);
        lacher();
        if (m_minuterie)
            pa_threaded_mainloop_get_api(m_boucle)->time_free(m_minuterie);
        m_minuterie = nullptr;
        pa_threaded_mainloop_free(m_boucle);
        m_boucle = nullptr;
    }

    pa_threaded_mainloop *m_boucle = nullptr;
    pa_time_event *m_minuterie = nullptr;
    QByteArray m_adresse;
    QByteArray m_puitsDemande;
    // Under the mainloop's lock: the connection, and the sink as the server
    // last described it.
    pa_context *m_ctx = nullptr;
    bool m_pret = false;     // the connection answered
    int m_echecs = 0;        // attempts refused or lost since the last answer
    bool m_reponseRecue = false;
    bool m_infoValide = false;
    uint32_t m_index = PA_INVALID_INDEX;
    pa_cvolume m_volume{};
    bool m_muet = false;
    QByteArray m_description;
};

} // namespace

std::unique_ptr<VolumeMaitre> suivreVolumeServeur(const QString &serveur, ReponseServeur *reponse)
{
    auto v = std::make_unique<VolumeServeur>();
    const ReponseServeur r = v->ouvrir(serveur);
    if (reponse)
        *reponse = r;
    return v;
}

std::unique_ptr<VolumeMaitre> ouvrirVolumeServeur(const QString &serveur, bool *silencieux)
{
    ReponseServeur r = ReponseServeur::Absent;
    auto v = suivreVolumeServeur(serveur, &r);
    if (silencieux)
        *silencieux = r == ReponseServeur::Silencieux;
    if (r != ReponseServeur::Repondu)
        return nullptr;
    return v;
}

} // namespace korbalin
