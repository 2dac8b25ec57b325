// The fixed-record layer every data file goes through: the input's first
// bytes choose a record length and a field layout, the rest is the file.
// Every record the file holds (and the one after) is read and split.
#include "cible.h"

#include "common/recordfile.h"

#include <algorithm>

namespace korbalin::fuzz {

namespace {
constexpr int kEnTete = 2 + 8; // length, field count, up to 8 widths

QByteArray fichier(int longueur, const QList<int> &largeurs, const QList<QStringList> &lignes)
{
    const RecordLayout d(largeurs, longueur);
    QByteArray en(kEnTete, '\0');
    en[0] = static_cast<char>(longueur - 1);
    en[1] = static_cast<char>(largeurs.size());
    for (int i = 0; i < largeurs.size(); ++i)
        en[2 + i] = static_cast<char>(largeurs[i]);
    for (const QStringList &l : lignes)
        en += d.pack(l);
    return en;
}
} // namespace

void lire(const QByteArray &octets)
{
    if (octets.size() < kEnTete)
        return;
    const int longueur = 1 + static_cast<unsigned char>(octets[0]) % 96;
    const int nbChamps = static_cast<unsigned char>(octets[1]) % 9;
    QList<int> largeurs;
    for (int i = 0; i < nbChamps; ++i)
        largeurs << static_cast<unsigned char>(octets[2 + i]) % 41;
    const QByteArray contenu = octets.mid(kEnTete);

    const RecordFile f(ecrireFichier(QStringLiteral("donnees.dat"), contenu), longueur);
    const qint64 nb = f.recordCount();
    exiger(nb == (contenu.size() + longueur - 1) / longueur, "nombre d'enregistrements");
    exiger(!f.read(0) && !f.read(-1), "pas d'enregistrement 0");

    // The layout's own length, and one given that may differ from the sum.
    const RecordLayout propre(largeurs);
    const RecordLayout impose(largeurs, longueur);
    for (qint64 n = 1; n <= std::min<qint64>(nb + 1, 12); ++n) {
        const std::optional<QByteArray> r = f.read(n);
        exiger(r && r->size() == longueur, "enregistrement de la longueur voulue");
        QByteArray attendu = contenu.mid((n - 1) * longueur, longueur);
        attendu.append(QByteArray(longueur - attendu.size(), ' '));
        exiger(*r == attendu, "octets de l'enregistrement");
        for (const RecordLayout *d : {&propre, &impose}) {
            const QStringList champs = d->unpack(*r);
            exiger(champs.size() == largeurs.size(), "un texte par champ");
            for (int i = 0; i < largeurs.size(); ++i) {
                exiger(d->rawField(*r, i).size() == largeurs[i], "champ de sa largeur");
                exiger(champs[i].size() <= largeurs[i], "texte pas plus long que son champ");
            }
            // Packed again, the texts fill exactly the record's length.
            exiger(d->pack(champs).size() == d->recordLength(), "enregistrement réécrit à sa longueur");
        }
    }
}

QList<QByteArray> graines()
{
    return {
        fichier(8, {5, 3}, {{"abc", "de"}, {"Été", "x"}}),
        fichier(20, {6, 4, 5}, {{"Séance", "12", "fin"}}),
        fichier(30, {1, 1, 1, 1, 1, 1, 1, 1}, {{"0", "1", "0", "1"}}),
        fichier(40, {3, 8, 3, 3, 1, 1, 21}, {{"35", "Féminin", "185", "60", "5", "2", ""}}),
        fichier(4, {2, 2}, {{"ab", "cd"}}) + QByteArray("ef"),
        fichier(3, {}, {}),
        fichier(12, {4, 4, 4}, {}) + QByteArray(30, '\0'),
    };
}

} // namespace korbalin::fuzz
