#pragma once
#include <QString>

#include <functional>

namespace korbalin {

// Writes the music request that the music engine polls every 10 ms
// (CommandeLectureMusique): "non" pauses the background music, "oui" resumes
// it. Only the value found at a poll is handled: a request written over
// before the next poll is lost, and the runner's chains of requests rely on
// that.
void demanderMusique(const QString &requete);

// Before a cue holds the thread: a pause request the engine has not yet
// read is carried out now, so that the cue is not spoken over the music (a
// request written just before a cue would otherwise be read only once the
// cue is over). A resume is left for the engine's poll, after the cue.
void tenirMusiqueAvantSon();

// Tests: sees every request written, in order (an empty function: none).
// Returns the one installed before.
using ObservateurMusique = std::function<void(const QString &)>;
ObservateurMusique definirObservateurMusique(ObservateurMusique observateur);

} // namespace korbalin
