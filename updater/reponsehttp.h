#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

namespace korbalin {

// Reads an HTTP/1.x response as its bytes arrive, within bounds: a server
// cannot make it keep more than kEntetesMax bytes of status line and headers
// (interim 1xx responses and the trailers of a chunked body counted in), nor
// more than kNombreEntetesMax headers, nor a chunk-size line longer than
// kLigneMorceauMax. The body is handed back as
// it comes, undone of the chunked transfer coding only (any other coding is
// the body's own bytes).
//
// Framing of the body: none for 1xx, 204 and 304; chunked when the last
// transfer coding is "chunked"; else the Content-Length (every value the same
// number, or the response is invalid); else up to the end of the connection,
// when that end is announced (TLS close_notify): a bare close cuts it.
//
// A proxy's answer to CONNECT is read the same way, within the same bounds,
// but a successful one (2xx) ends with its headers: what follows belongs to
// the tunnel.
class LecteurReponseHttp
{
public:
    enum class Demande {
        Get,     // the response to a request for a file
        Connect, // a proxy's answer to CONNECT
    };

    static constexpr qsizetype kEntetesMax = 32 * 1024;
    static constexpr qsizetype kLigneMorceauMax = 1024;
    static constexpr qsizetype kNombreEntetesMax = 256;

    enum class Etat {
        Entetes,   // the status line and headers are still coming
        Corps,     // headers complete, the body is coming
        Fini,      // the whole response has arrived
        Coupe,     // the connection ended before the end of the response
        Invalide,  // not an HTTP/1.x response, or one that breaks its own framing
        TropLong,  // headers (or trailers, or a chunk-size line) over their size
        TropNombreux, // more than kNombreEntetesMax headers
    };

    explicit LecteurReponseHttp(Demande demande = Demande::Get)
        : m_demande(demande)
    {
    }

    // Takes the next bytes of the connection; the body's bytes among them are
    // appended to `corps`. Bytes after the end of the response are ignored
    // (counted in octetsApresFin). Once the state is Fini, Coupe, Invalide,
    // TropLong or TropNombreux it no longer moves.
    Etat lire(const char *octets, qsizetype n, QByteArray *corps);
    Etat lire(const QByteArray &octets, QByteArray *corps) { return lire(octets.constData(), octets.size(), corps); }
    // The connection has ended, its end announced by the server (`annoncee`:
    // TLS close_notify) or not: the end of a body that lasts up to an
    // announced end; a cut anywhere else before the end.
    Etat finDeConnexion(bool annoncee);

    Etat etat() const { return m_etat; }
    bool entetesComplets() const { return m_etat != Etat::Entetes && m_statut != 0 && m_finEntetes; }
    // What was wrong, in a few words (English, for the detail of an error).
    QByteArray probleme() const { return m_probleme; }

    // The final response's status (1xx responses skipped) and reason phrase.
    int statut() const { return m_statut; }
    QByteArray raison() const { return m_raison; }
    // The first value of a header, by its name (any case); empty when absent.
    QByteArray entete(const QByteArray &nom) const;
    // The length the body announces; -1 when it is not known beforehand.
    qint64 longueur() const { return m_cadrage == Cadrage::Longueur ? m_longueur : -1; }
    // Bytes of status lines and headers taken so far.
    qsizetype octetsEntetes() const { return m_octetsEntetes; }
    // Bytes given after the end of the response.
    qsizetype octetsApresFin() const { return m_apresFin; }
    // The codings of the body as the headers name them, in lower case:
    // Transfer-Encoding's and Content-Encoding's, in their order.
    QList<QByteArray> codagesTransfert() const { return valeursListe("transfer-encoding"); }
    QList<QByteArray> codagesContenu() const { return valeursListe("content-encoding"); }

private:
    enum class Cadrage { Aucun, Longueur, Morceaux, JusquaFermeture };
    enum class Morceau { Taille, Donnees, FinDonnees, Annexes };

    Etat echec(Etat e, const char *probleme);
    // Every element of the comma-separated lists of the headers `nom`,
    // trimmed, in lower case, empty ones left out.
    QList<QByteArray> valeursListe(const QByteArray &nom) const;
    // One line of the header part (without its end), or of the trailers.
    Etat ligneEntete(QByteArray ligne);
    Etat finEntetes();
    Etat ligneMorceau(const QByteArray &ligne);
    // Takes a line ending in LF from `p`; false (and the start kept) when
    // none ends yet. `max` bounds the line kept meanwhile.
    bool prendreLigne(const char *&p, const char *fin, qsizetype max, QByteArray *ligne, bool *trop);

    Demande m_demande = Demande::Get;
    Etat m_etat = Etat::Entetes;
    QByteArray m_probleme;
    qsizetype m_apresFin = 0;
    QByteArray m_ligne; // the line being gathered
    qsizetype m_octetsEntetes = 0;
    int m_statut = 0;
    QByteArray m_raison;
    bool m_finEntetes = false;
    QList<QPair<QByteArray, QByteArray>> m_entetes; // names in lower case
    Cadrage m_cadrage = Cadrage::Aucun;
    qint64 m_longueur = 0;
    qint64 m_reste = 0;
    Morceau m_morceau = Morceau::Taille;
    qsizetype m_octetsAnnexes = 0;
};

} // namespace korbalin
