#pragma once
// A master output of the test's own: its state in plain fields, every write
// counted, so that a test can play the system's volume control.
#include "platform/volumemaitre.h"

#include <memory>

namespace korbalin::test {

struct EtatVolume
{
    bool serveur = true;
    bool aMuet = true;
    bool aVolume = true;
    double volume = 0.5;
    bool muet = false;
    int canaux = 2;
    QString nom = QStringLiteral("Sortie d'essai");
    int ecrituresVolume = 0;
    int ecrituresMuet = 0;
};

class VolumeEssai : public VolumeMaitre
{
public:
    explicit VolumeEssai(std::shared_ptr<EtatVolume> etat) : m_etat(std::move(etat)) {}
    bool serveurSon() const override { return m_etat->serveur; }
    bool aMuet() const override { return m_etat->aMuet; }
    bool aVolume() const override { return m_etat->aVolume; }
    double volume() override { return m_etat->volume; }
    void definirVolume(double f) override
    {
        m_etat->volume = f;
        ++m_etat->ecrituresVolume;
    }
    bool muet() override { return m_etat->muet; }
    void definirMuet(bool m) override
    {
        m_etat->muet = m;
        ++m_etat->ecrituresMuet;
    }
    int nombrePeripheriques() override { return m_etat->canaux; }
    QString nomPeripherique() override { return m_etat->nom; }

private:
    std::shared_ptr<EtatVolume> m_etat;
};

// While it lives, every master-volume opening of the program gets a
// VolumeEssai over `etat`.
class VolumeInstalle
{
public:
    VolumeInstalle() : etat(std::make_shared<EtatVolume>())
    {
        m_avant = definirFabriqueVolumeMaitre([e = etat] { return std::make_unique<VolumeEssai>(e); });
    }
    ~VolumeInstalle() { definirFabriqueVolumeMaitre(std::move(m_avant)); }
    std::shared_ptr<EtatVolume> etat;

private:
    FabriqueVolumeMaitre m_avant;
};

} // namespace korbalin::test
