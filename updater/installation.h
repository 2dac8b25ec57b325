#pragma once
#include "updater/dossiersur.h"

#include <QByteArray>
#include <QString>

namespace korbalin {

// A new program file written beside the installed one, not yet in place.
// Its temporary file is removed when the object goes without being installed.
class NouveauProgramme
{
public:
    NouveauProgramme() = default;

    // Writes `octets` into a new temporary file of `dossier` (the same file
    // system as the installed file), executable (0755) and flushed to disk.
    // False, with the system's reason, when it cannot.
    bool ecrire(const QString &dossier, const QByteArray &octets, QString *erreur = nullptr);

    // Puts the file in place as `dossier`/`nom`: the installed file, when
    // there is one, stays as `nom`.old (a second name of the same file, so
    // that a program running from it is not disturbed), then the new file is
    // renamed over `nom` in one step. Nothing is written through a symbolic
    // link: a link standing as `nom` or `nom`.old is replaced. On any failure
    // before that rename the installed file is untouched, and false is
    // returned with the reason.
    bool installer(const QString &nom, QString *erreur = nullptr);

private:
    DossierSur m_dossier;
    FichierNouveau m_fichier; // after m_dossier: goes first
};

} // namespace korbalin
