// The version note of a program file (common/modfileinfo), read from the
// file as the update window reads the installed program and from memory as
// it reads a download whose signature it has checked.
#include "cible.h"

#include "common/modfileinfo.h"

#include <QtEndian>

namespace korbalin::fuzz {

namespace {

void verifier(const BlocVersion &bloc)
{
    for (const auto &[cle, valeur] : bloc.valeurs) {
        exiger(!cle.isEmpty(), "clé non vide");
        exiger(!cle.contains(QChar(0)) && !valeur.contains(QChar(0)), "textes sans NUL");
        // Read back under the sanitizers.
        static_cast<void>(LireChaineVersion(bloc, cle));
    }
}

// A small ELF file with one section named `nomSection` of type `type` holding
// `contenu`: 32 or 64 bits, either byte order.
class Image
{
public:
    Image(bool elf64, bool grandBoutiste)
        : m_64(elf64)
        , m_gb(grandBoutiste)
    {
    }

    QByteArray construire(const QByteArray &nomSection, quint32 type, const QByteArray &contenu) const
    {
        const int tailleEntete = m_64 ? 64 : 52;
        const int tailleSection = m_64 ? 64 : 40;
        const QByteArray noms = QByteArray(1, '\0') + ".shstrtab" + QByteArray(1, '\0') + nomSection
                                + QByteArray(1, '\0');
        QByteArray f(tailleEntete, '\0');
        const qsizetype offNoms = f.size();
        f += noms;
        aligner(f, 4);
        const qsizetype offContenu = f.size();
        f += contenu;
        aligner(f, 8);
        const qsizetype offSections = f.size();

        // The header.
        f[0] = '\x7f';
        f[1] = 'E';
        f[2] = 'L';
        f[3] = 'F';
        f[4] = char(m_64 ? 2 : 1);
        f[5] = char(m_gb ? 2 : 1);
        f[6] = 1;
        poser16(f, 16, 2);                        // e_type: executable
        poser16(f, 18, m_64 ? 62 : 3);            // e_machine
        poser32(f, 20, 1);                        // e_version
        if (m_64)
            poser64(f, 40, quint64(offSections)); // e_shoff
        else
            poser32(f, 32, quint32(offSections));
        const int fin = m_64 ? 52 : 40; // e_ehsize and what follows
        poser16(f, fin, quint16(tailleEntete));
        poser16(f, fin + 2, 0);
        poser16(f, fin + 4, 0);
        poser16(f, fin + 6, quint16(tailleSection));
        poser16(f, fin + 8, 3); // null, names, the section
        poser16(f, fin + 10, 1);

        f += QByteArray(tailleSection, '\0'); // the null section
        f += section(1, 3, quint64(offNoms), quint64(noms.size()), 1);
        f += section(11, type, quint64(offContenu), quint64(contenu.size()), 4);
        return f;
    }

    // One note: owner, type, descriptor, each padded to 4 bytes.
    QByteArray note(const QByteArray &proprietaire, quint32 type, const QByteArray &desc) const
    {
        QByteArray n(12, '\0');
        poser32(n, 0, quint32(proprietaire.size() + 1));
        poser32(n, 4, quint32(desc.size()));
        poser32(n, 8, type);
        n += proprietaire + QByteArray(1, '\0');
        aligner(n, 4);
        n += desc;
        aligner(n, 4);
        return n;
    }

private:
    static void aligner(QByteArray &b, int a)
    {
        while (b.size() % a)
            b += '\0';
    }
    void poser16(QByteArray &b, int at, quint16 v) const
    {
        auto *p = reinterpret_cast<uchar *>(b.data() + at);
        m_gb ? qToBigEndian(v, p) : qToLittleEndian(v, p);
    }
    void poser32(QByteArray &b, int at, quint32 v) const
    {
        auto *p = reinterpret_cast<uchar *>(b.data() + at);
        m_gb ? qToBigEndian(v, p) : qToLittleEndian(v, p);
    }
    void poser64(QByteArray &b, int at, quint64 v) const
    {
        auto *p = reinterpret_cast<uchar *>(b.data() + at);
        m_gb ? qToBigEndian(v, p) : qToLittleEndian(v, p);
    }
    QByteArray section(quint32 nom, quint32 type, quint64 offset, quint64 taille, quint64 alignement) const
    {
        QByteArray s(m_64 ? 64 : 40, '\0');
        poser32(s, 0, nom);
        poser32(s, 4, type);
        if (m_64) {
            poser64(s, 24, offset);
            poser64(s, 32, taille);
            poser64(s, 48, alignement);
        } else {
            poser32(s, 16, quint32(offset));
            poser32(s, 20, quint32(taille));
            poser32(s, 32, quint32(alignement));
        }
        return s;
    }

    bool m_64;
    bool m_gb;
};

QByteArray textes(std::initializer_list<const char *> l)
{
    QByteArray d;
    for (const char *t : l)
        d += QByteArray(t) + '\0';
    return d;
}

} // namespace

void lire(const QByteArray &octets)
{
    const BlocVersion enMemoire = LireBlocVersionOctets(octets);
    verifier(enMemoire);
    const BlocVersion surDisque = LireBlocVersion(ecrireFichier(QStringLiteral("Korbalin"), octets));
    exiger(enMemoire.valeurs == surDisque.valeurs, "même lecture en mémoire et sur disque");
}

QList<QByteArray> graines()
{
    const QByteArray section = ".note.korbalin.version";
    const QByteArray complet = textes({"CompanyName", "Korbalin", "FileDescription", "Korbalin, entraîneur",
                                       "FileVersion", "1.00.0194", "InternalName", "Korbalin", "LegalCopyright",
                                       "(c)", "OriginalFileName", "Korbalin", "ProductName", "Korbalin",
                                       "ProductVersion", "1.00.0194", ""});
    QList<QByteArray> g;
    for (bool e64 : {true, false}) {
        for (bool gb : {false, true}) {
            const Image im(e64, gb);
            g << im.construire(section, 7, im.note("Korbalin", 1, complet));
        }
    }
    const Image im(true, false);
    // Another owner first, then ours.
    g << im.construire(section, 7, im.note("GNU", 3, QByteArray(20, 'x')) + im.note("Korbalin", 1, complet));
    // A descriptor without its last NUL, an odd number of texts, nothing.
    g << im.construire(section, 7, im.note("Korbalin", 1, complet.left(complet.size() - 3)));
    g << im.construire(section, 7, im.note("Korbalin", 1, textes({"FileVersion"})));
    g << im.construire(section, 7, im.note("Korbalin", 1, QByteArray()));
    // Another type of note; the right note in a section of another type.
    g << im.construire(section, 7, im.note("Korbalin", 2, complet));
    g << im.construire(section, 1, im.note("Korbalin", 1, complet));
    // A cut file, and no ELF file at all.
    g << g.first().left(g.first().size() / 2);
    g << QByteArray("<!DOCTYPE html><html><body>Portail</body></html>\n");
    g << QByteArray();
    return g;
}

} // namespace korbalin::fuzz
