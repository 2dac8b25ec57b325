#pragma once
// The monotonic clock in nanoseconds, as the program's start-up trace dates
// its steps: what the benchmarks compare their own observations with.
#include <QtGlobal>

#include <ctime>

namespace korbalin::test {

inline qint64 maintenantNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace korbalin::test
