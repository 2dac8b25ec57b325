/*
 * Works out the programs' folders from the folder of the running file. propre makes any path
 * absolute, cleaned and without a trailing slash. The shared data folder, the data folder and the
 * video folders are all built on dossierExecutable(). Two function-local statics hold the test
 * replacements for the program file and the executable folder; an empty one means the real value
 * is used. memeDossier compares canonical paths, so two spellings of one existing folder count as
 * the same, while a folder that does not exist matches nothing.
 */
#include "dossiers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// A relative path is taken from the current folder: with the current folder /w, "a/b/../" gives
// "/w/a".
QString propre(const QString &chemin)
{
    return sansSeparateurFinal(QDir::cleanPath(QDir(chemin).absolutePath()));
}

// Canonical paths resolve links and are empty for a missing entry, so two missing folders are
// never the same here.
bool memeDossier(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// Equal text is checked first, so a missing folder listed twice still goes in once; for an
// existing folder, a link to a folder already listed is caught by the canonical comparison.
void ajouterUneFois(QStringList &dossiers, const QString &d)
{
    for (const QString &deja : std::as_const(dossiers))
        if (deja == d || memeDossier(deja, d))
            return;
    dossiers << d;
}
} // namespace

QString sansSeparateurFinal(QString chemin)
{
    // size > 1 keeps "/" as "/"; "a//" becomes "a".
    while (chemin.size() > 1 && chemin.endsWith(QLatin1Char('/')))
        chemin.chop(1);
    return chemin;
}

QString dossierExecutable()
{
    return propre(dossierExecutableRemplace().isEmpty() ? QCoreApplication::applicationDirPath()
                                                         : dossierExecutableRemplace());
}

QString dossierPartage(const QString &dossierExe)
{
    // Example: "/usr/bin" gives "/usr/bin/../share/korbalin", cleaned to "/usr/share/korbalin".
    return QDir::cleanPath(propre(dossierExe) + QStringLiteral("/../share/korbalin"));
}

bool estInstallation(const QString &dossierExe)
{
    return !dossierExe.isEmpty() && QFileInfo(dossierPartage(dossierExe)).isDir();
}

QString dossierDonneesSelon(const QString &dossierExe, const QString &home, const QString &donneesUtilisateur)
{
    if (!home.isEmpty())
        return propre(home);
    // The folder beside the program is used only for a portable copy that can be written; an
    // install, or a read-only copy, falls through to the per-user folder.
    if (!dossierExe.isEmpty() && !estInstallation(dossierExe) && QFileInfo(dossierExe).isWritable())
        return propre(dossierExe);
    return propre(donneesUtilisateur + QStringLiteral("/Korbalin"));
}

QString dossierDonnees()
{
    const QString d =
        dossierDonneesSelon(dossierExecutable(), qEnvironmentVariable("KORBALIN_HOME"), donneesUtilisateur());
    // mkpath makes the folder and its parents; its failure is not checked, so the folder returned
    // may not exist.
    QDir().mkpath(d);
    return d;
}

QString donneesUtilisateur()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty or relative location is refused (XDG rule), and ~/.local/share is taken instead.
    if (!d.isEmpty() && QDir::isAbsolutePath(d))
        return sansSeparateurFinal(d);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

void ancrerKorbalinHome()
{
    const QString home = qEnvironmentVariable("KORBALIN_HOME");
    // encodeName gives the local 8-bit bytes that the environment holds.
    if (!home.isEmpty() && QDir::isRelativePath(home))
        qputenv("KORBALIN_HOME", QFile::encodeName(propre(home)));
}

QStringList dossiersFournis(const QString &nom)
{
    const QString dossierExe = dossierExecutable();
    return {dossierExe + QLatin1Char('/') + nom, dossierPartage(dossierExe) + QLatin1Char('/') + nom};
}

QStringList dossiersVideos(const QString &repApp)
{
    QStringList dossiers{propre(repApp) + QStringLiteral("/Vid")};
    for (const QString &d : dossiersFournis(QStringLiteral("Vid")))
        ajouterUneFois(dossiers, d);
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
    // When no folder holds it, the first folder (the data folder's Vid) is named, though no entry
    // of that name exists there.
    return dossiers.first() + QLatin1Char('/') + nom;
}

QString fichierProgramme(const QString &repApp)
{
    if (!fichierRemplace().isEmpty())
        return fichierRemplace();
    // This compares with Qt's own application folder, not dossierExecutable(), so
    // remplacerDossierExecutable does not change this choice.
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
