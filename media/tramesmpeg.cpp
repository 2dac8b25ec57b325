#include "tramesmpeg.h"

#include <QFile>

#include <cstring>

namespace korbalin {

namespace {

struct EnTete
{
    int version = 0; // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int couche = 0;
    int frequence = 0;
    int canaux = 0;
    int longueur = 0;  // bytes, header included
    int echantillons = 0;
};

// The frame header at `p` (4 bytes there), or nothing.
std::optional<EnTete> lireEnTete(const uchar *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int v = (p[1] >> 3) & 3;
    const int c = (p[1] >> 1) & 3;
    const int idxDebit = p[2] >> 4;
    const int idxFreq = (p[2] >> 2) & 3;
    const int remplissage = (p[2] >> 1) & 1;
    const int mode = p[3] >> 6;
    if (v == 1 || c == 0 || idxDebit == 0 || idxDebit == 15 || idxFreq == 3 || (p[3] & 3) == 2)
        return std::nullopt;
    EnTete e;
    e.version = v == 3 ? 1 : v == 2 ? 2 : 25;
    e.couche = 4 - c;
    static const int frequences[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    e.frequence = frequences[e.version == 1 ? 0 : e.version == 2 ? 1 : 2][idxFreq];
    e.canaux = mode == 3 ? 1 : 2;
    // kbit/s, by index 1..14.
    static const int debits[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2/2.5 layer I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2/2.5 layers II, III
    };
    const int table = e.version == 1 ? e.couche - 1 : (e.couche == 1 ? 3 : 4);
    const int debit = debits[table][idxDebit - 1] * 1000;
    if (e.couche == 1) {
        e.longueur = (12 * debit / e.frequence + remplissage) * 4;
        e.echantillons = 384;
    } else if (e.couche == 2 || e.version == 1) {
        e.longueur = 144 * debit / e.frequence + remplissage;
        e.echantillons = 1152;
    } else {
        e.longueur = 72 * debit / e.frequence + remplissage;
        e.echantillons = 576;
    }
    return e;
}

bool memeFlux(const EnTete &a, const EnTete &b)
{
    return a.version == b.version && a.couche == b.couche && a.frequence == b.frequence;
}

bool commencePar(const uchar *p, qint64 reste, const char *texte)
{
    const auto n = qint64(std::strlen(texte));
    return reste >= n && std::memcmp(p, texte, size_t(n)) == 0;
}

quint32 grandBoutiste(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Files of another kind, by their first bytes: frames may show inside them.
bool autreConteneur(const uchar *p, qint64 n)
{
    static const uchar asf[4] = {0x30, 0x26, 0xB2, 0x75};
    if (commencePar(p, n, "RIFF") || commencePar(p, n, "OggS") || commencePar(p, n, "fLaC")
        || commencePar(p, n, "MThd") || commencePar(p, n, ".RMF") || commencePar(p, n, "FORM")
        || (n >= 4 && std::memcmp(p, asf, 4) == 0))
        return true;
    if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] >= 0xB3)
        return true; // MPEG program or video stream
    return n >= 8 && std::memcmp(p + 4, "ftyp", 4) == 0;
}

// Where the frame at `pos` is followed by another that agrees with it, or
// ends exactly at `fin`.
bool trameConfirmee(const uchar *o, qint64 pos, qint64 fin, EnTete *lu)
{
    if (fin - pos < 4)
        return false;
    const auto e = lireEnTete(o + pos);
    if (!e || e->longueur < 4 || pos + e->longueur > fin)
        return false;
    const qint64 suivante = pos + e->longueur;
    if (suivante != fin) {
        if (fin - suivante < 4)
            return false;
        const auto f = lireEnTete(o + suivante);
        if (!f || !memeFlux(*e, *f))
            return false;
    }
    *lu = *e;
    return true;
}

// The tags that end a file after its last frame.
bool etiquetteDeFin(const uchar *p, qint64 reste)
{
    return commencePar(p, reste, "TAG") || commencePar(p, reste, "APETAGEX") || commencePar(p, reste, "LYRICS");
}

// A Xing/Info or VBRI frame at `pos` (its header `e`): reads the LAME tag's
// delay and padding when one follows.
bool trameInfo(const uchar *o, qint64 pos, const EnTete &e, DureeMpeg *d)
{
    const uchar *t = o + pos;
    const int n = e.longueur;
    if (n >= 4 + 32 + 4 && std::memcmp(t + 4 + 32, "VBRI", 4) == 0)
        return true;
    if (e.couche != 3)
        return false;
    const bool mono = e.canaux == 1;
    const int infoLat = e.version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int x = 4 + infoLat;
    if (n < x + 8 || (std::memcmp(t + x, "Xing", 4) != 0 && std::memcmp(t + x, "Info", 4) != 0))
        return false;
    const quint32 drapeaux = grandBoutiste(t + x + 4);
    int l = x + 8;
    if (drapeaux & 1)
        l += 4;   // frames
    if (drapeaux & 2)
        l += 4;   // bytes
    if (drapeaux & 4)
        l += 100; // seek table
    if (drapeaux & 8)
        l += 4;   // quality
    // LAME tag: 9 bytes of encoder name, then at offset 21 the delay and
    // padding, 12 bits each.
    if (l + 24 <= n
        && (std::memcmp(t + l, "LAME", 4) == 0 || std::memcmp(t + l, "Lavf", 4) == 0
            || std::memcmp(t + l, "Lavc", 4) == 0)) {
        const uchar *r = t + l + 21;
        d->retardEncodeur = (r[0] << 4) | (r[1] >> 4);
        d->remplissage = ((r[1] & 0x0F) << 8) | r[2];
    }
    return true;
}

} // namespace

qint64 DureeMpeg::dureeMs() const
{
    if (frequence <= 0)
        return 0;
    return (echantillons * 1000 + frequence / 2) / frequence;
}

std::optional<DureeMpeg> lireDureeMpeg(const uchar *o, qint64 taille)
{
    if (!o || taille < 4)
        return std::nullopt;
    qint64 pos = 0;
    // ID3v2 tags: "ID3", version, flags, size in 4 bytes of 7 bits.
    while (taille - pos >= 10 && commencePar(o + pos, taille - pos, "ID3")) {
        const uchar *t = o + pos;
        if ((t[6] | t[7] | t[8] | t[9]) & 0x80)
            break;
        qint64 n = 10 + ((qint64(t[6]) << 21) | (qint64(t[7]) << 14) | (qint64(t[8]) << 7) | t[9]);
        if (t[5] & 0x10)
            n += 10; // footer
        pos += n;
    }
    if (pos >= taille || autreConteneur(o + pos, taille - pos))
        return std::nullopt;

    // The first frame.
    EnTete premiere;
    const qint64 limite = std::min(taille, pos + 64 * 1024);
    while (pos < limite && !trameConfirmee(o, pos, taille, &premiere))
        ++pos;
    if (pos >= limite)
        return std::nullopt;

    DureeMpeg d;
    d.debutAudio = pos;
    d.frequence = premiere.frequence;
    d.canaux = premiere.canaux;
    d.couche = premiere.couche;
    d.trameInfo = trameInfo(o, pos, premiere, &d);
    if (d.trameInfo)
        pos += premiere.longueur;

    qint64 echantillons = 0;
    while (pos < taille) {
        const qint64 reste = taille - pos;
        if (reste >= 4) {
            const auto e = lireEnTete(o + pos);
            if (e && memeFlux(*e, premiere) && e->longueur >= 4) {
                if (e->longueur > reste)
                    break; // truncated: not decoded
                ++d.trames;
                echantillons += e->echantillons;
                pos += e->longueur;
                continue;
            }
        }
        if (etiquetteDeFin(o + pos, reste))
            break;
        // Lost: the next place where two frames of the stream follow each
        // other.
        EnTete e;
        ++pos;
        while (pos < taille && !(trameConfirmee(o, pos, taille, &e) && memeFlux(e, premiere)))
            ++pos;
    }
    if (d.trames == 0)
        return std::nullopt;
    if (d.retardEncodeur >= 0) {
        const qint64 coupe = qint64(d.retardEncodeur) + d.remplissage;
        if (coupe < echantillons)
            echantillons -= coupe;
        else
            d.retardEncodeur = d.remplissage = -1;
    }
    d.echantillons = echantillons;
    return d;
}

std::optional<DureeMpeg> lireDureeMpeg(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 n = f.size();
    if (n < 4)
        return std::nullopt;
    if (uchar *m = f.map(0, n)) {
        auto d = lireDureeMpeg(m, n);
        f.unmap(m);
        return d;
    }
    // A file that cannot be mapped (a pipe, a special file system): read.
    const QByteArray tout = f.readAll();
    return lireDureeMpeg(reinterpret_cast<const uchar *>(tout.constData()), tout.size());
}

} // namespace korbalin
