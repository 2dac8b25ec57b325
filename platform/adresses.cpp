#include "adresses.h"

#include <QFile>
#include <QHash>

namespace korbalin {

namespace {

// "Cle=valeur" lines; blank lines and lines starting with '#' or ';' are
// skipped, as is a "[section]" line; blanks around key and value dropped.
QHash<QString, QString> lireFichier(const QString &chemin)
{
    QHash<QString, QString> valeurs;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return valeurs;
    // A settings file is a few lines; anything far larger is not one.
    const QByteArray octets = f.read(64 * 1024);
    const QStringList lignes = QString::fromUtf8(octets).split(QLatin1Char('\n'));
    for (const QString &brute : lignes) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#')) || ligne.startsWith(QLatin1Char(';')) ||
            ligne.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal <= 0)
            continue;
        valeurs.insert(ligne.left(egal).trimmed(), ligne.mid(egal + 1).trimmed());
    }
    return valeurs;
}

} // namespace

Adresses Adresses::parDefaut()
{
    return {QStringLiteral("https://www.korbalin.example/"),
            QStringLiteral("https://www.korbalin.example/korbal-version-1/"),
            QStringLiteral("https://velo-partenaire.example/"),
            QStringLiteral("contact@korbalin.example")};
}

Adresses lireAdresses(const QString &dossierProgramme)
{
    Adresses a = Adresses::parDefaut();
    const QHash<QString, QString> fichier = lireFichier(dossierProgramme + QStringLiteral("/adresses.ini"));
    auto lire = [&fichier](QString &valeur, const char *cle) {
        const QString env = qEnvironmentVariable((QByteArray("KORBALIN_") + cle).constData()).trimmed();
        if (!env.isEmpty()) {
            valeur = env;
            return;
        }
        const QString f = fichier.value(QLatin1String(cle));
        if (!f.isEmpty())
            valeur = f;
    };
    lire(a.siteAuteur, "SITE_AUTEUR");
    lire(a.presentation, "SITE_PRESENTATION");
    lire(a.partenaire, "SITE_PARTENAIRE");
    lire(a.courriel, "COURRIEL");
    return a;
}

} // namespace korbalin
