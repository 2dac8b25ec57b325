#pragma once

namespace korbalin {

// Waits `duree` whole seconds (scaled by the time scale) while window events
// and timer ticks keep being dispatched; spends no CPU while it waits. A
// handler that waits must expect other handlers to run meanwhile.
void pause(int duree);

} // namespace korbalin
