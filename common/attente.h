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
// and the spoken cues are silent from then on. false undoes it, and
// couperLesSons's too (tests).
void signalerFermeture(bool enCours = true);
bool fermetureSignalee();

// The thread is about to be held (a spoken cue plays): what the handlers
// have changed on the windows shown is painted now, so that the screen
// matches what is heard. Only the changed parts are painted; no other event
// is dispatched.
void peindreMaintenant();

// Quit has been asked: the spoken cues are silent from now on, and a media
// player asked to stop or close falls silent without waiting on the sound
// server, while the waits still last their time (Quit's own wait among them).
void couperLesSons();
// The sounds are cut: couperLesSons or signalerFermeture.
bool sonsCoupes();

} // namespace korbalin
