/*
 * Checks update files before they are used. It decodes a base64 Ed25519 public key and checks a
 * 64-byte signature with OpenSSL. It accepts only ELF bytes whose class, byte order and machine
 * match the running program, whose own header is read once from /proc/self/exe and kept in a
 * function-local static. It reads the product names and FileVersion from a file's version note. It
 * also parses dotted versions into four digit strings, so that comparerVersions can order them by
 * length and then by digits.
 */
#include "verification.h"

#include "common/modfileinfo.h"

#include <QFile>

#include <elf.h>
#include <openssl/evp.h>

#include <cstring>

namespace korbalin {

QByteArray cleDepuisTexte(const QString &base64)
{
    // Any character outside base64, including one that toLatin1 turns into '?', makes the decoding
    // fail instead of being skipped; surrounding blanks are removed first.
    const auto r = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only the raw 32-byte key form is accepted; any other decoded length gives an empty result.
    if (!r || r.decoded.size() != 32)
        return {};
    return r.decoded;
}

bool signatureValide(const QByteArray &donnees, const QByteArray &signature, const QByteArray &cle)
{
    if (signature.size() != 64 || cle.size() != 32)
        return false;
    // Null when OpenSSL rejects the key bytes, and then no signature is checked.
    EVP_PKEY *pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char *>(cle.constData()), 32);
    if (!pkey)
        return false;
    bool ok = false;
    if (EVP_MD_CTX *ctx = EVP_MD_CTX_new()) {
        // Ed25519 signs the message itself: no digest of our own.
        if (EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1)
            ok = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()), 64,
                                  reinterpret_cast<const unsigned char *>(donnees.constData()),
                                  size_t(donnees.size()))
                 == 1;
        // The context and the key are freed on every path once they were created.
        EVP_MD_CTX_free(ctx);
    }
    EVP_PKEY_free(pkey);
    return ok;
}

namespace {

struct Entete
{
    unsigned char classe = 0;
    unsigned char ordre = 0;
    quint16 type = 0;
    quint16 machine = 0;
};

bool lireEntete(const QByteArray &b, Entete &e)
{
    // 20 bytes reach e_type (offset 16) and e_machine (offset 18), which sit at the same place in
    // 32- and 64-bit headers.
    if (b.size() < 20 || std::memcmp(b.constData(), ELFMAG, SELFMAG) != 0)
        return false;
    e.classe = uchar(b[EI_CLASS]);
    e.ordre = uchar(b[EI_DATA]);
    if ((e.classe != ELFCLASS32 && e.classe != ELFCLASS64) || (e.ordre != ELFDATA2LSB && e.ordre != ELFDATA2MSB))
        return false;
    // Reads a 16-bit field in the file's own byte order: bytes 0x3E 0x00 give 0x003E for LSB and
    // 0x3E00 for MSB.
    auto mot = [&](int at) {
        const quint16 a = uchar(b[at]), c = uchar(b[at + 1]);
        return e.ordre == ELFDATA2LSB ? quint16(a | (c << 8)) : quint16((a << 8) | c);
    };
    e.type = mot(16);
    e.machine = mot(18);
    return true;
}

const Entete &enteteCourant()
{
    // Built once. If /proc/self/exe cannot be read or parsed, classe stays 0.
    static const Entete e = [] {
        Entete r;
        QFile f(QStringLiteral("/proc/self/exe"));
        if (f.open(QIODevice::ReadOnly))
            lireEntete(f.read(64), r);
        return r;
    }();
    return e;
}

} // namespace

bool estProgrammeDeCetteMachine(const QByteArray &entete)
{
    Entete e;
    if (!lireEntete(entete, e))
        return false;
    const Entete &moi = enteteCourant();
    // A zero class means the running program's header was not read, and then no file is accepted.
    return moi.classe != 0 && e.classe == moi.classe && e.ordre == moi.ordre && e.machine == moi.machine
           && (e.type == ET_EXEC || e.type == ET_DYN);
}

QString versionDeKorbalin(const QByteArray &octets)
{
    if (!estProgrammeDeCetteMachine(octets.left(64)))
        return {};
    const BlocVersion note = LireBlocVersionOctets(octets);
    const QString korbalin = QStringLiteral("Korbalin");
    // All three names must equal the text exactly; one differing name gives empty text.
    for (const char *cle : {"ProductName", "InternalName", "OriginalFileName"})
        if (LireChaineVersion(note, QLatin1String(cle)) != korbalin)
            return {};
    return LireChaineVersion(note, QStringLiteral("FileVersion"));
}

namespace {

// The parts of a version, each without its leading zeros, four of them;
// empty when `texte` is no version.
QList<QStringView> partiesVersion(QStringView texte)
{
    QList<QStringView> parties;
    if (texte.isEmpty())
        return {};
    // Example: "1.00.0194" gives "1", "0", "194" and then a padded "0"; "1..2", "1.2.3.4.5" and
    // "1.a" give an empty list.
    for (QStringView p : texte.split(QLatin1Char('.'))) {
        if (p.isEmpty() || parties.size() == 4)
            return {};
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        // Leading zeros are stripped but one digit is kept, so "000" becomes "0".
        while (p.size() > 1 && p.front() == QLatin1Char('0'))
            p = p.mid(1);
        parties << p;
    }
    while (parties.size() < 4)
        parties << QStringView(u"0");
    return parties;
}

} // namespace

bool estVersion(const QString &texte)
{
    return !partiesVersion(texte).isEmpty();
}

int comparerVersions(const QString &a, const QString &b)
{
    const QList<QStringView> pa = partiesVersion(a);
    const QList<QStringView> pb = partiesVersion(b);
    if (pa.isEmpty() || pb.isEmpty())
        return int(!pa.isEmpty()) - int(!pb.isEmpty());
    // Numbers of any length: the longer one (without leading zeros) is the
    // larger, else the digits decide.
    for (int i = 0; i < 4; ++i) {
        // With no leading zeros, the longer digit string is the larger number: "194" beats "95" by
        // length alone. For equal lengths, comparing the characters matches comparing the numbers.
        if (pa[i].size() != pb[i].size())
            return pa[i].size() < pb[i].size() ? -1 : 1;
        const int c = pa[i].compare(pb[i]);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace korbalin
