#include "paramperso.h"

#include "heartrate/frequencecardiaque.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korbalin {

namespace {
enum Champ { Age, Sexe, FCMaxi, FCRepos, Formule, Mode, Reserve };

bool chiffresOuBlancs(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}
} // namespace

const RecordLayout &FichierParamPerso::disposition()
{
    static const RecordLayout d({3, 8, 3, 3, 1, 1, 21}, kLongueur);
    return d;
}

QString FichierParamPerso::chemin(const QString &repApp)
{
    return QDir(repApp).filePath(QStringLiteral("ParPerso.kr1"));
}

FichierParamPerso::Lecture FichierParamPerso::analyser(const QByteArray &enregistrement)
{
    Lecture l;
    const QByteArray r = enregistrement.left(kLongueur);
    // A record never written reads as NUL characters: its age starts with one.
    if (r.isEmpty() || r.at(0) == '\0') {
        l.etat = r.count('\0') == r.size() ? Etat::SansEnregistrement : Etat::Endommage;
        return l;
    }
    if (r.size() < kLongueur) {
        l.etat = Etat::Endommage;
        return l;
    }
    // No control character in the fields that a save fills with text.
    for (int i = 0; i < 18; ++i)
        if (static_cast<unsigned char>(r.at(i)) < 0x20) {
            l.etat = Etat::Endommage;
            return l;
        }
    const RecordLayout &d = disposition();
    const QStringList f = d.unpack(r);
    ParamPerso &v = l.valeurs;
    v.age = f.at(Age);
    v.sexe = f.at(Sexe);
    v.fcMaxi = f.at(FCMaxi);
    v.fcRepos = f.at(FCRepos);
    v.formule = f.at(Formule);
    v.modeAffichage = depuisCp1252(d.rawField(r, Mode));
    const bool nombres = chiffresOuBlancs(v.age) && chiffresOuBlancs(v.fcMaxi) && chiffresOuBlancs(v.fcRepos);
    const bool formule = v.formule.size() == 1 && v.formule.at(0) >= QLatin1Char('0') && v.formule.at(0) <= QLatin1Char('5');
    l.etat = nombres && formule ? Etat::Enregistrement : Etat::Endommage;
    if (l.etat != Etat::Enregistrement) {
        l.valeurs = ParamPerso();
        return l;
    }
    // Only what the lists offer is a value; anything else reads as blank.
    const std::pair<QString *, std::pair<ListeFC, const char *>> champs[] = {
        {&v.age, {ListeFC::Age, "Age"}},
        {&v.sexe, {ListeFC::Sexe, "Sexe"}},
        {&v.fcMaxi, {ListeFC::FCMaxi, "FCMaxi"}},
        {&v.fcRepos, {ListeFC::FCRepos, "FCRepos"}},
    };
    for (const auto &[valeur, liste] : champs) {
        if (valeur->isEmpty())
            continue;
        const QString tenue = valeurTenue(liste.first, *valeur);
        if (tenue.isEmpty())
            l.ignorees << QLatin1String(liste.second) + QStringLiteral(" (") + *valeur + QLatin1Char(')');
        *valeur = tenue;
    }
    // The display mode is one the panel offers ("1", "2", "3"), NUL (a
    // record saved before a mode was ever chosen) or a blank; anything else
    // reads as no mode at all, and is named.
    const QString mode = v.modeAffichage;
    if (mode != QLatin1String("1") && mode != QLatin1String("2") && mode != QLatin1String("3")
        && mode != QString(QChar(0)) && mode != QLatin1String(" ")) {
        const QChar c = mode.isEmpty() ? QChar() : mode.at(0);
        l.ignorees << QStringLiteral("ModeAffichage (%1)")
                          .arg(c.isPrint() ? QString(c) : QStringLiteral("code %1").arg(c.unicode()));
        v.modeAffichage.clear();
    }
    return l;
}

QByteArray FichierParamPerso::enregistrement(const ParamPerso &v)
{
    return disposition().pack({v.age, v.sexe, v.fcMaxi, v.fcRepos, v.formule, v.modeAffichage, QString()});
}

bool FichierParamPerso::ecrire(const QString &repApp, const ParamPerso &valeurs, QString *raison)
{
    if (repApp.isEmpty())
        return false;
    return RecordFile(chemin(repApp), kLongueur).write(1, enregistrement(valeurs), raison);
}

FichierParamPerso::Lecture FichierParamPerso::lire(const QString &repApp)
{
    // No program folder known: no file is made in whatever folder is current.
    if (repApp.isEmpty())
        return Lecture();
    const RecordFile fichier(chemin(repApp), kLongueur);
    const QFileInfo fi(fichier.path());
    if (!fi.exists() && !fi.isSymLink()) {
        // Made empty at the first reading: the file the rider's values go
        // into. If it cannot be, the values are those of a file without a
        // record all the same.
        fichier.ensureExists();
        return Lecture();
    }
    if (!fichier.exists())
        return {Etat::Illisible, {}, {}};
    const std::optional<QByteArray> r = fichier.read(1);
    if (!r)
        return {Etat::Illisible, {}, {}};
    if (fichier.size() == 0)
        return Lecture();
    return analyser(r->left(std::min<qint64>(fichier.size(), kLongueur)));
}

} // namespace korbalin
