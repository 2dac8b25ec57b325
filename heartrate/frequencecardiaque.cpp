#include "frequencecardiaque.h"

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

QString sansBlancs(const QString &t)
{
    QString s = t;
    s.remove(QLatin1Char(' '));
    return s;
}
} // namespace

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
        return 220 - age;
    case kInbar:
        return 205.8 - 0.685 * age;
    case kRobers:
        return 208.754 - 0.734 * age;
    case kGellish:
        return 207 - 0.7 * age;
    default:
        return 0;
    }
}

double FCPourcentage(int code, double fcMaxi, double fcRepos, double pourcentage)
{
    if (parReserve(code))
        return (fcMaxi - fcRepos) * pourcentage / 100 + fcRepos;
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
    if (r == 0 || !std::isfinite(r))
        return QString();
    return QString::number(qint64(r));
}

QString TexteNombre(double valeur)
{
    if (std::isfinite(valeur) && valeur == std::trunc(valeur) && std::abs(valeur) < 1e15)
        return QString::number(qint64(valeur));
    return QString::number(valeur, 'g', 15);
}

bool estBlanc(const QString &texte)
{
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
    z.reserve = TexteNombre(fcMaxi - fcRepos);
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

ManqueFC controleEntreeFormule(int entree, const EntreesPanneauFC &e)
{
    bool manque = false;
    if (entree >= kAstrand && entree <= kGellish)
        manque = estBlanc(e.age);
    else if (entree == kKarnoven)
        manque = estBlanc(e.age) || estBlanc(e.fcRepos);
    else if (entree == kPerso)
        manque = estBlanc(e.age) || estBlanc(e.fcMaxi) || estBlanc(e.fcRepos);
    return manque ? manquePourFormule(entree) : ManqueFC::Aucun;
}

ManqueFC controleCalculZones(int code, const EntreesPanneauFC &e)
{
    bool manque = false;
    if (code >= kAstrand && code <= kGellish)
        manque = estBlanc(e.age);
    else if (code == kKarnoven)
        manque = estBlanc(e.age) || estBlanc(e.fcRepos);
    else if (code == kPerso)
        manque = estBlanc(e.fcMaxi) || estBlanc(e.fcRepos);
    return manque ? manquePourFormule(code) : ManqueFC::Aucun;
}

ManqueFC controleGrille(int code, const EntreesGrilleFC &e)
{
    bool manque = false;
    if (code >= kAstrand && code <= kGellish)
        manque = estBlanc(e.agePerso);
    else if (code == kKarnoven)
        manque = estBlanc(e.agePanneau) || estBlanc(e.fcReposPanneau);
    else if (code == kPerso)
        manque = estBlanc(e.fcMaxiPerso) || estBlanc(e.fcReposPerso);
    return manque ? manquePourFormule(code) : ManqueFC::Aucun;
}

std::optional<double> battementsGrille(int code, const EntreesGrilleFC &e, double pourcentage)
{
    if (!estCodeFormule(code) || controleGrille(code, e) != ManqueFC::Aucun)
        return std::nullopt;
    if (code == kKarnoven)
        return CalculerFCCible(code, nombreFC(e.agePanneau), pourcentage, 0, nombreFC(e.fcReposPanneau));
    if (code == kPerso)
        return CalculerFCCible(code, 0, pourcentage, nombreFC(e.fcMaxiPerso), nombreFC(e.fcReposPerso));
    return CalculerFCCible(code, nombreFC(e.agePerso), pourcentage, 0, 0);
}

std::optional<QString> recalculerCelluleFC(const QString &cellule, int code, const EntreesGrilleFC &e)
{
    const QString t = cellule.trimmed();
    if (t.isEmpty() || t == QLatin1String("000") || t == QLatin1String("-----"))
        return std::nullopt;
    // The percentage follows the last hyphen, up to the "%" that ends the cell.
    const qsizetype tiret = cellule.lastIndexOf(QLatin1Char('-'));
    if (tiret < 0)
        return std::nullopt;
    const QString reste = cellule.mid(tiret + 1);
    const double p = Val(sansBlancs(reste.left(reste.size() - 1)));
    const std::optional<double> b = battementsGrille(code, e, p);
    if (!b)
        return std::nullopt;
    const QString pct = TexteNombre(p);
    return FormatFC(*b) + (pct.size() == 2 ? QStringLiteral("- ") : QStringLiteral("-")) + pct
        + QStringLiteral(" %");
}

std::optional<QString> celluleChoisieFC(const QString &choix, int code, const EntreesGrilleFC &e)
{
    if (choix == QLatin1String(" "))
        return std::nullopt;
    const double p = Val(choix.left(choix.size() - 2));
    const std::optional<double> b = battementsGrille(code, e, p);
    if (!b)
        return std::nullopt;
    return FormatFC(*b) + QLatin1Char('-') + choix;
}

} // namespace korbalin
