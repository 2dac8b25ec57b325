/*
 * Builds the client's SOCKS5 messages and reads the proxy's replies as a small state machine. The
 * constructor encodes the target server once. salut() is sent first. Each call to lire() buffers
 * only as many bytes as the current reply still lacks, then appends the next message (account or
 * CONNECT) to aEnvoyer and moves the state on. Because the buffer never takes more than one
 * reply's size, any bytes beyond the reply that opens the tunnel are left unread and only counted.
 */
#include "socks5.h"

#include <QUrl>

#include <arpa/inet.h>

namespace korbalin {

ClientSocks5::ClientSocks5(const QString &hote, quint16 port, bool avecCompte, const QString &nom,
                           const QString &motDePasse)
    : m_avecCompte(avecCompte)
    , m_nom(nom.toUtf8())
    , m_motDePasse(motDePasse.toUtf8())
    , m_port(port)
{
    // The server given as an address is asked for by that address; a name
    // goes as the DNS writes it (its ASCII form).
    const QByteArray latin = hote.toLatin1();
    unsigned char octets[16];
    if (::inet_pton(AF_INET, latin.constData(), octets) == 1) {
        m_typeHote = 1;
        m_hote = QByteArray(reinterpret_cast<const char *>(octets), 4);
    } else if (::inet_pton(AF_INET6, latin.constData(), octets) == 1) {
        m_typeHote = 4;
        m_hote = QByteArray(reinterpret_cast<const char *>(octets), 16);
    } else {
        m_typeHote = 3;
        // QUrl::toAce gives the internationalised name's ASCII form; when it yields nothing, the
        // text's raw UTF-8 bytes are sent instead.
        m_hote = QUrl::toAce(hote);
        if (m_hote.isEmpty())
            m_hote = hote.toUtf8();
    }
}

bool ClientSocks5::compteTransmissible() const
{
    // Only checked when there is an account: without one nothing is sent, so any lengths pass.
    return !m_avecCompte || (m_nom.size() <= 255 && m_motDePasse.size() <= 255);
}

// Version 5, then the count of offered methods and their codes (0 no authentication, 2 name and
// password); with an account this gives the four bytes 05 02 00 02.
QByteArray ClientSocks5::salut() const
{
    // No account, or the name and password when one is given.
    return m_avecCompte ? QByteArray("\x05\x02\x00\x02", 4) : QByteArray("\x05\x01\x00", 3);
}

// RFC 1929 sub-negotiation: version 1, name length, name, password length, password. Each length
// is clipped at 255 so the frame stays well-formed; compteTransmissible lets the caller refuse
// beforehand.
QByteArray ClientSocks5::compte() const
{
    QByteArray c("\x01", 1);
    c += char(qMin<qsizetype>(m_nom.size(), 255));
    c += m_nom.left(255);
    c += char(qMin<qsizetype>(m_motDePasse.size(), 255));
    c += m_motDePasse.left(255);
    return c;
}

QByteArray ClientSocks5::demande() const
{
    // CONNECT.
    QByteArray d("\x05\x01\x00", 3);
    // After version 5, CONNECT (1) and the reserved 0 comes ATYP; only a name (3) carries a length
    // byte before its bytes.
    d += char(m_typeHote);
    if (m_typeHote == 3)
        d += char(qMin<qsizetype>(m_hote.size(), 255));
    d += m_hote.left(255);
    // Port in network byte order: 8080 (0x1F90) is sent as 0x1F then 0x90.
    d += char(m_port >> 8);
    d += char(m_port & 0xff);
    return d;
}

ClientSocks5::Etat ClientSocks5::lire(const char *octets, qsizetype n, QByteArray *aEnvoyer)
{
    const char *p = octets;
    const char *const fin = octets + n;
    const auto octet = [this](qsizetype i) { return static_cast<unsigned char>(m_tampon[i]); };
    for (;;) {
        // Terminal states stop all parsing; in Tunnel the rest of this chunk belongs to the server
        // and is only counted.
        if (m_etat != Etat::Salut && m_etat != Etat::Compte && m_etat != Etat::Demande) {
            if (m_etat == Etat::Tunnel)
                m_apresFin += fin - p;
            return m_etat;
        }
        // The bytes the answer under way takes, as far as they are known.
        qsizetype besoin = 2;
        // Version and status are checked as soon as two bytes are in, so a refusal or a foreign
        // protocol ends without waiting for the address.
        if (m_etat == Etat::Demande && m_tampon.size() >= 2) {
            if (octet(0) != 5) {
                m_etat = Etat::PasSocks5;
                continue;
            }
            if (octet(1) != 0) {
                m_code = octet(1);
                m_etat = Etat::Refus;
                continue;
            }
            besoin = 4;
            if (m_tampon.size() >= 4) {
                // The reply's length is the 4-byte header, the address, and 2 port bytes. For a
                // name, the length byte at index 4 must arrive first: a length of 11 gives 5 + 11
                // + 2 = 18 bytes, and the largest is 5 + 255 + 2 = 262.
                switch (octet(3)) {
                case 1:
                    besoin = 4 + 4 + 2;
                    break;
                case 4:
                    besoin = 4 + 16 + 2;
                    break;
                case 3:
                    besoin = m_tampon.size() < 5 ? 5 : 5 + octet(4) + 2;
                    break;
                default:
                    m_etat = Etat::PasSocks5;
                    continue;
                }
            }
        }
        if (m_tampon.size() < besoin) {
            if (p == fin)
                return m_etat;
            // Takes only what the reply still lacks, so the bytes after it stay in the chunk for
            // the next turn of the loop.
            const qsizetype k = qMin<qsizetype>(besoin - m_tampon.size(), fin - p);
            m_tampon.append(p, k);
            p += k;
            continue;
        }
        // One whole answer.
        const int premier = octet(0), second = octet(1);
        // The buffer is cleared once premier and second are read, so the next reply starts again
        // at index 0.
        m_tampon.clear();
        switch (m_etat) {
        // A reply of 0xff means none of the offered methods was accepted. Without an account that
        // reads as CompteExige, and with one as CompteRefuse.
        case Etat::Salut:
            if (premier != 5)
                m_etat = Etat::PasSocks5;
            else if (second == 0) {
                *aEnvoyer += demande();
                m_etat = Etat::Demande;
            } else if (second == 2 && m_avecCompte) {
                *aEnvoyer += compte();
                m_etat = Etat::Compte;
            } else if (second == 2 || second == 0xff)
                // It wants an account (or a way this program has not).
                m_etat = m_avecCompte ? Etat::CompteRefuse : Etat::CompteExige;
            else
                m_etat = Etat::PasSocks5; // a way that was not offered
            break;
        case Etat::Compte:
            // RFC 1929 says version 1; some proxies answer 5.
            if (premier != 1 && premier != 5)
                m_etat = Etat::PasSocks5;
            else if (second != 0)
                m_etat = Etat::CompteRefuse;
            else {
                *aEnvoyer += demande();
                m_etat = Etat::Demande;
            }
            break;
        // Only Demande reaches here, and only with version 5, status 0 and a whole reply, so the
        // tunnel is open.
        default:
            m_etat = Etat::Tunnel;
            break;
        }
    }
}

// Codes 1 to 8 are RFC 1928's REP values; any other code is shown with its number.
QString ClientSocks5::texteRefus(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("General SOCKS server failure");
    case 2:
        return QStringLiteral("Connection not allowed by ruleset");
    case 3:
        return QStringLiteral("Network unreachable");
    case 4:
        return QStringLiteral("Host unreachable");
    case 5:
        return QStringLiteral("Connection refused");
    case 6:
        return QStringLiteral("TTL expired");
    case 7:
        return QStringLiteral("Command not supported");
    case 8:
        return QStringLiteral("Address type not supported");
    default:
        return QStringLiteral("Unknown error %1").arg(code);
    }
}

} // namespace korbalin
