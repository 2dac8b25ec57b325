/*
 * Parses an HTTP/1.x response as its bytes arrive. lire walks each buffer: in the header part it
 * gathers lines with prendreLigne and hands them to ligneEntete, and after the headers it frames
 * the body by the Cadrage that finEntetes chose. A chunked body moves through the Morceau states:
 * size line, data, the empty line after the data, then trailers. ligneMorceau handles every line
 * among them. Every error goes through echec, which sets a final state; lire's loop then stops,
 * and only the count of bytes after the end still grows.
 */
#include "reponsehttp.h"

#include <cstring>

namespace korbalin {

namespace {

bool estChiffre(char c)
{
    return c >= '0' && c <= '9';
}

// The characters of a header's name (a "token").
bool estCaractereNom(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || estChiffre(c))
        return true;
    // strchr also finds the terminating NUL, so '\0' is excluded on its own.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

QByteArray sansBlancs(const QByteArray &t)
{
    // Only spaces and tabs are trimmed, at both ends.
    qsizetype d = 0, f = t.size();
    while (d < f && (t[d] == ' ' || t[d] == '\t'))
        ++d;
    while (f > d && (t[f - 1] == ' ' || t[f - 1] == '\t'))
        --f;
    return t.mid(d, f - d);
}

void sansRetourChariot(QByteArray &ligne)
{
    // The CR is optional: a line ending in a bare LF is taken as well.
    if (ligne.endsWith('\r'))
        ligne.chop(1);
}

} // namespace

LecteurReponseHttp::Etat LecteurReponseHttp::echec(Etat e, const char *probleme)
{
    m_etat = e;
    m_probleme = probleme;
    m_ligne.clear();
    // squeeze frees a partial line of up to 32 KiB kept until then.
    m_ligne.squeeze();
    return e;
}

bool LecteurReponseHttp::prendreLigne(const char *&p, const char *fin, qsizetype max, QByteArray *ligne, bool *trop)
{
    *trop = false;
    const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(fin - p)));
    const char *bout = lf ? lf : fin;
    // The line with its end must stay within `max`, even before it ends.
    if (m_ligne.size() + (bout - p) + (lf ? 1 : 0) > max) {
        *trop = true;
        return false;
    }
    // A line not yet ended stays in m_ligne across calls: "HTTP/1.1 2" then "00 OK\r\n" make one
    // line.
    m_ligne.append(p, bout - p);
    if (!lf) {
        p = fin;
        return false;
    }
    p = lf + 1;
    *ligne = m_ligne;
    m_ligne.clear();
    return true;
}

LecteurReponseHttp::Etat LecteurReponseHttp::lire(const char *octets, qsizetype n, QByteArray *corps)
{
    const char *p = octets;
    // A negative n is read as no bytes.
    const char *const fin = octets + (n > 0 ? n : 0);
    while (p < fin && (m_etat == Etat::Entetes || m_etat == Etat::Corps)) {
        QByteArray ligne;
        bool trop = false;
        if (m_etat == Etat::Entetes) {
            // The bound shrinks as lines are taken: after 100 header bytes, a line may take 32668
            // bytes, its LF included.
            if (!prendreLigne(p, fin, kEntetesMax - m_octetsEntetes, &ligne, &trop)) {
                if (trop)
                    return echec(Etat::TropLong, "headers too long");
                break;
            }
            // The +1 counts the LF that prendreLigne counted; a CR is still inside ligne.
            m_octetsEntetes += ligne.size() + 1;
            // The returned state is not needed here: ligneEntete sets m_etat, which the loop
            // condition reads.
            ligneEntete(ligne);
            continue;
        }
        switch (m_cadrage) {
        case Cadrage::Aucun:
            m_etat = Etat::Fini;
            break;
        case Cadrage::JusquaFermeture:
            // Every byte belongs to the body until the connection ends; finDeConnexion decides
            // whether it is whole.
            corps->append(p, fin - p);
            p = fin;
            break;
        case Cadrage::Longueur: {
            // Never more than remains: with 10 bytes left in a 25-byte buffer, 10 go to the body,
            // the state becomes Fini and the other 15 are counted after the end.
            const qint64 k = qMin<qint64>(m_reste, fin - p);
            corps->append(p, qsizetype(k));
            p += k;
            m_reste -= k;
            if (m_reste == 0)
                m_etat = Etat::Fini;
            break;
        }
        case Cadrage::Morceaux:
            if (m_morceau == Morceau::Donnees) {
                const qint64 k = qMin<qint64>(m_reste, fin - p);
                corps->append(p, qsizetype(k));
                p += k;
                m_reste -= k;
                if (m_reste == 0)
                    m_morceau = Morceau::FinDonnees;
                break;
            }
            if (m_morceau == Morceau::Annexes) {
                // Trailers have their own 32 KiB budget in m_octetsAnnexes; their lines are
                // checked for the end, never stored.
                if (!prendreLigne(p, fin, kEntetesMax - m_octetsAnnexes, &ligne, &trop)) {
                    if (trop)
                        return echec(Etat::TropLong, "trailers too long");
                    break;
                }
                m_octetsAnnexes += ligne.size() + 1;
            } else if (!prendreLigne(p, fin, kLigneMorceauMax, &ligne, &trop)) {
                if (trop)
                    return echec(Etat::TropLong, "chunk-size line too long");
                break;
            }
            ligneMorceau(ligne);
            break;
        }
    }
    // This includes the unread rest of the buffer in which the response ended.
    if (m_etat == Etat::Fini)
        m_apresFin += fin - p;
    return m_etat;
}

LecteurReponseHttp::Etat LecteurReponseHttp::ligneEntete(QByteArray ligne)
{
    sansRetourChariot(ligne);
    // A status of 0 means a status line is awaited, again after an interim response.
    if (m_statut == 0) {
        // Empty lines before a status line are let through, as clients do.
        if (ligne.isEmpty())
            return m_etat;
        // "HTTP/1.x NNN reason"
        if (ligne.size() < 12 || !ligne.startsWith("HTTP/1.") || !estChiffre(ligne[7]) || ligne[8] != ' '
            || !estChiffre(ligne[9]) || !estChiffre(ligne[10]) || !estChiffre(ligne[11])
            || (ligne.size() > 12 && ligne[12] != ' '))
            return echec(Etat::Invalide, "no HTTP/1.x status line");
        // The code sits at fixed positions 9 to 11: "HTTP/1.1 200 OK" gives 200.
        const int code = (ligne[9] - '0') * 100 + (ligne[10] - '0') * 10 + (ligne[11] - '0');
        if (code < 100 || code > 599)
            return echec(Etat::Invalide, "status out of range");
        m_statut = code;
        // mid(13) skips the space after the code; the reason is empty when none follows.
        m_raison = sansBlancs(ligne.mid(13));
        m_entetes.clear();
        return m_etat;
    }
    if (ligne.isEmpty())
        return finEntetes();
    if (ligne[0] == ' ' || ligne[0] == '\t') {
        // A folded line continues the header before it.
        if (m_entetes.isEmpty())
            return echec(Etat::Invalide, "continuation line without a header");
        // A folded line joins the last header with one space.
        m_entetes.last().second += ' ' + sansBlancs(ligne);
        return m_etat;
    }
    const qsizetype deuxPoints = ligne.indexOf(':');
    // A result of -1 (no colon) and one of 0 (an empty name) are both refused.
    if (deuxPoints <= 0)
        return echec(Etat::Invalide, "header line without a name");
    for (qsizetype i = 0; i < deuxPoints; ++i)
        if (!estCaractereNom(ligne[i]))
            return echec(Etat::Invalide, "invalid header name");
    if (m_entetes.size() >= kNombreEntetesMax)
        return echec(Etat::TropNombreux, "too many headers");
    // Names are kept in lower case for exact comparison; a repeated name stays as separate
    // entries.
    m_entetes.append({ligne.left(deuxPoints).toLower(), sansBlancs(ligne.mid(deuxPoints + 1))});
    return m_etat;
}

LecteurReponseHttp::Etat LecteurReponseHttp::finEntetes()
{
    // Interim responses other than 101 are dropped whole; their bytes stay counted in
    // m_octetsEntetes.
    if (m_statut < 200) {
        // An interim response: the real one follows.
        if (m_statut == 101)
            return echec(Etat::Invalide, "unexpected switch of protocol");
        m_statut = 0;
        m_raison.clear();
        m_entetes.clear();
        return m_etat;
    }
    m_finEntetes = true;
    m_etat = Etat::Corps;
    // A tunnel opened by a proxy: its bytes are no body (any length or
    // coding announced is ignored).
    const bool tunnel = m_demande == Demande::Connect && m_statut < 300;
    if (m_statut == 204 || m_statut == 304 || tunnel) {
        m_cadrage = Cadrage::Aucun;
        m_etat = Etat::Fini;
        return m_etat;
    }
    // The last transfer coding frames the body.
    const QList<QByteArray> codages = codagesTransfert();
    if (!codages.isEmpty()) {
        // A last coding other than chunked leaves the body to run until the connection ends.
        m_cadrage = codages.last() == "chunked" ? Cadrage::Morceaux : Cadrage::JusquaFermeture;
        return m_etat;
    }
    QList<QByteArray> longueurs;
    for (const auto &[nom, valeur] : std::as_const(m_entetes))
        if (nom == "content-length")
            longueurs += valeur.split(',');
    if (longueurs.isEmpty()) {
        m_cadrage = Cadrage::JusquaFermeture;
        return m_etat;
    }
    qint64 longueur = -1;
    for (const QByteArray &brute : std::as_const(longueurs)) {
        const QByteArray v = sansBlancs(brute);
        // At most 18 digits, so the value cannot overflow qint64.
        if (v.isEmpty() || v.size() > 18)
            return echec(Etat::Invalide, "invalid Content-Length");
        qint64 l = 0;
        for (const char c : v) {
            if (!estChiffre(c))
                return echec(Etat::Invalide, "invalid Content-Length");
            l = l * 10 + (c - '0');
        }
        if (longueur >= 0 && l != longueur)
            return echec(Etat::Invalide, "conflicting Content-Length");
        longueur = l;
    }
    m_cadrage = Cadrage::Longueur;
    m_longueur = m_reste = longueur;
    // An empty body: the response ends with its headers.
    if (longueur == 0)
        m_etat = Etat::Fini;
    return m_etat;
}

LecteurReponseHttp::Etat LecteurReponseHttp::ligneMorceau(const QByteArray &brute)
{
    QByteArray ligne = brute;
    sansRetourChariot(ligne);
    switch (m_morceau) {
    case Morceau::Taille: {
        // "hex-size[;extensions]", blanks allowed before the extensions.
        const qsizetype pointVirgule = ligne.indexOf(';');
        const QByteArray taille = sansBlancs(pointVirgule >= 0 ? ligne.left(pointVirgule) : ligne);
        // At most 15 hex digits, 16^15 = 2^60, so the size fits a qint64.
        if (taille.isEmpty() || taille.size() > 15)
            return echec(Etat::Invalide, "invalid chunk size");
        qint64 t = 0;
        for (const char c : taille) {
            int v;
            if (estChiffre(c))
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return echec(Etat::Invalide, "invalid chunk size");
            t = t * 16 + v;
        }
        // A chunk of size zero is the last one; trailers follow, up to an empty line.
        if (t == 0) {
            m_morceau = Morceau::Annexes;
        } else {
            m_reste = t;
            m_morceau = Morceau::Donnees;
        }
        return m_etat;
    }
    case Morceau::FinDonnees:
        // Anything but an empty line here means the data ran past the announced size.
        if (!ligne.isEmpty())
            return echec(Etat::Invalide, "chunk longer than its size");
        m_morceau = Morceau::Taille;
        return m_etat;
    case Morceau::Annexes:
        // An empty line ends the trailers and the response.
        if (ligne.isEmpty())
            m_etat = Etat::Fini;
        return m_etat;
    case Morceau::Donnees:
        break;
    }
    return m_etat;
}

LecteurReponseHttp::Etat LecteurReponseHttp::finDeConnexion(bool annoncee)
{
    // Only a body that lasts until the close can end this way; a state of Fini or any error is
    // left as it is.
    if (m_etat == Etat::Corps && m_cadrage == Cadrage::JusquaFermeture && annoncee)
        m_etat = Etat::Fini;
    else if (m_etat == Etat::Corps && m_cadrage == Cadrage::JusquaFermeture)
        echec(Etat::Coupe, "connection cut without close_notify: the body may not be whole");
    else if (m_etat == Etat::Entetes || m_etat == Etat::Corps)
        echec(Etat::Coupe, m_etat == Etat::Entetes ? "connection closed before the end of the headers"
                                                   : "connection closed before the end of the body");
    return m_etat;
}

QList<QByteArray> LecteurReponseHttp::valeursListe(const QByteArray &nom) const
{
    QList<QByteArray> l;
    for (const auto &[k, v] : m_entetes) {
        // The name is compared as given: callers pass it in lower case.
        if (k != nom)
            continue;
        for (const QByteArray &e : v.split(',')) {
            const QByteArray t = sansBlancs(e).toLower();
            if (!t.isEmpty())
                l << t;
        }
    }
    return l;
}

QByteArray LecteurReponseHttp::entete(const QByteArray &nom) const
{
    // The argument is put in lower case to match the stored names; the first match is returned.
    const QByteArray n = nom.toLower();
    for (const auto &[k, v] : m_entetes)
        if (k == n)
            return v;
    return {};
}

} // namespace korbalin
