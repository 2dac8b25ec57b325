// The entry points libFuzzer calls, shared by every target. With
// KORBALIN_FUZZ_GRAINES=<folder> in the environment, the target writes its
// seeds into that folder (graine-01, graine-02…) and stops.
#include "cible.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korbalin::fuzz {

void exiger(bool condition, const char *quoi)
{
    if (condition)
        return;
    std::fprintf(stderr, "promesse non tenue : %s\n", quoi);
    std::abort();
}

QString dossierDeTravail()
{
    // In memory where the system offers it: every input is written once.
    static const QTemporaryDir dossier(QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm/korbalin-fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/korbalin-fuzz-XXXXXX"));
    exiger(dossier.isValid(), "dossier de travail");
    return dossier.path();
}

QString ecrireFichier(const QString &nom, const QByteArray &octets)
{
    const QString chemin = dossierDeTravail() + QLatin1Char('/') + nom;
    QFile f(chemin);
    exiger(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size(), "écriture de l'entrée");
    return chemin;
}

} // namespace korbalin::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QByteArray dossier = qgetenv("KORBALIN_FUZZ_GRAINES");
    if (dossier.isEmpty())
        return 0;
    const QDir d(QString::fromLocal8Bit(dossier));
    if (!d.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "dossier des graines impossible à créer\n");
        std::exit(1);
    }
    const QList<QByteArray> graines = korbalin::fuzz::graines();
    for (qsizetype i = 0; i < graines.size(); ++i) {
        QFile f(d.filePath(QStringLiteral("graine-%1").arg(i + 1, 2, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(graines[i]) != graines[i].size()) {
            std::fprintf(stderr, "graine %lld impossible à écrire\n", static_cast<long long>(i + 1));
            std::exit(1);
        }
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy, as the reader gets the bytes of a file read into memory.
    korbalin::fuzz::lire(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
