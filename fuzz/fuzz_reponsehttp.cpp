// The reader of the update server's HTTP responses (updater/reponsehttp),
// which takes whatever bytes a server sends. The first input byte chooses
// where the rest is cut into pieces: the outcome must not depend on it.
#include "cible.h"

#include "updater/reponsehttp.h"

namespace korbalin::fuzz {

namespace {

struct Issue
{
    LecteurReponseHttp::Etat etat;
    int statut;
    QByteArray corps;
};

Issue lireEnMorceaux(const QByteArray &octets, int pas)
{
    LecteurReponseHttp l;
    QByteArray corps;
    for (qsizetype i = 0; i < octets.size(); i += pas) {
        l.lire(octets.mid(i, pas), &corps);
        exiger(l.octetsEntetes() <= LecteurReponseHttp::kEntetesMax, "en-têtes bornés");
    }
    l.finDeConnexion();
    return {l.etat(), l.statut(), corps};
}

} // namespace

void lire(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    const int pas = 1 + static_cast<unsigned char>(octets[0]) % 17;
    const QByteArray reponse = octets.mid(1);
    const Issue entier = lireEnMorceaux(reponse, int(qMax<qsizetype>(1, reponse.size())));
    const Issue morceaux = lireEnMorceaux(reponse, pas);
    exiger(entier.etat == morceaux.etat, "même état quelle que soit la découpe");
    exiger(entier.statut == morceaux.statut, "même statut quelle que soit la découpe");
    exiger(entier.corps == morceaux.corps, "même corps quelle que soit la découpe");
    exiger(entier.corps.size() <= reponse.size(), "corps tiré de la réponse");
    exiger(entier.etat != LecteurReponseHttp::Etat::Entetes && entier.etat != LecteurReponseHttp::Etat::Corps,
           "fini une fois la connexion fermée");
}

QList<QByteArray> graines()
{
    return {
        "\x05HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "\x01HTTP/1.0 200 OK\r\n\r\nuntil close",
        "\x03HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n0\r\nX-A: b\r\n\r\n",
        "\x02HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
        "\x07HTTP/1.1 404 Not Found\nContent-Length: 3\n\nnon",
        "\x04HTTP/1.1 200 OK\r\nContent-Length: 2\r\n x\r\n\r\nok",
    };
}

} // namespace korbalin::fuzz
