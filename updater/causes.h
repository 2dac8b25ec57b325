#pragma once
#include <QString>

namespace korbalin {

// What the system said when a file could not be written, in the rider's
// words: a few French words for the errors a rider can act on ("plus de
// Place sur le Disque", "Disque en Lecture Seule"...), the system's own text
// with its number for the others.
QString causeSysteme(int erreur);
// What the rider can do about it, as the last line of a refusal.
QString conseilSysteme(int erreur);

} // namespace korbalin
