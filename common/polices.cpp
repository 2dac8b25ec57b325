/*
 * Builds the programs' fonts from fixed family lists, each build first registering the carried
 * faces once. The fitting helpers then shrink a given font by quarter points until a text fits a
 * width or a wrapped box.
 */
#include "polices.h"

#include "dossiers.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

namespace korbalin {

const QString kPoliceSans = QStringLiteral("Liberation Sans");
const QString kPoliceTimes = QStringLiteral("Times New Roman");
const QString kPoliceTimesJumelle = QStringLiteral("Liberation Serif");
const QString kPoliceEtroite = QStringLiteral("Nimbus Sans Narrow");
const QString kPoliceEtroiteJumelle = QStringLiteral("Liberation Sans Narrow");

namespace {
// The first face of `familles` that is installed, at that size.
QFont police(const QStringList &familles, double points, bool gras)
{
    installerPolices();
    // The family list gives the fallback order: the first installed face of the list is used.
    QFont f(familles.first());
    f.setFamilies(familles);
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}
} // namespace

bool installerPolices()
{
    static bool faites = false;
    static bool toutes = true;
    // Before a graphical application exists it returns at once without setting faites, so a later
    // call, once there is one, still registers the faces.
    if (faites || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return toutes;
    faites = true;
    // The faces built in, then those shipped as files with the programs
    // ("polices" beside them in a portable copy, share/korbalin/polices in an
    // install or the build folder; see dossiersFournis). A narrow face that
    // is missing there is still found among the system's fonts by its name.
    const QDir integrees(QStringLiteral(":/polices"));
    const QStringList fichiers = integrees.entryList(QDir::Files, QDir::Name);
    // A resource folder with no built-in face already counts as a failure.
    toutes = !fichiers.isEmpty();
    for (const QString &f : fichiers)
        toutes = QFontDatabase::addApplicationFont(integrees.filePath(f)) >= 0 && toutes;
    const QStringList faces = {QStringLiteral("*.otf"), QStringLiteral("*.ttf")};
    for (const QString &dossier : dossiersFournis(QStringLiteral("polices"))) {
        const QDir separees(dossier);
        for (const QString &f : separees.entryList(faces, QDir::Files | QDir::Readable, QDir::Name))
            toutes = QFontDatabase::addApplicationFont(separees.filePath(f)) >= 0 && toutes;
    }
    return toutes;
}

QFont policeSans(double points, bool gras)
{
    return police({kPoliceSans}, points, gras);
}

QFont policeTimes(double points, bool gras)
{
    return police({kPoliceTimes, kPoliceTimesJumelle}, points, gras);
}

QFont policeEtroite(double points, bool gras)
{
    return police({kPoliceEtroite, kPoliceEtroiteJumelle}, points, gras);
}

QFont policeLarge(double points, bool gras)
{
    return police({QStringLiteral("MS Reference Sans Serif"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("sans-serif")},
                  points, gras);
}

QFont policeQuiTient(QFont f, const QString &texte, int place, double plancher)
{
    // Example: at 10 points with plancher 8, a text still too wide ends at 8.0 after 8 steps;
    // starting at 8.1 it stays there, since 7.85 would pass the floor.
    while (QFontMetrics(f).horizontalAdvance(texte) > place && f.pointSizeF() - 0.25 >= plancher)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

QFont policeQuiTientDans(QFont f, const QString &texte, QSize place, double plancher)
{
    const auto tient = [&](const QFont &p) {
        // The text is wrapped at its blanks and centred inside a rectangle of the place's size; it
        // fits when the rectangle it needs is no larger in either direction.
        const QRect r = QFontMetrics(p).boundingRect(QRect(QPoint(0, 0), place), Qt::TextWordWrap | Qt::AlignCenter,
                                                     texte);
        return r.width() <= place.width() && r.height() <= place.height();
    };
    while (!tient(f) && f.pointSizeF() - 0.25 >= plancher)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

} // namespace korbalin
