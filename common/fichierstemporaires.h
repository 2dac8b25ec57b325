#pragma once
#include <QString>
#include <QStringList>

namespace korbalin {

// The temporary files of the main program's own making. A music file being
// imported is copied into the library folder (ambiances) under a hidden name,
// this prefix and six letters or digits (a QTemporaryFile's template), then
// renamed once whole: a program ended outright (killed, the machine switched
// off) leaves the partial copy behind.
inline const QString kPrefixeCopieBibliotheque = QStringLiteral(".korbalin-copie-");
bool estCopieBibliotheque(const QString &nom);

// Removes those left in the data folder `repApp`: in its ambiances folder
// (only when that is a real folder, never a link), the regular files of that
// name only, each entry itself. Returns the names removed ("ambiances/" in
// front). The caller holds the single-instance lock, so that no other copy
// of the program is writing them meanwhile.
QStringList supprimerTemporairesKorbalin(const QString &repApp);

} // namespace korbalin
