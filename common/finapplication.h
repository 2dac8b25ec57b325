#pragma once
#include <functional>

namespace korbalin {

// The end of the application object. What holds a player, a GStreamer
// pipeline or a link to the sound server (windows, the media session, the
// threads of the players and of the recorder) must be gone before the
// libraries' static destructors run in exit(): a sound-library thread still
// running while Qt Multimedia's own sound-server link is torn down can abort
// the process ("Invalid write to eventfd").
//
// finirApplication() unloads every window (those waiting for their deletion
// too), then runs the steps added with avantFinApplication, the last added
// first (what was set up later, on top of what came before, goes first),
// each once. It runs by itself first thing in the application object's
// destructor (a Qt post routine, registered once a window or a step exists),
// so every program and every test program gets it, whatever its main()
// looks like; a main() may call it earlier, once its event loop is over.
void finirApplication();

// Adds a step to the end of the application (see above). A step may add
// others; they run in the same end.
void avantFinApplication(std::function<void()> etape);

// Makes sure finirApplication runs when the application object goes (the
// window base calls it for every window made). Cheap after the first call.
void inscrireFinApplication();

} // namespace korbalin
