#include "finprogramme.h"

#include <cstdio>
#include <unistd.h>

namespace korbalin {

namespace {
FinProgramme &installee()
{
    static FinProgramme f;
    return f;
}
} // namespace

void terminerProgramme(int code)
{
    if (installee()) {
        installee()(code);
        return;
    }
    // Ends here and now: a Quit clicked inside a wait must not let the code
    // that waited go on (speaking cues, writing files) once Quit has run.
    std::fflush(nullptr);
    ::_exit(code);
}

FinProgramme definirFinProgramme(FinProgramme fin)
{
    FinProgramme avant = std::move(installee());
    installee() = std::move(fin);
    return avant;
}

} // namespace korbalin
