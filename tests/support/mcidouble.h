#pragma once
#include "media/commandesmci.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace korbalin::test {

// Stands in for the media commands while it lives: records every command in
// `journal`, in order and as sent (an open as texteOuvertureMpeg gives it),
// and keeps which aliases are open, so that a command to a closed alias fails
// as it does for real. Replies are scripted by the exact command text
// (`reponses["status Aform3 length"] = "185250"`); a command with no scripted
// reply answers "".
class MciDouble : public CommandesMci
{
public:
    MciDouble() : m_precedente(definirMci(this)) {}
    ~MciDouble() override { definirMci(m_precedente); }

    QStringList journal;
    QMap<QString, QString> reponses;
    // Paths whose open fails.
    QSet<QString> illisibles;
    // Open aliases (lower case) and the parent given to each media open.
    QSet<QString> ouverts;
    QMap<QString, QPointer<QWidget>> parents;
    // "open new type waveaudio alias <x>" fails when false.
    bool waveAudioDisponible = true;

    int envoyer(const QString &commande, QString *reponse = nullptr) override
    {
        journal << commande;
        if (reponse)
            reponse->clear();
        const QStringList mots = motsCommande(commande);
        if (mots.size() < 2)
            return MciCommandeInconnue;
        const QString verbe = mots[0].toLower();
        const QString alias = mots[1].toLower();
        if (verbe == QLatin1String("open")) {
            const QString nom = aliasOuvertureWaveAudio(mots);
            if (!nom.isEmpty() && waveAudioDisponible && !ouverts.contains(nom)) {
                ouverts.insert(nom);
                return MciOk;
            }
            return MciOuvertureImpossible;
        }
        if (verbe == QLatin1String("close") && alias == QLatin1String("all")) {
            ouverts.clear();
            return MciOk;
        }
        if (!ouverts.contains(alias))
            return MciAliasInconnu;
        if (verbe == QLatin1String("close")) {
            ouverts.remove(alias);
            return MciOk;
        }
        if (reponse)
            *reponse = reponses.value(commande);
        return MciOk;
    }

    int ouvrirMpegVideo(const QString &chemin, const QString &alias, QWidget *parent) override
    {
        journal << texteOuvertureMpeg(chemin, alias, parent);
        if (chemin.isEmpty() || illisibles.contains(chemin) || ouverts.contains(alias.toLower()))
            return MciOuvertureImpossible;
        ouverts.insert(alias.toLower());
        parents[alias.toLower()] = parent;
        return MciOk;
    }

    // The journal so far, then forgets it.
    QStringList prendre()
    {
        QStringList j = journal;
        journal.clear();
        return j;
    }

private:
    CommandesMci *m_precedente;
};

} // namespace korbalin::test
