#pragma once
#include <QString>
#include <variant>

namespace korbalin {

// The value a cue travels in: the cue's file name, or the number of its
// recording once NumeroSon has translated it. Starts empty.
class ValeurSon
{
public:
    ValeurSon() = default;
    ValeurSon(const QString &nom) : m_v(nom) {}
    ValeurSon(const char *nom) : m_v(QString::fromUtf8(nom)) {}
    ValeurSon(qint16 numero) : m_v(numero) {}

    bool estNumero() const { return std::holds_alternative<qint16>(m_v); }
    bool estVide() const { return !estNumero() && std::get<QString>(m_v).isEmpty(); }
    qint16 numero() const { return estNumero() ? std::get<qint16>(m_v) : qint16(0); }
    QString texte() const { return estNumero() ? QString() : std::get<QString>(m_v); }
    bool operator==(const ValeurSon &) const = default;

private:
    std::variant<QString, qint16> m_v;
};

// Program-wide: the cue to play. Protocol for one cue: set NomSon to the
// cue's file name, call NumeroSon(), call JouerSon().
extern ValeurSon NomSon;

// The number of the recording of a cue name in the cue table; 0 when the
// table holds no such name (exact, case-sensitive match).
int numeroDuSon(const QString &nom);

// Translates NomSon's text into its recording number; leaves anything else
// (a name without a row, empty, a number) as it is.
void NumeroSon();

// Plays the recording NomSon names and returns when it has been heard,
// dispatching nothing meanwhile; a pause of the music asked just before is
// carried out first (tenirMusiqueAvantSon). Silent, and never an error, when
// NomSon is empty, "seq0.wav", an untranslated name, or when there is no
// sound output; silent too once Quit has been asked (sonsCoupes,
// common/attente.h).
void JouerSon();

// The whole protocol for one cue: its name into NomSon, translated, played.
void direSon(const QString &nom);

// Where cues go: the real output plays the built-in recording through the
// sound server; tests install a double that records the numbers.
class SortieSons
{
public:
    virtual ~SortieSons() = default;
    // Plays recording `numero` to its end (synchronously).
    virtual void jouer(int numero) = 0;
};

// Installs `sortie` (not owned) in place of the real output; nullptr puts the
// real output back. Returns the previous one installed (nullptr: the real one).
SortieSons *definirSortieSons(SortieSons *sortie);

// Opens the sound output for the recordings' format now, so that the first
// cue is heard at once (start-up calls it early). False when there is no
// sound output; the cues are then silent.
bool prechaufferSons();

} // namespace korbalin
