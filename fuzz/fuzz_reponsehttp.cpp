// The reader of the update server's HTTP responses and of a proxy's answers
// to CONNECT (updater/reponsehttp), and the SOCKS5 proxy's answers
// (updater/socks5), which take whatever bytes the other side sends. The first
// input byte chooses where the rest is cut into pieces (its low bits),
// whether it is read as a proxy's answer (bit 5) and whether the
// connection's end is announced (bit 6), or with bit 7 as a SOCKS5 proxy's
// answers (bit 5: an account offered): the outcome must not depend on the
// cut.
#include "cible.h"

#include "updater/reponsehttp.h"
#include "updater/socks5.h"

namespace korbalin::fuzz {

namespace {

struct Issue
{
    LecteurReponseHttp::Etat etat;
    int statut;
    QByteArray corps;
    qsizetype apresFin;
};

Issue lireEnMorceaux(const QByteArray &octets, int pas, LecteurReponseHttp::Demande demande, bool annoncee)
{
    LecteurReponseHttp l(demande);
    QByteArray corps;
    for (qsizetype i = 0; i < octets.size(); i += pas) {
        l.lire(octets.mid(i, pas), &corps);
        exiger(l.octetsEntetes() <= LecteurReponseHttp::kEntetesMax, "en-têtes bornés");
    }
    l.finDeConnexion(annoncee);
    return {l.etat(), l.statut(), corps, l.octetsApresFin()};
}

struct IssueSocks5
{
    ClientSocks5::Etat etat;
    QByteArray envoye;
    int code;
    qsizetype enAttente;
    qsizetype apresFin;
};

IssueSocks5 lireSocks5(const QByteArray &octets, int pas, bool compte)
{
    ClientSocks5 c(QStringLiteral("maj.korbalin.essai"), 443, compte, QStringLiteral("rené"),
                   QStringLiteral("mötdépasse"));
    QByteArray envoye = c.salut();
    for (qsizetype i = 0; i < octets.size(); i += pas) {
        c.lire(octets.mid(i, pas), &envoye);
        exiger(c.octetsEnAttente() <= 4 + 1 + 255 + 2, "réponse SOCKS5 bornée");
    }
    return {c.etat(), envoye, c.codeRefus(), c.octetsEnAttente(), c.octetsApresFin()};
}

void comparerSocks5(const QByteArray &reponse, int pas, bool compte)
{
    const IssueSocks5 entier = lireSocks5(reponse, int(qMax<qsizetype>(1, reponse.size())), compte);
    const IssueSocks5 morceaux = lireSocks5(reponse, pas, compte);
    exiger(entier.etat == morceaux.etat, "SOCKS5: même état quelle que soit la découpe");
    exiger(entier.envoye == morceaux.envoye, "SOCKS5: mêmes envois quelle que soit la découpe");
    exiger(entier.code == morceaux.code, "SOCKS5: même refus quelle que soit la découpe");
    exiger(entier.enAttente == morceaux.enAttente && entier.apresFin == morceaux.apresFin,
           "SOCKS5: même reste quelle que soit la découpe");
    exiger(entier.apresFin + entier.enAttente <= reponse.size(), "SOCKS5: reste tiré de la réponse");
    if (entier.etat == ClientSocks5::Etat::CompteRefuse || entier.etat == ClientSocks5::Etat::Compte)
        exiger(compte, "SOCKS5: un compte seulement s'il est donné");
}

} // namespace

void lire(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    const auto choix = static_cast<unsigned char>(octets[0]);
    const int pas = 1 + (choix & 0x1f) % 17;
    if (choix & 0x80) {
        comparerSocks5(octets.mid(1), pas, (choix & 0x20) != 0);
        return;
    }
    const auto demande = (choix & 0x20) ? LecteurReponseHttp::Demande::Connect : LecteurReponseHttp::Demande::Get;
    const bool annoncee = (choix & 0x40) != 0;
    const QByteArray reponse = octets.mid(1);
    const Issue entier = lireEnMorceaux(reponse, int(qMax<qsizetype>(1, reponse.size())), demande, annoncee);
    const Issue morceaux = lireEnMorceaux(reponse, pas, demande, annoncee);
    exiger(entier.etat == morceaux.etat, "même état quelle que soit la découpe");
    exiger(entier.statut == morceaux.statut, "même statut quelle que soit la découpe");
    exiger(entier.corps == morceaux.corps, "même corps quelle que soit la découpe");
    exiger(entier.apresFin == morceaux.apresFin, "même reste quelle que soit la découpe");
    exiger(entier.corps.size() + entier.apresFin <= reponse.size(), "corps et reste tirés de la réponse");
    exiger(entier.etat != LecteurReponseHttp::Etat::Entetes && entier.etat != LecteurReponseHttp::Etat::Corps,
           "fini une fois la connexion fermée");
    if (demande == LecteurReponseHttp::Demande::Connect && entier.statut >= 200 && entier.statut < 300)
        exiger(entier.corps.isEmpty(), "un tunnel n'a pas de corps");
}

QList<QByteArray> graines()
{
    return {
        "\x45HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "\x41HTTP/1.0 200 OK\r\n\r\nuntil close",
        "\x01HTTP/1.0 200 OK\r\n\r\ncut without close_notify",
        "\x03HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n0\r\nX-A: b\r\n\r\n",
        "\x43HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
        "\x02HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
        "\x07HTTP/1.1 404 Not Found\nContent-Length: 3\n\nnon",
        "\x04HTTP/1.1 200 OK\r\nContent-Length: 2\r\n x\r\n\r\nok",
        "\x46HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\n\x1f\x8b",
        // A proxy's answers to CONNECT.
        "\x25HTTP/1.1 200 Connection established\r\n\r\n",
        "\x22HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nextra bytes",
        "\x23HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n"
        "Content-Length: 3\r\n\r\nnon",
        "\x21HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 502 Bad Gateway\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
        // An account refused with 401 (tinyproxy), a body of its own till the
        // close; a tunnel closed as soon as opened.
        "\x64HTTP/1.0 401 Unauthorized\r\nServer: tinyproxy/1.11.1\r\nContent-Type: text/html\r\n"
        "WWW-Authenticate: Basic realm=\"Tinyproxy\"\r\nConnection: close\r\n\r\n<html>refus</html>",
        "\x26HTTP/1.1 200 Connection established\r\n\r\n",
        "\x66HTTP/1.1 200 Connection established\r\nProxy-Agent: essai\r\n\r\n",
        // A SOCKS5 proxy's answers: without and with an account, an address
        // of each kind, a refusal, an HTTP proxy answering.
        QByteArray("\x81\x05\x00\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 13),
        QByteArray("\xa3\x05\x02\x01\x00\x05\x00\x00\x03\x05proxy\x01\xbb", 17),
        QByteArray("\x82\x05\x00\x05\x00\x00\x04", 7) + QByteArray(16, '\1') + QByteArray("\x01\xbb", 2),
        QByteArray("\xa4\x05\x02\x01\x01", 5),
        QByteArray("\x85\x05\x00\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 13),
        QByteArray("\x86HTTP/1.1 400 Bad Request\r\n\r\n"),
    };
}

} // namespace korbalin::fuzz
