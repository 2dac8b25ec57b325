#pragma once
// Stand-ins for the desktop while they live: the opener records what it is
// asked to open, the connection answers as told, the program launcher knows
// the programs it is given and records what it starts.
#include "platform/ouvreurbureau.h"
#include "platform/connexion.h"
#include "platform/reglagesson.h"

#include <QList>
#include <QSet>
#include <QUrl>

namespace korbalin::test {

// The opener records what it is asked to open and answers as told: `accepte`
// false refuses at once; otherwise what the desktop says in the end is left
// to the test, through `resultats` (one for each opening, in order).
class OuvreurEnregistre : public OuvreurBureau
{
public:
    OuvreurEnregistre() : m_precedent(definirOuvreurBureau(this)) {}
    ~OuvreurEnregistre() override { definirOuvreurBureau(m_precedent); }
    using OuvreurBureau::ouvrir;
    bool ouvrir(const QUrl &url, Resultat resultat) override
    {
        ouverts.append(url);
        resultats.append(std::move(resultat));
        return accepte;
    }
    QList<QUrl> ouverts;
    QList<Resultat> resultats;
    bool accepte = true;

private:
    OuvreurBureau *m_precedent;
};

class ConnexionFixe : public EtatConnexion
{
public:
    explicit ConnexionFixe(bool connecte) : connecte(connecte), m_precedent(definirEtatConnexion(this)) {}
    ~ConnexionFixe() override { definirEtatConnexion(m_precedent); }
    bool estConnecte() override
    {
        ++questions;
        return connecte;
    }
    bool connecte;
    int questions = 0;

private:
    EtatConnexion *m_precedent;
};

class LanceurEnregistre : public LanceurProgrammes
{
public:
    explicit LanceurEnregistre(QSet<QString> presents = {})
        : presents(std::move(presents)), m_precedent(definirLanceurProgrammes(this))
    {
    }
    ~LanceurEnregistre() override { definirLanceurProgrammes(m_precedent); }
    QString trouver(const QString &nom) override
    {
        return presents.contains(nom) ? QStringLiteral("/usr/bin/") + nom : QString();
    }
    bool demarrer(const QString &programme, const QStringList &arguments) override
    {
        demarres.append(QStringList{programme} + arguments);
        return true;
    }
    QSet<QString> presents;
    QList<QStringList> demarres;

private:
    LanceurProgrammes *m_precedent;
};

} // namespace korbalin::test
