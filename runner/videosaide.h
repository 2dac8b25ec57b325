#pragma once
#include <QString>

namespace korbalin {

// Opens the help video at `chemin` with the desktop's program for it. When
// the desktop cannot open it, at once or once its opener has tried (no
// program for videos, a program that failed), the rider is told so.
void ouvrirVideoAide(const QString &chemin);

} // namespace korbalin
