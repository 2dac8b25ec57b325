#pragma once

namespace korbalin {

// Waits `duree` whole seconds (scaled by the time scale) while window events
// and timer ticks keep being dispatched; spends no CPU while it waits. A
// handler that waits must expect other handlers to run meanwhile.
// Timed on the monotonic clock: a wait lasts its duration whatever the time of
// day does (midnight, clock changes). 0 or less returns at once, dispatching
// nothing.
void pause(int duree);

// Quit has begun (true): every wait returns at once, those running included,
// and the spoken cues are silent from then on. false undoes it (tests).
void signalerFermeture(bool enCours = true);
bool fermetureSignalee();

} // namespace korbalin
