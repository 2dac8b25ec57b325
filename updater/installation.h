#pragma once
#include "common/dossiersur.h"

#include <QByteArray>
#include <QString>

namespace korbalin {

// A new program file written beside the installed one, not yet in place.
// Its temporary file is removed when the object goes without being installed.
class NouveauProgramme
{
public:
    // The step that failed.
    enum class Etape {
        Aucune,
        Ecriture,     // writing the new file beside the installed one
        Sauvegarde,   // keeping the installed one as `nom`.old
        Remplacement, // renaming the new file over the installed one
        Place,        // a folder stands where the program goes
    };

    NouveauProgramme() = default;

    // Writes `octets` into a new temporary file of `dossier` (the same file
    // system as the installed file), executable (0755) and flushed to disk.
    bool ecrire(const QString &dossier, const QByteArray &octets);

    // Puts the file in place as `dossier`/`nom`: the installed file, when
    // there is one, stays as `nom`.old (a second name of the same file, so
    // that a program running from it is not disturbed; a copy on a file
    // system without hard links), then the new file is renamed over `nom` in
    // one step. Nothing is written through a symbolic link: a link standing
    // as `nom` or `nom`.old is replaced. On any failure before that rename the
    // installed file is untouched. A folder standing as `nom` is left as it
    // is: nothing is installed (Place, EISDIR).
    bool installer(const QString &nom);

    // After a failure: which step, and the system's error number.
    Etape etapeEchouee() const { return m_etape; }
    int erreurSysteme() const { return m_erreur; }

private:
    bool echec(Etape etape, int erreur);

    DossierSur m_dossier;
    FichierNouveau m_fichier; // after m_dossier: goes first
    Etape m_etape = Etape::Aucune;
    int m_erreur = 0;
};

} // namespace korbalin
