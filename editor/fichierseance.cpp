/*
 * Reads, checks, converts and writes the fixed-record workout files that the header describes.
 * lireSeance unpacks the header with disposition(), then checks Fois and every sequence against
 * the lists the editor offers, and rejects the whole file at the first record the editor would not
 * write. convertirAncienneSeance pads 84-byte records to 150 bytes so that lireSeance can then
 * read them, and ecrireSeance lays out the same fields in reverse. The value lists are built once
 * into function statics, and sequenceEcrite keeps them as sets of values cut to their field width
 * and trimmed. The two name checks work on text only.
 */
#include "fichierseance.h"

#include "common/recordfile.h"
#include "common/vbval.h"

#include <QSet>

#include <cmath>

namespace korbalin {

namespace {

const RecordLayout &disposition()
{
    // The widths add up to 150 (15+15+15+13+13+3+2+8+50+11+5), so they fill one record exactly.
    static const RecordLayout d({15, 15, 15, 13, 13, 3, 2, 8, 50, 11, 5}, kLongueurEnregistrement);
    return d;
}

const RecordLayout &ancienneDisposition()
{
    // The first eight widths add up to 84, the older record length.
    static const RecordLayout d({15, 15, 15, 13, 13, 3, 2, 8}, kLongueurAncienEnregistrement);
    return d;
}

// These are field indices in record order, and cFin + 1 gives the eleven fields a record holds.
enum Champ { cCompte, cType, cCadence, cPlateau, cBraquet, cRepeter, cFois, cDuree, cAnnonce, cFrequence, cFin };
constexpr int kLargeurs[] = {15, 15, 15, 13, 13, 3, 2, 8, 50, 11, 5};
// Each start is the sum of the widths before it; for example cDuree starts at 15+15+15+13+13+3+2 =
// 76. These starts must stay in step with kLargeurs and disposition().
constexpr int kDebuts[] = {0, 15, 30, 45, 58, 71, 74, 76, 84, 134, 145};

QByteArray enregistrement(const QByteArray &octets, qint64 n, int longueur)
{
    // Records are numbered from 1. A record that the array ends inside comes back shorter, and one
    // past the end comes back empty.
    return octets.mid((n - 1) * longueur, longueur);
}

// A count read from a header field: whole, never negative, bounded so that
// no arithmetic on it can overflow.
qint64 compteLu(const QString &champ)
{
    const double v = Val(champ);
    // Written as a negated test so that a NaN also gives 0. A field "3" gives 3, while "0" or "-2"
    // gives 0.
    if (!(v >= 1))
        return 0;
    return qint64(std::min(v, 1e12));
}

// Records 1 to `compte` that a file of `taille` bytes holds wholly; -1 when it
// ends inside one of them.
qint64 enregistrementsEntiers(qint64 taille, int longueur, qint64 compte)
{
    // With 450 bytes and a count of 5, there are 3 whole records and nothing left over, so the
    // result is 3. With 500 bytes the file ends inside record 4, so the result is -1. With a count
    // of 2 and 500 bytes the result is 2, and the extra bytes are ignored.
    const qint64 entiers = taille / longueur;
    if (entiers >= compte)
        return compte;
    return taille % longueur == 0 ? entiers : -1;
}

bool contientControle(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// "HH:MM:SS" with the picker's ranges.
bool dureeDuSelecteur(const QString &d)
{
    // "23:59:59" passes and "24:00:00" fails. A field that lost a byte, read back as "00:00:3",
    // fails on its length.
    if (d.size() != 8 || d[2] != u':' || d[5] != u':')
        return false;
    int valeurs[3];
    for (int i = 0; i < 3; ++i) {
        const QChar a = d[3 * i], b = d[3 * i + 1];
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
            return false;
        valeurs[i] = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    }
    return valeurs[0] <= 23 && valeurs[1] <= 59 && valeurs[2] <= 59;
}

// " ", "Petit <nom>", "Grand <nom>", then the numbers `de` to `a`: the
// chainring and gear lists.
QStringList petitGrandPuisNombres(const QString &nom, int de, int a)
{
    // For the chainrings, 24 to 56 gives 3 + 33 = 36 entries.
    QStringList l{QStringLiteral(" "), QStringLiteral("Petit ") + nom, QStringLiteral("Grand ") + nom};
    for (int v = de; v <= a; ++v)
        l << QString::number(v);
    return l;
}

// The values of a list as a field of `largeur` bytes gives them back: cut to
// the field, then trimmed (" " reads as "").
QSet<QString> commeRelues(const QStringList &valeurs, int largeur)
{
    QSet<QString> r;
    for (const QString &v : valeurs)
        r.insert(sansBlancsAutour(QStringView(v).left(largeur)));
    return r;
}

} // namespace

const QStringList &typesSequence()
{
    static const QStringList t{
        QStringLiteral("Accélération"), QStringLiteral("Annonce Vocale"), QStringLiteral("Assis"),
        QStringLiteral("Augmentation Progressive"), QStringLiteral("Danseuse"), QStringLiteral("Déblocage"),
        QStringLiteral("Décontraction"), QStringLiteral("Décrassage"), QStringLiteral("Echauffement"),
        QStringLiteral("Faux Plat"), QStringLiteral("Fond"), QStringLiteral("Force"), QStringLiteral("Force 1"),
        QStringLiteral("Force 2"), QStringLiteral("Force 3"), QStringLiteral("Force 4"), QStringLiteral("Force 5"),
        QStringLiteral("Force 6"), QStringLiteral("Force 7"), QStringLiteral("Force 8"),
        QStringLiteral("HyperForce"), QStringLiteral("Jambe Droite"), QStringLiteral("Jambe Gauche"),
        QStringLiteral("Montée"), QStringLiteral("Musculation"), QStringLiteral("Normal"),
        QStringLiteral("Pédalage Souple"), QStringLiteral("Pente"), QStringLiteral("Petites Bosses"),
        QStringLiteral("Plat"), QStringLiteral("Puissance"), QStringLiteral("Récupération"),
        QStringLiteral("Repos"), QStringLiteral("Retour au Calme"), QStringLiteral("Sprint"),
        QStringLiteral("Vélocité")};
    return t;
}

const QStringList &cadencesSequence()
{
    static const QStringList l = [] {
        QStringList c{QStringLiteral(" ")};
        // Each step v adds v, "v à v+5" and "v à v+10". At 140 these are "140", "140 à 145" and
        // "140 à 150". The 27 steps give 81 entries, plus " " and "150" for 83 in all.
        for (int v = 10; v <= 140; v += 5)
            c << QString::number(v) << QStringLiteral("%1 à %2").arg(v).arg(v + 5)
              << QStringLiteral("%1 à %2").arg(v).arg(v + 10);
        c << QStringLiteral("150");
        return c;
    }();
    return l;
}

const QStringList &plateauxSequence()
{
    static const QStringList l = petitGrandPuisNombres(QStringLiteral("Plateau"), 24, 56);
    return l;
}

const QStringList &braquetsSequence()
{
    static const QStringList l = petitGrandPuisNombres(QStringLiteral("Braquet"), 10, 40);
    return l;
}

const QStringList &foisSeance()
{
    static const QStringList l = [] {
        // This gives "0", then "2" to "20": 20 entries.
        QStringList f{QStringLiteral("0")};
        for (int v = 2; v <= 20; ++v)
            f << QString::number(v);
        return f;
    }();
    return l;
}

bool foisEcrit(const QString &fois)
{
    return fois == QLatin1String("1") || foisSeance().contains(fois);
}

bool sequenceEcrite(const SequenceFichier &s)
{
    // The sets are built on the first call and then reused for every record read.
    static const QSet<QString> types = commeRelues(typesSequence(), kLargeurs[cType]);
    static const QSet<QString> cadences = commeRelues(cadencesSequence(), kLargeurs[cCadence]);
    static const QSet<QString> plateaux = commeRelues(plateauxSequence(), kLargeurs[cPlateau]);
    static const QSet<QString> braquets = commeRelues(braquetsSequence(), kLargeurs[cBraquet]);
    if (!types.contains(s.type))
        return false;
    if (s.type == QLatin1String("Annonce Vocale")) {
        // The row's kind dashes these cells, and no click opens them.
        for (const QString *champ : {&s.cadence, &s.plateau, &s.braquet, &s.duree})
            if (*champ != QLatin1String("-----"))
                return false;
    } else if (!cadences.contains(s.cadence) || !plateaux.contains(s.plateau) || !braquets.contains(s.braquet)
               || !dureeDuSelecteur(s.duree)) {
        return false;
    }
    // The announcement is checked raw, with its padding, because its control characters would
    // otherwise go into the runner's file name.
    for (const QString *champ : {&s.type, &s.cadence, &s.plateau, &s.braquet, &s.duree, &s.annonceBrute, &s.frequence})
        if (contientControle(*champ))
            return false;
    return true;
}

QString defautNomAnnonce(const QString &nom)
{
    // The checks run in a fixed order, and each returns its own message: empty, characters
    // Windows-1252 cannot hold, forbidden characters, blanks around the name, then length. A name
    // such as "Sprint.wav" passes them all and gives an empty result.
    if (nom.trimmed().isEmpty())
        return QStringLiteral("Le Nom est Vide.");
    // Each character (a pair of surrogates is one) as Windows-1252 writes it
    // and reads it back.
    QStringList hors, interdits;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        QString car(nom.at(i));
        // A surrogate pair is taken as one character, so a character outside the basic plane is
        // listed once in the message, whole.
        if (nom.at(i).isHighSurrogate() && i + 1 < nom.size())
            car += nom.at(++i);
        const char16_t u = car.at(0).unicode();
        // The range 0x7F to 0x9F counts as control. A pair always starts with a high surrogate, so
        // it never counts as control.
        const bool controle = car.size() == 1 && (u < 0x20 || (u >= 0x7f && u <= 0x9f));
        if (controle || u == u'\\' || u == u'/') {
            const QString vu = controle ? QStringLiteral("(Contrôle)") : car;
            if (!interdits.contains(vu))
                interdits << vu;
        } else if (depuisCp1252(versCp1252(car)) != car && !hors.contains(car)) {
            hors << car;
        }
    }
    if (!hors.isEmpty())
        return QStringLiteral("Il contient des Caractères qu'une Séance ne peut pas Enregistrer : ")
            + hors.join(QLatin1Char(' ')) + QStringLiteral(" (seuls les Lettres, Chiffres et Accents Courants sont "
                                                           "Acceptés).");
    if (!interdits.isEmpty())
        return QStringLiteral("Il contient un Caractère Interdit dans un Nom d'Annonce : ")
            + interdits.join(QLatin1Char(' ')) + QLatin1Char('.');
    if (nom.startsWith(QLatin1Char(' ')) || nom.endsWith(QLatin1Char(' ')))
        return QStringLiteral("Il Commence ou Finit par un Espace, qu'une Séance ne Garde pas.");
    // Every character that reaches this point is in the basic plane, so size() counts characters
    // and not UTF-16 units.
    if (nom.size() > kLongueurAnnonce)
        return QStringLiteral("Il est trop Long : ") + QString::number(nom.size())
            + QStringLiteral(" Caractères, alors qu'une Séance n'en Garde que ") + QString::number(kLongueurAnnonce)
            + QStringLiteral(" (Extension .wav Comprise).");
    return QString();
}

bool nomAnnonceSimple(const QString &nom)
{
    const QString t = nom.trimmed();
    // The name is judged once trimmed, so " a.wav " is accepted.
    if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String(".."))
        return false;
    for (QChar c : t)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

LectureSeance lireSeance(const QByteArray &octets)
{
    LectureSeance r;
    if (octets.isEmpty()) {
        r.etat = LectureSeance::Vide;
        return r;
    }
    // The header is always cut at 150 bytes, even for an older file; a shorter array gives back
    // only the bytes it has.
    const QByteArray tete = enregistrement(octets, 1, kLongueurEnregistrement);
    const QStringList champs = disposition().unpack(tete);
    // The marker is tested before the size. A 100-byte file without "ver2" is AncienFormat, and
    // one under 84 bytes is Tronque. A 100-byte file whose marker is present is Tronque at the
    // next test.
    if (champs[cAnnonce] != QLatin1String("ver2")) {
        r.etat = octets.size() < kLongueurAncienEnregistrement ? LectureSeance::Tronque : LectureSeance::AncienFormat;
        return r;
    }
    if (octets.size() < kLongueurEnregistrement) {
        r.etat = LectureSeance::Tronque;
        return r;
    }
    r.repeter = champs[cRepeter];
    r.compte = compteLu(champs[cCompte]);
    if (r.compte < 1) {
        r.etat = LectureSeance::Illisible;
        return r;
    }
    // Fois is checked before any record is read.
    if (!foisEcrit(champs[cFois])) {
        r.etat = LectureSeance::Endommage;
        return r;
    }
    r.fois = int(Val(champs[cFois]));
    // n counts the header as well, so the loop reads records 2 to n.
    const qint64 n = enregistrementsEntiers(octets.size(), kLongueurEnregistrement, r.compte);
    if (n < 0) {
        r.etat = LectureSeance::Tronque;
        return r;
    }
    // Windows-1252 gives one character a byte: the records are decoded in
    // one pass and cut into fields by their byte offsets.
    const QByteArray utiles = octets.left(n * kLongueurEnregistrement);
    const QString texte = depuisCp1252(utiles);
    // Slicing the decoded text is used only when decoding gave one character per byte. Otherwise
    // each record is decoded on its own.
    const bool parOctet = texte.size() == utiles.size();
    r.sequences.reserve(n - 1);
    for (qint64 i = 2; i <= n; ++i) {
        const qsizetype debut = (i - 1) * kLongueurEnregistrement;
        const QString e = parOctet ? texte.mid(debut, kLongueurEnregistrement)
                                   : depuisCp1252(enregistrement(octets, i, kLongueurEnregistrement));
        auto champ = [&e](Champ c) { return QStringView(e).mid(kDebuts[c], kLargeurs[c]); };
        SequenceFichier s;
        s.type = sansBlancsAutour(champ(cType));
        s.cadence = sansBlancsAutour(champ(cCadence));
        s.plateau = sansBlancsAutour(champ(cPlateau));
        s.braquet = sansBlancsAutour(champ(cBraquet));
        s.duree = sansBlancsAutour(champ(cDuree));
        // The announcement keeps its padding here. sequenceEcrite still sees its control
        // characters.
        s.annonceBrute = champ(cAnnonce).toString();
        s.frequence = sansBlancsAutour(champ(cFrequence));
        if (!sequenceEcrite(s)) {
            // There is never a partial workout: one bad record drops every sequence already read.
            r.sequences.clear();
            r.etat = LectureSeance::Endommage;
            return r;
        }
        r.sequences << s;
    }
    // A header alone (the count 1, or a count that no record follows) is a
    // workout with nothing to load.
    r.etat = r.sequences.isEmpty() ? LectureSeance::Vide : LectureSeance::Ok;
    return r;
}

QByteArray convertirAncienneSeance(const QByteArray &octets)
{
    // A file shorter than one old record cannot hold even the header.
    if (octets.size() < kLongueurAncienEnregistrement)
        return {};
    const QStringList tete = ancienneDisposition().unpack(enregistrement(octets, 1, kLongueurAncienEnregistrement));
    const qint64 m = enregistrementsEntiers(octets.size(), kLongueurAncienEnregistrement, compteLu(tete[cCompte]));
    // A result of -1 (ends inside a counted record) and 0 (no record counted) both return empty
    // here.
    if (m < 1)
        return {};
    const QByteArray marque = QByteArray("ver2").leftJustified(kLongueurAnnonce, ' ');
    // This gives 150 - 84 - 50 = 16 blanks, which fill fields 10 and 11 (11 + 5).
    const QByteArray blancs = QByteArray(kLongueurEnregistrement - kLongueurAncienEnregistrement - kLongueurAnnonce, ' ');
    QByteArray sortie;
    sortie.reserve(m * kLongueurEnregistrement);
    for (qint64 r = 1; r <= m; ++r) {
        sortie.append(enregistrement(octets, r, kLongueurAncienEnregistrement));
        // Each output record is 84 + 50 + 16 = 150 bytes.
        sortie.append(r == 1 ? marque : QByteArray(kLongueurAnnonce, ' '));
        sortie.append(blancs);
    }
    return sortie;
}

QByteArray ecrireSeance(const QString &repeter, const QString &fois, const QList<SequenceFichier> &sequences)
{
    QList<QStringList> enregistrements;
    enregistrements.reserve(sequences.size() + 1);
    QStringList tete(cFin + 1);
    // The count includes the header, so three sequences write "4". This matches what lireSeance
    // reads back as n.
    tete[cCompte] = QString::number(sequences.size() + 1);
    tete[cRepeter] = repeter;
    tete[cFois] = fois;
    tete[cAnnonce] = QStringLiteral("ver2");
    enregistrements << tete;
    for (const SequenceFichier &s : sequences) {
        QStringList c(cFin + 1);
        c[cType] = s.type;
        c[cCadence] = s.cadence;
        c[cPlateau] = s.plateau;
        c[cBraquet] = s.braquet;
        c[cDuree] = s.duree;
        c[cAnnonce] = s.annonceBrute;
        c[cFrequence] = s.frequence;
        enregistrements << c;
    }

    // Windows-1252 gives one byte a character: the fields are laid out as
    // text and encoded in one pass. Text that would not keep that (a
    // character outside the basic plane) is encoded field by field.
    QString texte;
    texte.reserve(enregistrements.size() * kLongueurEnregistrement);
    for (const QStringList &e : std::as_const(enregistrements))
        for (int c = 0; c <= cFin; ++c)
            texte += e[c].left(kLargeurs[c]).leftJustified(kLargeurs[c], u' ');
    QByteArray sortie = versCp1252(texte);
    // Equal lengths mean one byte per character, so the single-pass bytes line up with the fields.
    if (sortie.size() == texte.size())
        return sortie;
    sortie.clear();
    for (const QStringList &e : std::as_const(enregistrements))
        sortie.append(disposition().pack(e));
    return sortie;
}

} // namespace korbalin
