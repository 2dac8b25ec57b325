/*
 * Turns a formula code and the panel's or the stored texts into heart rates, the zone table, grid
 * cells and the message for a missing input. For the grid, entreesLues picks which inputs a code
 * reads, entreesCompletes checks that none is blank, and battementsGrille reads them as numbers
 * through nombreFC and computes through CalculerFCCible. FormatFC then rounds the result for
 * display. The formula list and the input lists are function-local statics built on their first
 * call, so the references handed out stay valid.
 */
#include "frequencecardiaque.h"

#include "common/recordfile.h"
#include "common/vbval.h"

#include <cmath>

namespace korbalin {

namespace {
const QString kCRLF = QStringLiteral("\r\n");

const QString kLignesParametres =
    QStringLiteral("Ces Paramètres vous permettront d'Obtenir les Meilleurs Caluls de Fréquences Cardiaques "
                   "Conventionnelles à Insérer dans vos Séances d'Entraînements.");
const QString kLigneEnregistrer =
    QStringLiteral("Ensuite, Pensez à (Enregistrer) en Cliquant sur la Commande (Enregistrer Mes Nouveaux Paramètres "
                   "Persos)...");

// Only the space character is removed, not tabs or other whitespace; used to read a cell's
// percentage such as " 70 " as "70".
QString sansBlancs(const QString &t)
{
    QString s = t;
    s.remove(QLatin1Char(' '));
    return s;
}
} // namespace

// The position in this list is the formula code, so the order must match the enum FormuleFC.
const QStringList &FormulesFC()
{
    static const QStringList f{QStringLiteral("Astrand et Ryhming (1954)"), QStringLiteral("Inbar (1994)"),
                               QStringLiteral("Robers et Lanwher (2002)"),  QStringLiteral("Gellish et al. 2007)"),
                               QStringLiteral("Méthode Karnoven"),          QStringLiteral("FCMaxi et FCRepos Perso")};
    return f;
}

bool estCodeFormule(int code)
{
    return code >= kAstrand && code <= kPerso;
}

bool parReserve(int code)
{
    return code == kKarnoven || code == kPerso;
}

double CalculerFCMaxi(int code, double age)
{
    switch (code) {
    case kAstrand:
    case kKarnoven:
        // Both codes share 220 - age; for an age of 40 that is 180.
        return 220 - age;
    case kInbar:
        return 205.8 - 0.685 * age;
    case kRobers:
        return 208.754 - 0.734 * age;
    case kGellish:
        return 207 - 0.7 * age;
    default:
        // Code 5 and unknown codes give 0; for code 5, CalculerFCCible substitutes the given
        // fcMaxi instead.
        return 0;
    }
}

double FCPourcentage(int code, double fcMaxi, double fcRepos, double pourcentage)
{
    // By the reserve: maximum 180, rest 60, 70 % gives (180 - 60) x 70 / 100 + 60 = 144.
    if (parReserve(code))
        return (fcMaxi - fcRepos) * pourcentage / 100 + fcRepos;
    // By the maximum: 180 x 70 / 100 = 126; fcRepos is ignored.
    return fcMaxi * pourcentage / 100;
}

double CalculerFCCible(int code, double age, double pourcentage, double fcMaxi, double fcRepos)
{
    const double maxi = code == kPerso ? fcMaxi : CalculerFCMaxi(code, age);
    return FCPourcentage(code, maxi, fcRepos, pourcentage);
}

QString FormatFC(double valeur)
{
    // std::round takes halves away from zero; the 'f' formats of the
    // standard library would take them to the even neighbour.
    const double r = std::round(valeur);
    // A value that rounds to 0 (0.4, or -0.4, which rounds to -0.0 and compares equal to 0), and
    // an infinite or NaN one, all show as an empty text.
    if (r == 0 || !std::isfinite(r))
        return QString();
    return QString::number(qint64(r));
}

QString TexteNombre(double valeur)
{
    // Whole values below 1e15 convert to qint64 exactly and show without a decimal point ("120");
    // any other value shows with up to 15 significant digits ("0.1").
    if (std::isfinite(valeur) && valeur == std::trunc(valeur) && std::abs(valeur) < 1e15)
        return QString::number(qint64(valeur));
    return QString::number(valeur, 'g', 15);
}

bool estBlanc(const QString &texte)
{
    // Only ' ' counts as blank; a text holding a tab is not blank. The empty text is blank.
    for (QChar c : texte)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

double nombreFC(const QString &texte)
{
    return Val(texte);
}

QString ZoneFC(int code, double fcMaxi, double fcRepos, double de, double a)
{
    return FormatFC(FCPourcentage(code, fcMaxi, fcRepos, de)) + QStringLiteral(" à ")
        + FormatFC(FCPourcentage(code, fcMaxi, fcRepos, a));
}

ZonesFC CalculerZones(int code, double fcMaxi, double fcRepos, double travail)
{
    ZonesFC z;
    // The reserve is not rounded: 180 and 60 give "120", 180.5 and 60 give "120.5".
    z.reserve = TexteNombre(fcMaxi - fcRepos);
    // The safety zone and the light-moderate zone use the same bounds, 60 to 70 %, so their texts
    // are always equal.
    z.securite = ZoneFC(code, fcMaxi, fcRepos, 60, 70);
    z.legere = ZoneFC(code, fcMaxi, fcRepos, 50, 60);
    z.legereModeree = ZoneFC(code, fcMaxi, fcRepos, 60, 70);
    z.moderee = ZoneFC(code, fcMaxi, fcRepos, 70, 85);
    z.forte = ZoneFC(code, fcMaxi, fcRepos, 85, 100);
    // The work rate is always taken on the reserve; with a resting rate of 0
    // or a percentage of 100 that is the share of the maximum.
    z.travail = FormatFC((fcMaxi - fcRepos) * travail / 100 + fcRepos);
    return z;
}

QString texteManqueFC(ManqueFC m)
{
    switch (m) {
    case ManqueFC::A:
        // Message A carries its own sentence in place of kLignesParametres, then the save line.
        return QStringLiteral("Pour Utiliser cette Fonction, vous devez Choisir au moins un (Age)...") + kCRLF
            + QStringLiteral("Ce Paramètre vous permettra d'Obtenir les Meilleurs Caluls de Fréquences Cardiaques "
                             "Conventionnelles à Insérer dans vos Séances d'Entraînements.")
            + kCRLF + kLigneEnregistrer;
    case ManqueFC::B:
        return QStringLiteral("Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un (Age), puis "
                              "une (FCRepos).")
            + kCRLF + kLignesParametres + kCRLF + kLigneEnregistrer;
    case ManqueFC::C:
        return QStringLiteral("Pour Utiliser le Programme avec Vos Paramètres Persos,vous devez Choisir un (Age), puis "
                              "une (FCMaxi), puis une (FCRepos).")
            + kCRLF + kLignesParametres + kCRLF + kLigneEnregistrer;
    case ManqueFC::Aucun:
        break;
    }
    // Aucun, and any value outside the four enumerators, give an empty text.
    return QString();
}

ManqueFC manquePourFormule(int code)
{
    if (code >= kAstrand && code <= kGellish)
        return ManqueFC::A;
    if (code == kKarnoven)
        return ManqueFC::B;
    if (code == kPerso)
        return ManqueFC::C;
    return ManqueFC::Aucun;
}

namespace {
// The blank entry " " comes first, then de to a by pas: (50, 100, 5) gives " ", "50", "55", …,
// "100", 12 entries in all.
QStringList blancEtNombres(int de, int a, int pas = 1)
{
    QStringList l{QStringLiteral(" ")};
    for (int n = de; n <= a; n += pas)
        l << QString::number(n);
    return l;
}

// The three inputs a formula reads in the grid (an input it does not read
// stays empty).
struct EntreesLues
{
    QString age;
    QString maxi;
    QString repos;
};

// Code 0 read by the cell takes the panel's age; codes 0 to 3 otherwise take the stored age; code
// 4 takes the panel's age and resting rate; every other code, 5 and unknown ones alike, takes the
// stored maximum and resting rate, so callers filter unknown codes first.
EntreesLues entreesLues(int code, const EntreesGrilleFC &e, LectureFC lecture)
{
    if (code == kAstrand && lecture == LectureFC::Cellule)
        return {e.agePanneau, {}, {}};
    if (code >= kAstrand && code <= kGellish)
        return {e.agePerso, {}, {}};
    if (code == kKarnoven)
        return {e.agePanneau, {}, e.fcReposPanneau};
    return {{}, e.fcMaxiPerso, e.fcReposPerso};
}

bool entreesCompletes(int code, const EntreesLues &l)
{
    if (code == kPerso)
        return !estBlanc(l.maxi) && !estBlanc(l.repos);
    if (code == kKarnoven)
        return !estBlanc(l.age) && !estBlanc(l.repos);
    return !estBlanc(l.age);
}

// The message of the grid for formula `code`: A for those of the age alone,
// C for those by the reserve.
ManqueFC manqueGrille(int code)
{
    if (!estCodeFormule(code))
        return ManqueFC::Aucun;
    // Code 4 gives C here, not B as in manquePourFormule.
    return parReserve(code) ? ManqueFC::C : ManqueFC::A;
}
} // namespace

const QStringList &entreesListeFC(ListeFC liste)
{
    // Each list is built once, on the first call, whatever list was asked for.
    static const QStringList ages = blancEtNombres(10, 110);
    static const QStringList sexes{QStringLiteral(" "), QStringLiteral("Féminin"), QStringLiteral("Masculin")};
    static const QStringList maxima = blancEtNombres(100, 230);
    static const QStringList repos = blancEtNombres(10, 100);
    static const QStringList pourcentages = blancEtNombres(50, 100, 5);
    switch (liste) {
    case ListeFC::Age:
        return ages;
    case ListeFC::Sexe:
        return sexes;
    case ListeFC::FCMaxi:
        return maxima;
    case ListeFC::FCRepos:
        return repos;
    case ListeFC::Pourcentage:
        break;
    }
    // Pourcentage, and any value outside the enumerators, fall through to the percentage list.
    return pourcentages;
}

QString valeurTenue(ListeFC liste, const QString &valeur)
{
    const QString t = sansBlancsAutour(valeur);
    // The match is exact, so a value such as "070" or "70.0" that no list entry equals gives an
    // empty text.
    if (t.isEmpty() || !entreesListeFC(liste).contains(t))
        return QString();
    return t;
}

ManqueFC controleEntreeFormule(int entree, const EntreesPanneauFC &e)
{
    bool manque = false;
    // An entry of -1, or any other value outside 0 to 5, leaves manque false and gives Aucun.
    if (entree >= kAstrand && entree <= kGellish)
        manque = estBlanc(e.age);
    else if (entree == kKarnoven)
        manque = estBlanc(e.age) || estBlanc(e.fcRepos);
    else if (entree == kPerso)
        manque = estBlanc(e.age) || estBlanc(e.fcMaxi) || estBlanc(e.fcRepos);
    return manque ? manquePourFormule(entree) : ManqueFC::Aucun;
}

ManqueFC controleColonne(int code, const EntreesGrilleFC &e)
{
    // Only the panel's age is checked, whatever the code; an unknown code gives Aucun through
    // manqueGrille.
    return estBlanc(e.agePanneau) ? manqueGrille(code) : ManqueFC::Aucun;
}

ManqueFC controleCellule(int entree, const EntreesGrilleFC &e)
{
    bool manque = false;
    // Codes 4 and 5 require all three panel inputs here; codes outside 0 to 5 never set manque.
    if (entree >= kAstrand && entree <= kGellish)
        manque = estBlanc(e.agePanneau);
    else if (parReserve(entree))
        manque = estBlanc(e.agePanneau) || estBlanc(e.fcMaxiPanneau) || estBlanc(e.fcReposPanneau);
    return manque ? manqueGrille(entree) : ManqueFC::Aucun;
}

ManqueFC manqueCalculGrille(int code, const EntreesGrilleFC &e, LectureFC lecture)
{
    if (!estCodeFormule(code) || entreesCompletes(code, entreesLues(code, e, lecture)))
        return ManqueFC::Aucun;
    return manqueGrille(code);
}

std::optional<double> battementsGrille(int code, const EntreesGrilleFC &e, double pourcentage, LectureFC lecture)
{
    if (!estCodeFormule(code))
        return std::nullopt;
    const EntreesLues l = entreesLues(code, e, lecture);
    if (!entreesCompletes(code, l))
        return std::nullopt;
    // An input a code does not read is an empty text, and CalculerFCCible ignores its value for
    // that code.
    return CalculerFCCible(code, nombreFC(l.age), pourcentage, nombreFC(l.maxi), nombreFC(l.repos));
}

std::optional<QString> recalculerCelluleFC(const QString &cellule, int code, const EntreesGrilleFC &e)
{
    const QString t = cellule.trimmed();
    // The sentinel texts are tested on the trimmed cell, but the percentage is taken from the cell
    // as given.
    if (t.isEmpty() || t == QLatin1String("000") || t == QLatin1String("-----"))
        return std::nullopt;
    // The percentage follows the last hyphen, up to the "%" that ends the cell.
    const qsizetype tiret = cellule.lastIndexOf(QLatin1Char('-'));
    if (tiret < 0)
        return std::nullopt;
    const QString reste = cellule.mid(tiret + 1);
    // The last character (the "%") is dropped and the spaces removed: "126- 70 %" leaves " 70 %"
    // after the hyphen, then " 70 ", then "70", read as 70.
    const double p = Val(sansBlancs(reste.left(reste.size() - 1)));
    const std::optional<double> b = battementsGrille(code, e, p, LectureFC::Colonne);
    if (!b)
        return std::nullopt;
    const QString pct = TexteNombre(p);
    // A two-digit percentage gets a blank after the hyphen: 144 and 70 give "144- 70 %", 180 and
    // 100 give "180-100 %".
    return FormatFC(*b) + (pct.size() == 2 ? QStringLiteral("- ") : QStringLiteral("-")) + pct
        + QStringLiteral(" %");
}

std::optional<QString> celluleChoisieFC(const QString &choix, int code, const EntreesGrilleFC &e)
{
    if (choix == QLatin1String(" "))
        return std::nullopt;
    // The last two characters " %" are dropped: "70 %" reads as 70.
    const double p = Val(choix.left(choix.size() - 2));
    const std::optional<double> b = battementsGrille(code, e, p, LectureFC::Cellule);
    if (!b)
        return std::nullopt;
    return FormatFC(*b) + QLatin1Char('-') + choix;
}

} // namespace korbalin
