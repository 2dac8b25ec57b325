#pragma once
#include <QString>

namespace korbalin {

// The settings file "adresses.ini" of the data folder `dossierDonnees` (the
// rider's data folder, see common/dossiers.h): its whole path, as the
// messages name it.
QString fichierReglages(const QString &dossierDonnees);

// The settings of the maker's addresses. The environment variable
// "KORBALIN_" + the key wins, when set and not empty. Otherwise the key in
// the file "adresses.ini" of the data folder, read as an ini file (QSettings'
// format, UTF-8; ";" and "#" start a comment line), looked for outside any
// section first, then in the sections in their order, e.g.
//   SITE_AUTEUR=https://www.example.org/
//   SERVEUR_MAJ=maj.example.org
// An empty value there counts as absent; a value the ini format reads as a
// list (it holds commas) is taken back whole, its parts joined by ",".
// Without either, the default.
// The file is read at each use, so an edit shows without a restart.
QString lireReglage(const QString &dossierDonnees, const QString &cle);

// The web addresses and e-mail address shown by the main window's menu and
// address panel. Only http and https addresses are ever opened (see
// estAdresseWeb).
struct Adresses
{
    QString siteAuteur;   // SITE_AUTEUR: the maker's home page
    QString presentation; // SITE_PRESENTATION: the product's presentation page
    QString partenaire;   // SITE_PARTENAIRE: the partner's cycling page
    QString courriel;     // COURRIEL: the maker's e-mail address

    static Adresses parDefaut();
};

// The addresses in force for the data folder `dossierDonnees`.
Adresses lireAdresses(const QString &dossierDonnees);

} // namespace korbalin
