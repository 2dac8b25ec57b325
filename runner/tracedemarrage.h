#pragma once
// Timestamps for measuring where start-up and Quit spend their time. Off
// unless the environment sets KORBALIN_TRACE_DEMARRAGE=1; then each step
// writes one line "korbalin-demarrage <step> <ns>" on the error output, the
// time read on the system's monotonic clock (the one every process shares).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace korbalin {

inline bool traceDemarrageActive()
{
    static const bool active = [] {
        const char *v = std::getenv("KORBALIN_TRACE_DEMARRAGE");
        return v && std::strcmp(v, "1") == 0;
    }();
    return active;
}

inline void traceDemarrage(const char *etape)
{
    if (!traceDemarrageActive())
        return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "korbalin-demarrage %s %lld\n", etape,
                 static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stderr);
}

} // namespace korbalin
