/*
 * Makes an Ed25519 key pair through OpenSSL, new for each object, and hands out its public half as
 * base64 of the 32 raw bytes. It also signs data with the private half, giving the 64-byte
 * signature. Both give an empty result when key generation or signing fails. Copying is forbidden
 * because the object owns the key and frees it.
 */
#pragma once
// A throwaway Ed25519 key pair, as the maker signs the updates with.
#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

namespace korbalin::test {

class Cle
{
public:
    Cle() { m_pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~Cle() { EVP_PKEY_free(m_pkey); }
    Cle(const Cle &) = delete;
    Cle &operator=(const Cle &) = delete;

    QString publique() const
    {
        unsigned char b[32];
        size_t n = sizeof b;
        if (!m_pkey || EVP_PKEY_get_raw_public_key(m_pkey, b, &n) != 1)
            return {};
        return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(b), int(n)).toBase64());
    }
    QByteArray signer(const QByteArray &donnees) const
    {
        QByteArray sig(64, 0);
        size_t n = 64;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // Ed25519 signs the message itself, so no digest is named and the one-shot EVP_DigestSign
        // is used rather than update calls.
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_pkey) == 1
                        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &n,
                                          reinterpret_cast<const unsigned char *>(donnees.constData()),
                                          size_t(donnees.size()))
                               == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? sig : QByteArray();
    }

private:
    EVP_PKEY *m_pkey = nullptr;
};

} // namespace korbalin::test
