#pragma once
#include <QString>
#include <QStringList>

namespace korbalin {

// Finds and starts other programs: without a shell, without waiting.
class LanceurProgrammes
{
public:
    virtual ~LanceurProgrammes() = default;
    // Full path of the program `nom` found on the PATH; empty when absent.
    virtual QString trouver(const QString &nom) = 0;
    // Starts `programme` with its arguments, detached; false when it could
    // not be started.
    virtual bool demarrer(const QString &programme, const QStringList &arguments) = 0;
};

// The system's (QStandardPaths::findExecutable, QProcess::startDetached).
LanceurProgrammes &lanceurProgrammes();

// Installs `l` (not owned) in place of the system's; nullptr puts the
// system's back. Returns the one installed before (nullptr: the system's).
LanceurProgrammes *definirLanceurProgrammes(LanceurProgrammes *l);

struct Commande
{
    QString programme; // full path; empty: none
    QStringList arguments;
};

// The desktop's sound settings program, the first one present of:
// pavucontrol, pavucontrol-qt, gnome-control-center sound,
// kcmshell6 kcm_pulseaudio, kcmshell5 kcm_pulseaudio.
Commande commandeReglagesSon();

// Starts that program. False, and nothing started, when none is present or
// it did not start.
bool ouvrirReglagesSon();

} // namespace korbalin
