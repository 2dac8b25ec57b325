#pragma once
#include <QString>

namespace korbalin {

// The maker's web addresses and e-mail address shown by the main window's
// menu and address panel. Each value is, first found:
//   1. the environment variable named below, when set and not empty;
//   2. the key of the same name, without the "KORBALIN_" prefix, in the file
//      "adresses.ini" of the program folder ("CLE=valeur" lines, UTF-8;
//      "#" starts a comment line),
//      e.g.  SITE_AUTEUR=https://www.example.org/
//   3. the default below.
// Only http and https addresses are ever opened (see estAdresseWeb).
struct Adresses
{
    QString siteAuteur;   // KORBALIN_SITE_AUTEUR: the maker's home page
    QString presentation; // KORBALIN_SITE_PRESENTATION: the product's presentation page
    QString partenaire;   // KORBALIN_SITE_PARTENAIRE: the partner's cycling page
    QString courriel;     // KORBALIN_COURRIEL: the maker's e-mail address

    static Adresses parDefaut();
};

// The addresses in force for the program folder `dossierProgramme`.
Adresses lireAdresses(const QString &dossierProgramme);

} // namespace korbalin
