#pragma once
// Wrong times of a playback stream, as the sound server's library gives them
// now and then, for the GStreamer sink that runs a pipeline by them. This
// test program's own pa_stream_get_time and pa_stream_cork take the place of
// the library's (for the GStreamer sink too; the test program exports them)
// and, once asked:
// - the next readings of a playing (uncorked) stream come wrapped below
//   zero, as the library gives them for a stream that was paused after it
//   had played all it held, once it plays again;
// - a stream's time runs on while it stands corked after it played, as it
//   does for a stream that ran dry on a loaded machine or whose sink the
//   server suspended while it stood.
// The monitor recordings of the tests never cork, so their times are the
// library's. Include it in one file of a test program linked with
// -Wl,--export-dynamic-symbol=pa_stream_get_time and
// -Wl,--export-dynamic-symbol=pa_stream_cork.
#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <set>

namespace korbalin::test {

inline std::atomic<int> g_tempsRenverses{0};
inline std::atomic<bool> g_tempsCourtEnPause{false};

// The next `n` readings of a playing stream's time come wrapped below zero.
inline void renverserTempsServeur(int n = 1)
{
    g_tempsRenverses = n;
}
// How many of those are still to come.
inline int tempsRenversesRestants()
{
    return g_tempsRenverses.load();
}

// What the cork of each stream (by its index on the server) did to its time.
struct PausesDesFlux
{
    struct Flux
    {
        bool aJoue = false;
        bool enPause = false;
        std::chrono::steady_clock::time_point depuis;
        pa_usec_t avance = 0; // the pauses' time since it first played
    };
    std::mutex verrou;
    std::map<uint32_t, Flux> flux;
    std::set<uint32_t> joues; // every stream uncorked while it was watched

    static PausesDesFlux &une()
    {
        static auto *p = new PausesDesFlux; // read by the library's threads to the end
        return *p;
    }
};

// From now on (until `oui` is false) a stream's time runs on while it stands
// corked after it played; the streams seen so far are forgotten.
inline void faireCourirTempsEnPause(bool oui)
{
    auto &p = PausesDesFlux::une();
    const std::lock_guard<std::mutex> l(p.verrou);
    p.flux.clear();
    p.joues.clear();
    g_tempsCourtEnPause = oui;
}
// How many playback streams were uncorked since the last call above.
inline int fluxJoues()
{
    auto &p = PausesDesFlux::une();
    const std::lock_guard<std::mutex> l(p.verrou);
    return int(p.joues.size());
}

} // namespace korbalin::test

extern "C" int pa_stream_get_time(pa_stream *s, pa_usec_t *r_usec)
{
    using Bibliotheque = int (*)(pa_stream *, pa_usec_t *);
    static const auto bibliotheque = reinterpret_cast<Bibliotheque>(::dlsym(RTLD_NEXT, "pa_stream_get_time"));
    const int e = bibliotheque(s, r_usec);
    if (e != 0 || !r_usec)
        return e;
    using namespace korbalin::test;
    if (g_tempsCourtEnPause.load()) {
        auto &p = PausesDesFlux::une();
        const std::lock_guard<std::mutex> l(p.verrou);
        const auto f = p.flux.find(pa_stream_get_index(s));
        if (f != p.flux.end()) {
            pa_usec_t avance = f->second.avance;
            if (f->second.enPause)
                avance += pa_usec_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - f->second.depuis)
                                        .count());
            *r_usec += avance;
        }
    }
    if (pa_stream_is_corked(s) != 0)
        return e;
    int n = g_tempsRenverses.load();
    while (n > 0 && !g_tempsRenverses.compare_exchange_weak(n, n - 1)) {
    }
    if (n > 0)
        *r_usec = pa_usec_t(0) - 1000 - *r_usec; // a millisecond and its time below zero
    return e;
}

extern "C" pa_operation *pa_stream_cork(pa_stream *s, int b, pa_stream_success_cb_t cb, void *userdata)
{
    using Bibliotheque = pa_operation *(*)(pa_stream *, int, pa_stream_success_cb_t, void *);
    static const auto bibliotheque = reinterpret_cast<Bibliotheque>(::dlsym(RTLD_NEXT, "pa_stream_cork"));
    using namespace korbalin::test;
    if (g_tempsCourtEnPause.load() && s) {
        auto &p = PausesDesFlux::une();
        const std::lock_guard<std::mutex> l(p.verrou);
        auto &f = p.flux[pa_stream_get_index(s)];
        const auto maintenant = std::chrono::steady_clock::now();
        if (b == 0) {
            if (f.enPause)
                f.avance += pa_usec_t(
                    std::chrono::duration_cast<std::chrono::microseconds>(maintenant - f.depuis).count());
            f.enPause = false;
            f.aJoue = true;
            p.joues.insert(pa_stream_get_index(s));
        } else if (f.aJoue && !f.enPause) {
            f.enPause = true;
            f.depuis = maintenant;
        }
    }
    return bibliotheque(s, b, cb, userdata);
}
