#pragma once
#include <functional>

namespace korbalin {

// Ends the program at once with `code`: no window is asked to close, no
// closing handler runs and nothing is saved. Waits and cues in progress
// further up the call stack never resume.
void terminerProgramme(int code);

// Tests: replaces the ending (an empty function puts the real one back).
// Returns the one installed before.
using FinProgramme = std::function<void(int)>;
FinProgramme definirFinProgramme(FinProgramme fin);

} // namespace korbalin
