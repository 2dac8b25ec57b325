/*
 * Finds and plays the recorded announcements. jouerAnnonce stops at once when sounds are cut,
 * resolves the name through fichierAnnonce in RepAnnonces, repaints, then plays through the
 * installed SortieAnnonces: g_sortie when definirSortieAnnonces set one, else a static output on
 * the program's sound. A missing file or a failed play falls back to the generated tone.
 */
#include "annonces.h"

#include "common/attente.h"
#include "common/globales.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korbalin {

namespace {

class SortieAnnoncesProgramme : public SortieAnnonces
{
public:
    bool jouerFichier(const QString &chemin) override { return sortieAudio().jouerFichierWav(chemin); }
    void jouerTon() override { sortieAudio().jouer(tonAnnonceAbsente()); }
};

// Not owned; nullptr selects the program's own output.
SortieAnnonces *g_sortie = nullptr;

SortieAnnonces &sortieAnnonces()
{
    static SortieAnnoncesProgramme programme;
    return g_sortie ? *g_sortie : programme;
}

} // namespace

std::optional<QString> fichierAnnonce(const QString &dossier, const QString &nom)
{
    // Rejects any name that could point outside the folder or be cut short by a NUL character.
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String("..") || nom.contains(QLatin1Char('/')) ||
        nom.contains(QLatin1Char('\\')) || nom.contains(QChar(0)))
        return std::nullopt;
    const QFileInfo fichier(QDir(dossier), nom);
    // False for a folder as well as for a missing entry.
    if (!fichier.isFile())
        return std::nullopt;
    return fichier.filePath();
}

SonPcm tonAnnonceAbsente()
{
    constexpr int kTaux = 11025;
    constexpr int kFrequence = 660;
    // 11025 * 3 / 10 = 3307 frames, about 0.3 s; the fade below is 110 frames.
    constexpr int kImages = kTaux * 3 / 10;
    constexpr int kFondu = kTaux / 100; // 10 ms in and out, without a click
    SonPcm son;
    son.taux = kTaux;
    son.canaux = 1;
    // Two bytes for each 16-bit mono frame.
    son.echantillons.resize(kImages * 2);
    auto *p = reinterpret_cast<qint16 *>(son.echantillons.data());
    for (int i = 0; i < kImages; ++i) {
        // Rises from 0 over the first 110 frames and falls over the last 110: at i = 55 the
        // envelope is 0.5.
        const double enveloppe = std::min({1.0, double(i) / kFondu, double(kImages - 1 - i) / kFondu});
        p[i] = qint16(std::lround(0.35 * 32767 * enveloppe * std::sin(2 * M_PI * kFrequence * i / kTaux)));
    }
    return son;
}

SortieAnnonces *definirSortieAnnonces(SortieAnnonces *sortie)
{
    SortieAnnonces *avant = g_sortie;
    g_sortie = sortie;
    return avant;
}

void jouerAnnonce(const QString &nom)
{
    if (sonsCoupes())
        return;
    SortieAnnonces &sortie = sortieAnnonces();
    const std::optional<QString> chemin = fichierAnnonce(g().RepAnnonces, nom);
    // Repainted before playing, since the play holds the thread until it ends.
    peindreMaintenant();
    if (!chemin || !sortie.jouerFichier(*chemin))
        sortie.jouerTon();
}

} // namespace korbalin
