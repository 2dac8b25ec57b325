/*
 * Picks the first installed sound settings program from a fixed list and starts it detached. The
 * lookup and the start both go through the replaceable LanceurProgrammes, so tests can choose
 * which names exist and see what would run.
 */
#include "reglagesson.h"

#include "remplacable.h"

#include <QProcess>
#include <QStandardPaths>

namespace korbalin {

namespace {

class LanceurSysteme : public LanceurProgrammes
{
public:
    QString trouver(const QString &nom) override { return QStandardPaths::findExecutable(nom); }
    bool demarrer(const QString &programme, const QStringList &arguments) override
    {
        return QProcess::startDetached(programme, arguments);
    }
};

using Service = ServiceRemplacable<LanceurProgrammes, LanceurSysteme>;

} // namespace

LanceurProgrammes &lanceurProgrammes()
{
    return Service::actuel();
}

LanceurProgrammes *definirLanceurProgrammes(LanceurProgrammes *l)
{
    return Service::definir(l);
}

Commande commandeReglagesSon()
{
    struct Candidat { const char *nom; QStringList arguments; };
    const Candidat candidats[] = {
        {"pavucontrol", {}},
        {"pavucontrol-qt", {}},
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"kcmshell6", {QStringLiteral("kcm_pulseaudio")}},
        {"kcmshell5", {QStringLiteral("kcm_pulseaudio")}},
    };
    LanceurProgrammes &l = lanceurProgrammes();
    // List order is preference: when both pavucontrol and kcmshell6 are installed, pavucontrol is
    // chosen and the names after it are never looked up.
    for (const Candidat &c : candidats) {
        const QString chemin = l.trouver(QLatin1String(c.nom));
        if (!chemin.isEmpty())
            return {chemin, c.arguments};
    }
    return {};
}

bool ouvrirReglagesSon()
{
    const Commande c = commandeReglagesSon();
    // With no program found, demarrer is never called and the result is false.
    return !c.programme.isEmpty() && lanceurProgrammes().demarrer(c.programme, c.arguments);
}

} // namespace korbalin
