#pragma once
#include <QString>

namespace korbalin {

// The main program's file name in its folder.
inline constexpr char kFichierProgramme[] = "Korbalin";

// The program's data folder (RepApp), without a trailing separator:
// KORBALIN_HOME when it is set (tests, portable use; created when missing);
// otherwise the program's own folder when it is writable; otherwise the
// per-user data folder (created when missing).
QString dossierProgramme();

// The main program's file whose version the menu shows: `repApp`/Korbalin
// when `repApp` is the program's own folder, otherwise the running program's
// own file.
QString fichierProgramme(const QString &repApp);

// Tests: names the program file that fichierProgramme gives (empty: back to
// the rule above).
void remplacerFichierProgramme(const QString &chemin);

} // namespace korbalin
