#pragma once
#include <QString>
#include <QStringList>

namespace korbalin {

// The main program's file name in its folder.
inline constexpr char kFichierProgramme[] = "Korbalin";

// Where both programs (Korbalin and Telvane, which lie side by side) find
// their files. The layout is told from the folder of the running program's
// file, never from where the build meant to install it, so that a copy moved
// elsewhere keeps working:
//
// - An install: what `cmake --install` makes under a prefix, the programs in
//   <prefix>/bin and what they carry (help videos, narrow face) in
//   <prefix>/share/korbalin. Told by that folder: "../share/korbalin" beside
//   the program's folder is a folder. Whatever the prefix (/usr, /opt/x,
//   ~/.local, ~/Korbalin) and whoever runs it, root included, the rider's files
//   go to the per-user data folder $XDG_DATA_HOME/Korbalin
//   (~/.local/share/Korbalin): a bin/ that can be written is no sign of a
//   portable copy (the rider's own ~/.local/bin, or any folder for root). The
//   build folder is laid out as an install (build/share/korbalin).
// - A portable copy: the programs with Vid/ and polices/ beside them and no
//   share/korbalin above: the rider's files go beside the programs; where the
//   rider cannot write there (a read-only medium) they go to the per-user data
//   folder instead.
// - KORBALIN_HOME, when set and not empty, names the data folder in either;
//   a relative one is taken from the folder the program was started in (see
//   ancrerKorbalinHome).
//
// A relative XDG_DATA_HOME is no per-user data folder (the XDG rule): it is
// ignored, ~/.local/share taken instead.

// `chemin` without its trailing separators ("/" stays "/").
QString sansSeparateurFinal(QString chemin);

// The folder of the running program's file, without a trailing separator.
QString dossierExecutable();

// What an install whose programs lie in `dossierExe` carries:
// <dossierExe>/../share/korbalin (cleaned; it may not exist).
QString dossierPartage(const QString &dossierExe);

// Is `dossierExe` the programs' folder of an install (see above)?
bool estInstallation(const QString &dossierExe);

// The rule above from its inputs: `home` is KORBALIN_HOME (empty: unset),
// `donneesUtilisateur` the per-user data folder (see donneesUtilisateur()).
// Returns the data folder without a trailing separator; creates nothing.
QString dossierDonneesSelon(const QString &dossierExe, const QString &home, const QString &donneesUtilisateur);

// The running program's data folder (RepApp), without a trailing separator,
// created when missing.
QString dossierDonnees();

// The per-user data folder ($XDG_DATA_HOME, ~/.local/share when it is unset,
// empty or relative), without a trailing separator.
QString donneesUtilisateur();

// Makes a relative KORBALIN_HOME absolute in this process's environment,
// from the current folder: called once at the start, so that every later
// reading, and the programs this one starts (Telvane starts Korbalin in the
// data folder), name the same folder.
void ancrerKorbalinHome();

// The folders where the folder `nom` that the programs carry ("Vid",
// "polices") is looked for, in this order: beside the program (a portable
// copy, the build folder), then the install's shared data.
QStringList dossiersFournis(const QString &nom);

// The folders where the help videos ("Vid") are looked for, without a
// trailing separator: the data folder's first, then dossiersFournis("Vid"),
// each folder once.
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
// dossierExecutable() and everything built on it (empty: the running
// program's).
void remplacerDossierExecutable(const QString &chemin);

} // namespace korbalin
