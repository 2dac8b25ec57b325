#pragma once
// Doubles for the workout run: what the runner says, plays and asks of the
// music, and the screen saver.
#include "common/vbtimer.h"
#include "platform/ecranveille.h"
#include "runner/annonces.h"
#include "runner/demandemusique.h"
#include "sonsdouble.h"

#include <QFileInfo>
#include <QStringList>

#include <functional>


namespace korbalin::test {

// Stands in for the cue output and the announcements' output, and watches
// the music requests while it lives: `joues` gets the cue numbers, `musique`
// every request written, `annonces` the path of every announcement played,
// and `journal` all of them in the order they came (a cue as its number, a
// request as written: "non", "oui", an announcement as "annonce " and its
// file name, the tone of a missing one as "ton").
class DeroulementEnregistre : public SonsEnregistres, public SortieAnnonces
{
public:
    DeroulementEnregistre()
        : m_avant(definirObservateurMusique([this](const QString &r) {
              musique << r;
              journal << r;
          }))
        , m_annoncesAvant(definirSortieAnnonces(this))
    {
    }
    ~DeroulementEnregistre() override
    {
        definirSortieAnnonces(m_annoncesAvant);
        definirObservateurMusique(std::move(m_avant));
    }
    void jouer(int numero) override
    {
        SonsEnregistres::jouer(numero);
        journal << QString::number(numero);
        if (pendantSon)
            pendantSon(numero);
    }
    bool jouerFichier(const QString &chemin) override
    {
        annonces << chemin;
        journal << QStringLiteral("annonce ") + QFileInfo(chemin).fileName();
        return fichierLisible;
    }
    void jouerTon() override { journal << QStringLiteral("ton"); }
    void vider()
    {
        joues.clear();
        musique.clear();
        annonces.clear();
        journal.clear();
    }
    QStringList musique;
    QStringList annonces;
    QStringList journal;
    // What jouerFichier answers: false stands for a file that cannot be played.
    bool fichierLisible = true;
    // Called while cue `numero` plays (the thread is held meanwhile).
    std::function<void(int)> pendantSon;

private:
    ObservateurMusique m_avant;
    SortieAnnonces *m_annoncesAvant;
};

// A screen saver that counts what it is asked, in place of the session's
// while it lives.
class EcranVeilleFactice : public EcranVeille
{
public:
    EcranVeilleFactice() : m_avant(definirEcranVeille(this)) {}
    ~EcranVeilleFactice() override { definirEcranVeille(m_avant); }
    bool estActif() override { return existe && !coupe; }
    void couper() override
    {
        ++coupures;
        coupe = true;
    }
    void retablir() override
    {
        ++retablissements;
        coupe = false;
    }
    bool existe = true;
    bool coupe = false;
    int coupures = 0;
    int retablissements = 0;

private:
    EcranVeille *m_avant;
};

} // namespace korbalin::test
