#pragma once
#include <QByteArray>
#include <QString>

namespace korbalin {

// The client's side of the handshake with a SOCKS5 proxy (RFC 1928, the
// account as RFC 1929 gives it): what to send, and the proxy's answers read
// as their bytes come, however they are cut, each within its fixed size
// (at most 262 bytes kept).
//
// The proxy is offered "no account" and, when an account is given, the name
// and password, sent as the rider wrote them: their UTF-8 bytes. It is then
// asked to connect to the server by its name (the proxy finds its address),
// or by its address when the server is given as one.
class ClientSocks5
{
public:
    enum class Etat {
        Salut,        // the greeting sent, its answer awaited
        Compte,       // the account sent, its answer awaited
        Demande,      // the request for the server sent, its answer awaited
        Tunnel,       // the tunnel is open: what follows is the server's
        PasSocks5,    // an answer that is no SOCKS5 (another protocol, or broken)
        CompteExige,  // the proxy takes nobody without an account, and none was given
        CompteRefuse, // the proxy refused the account given (or every way offered)
        Refus,        // the proxy did not reach the server: codeRefus() says why
    };

    // `avecCompte`: an account is given (a name, a password, or both, either
    // of which may be empty).
    ClientSocks5(const QString &hote, quint16 port, bool avecCompte, const QString &nom, const QString &motDePasse);

    // False when the name or the password takes more than the 255 bytes
    // SOCKS5 allows: the account cannot be sent.
    bool compteTransmissible() const;
    // False when the server's name takes more than 255 bytes.
    bool hoteTransmissible() const { return m_hote.size() <= 255; }

    // The greeting, the first bytes to send.
    QByteArray salut() const;
    // Takes the proxy's next bytes; what must be sent next is appended to
    // `aEnvoyer`. Once the state is Tunnel, PasSocks5, CompteExige,
    // CompteRefuse or Refus it no longer moves; bytes after the answer that
    // opens the tunnel are the proxy's own (counted in octetsApresFin).
    Etat lire(const char *octets, qsizetype n, QByteArray *aEnvoyer);
    Etat lire(const QByteArray &octets, QByteArray *aEnvoyer) { return lire(octets.constData(), octets.size(), aEnvoyer); }

    Etat etat() const { return m_etat; }
    // The bytes of the answer under way (a proxy that stopped half-way).
    qsizetype octetsEnAttente() const { return m_tampon.size(); }
    qsizetype octetsApresFin() const { return m_apresFin; }
    // The proxy's reason for Refus (RFC 1928: 1 to 8, or another number).
    int codeRefus() const { return m_code; }
    // That reason as the proxies' documents name it ("Connection refused").
    static QString texteRefus(int code);

private:
    QByteArray demande() const;
    QByteArray compte() const;

    Etat m_etat = Etat::Salut;
    bool m_avecCompte = false;
    QByteArray m_nom;
    QByteArray m_motDePasse;
    QByteArray m_hote;
    int m_typeHote = 3; // RFC 1928's ATYP: 1 IPv4, 3 a name, 4 IPv6
    quint16 m_port = 0;
    QByteArray m_tampon; // the answer under way
    int m_code = 0;
    qsizetype m_apresFin = 0;
};

} // namespace korbalin
