/*
 * Turns a sequence's values into cue file names. Each function checks its text or number against a
 * fixed table or set, built once on its first call and then kept, and returns the cue's name, or
 * an empty QString when the value has none. The gear and chainring lookups share comptes for their
 * tooth ranges and append kWav.
 */
#include "sonsequence.h"

#include <QHash>
#include <QSet>

namespace korbalin {

namespace {

const QString kWav = QStringLiteral(".wav");

// The counts from `de` to `a` as plain numbers.
QSet<QString> comptes(int de, int a)
{
    QSet<QString> s;
    // Counts are written with QString::number, so only plain spellings match: comptes(12, 30)
    // holds "12" to "30", 19 names, and neither "012" nor "12 ".
    for (int n = de; n <= a; ++n)
        s.insert(QString::number(n));
    return s;
}

} // namespace

QString sonTypeSequence(const QString &type)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("Plat"), QStringLiteral("Plat.wav")},
        {QStringLiteral("Echauffement"), QStringLiteral("echauffement.wav")},
        {QStringLiteral("Faux Plat"), QStringLiteral("fautplat.wav")},
        {QStringLiteral("HyperForce"), QStringLiteral("hyperforce.wav")},
        {QStringLiteral("Montée"), QStringLiteral("montee.wav")},
        {QStringLiteral("Normal"), QStringLiteral("normal.wav")},
        {QStringLiteral("Pente"), QStringLiteral("pente.wav")},
        {QStringLiteral("Petites Bosses"), QStringLiteral("petitebosse.wav")},
        {QStringLiteral("Récupération"), QStringLiteral("recuperation.wav")},
        {QStringLiteral("Retour au Calme"), QStringLiteral("retourcalme.wav")},
        {QStringLiteral("Sprint"), QStringLiteral("sprint.wav")},
        {QStringLiteral("Force"), QStringLiteral("force.wav")},
        {QStringLiteral("Puissance"), QStringLiteral("puissance.wav")},
        {QStringLiteral("Augmentation Pr"), QStringLiteral("augmentationprogresive.wav")},
        {QStringLiteral("Accélération"), QStringLiteral("acceleration.wav")},
        {QStringLiteral("Vélocité"), QStringLiteral("velocite.wav")},
        {QStringLiteral("Pédalage Souple"), QStringLiteral("pedalagesouple.wav")},
    };
    // value() gives an empty QString for a type the table does not hold.
    return table.value(type);
}

QString sonCadence(const QString &cadence)
{
    static const QSet<QString> cadences = [] {
        QSet<QString> s;
        // v = 90 adds "90" and "90 à 100"; v = 150 adds only "150", so the last band is "140 à
        // 150": 15 values and 14 bands.
        for (int v = 10; v <= 150; v += 10) {
            s.insert(QString::number(v));
            if (v < 150)
                s.insert(QStringLiteral("%1 à %2").arg(v).arg(v + 10));
        }
        return s;
    }();
    return cadences.contains(cadence) ? cadence + kWav : QString();
}

QString sonBraquet(const QString &braquet)
{
    static const QSet<QString> pignons = comptes(12, 30);
    if (braquet == QLatin1String("Petit Braquet") || braquet == QLatin1String("Grand Braquet"))
        return braquet + kWav;
    // A tooth count gets a B in front: "17" gives "B17.wav"; "11" gives an empty name.
    return pignons.contains(braquet) ? QLatin1Char('B') + braquet + kWav : QString();
}

QString sonPlateau(const QString &plateau)
{
    static const QSet<QString> plateaux = comptes(28, 55);
    if (plateau == QLatin1String("Petit Plateau") || plateau == QLatin1String("Grand Plateau"))
        return plateau + kWav;
    // Same shape with a P in front: "53" gives "P53.wav".
    return plateaux.contains(plateau) ? QLatin1Char('P') + plateau + kWav : QString();
}

QString sonSequence(int numero)
{
    // The cut is at 20: 20 gives "seq20.wav", 21 gives "nvsequence.wav", and 0 gives "seq0.wav".
    return numero > 20 ? QStringLiteral("nvsequence.wav") : QStringLiteral("seq%1.wav").arg(numero);
}

QString sonPassage(int numero)
{
    return numero > 20 ? QStringLiteral("nvseance.wav") : QStringLiteral("seance%1.wav").arg(numero);
}

} // namespace korbalin
