#pragma once
#include <functional>

namespace korbalin {

// The threads of the players and of the recorder. Each holds GStreamer or the
// sound server, and may outlive its device: a state change, a write or a read
// waits on a server that stopped answering for as long as it stays stopped.
// None may still run while the libraries' static destructors do. So the end
// of the application (common/finapplication.h) waits for them, at most
// kAttenteFinFilsMs; a process that gets to exit() with one still running
// waits for it there as long again, then ends without the destructors.

// How long the end of the application waits for the threads.
constexpr int kAttenteFinFilsMs = 10000;

// Runs `f` on a thread of its own (detached), counted until it returns.
// Called from the interface thread.
void lancerFilMedia(std::function<void()> f);

// Waits, at most `ms`, until every such thread has ended. True when none is
// left.
bool attendreFinDesFilsMedia(int ms);

} // namespace korbalin
