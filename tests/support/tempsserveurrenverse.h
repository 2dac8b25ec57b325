#pragma once
// The sound server's time of a playback stream read below zero, as the
// server's library now and then gives it for a stream that was paused after
// it had played all it held, once that stream plays again: the sink of a
// GStreamer pipeline then takes that wrapped time for its clock. This test
// program's own pa_stream_get_time takes the place of the library's (for the
// GStreamer sink too; the test program exports it) and, once asked, gives
// the next reading of a playing (uncorked) stream wrapped below zero (the
// monitor recordings of the tests never read it); every other reading is
// the library's. Include it in one file of a
// test program linked with -Wl,--export-dynamic-symbol=pa_stream_get_time.
#include <pulse/stream.h>

#include <atomic>
#include <dlfcn.h>

namespace korbalin::test {

inline std::atomic<int> g_tempsRenverses{0};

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

} // namespace korbalin::test

extern "C" int pa_stream_get_time(pa_stream *s, pa_usec_t *r_usec)
{
    using Bibliotheque = int (*)(pa_stream *, pa_usec_t *);
    static const auto bibliotheque = reinterpret_cast<Bibliotheque>(::dlsym(RTLD_NEXT, "pa_stream_get_time"));
    const int e = bibliotheque(s, r_usec);
    if (e != 0 || !r_usec || pa_stream_is_corked(s) != 0)
        return e;
    int n = korbalin::test::g_tempsRenverses.load();
    while (n > 0 && !korbalin::test::g_tempsRenverses.compare_exchange_weak(n, n - 1)) {
    }
    if (n > 0)
        *r_usec = pa_usec_t(0) - 1000 - *r_usec; // a millisecond and its time below zero
    return e;
}
