// The rider's personal parameters file ParPerso.kr1, read as the editor reads
// it when it loads, and the checks on one record's bytes.
#include "cible.h"

#include "editor/paramperso.h"

namespace korbalin::fuzz {

namespace {
using E = FichierParamPerso::Etat;

// An empty text passes, as a blank field reads as no value.
bool chiffres(const QString &t)
{
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// Only a record read as Enregistrement is checked; any other state carries default values. The
// size limits are the field widths 3, 8, 3 and 3.
void verifier(const FichierParamPerso::Lecture &l)
{
    if (l.etat != E::Enregistrement)
        return;
    const ParamPerso &v = l.valeurs;
    exiger(chiffres(v.age) && chiffres(v.fcMaxi) && chiffres(v.fcRepos), "nombres en chiffres");
    exiger(v.age.size() <= 3 && v.fcMaxi.size() <= 3 && v.fcRepos.size() <= 3, "nombres de 3 chiffres au plus");
    exiger(v.sexe.size() <= 8, "sexe de 8 caractères au plus");
    exiger(v.formule.size() == 1 && v.formule.at(0) >= QLatin1Char('0') && v.formule.at(0) <= QLatin1Char('5'),
           "formule de 0 à 5");
    exiger(v.modeAffichage.isEmpty() || QStringList({"1", "2", "3", " ", QString(QChar(0))}).contains(v.modeAffichage),
           "mode d'affichage offert, NUL, blanc ou aucun");
    // The rule runs both ways: a display mode emptied by the reader must be named in `ignorees`,
    // and a named mode must have been emptied.
    exiger(v.modeAffichage.isEmpty() == l.ignorees.join(QLatin1Char(',')).contains(QLatin1String("ModeAffichage (")),
           "mode d'affichage écarté et nommé");
}

QByteArray enregistrement(const QString &age, const QString &sexe, const QString &max, const QString &repos,
                          const QString &formule, const QByteArray &mode)
{
    // Pack leaves the mode field blank; the bytes before it are 3 + 8 + 3 + 3 + 1 = 18, so byte 18
    // is the mode, and the seed can store a NUL or an unoffered character there.
    QByteArray r = FichierParamPerso::disposition().pack({age, sexe, max, repos, formule, QString(), QString()});
    r.replace(18, 1, mode.left(1));
    return r;
}
} // namespace

void lire(const QByteArray &octets)
{
    // The file must exist before lire() opens it by path in the working folder; analyser() then
    // reads the same input from memory.
    ecrireFichier(QStringLiteral("ParPerso.kr1"), octets);
    verifier(FichierParamPerso::lire(dossierDeTravail()));
    verifier(FichierParamPerso::analyser(octets));
}

QList<QByteArray> graines()
{
    // Sound records, NUL and unoffered modes, a negative rate, trailing bytes, NUL-led, cut-short,
    // control-character and empty files.
    return {
        enregistrement("35", "Féminin", "185", "60", "5", "2"),
        enregistrement("110", "Masculin", "230", "100", "4", "3"),
        enregistrement("40", "", "", "", "1", "1"),
        enregistrement("40", "", "", "", "1", QByteArray(1, '\0')),
        enregistrement("40", "", "", "", "1", "7"),
        enregistrement("35", "", "-5", "", "1", "1"),
        enregistrement("35", "Féminin", "185", "60", "5", "2") + QByteArray(40, 'x'),
        QByteArray(40, '\0'),
        QByteArray("\0\0\0abc", 6),
        QByteArray("35 F\xe9minin 185"),
        QByteArray("35\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10") + QByteArray(22, ' '),
        QByteArray(),
    };
}

} // namespace korbalin::fuzz
