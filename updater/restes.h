#pragma once
#include <QString>
#include <QStringList>

namespace korbalin {

class DossierSur;

// The temporary files of Telvane's own making, which an updater ended
// outright (killed, the machine switched off) leaves behind: in the program
// folder the new program being written (".Korbalin-nouveau-XXXXXX") and the
// backup being made (".Korbalin-ancien-XXXXXX"); in pourMAJ a download
// (".Korbalin-XXXXXX", ".Korbalin.sig-XXXXXX"). XXXXXX: six letters or
// digits.
bool estResteProgramme(const QString &nom);
bool estResteTelechargement(const QString &nom);

// Removes those left in the programs' folder `programme` and in the pourMAJ
// of the data folder `donnees` (only when that is a real folder, never a
// link; both folders may be one): regular files of those names only, each
// entry itself. Returns the names removed (pourMAJ's with "pourMAJ/" in
// front). The caller makes sure no other Telvane works in the folders
// meanwhile.
QStringList supprimerRestes(const DossierSur &programme, const DossierSur &donnees);

} // namespace korbalin
