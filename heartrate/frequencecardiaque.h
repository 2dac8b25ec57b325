#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korbalin {

// Heart-rate formulas, the zone table and the heart-rate cells of the grid.
//
// A formula is known by its code, the index of its entry in both formula
// lists (FormulesFC()). Codes 0 to 3 estimate the maximum heart rate M from
// the age and take a heart rate as a share of it (M x p / 100); code 4
// ("Méthode Karnoven") estimates M as 220 - age and takes the share of the
// reserve, (M - R) x p / 100 + R, R being the resting rate; code 5 does the
// same with the rider's own maximum. Arithmetic is double precision and in
// that order (the maximum, times the percentage, divided by 100, then R
// added): 175 x 70 / 100 is exactly 122.5 where 175 x 0.7 is just below.
//
// Inputs are the texts of the panel's lists or of the stored personal values:
// a text is read as the number it begins with (" " reads as 0), and it is
// blank when nothing but blanks remains once trimmed.

enum FormuleFC : int {
    kAstrand = 0,  // "Astrand et Ryhming (1954)": 220 - a
    kInbar = 1,    // 205.8 - 0.685 a
    kRobers = 2,   // 208.754 - 0.734 a
    kGellish = 3,  // 207 - 0.7 a
    kKarnoven = 4, // 220 - a, by the reserve
    kPerso = 5,    // the rider's own maximum, by the reserve
};

// The six entries of the formula lists, in code order.
const QStringList &FormulesFC();
bool estCodeFormule(int code);
// Codes 4 and 5 work on the reserve (maximum minus resting rate).
bool parReserve(int code);

// The maximum heart rate of codes 0 to 4 for an age in years; code 5 has no
// computed maximum (0 is returned).
double CalculerFCMaxi(int code, double age);
// The heart rate for `pourcentage` % with maximum `fcMaxi` and resting rate
// `fcRepos`, by the share of the maximum or of the reserve as `code` says.
double FCPourcentage(int code, double fcMaxi, double fcRepos, double pourcentage);
// The heart rate for `pourcentage` % by formula `code`: codes 0 to 4 compute
// the maximum from the age, code 5 takes `fcMaxi`; arguments a code does not
// use are ignored.
double CalculerFCCible(int code, double age, double pourcentage, double fcMaxi, double fcRepos);

// A heart rate as shown everywhere ("###"): the nearest whole number, a half
// going away from zero (97.5 shows 98, -0.5 shows -1); 0 shows as an empty
// text; no separators.
QString FormatFC(double valeur);
// A number as plain text (no rounding to a whole number; 0 shows "0").
QString TexteNombre(double valeur);

// Blank: empty once trimmed of blanks.
bool estBlanc(const QString &texte);
// The number a list text or a stored value holds (" " holds 0).
double nombreFC(const QString &texte);

// The zone table of the heart-rate panel, worked out from the maximum as
// shown (a whole number), the resting rate and the work percentage.
struct ZonesFC
{
    QString securite;      // 60 to 70 %
    QString legere;        // 50 to 60 %
    QString legereModeree; // 60 to 70 %
    QString moderee;       // 70 to 85 %
    QString forte;         // 85 to 100 %
    QString reserve;       // M - R, a plain number
    QString travail;       // at the work percentage
    bool operator==(const ZonesFC &) const = default;
};
ZonesFC CalculerZones(int code, double fcMaxi, double fcRepos, double travail);
// One zone: its two bounds by the display rule, joined by " à ".
QString ZoneFC(int code, double fcMaxi, double fcRepos, double de, double a);

// The messages that ask for a missing input: A (an age, formulas 0 to 3),
// B (an age and a resting rate, "Méthode Karnoven"), C (age, maximum and
// resting rate, the rider's own values). The lines are joined by CR LF.
enum class ManqueFC { Aucun, A, B, C };
QString texteManqueFC(ManqueFC m);
// The message that goes with formula `code` (none for an unknown code).
ManqueFC manquePourFormule(int code);

// The panel's input lists, and the entries each one offers: the blank entry
// " " first, then the values a rider can choose.
enum class ListeFC {
    Age,        // "10" to "110"
    Sexe,       // "Féminin", "Masculin"
    FCMaxi,     // "100" to "230"
    FCRepos,    // "10" to "100"
    Pourcentage // "50" to "100" in steps of 5
};
const QStringList &entreesListeFC(ListeFC liste);
// A value (a stored one) as its list can show it: trimmed of blanks when the
// list holds it, else "", blank. A value no list offers (a hand-edited file)
// thus never reaches a computation, whatever reads it.
QString valeurTenue(ListeFC liste, const QString &valeur);

// The panel's inputs as its lists show them.
struct EntreesPanneauFC
{
    QString age;
    QString fcMaxi;
    QString fcRepos;
};
// The completeness check of the panel for the entry chosen in its formula
// list (-1: none chosen, no check): 0 to 3 need the age, 4 the age and the
// resting rate, 5 all three.
ManqueFC controleEntreeFormule(int entree, const EntreesPanneauFC &e);

// The inputs of the grid's heart-rate column and cell: the stored personal
// values and the panel's lists.
struct EntreesGrilleFC
{
    QString agePerso;
    QString fcMaxiPerso;
    QString fcReposPerso;
    QString agePanneau;
    QString fcReposPanneau;
    QString fcMaxiPanneau;
};
// Who reads the inputs. The column computes formulas 0 to 3 from the stored
// age; the cell computes formula 0 from the panel's age and 1 to 3 from the
// stored one. Both compute formula 4 from the panel's age and resting rate
// (220 - age by the reserve), formula 5 from the stored maximum and resting
// rate.
enum class LectureFC { Colonne, Cellule };

// The column's check: with a formula in force and the panel's age blank,
// message A (formulas 0 to 3) or C (4 and 5).
ManqueFC controleColonne(int code, const EntreesGrilleFC &e);
// The cell's checks, by the entry `entree` of the grid's formula list: 0 to 3
// need the panel's age (message A), 4 and 5 the panel's age, maximum and
// resting rate (message C).
ManqueFC controleCellule(int entree, const EntreesGrilleFC &e);
// The message for an input that formula `code` reads, as `lecture` reads
// it, and finds blank: A for formulas 0 to 3, C for 4 and 5 (Aucun when all
// are there, or for an unknown code).
ManqueFC manqueCalculGrille(int code, const EntreesGrilleFC &e, LectureFC lecture);
// The beats per minute for `pourcentage` % by formula `code`; nothing when
// the code is unknown or an input it reads is blank.
std::optional<double> battementsGrille(int code, const EntreesGrilleFC &e, double pourcentage, LectureFC lecture);

// A cell of the grid's heart-rate column recomputed by formula `code`,
// keeping its percentage: "126-70 %" becomes "126- 70 %" (a blank after the
// hyphen for a two-digit percentage), "180-100 %" stays without. Nothing
// (the cell keeps its text) for an empty cell, " ", "000", "-----", a text
// without a hyphen, an unknown code or a blank input.
std::optional<QString> recalculerCelluleFC(const QString &cellule, int code, const EntreesGrilleFC &e);
// A cell written by the grid's list for the chosen item `choix` ("70 %"):
// the beats, "-", the item ("140-70 %"). Nothing for " " or when the beats
// cannot be computed.
std::optional<QString> celluleChoisieFC(const QString &choix, int code, const EntreesGrilleFC &e);

} // namespace korbalin
