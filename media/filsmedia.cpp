#include "filsmedia.h"

#include "common/finapplication.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace korbalin {

namespace {

std::mutex g_mutexFils;
std::condition_variable g_finFil;
int g_fils = 0;

// The end of the application waits for the threads; added again when a
// thread starts after an end has run.
bool g_attenteInscrite = false;

void inscrireAttentes()
{
    // A process that leaves through exit() without an application object's
    // end (or after it) waits here too, and ends without the destructors
    // when a thread is still running.
    static std::once_flag sortie;
    std::call_once(sortie, [] {
        std::atexit([] {
            if (!attendreFinDesFilsMedia(kAttenteFinFilsMs)) {
                std::fputs("Korbalin: media threads still running at exit\n", stderr);
                std::fflush(nullptr);
                std::_Exit(EXIT_FAILURE);
            }
        });
    });
    if (g_attenteInscrite)
        return;
    g_attenteInscrite = true;
    avantFinApplication([] {
        g_attenteInscrite = false;
        attendreFinDesFilsMedia(kAttenteFinFilsMs);
    });
}

} // namespace

void lancerFilMedia(std::function<void()> f)
{
    inscrireAttentes();
    {
        std::lock_guard<std::mutex> l(g_mutexFils);
        ++g_fils;
    }
    std::thread([f = std::move(f)]() mutable {
        f();
        // What the function held goes before the thread is counted out.
        f = nullptr;
        std::lock_guard<std::mutex> l(g_mutexFils);
        --g_fils;
        g_finFil.notify_all();
    }).detach();
}

bool attendreFinDesFilsMedia(int ms)
{
    std::unique_lock<std::mutex> l(g_mutexFils);
    return g_finFil.wait_for(l, std::chrono::milliseconds(ms), [] { return g_fils == 0; });
}

} // namespace korbalin
