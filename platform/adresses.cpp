/*
 * Resolves the maker's address settings. Each key comes from a KORBALIN_-prefixed environment
 * variable, else from the data folder's ini file, read afresh on every call. lireAdresses keeps
 * the default for any key where both give nothing.
 */
#include "adresses.h"

#include "common/dossiers.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace korbalin {

namespace {

// A settings file is a few lines; anything far larger is not one.
constexpr qint64 kTailleMaxFichier = 64 * 1024;

QString texte(const QVariant &v)
{
    // QSettings returns an unquoted value holding commas as a string list, so joining the parts
    // with "," gives the text back as one value.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

QString lireFichier(const QString &chemin, const QString &cle)
{
    const QFileInfo fi(chemin);
    // A missing path, a folder or a file above 64 KiB gives an empty result, which callers treat
    // as absent.
    if (!fi.isFile() || fi.size() > kTailleMaxFichier)
        return {};
    QSettings ini(chemin, QSettings::IniFormat);
    QString valeur = texte(ini.value(cle)).trimmed();
    if (!valeur.isEmpty())
        return valeur;
    // Sections are searched only when the top level gives nothing, in the order childGroups
    // returns them, and the first non-empty value wins.
    const QStringList sections = ini.childGroups();
    for (const QString &section : sections) {
        valeur = texte(ini.value(section + QLatin1Char('/') + cle)).trimmed();
        if (!valeur.isEmpty())
            return valeur;
    }
    return {};
}

} // namespace

QString fichierReglages(const QString &dossierDonnees)
{
    return sansSeparateurFinal(dossierDonnees) + QStringLiteral("/adresses.ini");
}

QString lireReglage(const QString &dossierDonnees, const QString &cle)
{
    // The variable name is the prefix plus the key, so COURRIEL reads KORBALIN_COURRIEL. A blank
    // value after trimming falls through to the file.
    const QString env = qEnvironmentVariable(("KORBALIN_" + cle.toLatin1()).constData()).trimmed();
    if (!env.isEmpty())
        return env;
    return lireFichier(fichierReglages(dossierDonnees), cle);
}

Adresses Adresses::parDefaut()
{
    return {QStringLiteral("https://www.korbalin.example/"),
            QStringLiteral("https://www.korbalin.example/korbal-version-1/"),
            QStringLiteral("https://velo-partenaire.example/"),
            QStringLiteral("contact@korbalin.example")};
}

Adresses lireAdresses(const QString &dossierDonnees)
{
    Adresses a = Adresses::parDefaut();
    auto lire = [&dossierDonnees](QString &valeur, const char *cle) {
        const QString v = lireReglage(dossierDonnees, QLatin1String(cle));
        if (!v.isEmpty())
            valeur = v;
    };
    lire(a.siteAuteur, "SITE_AUTEUR");
    lire(a.presentation, "SITE_PRESENTATION");
    lire(a.partenaire, "SITE_PARTENAIRE");
    lire(a.courriel, "COURRIEL");
    return a;
}

} // namespace korbalin
