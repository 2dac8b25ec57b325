#pragma once
#include "platform/sortieaudio.h"

#include <QString>

#include <optional>

namespace korbalin {

// The rider's own recorded announcements, played by the next-sequence engine
// on "Annonce Vocale" rows.

// The file of the announcement named `nom` in the folder `dossier`: only a
// plain file name (no "/" or "\", not "." or "..") naming a file that is in
// that folder; nullopt for anything else, which counts as missing.
std::optional<QString> fichierAnnonce(const QString &dossier, const QString &nom);

// The short tone that stands for an announcement that is missing or cannot
// be played: 0.3 s of a soft sine.
SonPcm tonAnnonceAbsente();

// Where announcements play: the real output plays them through the program's
// sound output; tests install a double.
class SortieAnnonces
{
public:
    virtual ~SortieAnnonces() = default;
    // Plays the wav file at `chemin` to its end; false when nothing was played.
    virtual bool jouerFichier(const QString &chemin) = 0;
    // Plays the tone that stands for a missing announcement, to its end.
    virtual void jouerTon() = 0;
};

// Installs `sortie` (not owned) in place of the real output; nullptr puts the
// real output back. Returns the one installed before (nullptr: the real one).
SortieAnnonces *definirSortieAnnonces(SortieAnnonces *sortie);

// Plays the announcement `nom` from the announcements folder (RepAnnonces) and
// returns when it has been heard, dispatching nothing meanwhile. A missing or
// unplayable one plays the tone instead; nothing is reported. Silent once
// Quit has begun.
void jouerAnnonce(const QString &nom);

} // namespace korbalin
