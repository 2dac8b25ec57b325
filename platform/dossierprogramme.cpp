/*
 * Works out where the program keeps its data, where help videos are looked for, and which file's
 * version the menu shows. Test overrides live in two function-local statics that each call reads
 * afresh, so setting one takes effect on the next call and an empty string restores the normal
 * rule. propre() makes every returned folder absolute and clean, so folder comparisons see
 * matching spellings.
 */
#include "dossierprogramme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korbalin {

namespace {
QString &fichierRemplace()
{
    static QString chemin;
    return chemin;
}

QString &dossierExecutableRemplace()
{
    static QString chemin;
    return chemin;
}

QString dossierExecutable()
{
    return dossierExecutableRemplace().isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : dossierExecutableRemplace();
}

QString propre(const QString &chemin)
{
    QString c = QDir::cleanPath(QDir(chemin).absolutePath());
    // Stops at one character, so the root "/" stays "/" instead of becoming empty.
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c;
}

bool memeDossier(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // A path that does not exist has an empty canonical form, and the emptiness test keeps two
    // missing folders from counting as the same.
    return !ca.isEmpty() && ca == cb;
}
} // namespace

QString dossierProgramme()
{
    const QString home = qEnvironmentVariable("KORBALIN_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return propre(home);
    }
    const QString dossierExe = dossierExecutable();
    if (!dossierExe.isEmpty() && QFileInfo(dossierExe).isWritable())
        return propre(dossierExe);
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(donnees);
    return propre(donnees);
}

QStringList dossiersVideos(const QString &repApp)
{
    QStringList dossiers{propre(repApp) + QStringLiteral("/Vid")};
    const QString dossierExe = dossierExecutable();
    // The textual comparison still matches when the folder does not exist and both canonical paths
    // are empty.
    if (!dossierExe.isEmpty() && !memeDossier(repApp, dossierExe) && propre(repApp) != propre(dossierExe)) {
        dossiers << propre(dossierExe) + QStringLiteral("/Vid");
        // An install under a prefix keeps them with its shared data.
        dossiers << QDir::cleanPath(propre(dossierExe) + QStringLiteral("/../share/korbalin/Vid"));
    }
    return dossiers;
}

QString cheminVideo(const QString &repApp, const QString &nom)
{
    const QStringList dossiers = dossiersVideos(repApp);
    for (const QString &d : dossiers) {
        const QString chemin = d + QLatin1Char('/') + nom;
        if (QFileInfo::exists(chemin))
            return chemin;
    }
    // With no match, the path in the data folder is returned even though nothing is there: repApp
    // /home/u/k and nom a.mp4 give /home/u/k/Vid/a.mp4.
    return dossiers.first() + QLatin1Char('/') + nom;
}

QString fichierProgramme(const QString &repApp)
{
    if (!fichierRemplace().isEmpty())
        return fichierRemplace();
    if (memeDossier(repApp, QCoreApplication::applicationDirPath()))
        return repApp + QLatin1Char('/') + QLatin1String(kFichierProgramme);
    return QCoreApplication::applicationFilePath();
}

void remplacerFichierProgramme(const QString &chemin)
{
    fichierRemplace() = chemin;
}

void remplacerDossierExecutable(const QString &chemin)
{
    dossierExecutableRemplace() = chemin;
}

} // namespace korbalin
