#pragma once
#include <QString>
#include <QStringList>

namespace korbalin {

// The main program's file name in its folder.
inline constexpr char kFichierProgramme[] = "Korbalin";

// The program's data folder (RepApp), without a trailing separator:
// KORBALIN_HOME when it is set (tests, portable use; created when missing);
// otherwise the program's own folder when it is writable; otherwise the
// per-user data folder (created when missing).
QString dossierProgramme();

// The folders where the help videos ("Vid") are looked for, without a
// trailing separator: the data folder's first; then, when the data folder is
// not the program's own folder (an install the rider cannot write), the
// program's own, then the install's shared data (<prefix>/share/korbalin/Vid
// beside <prefix>/bin), where the install carries them.
QStringList dossiersVideos(const QString &repApp);

// Help video `nom` (a file name): its path in the first of dossiersVideos()
// that holds an entry of that name; in the data folder's when none does.
QString cheminVideo(const QString &repApp, const QString &nom);

// The main program's file whose version the menu shows: `repApp`/Korbalin
// when `repApp` is the program's own folder, otherwise the running program's
// own file.
QString fichierProgramme(const QString &repApp);

// Tests: names the program file that fichierProgramme gives (empty: back to
// the rule above).
void remplacerFichierProgramme(const QString &chemin);

// Tests: names the folder taken as the running program's own by
// dossierProgramme() and dossiersVideos() (empty: the running program's).
void remplacerDossierExecutable(const QString &chemin);

} // namespace korbalin
