#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace korbalin {

// The media commands of the program, in the text form the windows send
// ("play Aform3 from 0", "status capture mode"...). A command names its device
// by an alias; each opened device lives under its alias until "close <alias>"
// or "close all".
//
// What the windows rely on:
// - An open returns once the media is ready or refused (bounded wait).
// - "stop" keeps the position: "stop" then "play" is a pause and a resume.
// - At the end of a media, "status <alias> position" gives exactly what
//   "status <alias> length" gives, and "play <alias>" does nothing (only
//   "play <alias> from <ms>" starts it again).
// - A command to an alias that is not open fails (a code other than 0, an
//   empty reply) and does nothing else.
// - Numbers are whole: a size or a position with decimals is refused, a volume
//   outside 0..1000 too; nothing changes then.
// - A file path is never read back out of a command: the open of a media file
//   takes the path as its own argument. The text it adds to the log is only
//   the usual form of the command.
enum ErreurMci : int {
    MciOk = 0,
    MciCommandeInconnue = 1, // not a command this layer knows
    MciAliasInconnu = 2,     // no device open under that alias
    MciOuvertureImpossible = 3,
    MciValeurRefusee = 4,    // a number out of range, with decimals, or missing
    MciNonPrisEnCharge = 5,  // the device cannot do that (speed of a wav file...)
};

class CommandesMci
{
public:
    virtual ~CommandesMci() = default;

    // Sends one command; `reponse` (may be null) gets the reply text, empty
    // when the command gives none or fails. Returns an ErreurMci.
    virtual int envoyer(const QString &commande, QString *reponse = nullptr) = 0;

    // Opens the media file `chemin` under `alias` (the "MPEGVideo" device),
    // its video drawn inside `parent` (may be null: no video shown). Logged as
    // texteOuvertureMpeg() gives. A missing or unreadable file, or one that no
    // decoder accepts, fails and opens nothing.
    virtual int ouvrirMpegVideo(const QString &chemin, const QString &alias, QWidget *parent) = 0;

    // "open MPEGVideo!<chemin> alias <alias> parent <n> Style 1073741824",
    // with n the number of the parent window (numeroFenetre).
    static QString texteOuvertureMpeg(const QString &chemin, const QString &alias, QWidget *parent);
};

// A number standing for a window in the logged commands, as a window handle
// would: the same window always gets the same number; null gives 0.
quint64 numeroFenetre(QWidget *fenetre);

// The commands of the program: the ones installed by definirMci(), else the
// program's own SessionMci.
CommandesMci &mci();
// Installs `commandes` (not owned) in place of the program's session; nullptr
// puts the program's session back. Returns the one installed before.
CommandesMci *definirMci(CommandesMci *commandes);

// One opened device. `verbe` is the command's first word, `mots` the words
// after the alias ("set capture channels 1" gives "set" and {"channels", "1"}).
class AppareilMci
{
public:
    virtual ~AppareilMci() = default;
    virtual int executer(const QString &verbe, const QStringList &mots, QString *reponse) = 0;
};

// Makes the device of "open new type waveaudio alias <alias>" (the voice
// recorder); with none installed, that open fails.
using FabriqueWaveAudio = std::function<std::unique_ptr<AppareilMci>()>;

// The real command layer. UI thread only.
class SessionMci : public CommandesMci
{
public:
    SessionMci();
    ~SessionMci() override;

    int envoyer(const QString &commande, QString *reponse = nullptr) override;
    int ouvrirMpegVideo(const QString &chemin, const QString &alias, QWidget *parent) override;

    // Closes every device.
    void fermerTout();
    bool estOuvert(const QString &alias) const;

    void definirFabriqueWaveAudio(FabriqueWaveAudio fabrique);

    // Sees every command as the log shows it, with its result (debugging).
    using Observateur = std::function<void(const QString &commande, int resultat)>;
    void definirObservateur(Observateur observateur);

    // Longest wait of an open for the media to be ready.
    static constexpr int kAttenteOuvertureMs = 3000;

private:
    int executer(const QString &commande, QString *reponse);
    int noter(const QString &commande, int resultat);

    std::map<QString, std::unique_ptr<AppareilMci>> m_appareils;
    FabriqueWaveAudio m_fabriqueWaveAudio;
    Observateur m_observateur;
};

// The program's own session (also when another is installed).
SessionMci &sessionMci();

// Cuts a command into words (runs of blanks separate them). Exposed for the
// devices and the tests.
QStringList motsCommande(const QString &commande);

// The alias (lower case) of "open new type waveaudio alias <x>", the only
// open that goes by text; empty for any other command.
QString aliasOuvertureWaveAudio(const QStringList &mots);

// A whole number as the commands write it: digits with an optional leading
// minus; anything else (decimals, blanks, letters) is refused.
bool lireEntierMci(const QString &mot, qint64 *valeur);

} // namespace korbalin
