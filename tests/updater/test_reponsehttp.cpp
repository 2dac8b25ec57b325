// The reader of the update server's HTTP responses: framing, interim
// responses, bounds. Each response is fed whole, byte by byte and in two
// halves at every place: the outcome never depends on how the bytes came.
#include "updater/reponsehttp.h"

#include <QtTest>

using namespace korbalin;
using Etat = LecteurReponseHttp::Etat;

// Registers the reader's state type with Qt's meta-type system, which QTest::addColumn<Etat> and
// QFETCH need before Etat can be a column of the data tables below.
Q_DECLARE_METATYPE(LecteurReponseHttp::Etat)

namespace {

// How the connection stands after the response: still open, ended by the
// server's announced end (TLS close_notify), or cut by a bare close.
enum class Fin { Ouverte, Annoncee, Coupee };

// What one run of lire() leaves behind, filled by brace initialisation in the field order below,
// so the order here must match the return statement in lire().
struct Lu
{
    // The reader's state once every piece has been fed and the connection end, if any, reported.
    Etat etat;
    // Status code of the final response; the tables expect 0 wherever no status line was accepted,
    // and interim 100 responses never show here.
    int statut;
    // Every body byte the reader appended across all pieces, so it holds the whole body only if
    // the reader appends rather than replaces.
    QByteArray corps;
    // Announced Content-Length; the tables expect -1 wherever the body is framed by chunks, by the
    // connection end, or not at all.
    qint64 longueur;
    // Bytes counted after the end of a response to CONNECT; they are not body bytes.
    qsizetype apresFin;
    // Header bytes the reader kept, checked against kEntetesMax in the CONNECT test.
    qsizetype octetsEntetes;
};

// Feeds `octets` in pieces cut at `coupes` (offsets), then ends the
// connection as `fin` says.
Lu lire(const QByteArray &octets, const QList<qsizetype> &coupes, Fin fin,
        LecteurReponseHttp::Demande demande = LecteurReponseHttp::Demande::Get)
{
    // A fresh reader per call, so no cut pattern inherits state from an earlier run of the same
    // row.
    LecteurReponseHttp l(demande);
    // One buffer for all pieces: the expected body is compared whole, whatever the cut.
    QByteArray corps;
    qsizetype debut = 0;
    // Offsets must rise; each piece runs from the previous cut to this one. With "abcdefg" and
    // cuts {3, 5}, the pieces are "abc", "de", then "fg" from the final call.
    for (qsizetype c : coupes) {
        l.lire(octets.mid(debut, c - debut), &corps);
        debut = c;
    }
    // The tail after the last cut, or the whole response when there are no cuts; it may be empty,
    // as with the three-piece cut of an empty response.
    l.lire(octets.mid(debut), &corps);
    // An open connection reports nothing; otherwise true marks the server's announced end and
    // false a bare close.
    if (fin != Fin::Ouverte)
        l.finDeConnexion(fin == Fin::Annoncee);
    // Read after any end report, so states like Coupe that only an end can produce are visible.
    return {l.etat(), l.statut(), corps, l.longueur(), l.octetsApresFin(), l.octetsEntetes()};
}

// A status line followed by filler headers and no empty line, so the headers stay unended; each
// filler line is at least 219 bytes, for example "X-Remplissage-0: " (17) plus 200 'a' plus CRLF
// (2).
QByteArray entetesDe(qsizetype taille)
{
    QByteArray r = "HTTP/1.1 200 OK\r\n";
    int i = 0;
    // Stops as soon as the size reaches taille, so the result can pass taille by up to one filler
    // line.
    while (r.size() < taille)
        r += "X-Remplissage-" + QByteArray::number(i++) + ": " + QByteArray(200, 'a') + "\r\n";
    return r;
}

// Every cut of `reponse` the tests try: none, byte by byte and in two
// halves at every place (short responses), and in three.
QList<QList<qsizetype>> decoupes(const QByteArray &reponse)
{
    // The first entry, an empty list, feeds the whole response in one call.
    QList<QList<qsizetype>> d{{}};
    QList<qsizetype> octetParOctet;
    // Responses of 1000 bytes or more skip this loop: cutting them at every byte would make too
    // many runs.
    for (qsizetype i = 1; i < reponse.size() && reponse.size() < 1000; ++i)
        octetParOctet << i;
    // One call per byte: for a 5-byte response, cuts {1,2,3,4}.
    d << octetParOctet;
    // Each single cut i splits the response into [0, i) and [i, end), trying every place a
    // boundary can fall.
    for (qsizetype i = 1; i < reponse.size() && reponse.size() < 1000; ++i)
        d << QList<qsizetype>{i};
    // Always added, even for short responses; with an empty response both offsets are 0 and every
    // piece is empty.
    d << QList<qsizetype>{reponse.size() / 3, reponse.size() / 2};
    return d;
}

// A status line and `n` small headers, unended.
QByteArray enTetesNombreux(const QByteArray &statut, int n)
{
    // Each header is "aN:" with an empty value, and no closing empty line, so callers append
    // "\r\n" to end the headers. With n = 2: "HTTP/1.1 200 OK\r\na0:\r\na1:\r\n".
    QByteArray r = statut + "\r\n";
    for (int i = 0; i < n; ++i)
        r += "a" + QByteArray::number(i) + ":\r\n";
    return r;
}

} // namespace

// Declared after the anonymous namespace closes so that Fin can be a column type in lecture_data.
Q_DECLARE_METATYPE(Fin)

class TestReponseHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<Fin>("fin"); // how the connection stands after it
        QTest::addColumn<Etat>("etat");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<qint64>("longueur");

        // Content-Length met exactly: Fini without any end of connection.
        QTest::newRow("longueur") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << Fin::Ouverte
                                  << Etat::Fini << 200 << QByteArray("hello") << qint64(5);
        // Only the 2 announced bytes become body; the remaining "llo" is dropped.
        QTest::newRow("octets après la fin ignorés")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello") << Fin::Annoncee << Etat::Fini << 200
            << QByteArray("he") << qint64(2);
        // 9 announced, 5 arrive, then the end: Coupe, and longueur still reports 9.
        QTest::newRow("longueur, coupé") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello") << Fin::Annoncee
                                         << Etat::Coupe << 200 << QByteArray("hello") << qint64(9);
        QTest::newRow("longueur nulle") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << Fin::Ouverte
                                        << Etat::Fini << 200 << QByteArray() << qint64(0);
        // No length and no chunks: the body runs to the connection end, CRLF inside it included.
        QTest::newRow("jusqu'à la fermeture") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc\r\ndef") << Fin::Annoncee << Etat::Fini
                                               << 200 << QByteArray("abc\r\ndef") << qint64(-1);
        // A body up to the end of the connection ends only where the server
        // says so: a bare close may be a cut anywhere.
        QTest::newRow("jusqu'à la fermeture, coupé sans annonce")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc\r\ndef") << Fin::Coupee << Etat::Coupe << 200
            << QByteArray("abc\r\ndef") << qint64(-1);
        // A bare close after the announced length is complete is no cut; only unframed or
        // incomplete bodies turn it into Coupe.
        QTest::newRow("longueur, fin sans annonce") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
                                                    << Fin::Coupee << Etat::Fini << 200 << QByteArray("hello")
                                                    << qint64(5);
        // The zero chunk ends the body, so a bare close after it still gives Fini.
        QTest::newRow("morceaux, fin sans annonce")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n") << Fin::Coupee
            << Etat::Fini << 200 << QByteArray("abc") << qint64(-1);
        // Unframed body on an open connection: the reader stays in Corps, waiting for more.
        QTest::newRow("jusqu'à la fermeture, pas encore") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << Fin::Ouverte
                                                           << Etat::Corps << 200 << QByteArray("abc") << qint64(-1);
        // Bare LF line ends are accepted wherever CRLF is.
        QTest::newRow("fins de ligne LF seules") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 3\n\nabc") << Fin::Ouverte
                                                 << Etat::Fini << 200 << QByteArray("abc") << qint64(3);
        // The extension ";ext=1" is skipped and "A " reads as hex 10, so the body is 5 + 10 = 15
        // bytes; the trailer X-Annexe is consumed and "reste" after the end is never body.
        QTest::newRow("morceaux")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\nA \r\n"
                          "0123456789\r\n0\r\nX-Annexe: fin\r\n\r\nreste")
            << Fin::Ouverte << Etat::Fini << 200 << QByteArray("hello0123456789") << qint64(-1);
        // Chunked framing wins over Content-Length, and longueur reports -1 rather than 99.
        QTest::newRow("morceaux, longueur ignorée")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n0\r\n\r\n")
            << Fin::Ouverte << Etat::Fini << 200 << QByteArray("abc") << qint64(-1);
        // A chunk of 5 cut after 3 bytes: the 3 delivered bytes stay in the body.
        QTest::newRow("morceaux coupés") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel")
                                         << Fin::Annoncee << Etat::Coupe << 200 << QByteArray("hel") << qint64(-1);
        QTest::newRow("morceaux sans le dernier")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n") << Fin::Annoncee << Etat::Coupe
            << 200 << QByteArray("abc") << qint64(-1);
        // The chunk's 3 bytes are delivered, then 'd' stands where CRLF must follow: Invalide.
        QTest::newRow("morceau plus long que sa taille")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n") << Fin::Ouverte
            << Etat::Invalide << 200 << QByteArray("abc") << qint64(-1);
        // A size line that is not hex is refused before any body byte.
        QTest::newRow("taille de morceau illisible")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\nabc\r\n") << Fin::Ouverte
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // 16 hex digits, 2^60, still fits in 64 bits yet is refused.
        QTest::newRow("taille de morceau démesurée")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\nabc") << Fin::Ouverte
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // A size line whose extension never ends is bounded like a header line: TropLong.
        QTest::newRow("ligne de taille sans fin")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;" + QByteArray(2000, 'e'))
            << Fin::Ouverte << Etat::TropLong << 200 << QByteArray() << qint64(-1);
        // A last transfer coding other than chunked leaves the body unframed, read until the
        // announced end, coded bytes untouched.
        QTest::newRow("autre codage: jusqu'à la fermeture")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n\x1f\x8b") << Fin::Annoncee << Etat::Fini << 200
            << QByteArray("\x1f\x8b") << qint64(-1);
        // The last transfer coding frames the body, in one header or in several.
        QTest::newRow("codages: morceaux en dernier")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n0\r\n\r\n")
            << Fin::Ouverte << Etat::Fini << 200 << QByteArray("abc") << qint64(-1);
        // Chunked is not last here, so the chunk framing itself is kept as body bytes.
        QTest::newRow("codages: morceaux en premier")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
            << Fin::Annoncee << Etat::Fini << 200 << QByteArray("3\r\nabc\r\n0\r\n\r\n") << qint64(-1);
        QTest::newRow("autre codage, coupé sans annonce")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n\x1f\x8b") << Fin::Coupee << Etat::Coupe
            << 200 << QByteArray("\x1f\x8b") << qint64(-1);
        // The interim 100 response is skipped; statut and body come from the final response.
        QTest::newRow("100 Continue d'abord")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << Fin::Ouverte
            << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        // 101 is refused, yet its code is kept in statut.
        QTest::newRow("changement de protocole") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << Fin::Ouverte
                                                 << Etat::Invalide << 101 << QByteArray() << qint64(-1);
        // 204 has no body whatever its Content-Length says, and that length is not reported.
        QTest::newRow("204 sans corps") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << Fin::Ouverte
                                        << Etat::Fini << 204 << QByteArray() << qint64(-1);
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnon") << Fin::Ouverte
                             << Etat::Fini << 404 << QByteArray("non") << qint64(3);
        // A folded header: the value on the continuation line belongs to Content-Length.
        QTest::newRow("ligne repliée") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n 2\r\n\r\nok") << Fin::Ouverte
                                       << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        // Two different lengths make the framing ambiguous: Invalide.
        QTest::newRow("longueurs contradictoires")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok") << Fin::Ouverte
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // The same value repeated in a list is accepted as that one length.
        QTest::newRow("longueurs répétées") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok") << Fin::Ouverte
                                            << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        QTest::newRow("longueur négative") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nok") << Fin::Ouverte
                                           << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // 20 digits exceed the range of qint64, so the length is refused rather than wrapped.
        QTest::newRow("longueur démesurée")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nok") << Fin::Ouverte
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // Not an HTTP status line: statut stays 0.
        QTest::newRow("pas du HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << Fin::Ouverte << Etat::Invalide << 0
                                     << QByteArray() << qint64(-1);
        // "HTTP/2" without a minor version is refused as a status line.
        QTest::newRow("HTTP/2 en clair") << QByteArray("HTTP/2 200\r\n\r\n") << Fin::Ouverte << Etat::Invalide << 0
                                         << QByteArray() << qint64(-1);
        // A three-digit code outside the accepted range: refused, statut 0.
        QTest::newRow("statut hors limites") << QByteArray("HTTP/1.1 999 Bof\r\n\r\n") << Fin::Ouverte << Etat::Invalide << 0
                                             << QByteArray() << qint64(-1);
        QTest::newRow("nom d'en-tête avec un blanc") << QByteArray("HTTP/1.1 200 OK\r\nContent Length: 2\r\n\r\nok")
                                                      << Fin::Ouverte << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("ligne sans deux-points") << QByteArray("HTTP/1.1 200 OK\r\nbonjour\r\n\r\n") << Fin::Ouverte
                                                << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        // The status line was read, so statut is 200, but the headers never ended: Coupe.
        QTest::newRow("fermé avant les en-têtes") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << Fin::Annoncee << Etat::Coupe
                                                  << 200 << QByteArray() << qint64(-1);
        // An end before any byte is a cut, not a response.
        QTest::newRow("rien du tout") << QByteArray() << Fin::Annoncee << Etat::Coupe << 0 << QByteArray() << qint64(-1);

        // The bounds.
        const qsizetype max = LecteurReponseHttp::kEntetesMax;
        // Exactly the bound: "X-Fin: " (7), its value, its end (2), the empty line (2).
        QByteArray juste = entetesDe(max - 200);
        // The value count is max - size - 11, so the total is size + 7 + (max - size - 11) + 2 + 2
        // = max exactly.
        juste += QByteArray("X-Fin: ") + QByteArray(max - juste.size() - 11, 'b') + "\r\n\r\n";
        // Headers of exactly kEntetesMax bytes are accepted; with no framing the body runs until
        // the announced end.
        QTest::newRow("en-têtes à la limite") << juste + "corps" << Fin::Annoncee << Etat::Fini << 200 << QByteArray("corps")
                                              << qint64(-1);
        QByteArray depasse = juste;
        // One extra byte inside the X-Fin value, before the closing "\r\n\r\n", brings the headers
        // to max + 1.
        depasse.insert(depasse.size() - 4, 'c');
        QTest::newRow("un octet de trop") << depasse + "corps" << Fin::Annoncee << Etat::TropLong << 200 << QByteArray()
                                          << qint64(-1);
        // Headers that never end, ten times the bound: stopped with TropLong rather than buffered.
        QTest::newRow("en-têtes sans fin") << entetesDe(10 * max) << Fin::Ouverte << Etat::TropLong << 200 << QByteArray()
                                           << qint64(-1);
        // A single line twice the bound is stopped before any line end arrives.
        QTest::newRow("une ligne sans fin") << "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(2 * max, 'a') << Fin::Ouverte
                                            << Etat::TropLong << 200 << QByteArray() << qint64(-1);
        // A status line that never ends is stopped too, and statut stays 0 because it was never
        // read.
        QTest::newRow("ligne de statut sans fin") << "HTTP/1.1 200 " + QByteArray(2 * max, 'a') << Fin::Ouverte
                                                  << Etat::TropLong << 0 << QByteArray() << qint64(-1);
        QByteArray continues;
        // Interim responses of 25 bytes each, repeated to the bound: their bytes count together,
        // so an endless run of 100s is stopped.
        while (continues.size() < max)
            continues += "HTTP/1.1 100 Continue\r\n\r\n";
        QTest::newRow("100 Continue sans fin") << continues << Fin::Ouverte << Etat::TropLong << 0 << QByteArray()
                                               << qint64(-1);
        // The header count bound, used for the rows at, just past and far past it.
        const int n = int(LecteurReponseHttp::kNombreEntetesMax);
        // Exactly n headers are accepted.
        QTest::newRow("en-têtes au nombre limite") << enTetesNombreux("HTTP/1.1 200 OK", n) + "\r\nok" << Fin::Annoncee
                                                   << Etat::Fini << 200 << QByteArray("ok") << qint64(-1);
        // One more than n: TropNombreux, with the status already read.
        QTest::newRow("un en-tête de trop") << enTetesNombreux("HTTP/1.1 200 OK", n + 1) + "\r\nok" << Fin::Annoncee
                                            << Etat::TropNombreux << 200 << QByteArray() << qint64(-1);
        // Far past the bound, even with the empty line present.
        QTest::newRow("300 petits en-têtes") << enTetesNombreux("HTTP/1.1 200 OK", 300) + "\r\n" << Fin::Ouverte
                                             << Etat::TropNombreux << 200 << QByteArray() << qint64(-1);
        // Each response its own count: an interim one's headers are not the final one's.
        QTest::newRow("en-têtes au nombre limite après 100 Continue")
            << enTetesNombreux("HTTP/1.1 100 Continue", n) + "\r\n" + enTetesNombreux("HTTP/1.1 200 OK", n - 1)
                   + "Content-Length: 2\r\n\r\nok"
            << Fin::Ouverte << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        // After the body "ok", a trailer section that never ends shares the header bound; the body
        // already delivered stays.
        QByteArray annexes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
        while (annexes.size() < 2 * max)
            annexes += "X-Annexe: " + QByteArray(100, 'z') + "\r\n";
        QTest::newRow("annexes sans fin") << annexes << Fin::Ouverte << Etat::TropLong << 200 << QByteArray("ok")
                                          << qint64(-1);
    }
    // Each row is checked under every cut from decoupes, so the outcome must not depend on how the
    // bytes arrive.
    void lecture()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(Fin, fin);
        QFETCH(Etat, etat);
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(qint64, longueur);
        // Each cut pattern gets a fresh reader inside lire().
        for (const QList<qsizetype> &coupes : decoupes(reponse)) {
            const Lu lu = lire(reponse, coupes, fin);
            // The label names the offset of a single cut, else -1, and the number of cuts, e.g.
            // "cut at -1 of 9" for a 10-byte response fed byte by byte.
            const QByteArray ou = "cut at " + QByteArray::number(coupes.size() == 1 ? coupes.first() : -1) + " of "
                                  + QByteArray::number(coupes.size());
            QVERIFY2(lu.etat == etat, ou + ": state " + QByteArray::number(int(lu.etat)));
            QVERIFY2(lu.statut == statut, ou);
            QVERIFY2(lu.corps == corps, ou + ": " + lu.corps.left(100));
            // longueur is checked only in states where a length was settled; after Invalide or a
            // bound it is not compared.
            if (etat == Etat::Fini || etat == Etat::Corps || etat == Etat::Coupe)
                QVERIFY2(lu.longueur == longueur, ou);
        }
    }

    // A proxy's answer to CONNECT: read within the same bounds; a successful
    // one ends with its headers (whatever length or coding it announces),
    // and what follows is counted, never taken for a body; another status
    // is read as any response.
    void reponseAConnect_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<Etat>("etat");
        QTest::addColumn<int>("statut");
        QTest::addColumn<qsizetype>("apres"); // bytes after the end
        const int n = int(LecteurReponseHttp::kNombreEntetesMax);
        QTest::newRow("tunnel ouvert") << QByteArray("HTTP/1.1 200 Connection established\r\n\r\n") << Etat::Fini << 200
                                       << qsizetype(0);
        QTest::newRow("HTTP/1.0, LF seules") << QByteArray("HTTP/1.0 200 OK\nProxy-Agent: essai\n\n") << Etat::Fini
                                             << 200 << qsizetype(0);
        // A 200 to CONNECT ends with its headers, so neither the length nor chunked framing is
        // waited for.
        QTest::newRow("longueur et codage ignorés")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n") << Etat::Fini
            << 200 << qsizetype(0);
        // The 9 bytes of "Bienvenue" go to apresFin, never to the body.
        QTest::newRow("octets du proxy après") << QByteArray("HTTP/1.1 200 OK\r\n\r\nBienvenue") << Etat::Fini << 200
                                               << qsizetype(9);
        QTest::newRow("100 puis 200") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n") << Etat::Fini
                                      << 200 << qsizetype(0);
        // A refusal is read as any response: 4 bytes announced, 3 present, connection open, so the
        // reader waits in Corps.
        QTest::newRow("mot de passe demandé")
            << QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n"
                          "Content-Length: 4\r\n\r\nnon")
            << Etat::Corps << 407 << qsizetype(0);
        QTest::newRow("refus sans corps") << QByteArray("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                                          << Etat::Fini << 502 << qsizetype(0);
        // Not HTTP: Invalide, statut 0.
        QTest::newRow("pas du HTTP") << QByteArray("SOCKS5\r\n") << Etat::Invalide << 0 << qsizetype(0);
        QTest::newRow("en-têtes au nombre limite") << enTetesNombreux("HTTP/1.1 200 OK", n) + "\r\n" << Etat::Fini
                                                   << 200 << qsizetype(0);
        QTest::newRow("un en-tête de trop") << enTetesNombreux("HTTP/1.1 200 OK", n + 1) + "\r\n"
                                            << Etat::TropNombreux << 200 << qsizetype(0);
        QByteArray flot = "HTTP/1.1 200 OK\r\n";
        // Header lines with no empty line, filled to twice the bound.
        while (flot.size() < 2 * LecteurReponseHttp::kEntetesMax)
            flot += "X-Remplissage: " + QByteArray(200, 'a') + "\r\n";
        QTest::newRow("en-têtes sans fin") << flot << Etat::TropLong << 200 << qsizetype(0);
        QTest::newRow("une ligne sans fin") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(2 * LecteurReponseHttp::kEntetesMax, 'a')
                                            << Etat::TropLong << 200 << qsizetype(0);
    }
    // The connection stays open in every row: the end of a CONNECT answer must come from the bytes
    // alone.
    void reponseAConnect()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(Etat, etat);
        QFETCH(int, statut);
        QFETCH(qsizetype, apres);
        for (const QList<qsizetype> &coupes : decoupes(reponse)) {
            const Lu lu = lire(reponse, coupes, Fin::Ouverte, LecteurReponseHttp::Demande::Connect);
            const QByteArray ou = "cut at " + QByteArray::number(coupes.size() == 1 ? coupes.first() : -1) + " of "
                                  + QByteArray::number(coupes.size());
            QVERIFY2(lu.etat == etat, ou + ": state " + QByteArray::number(int(lu.etat)));
            QVERIFY2(lu.statut == statut, ou);
            QVERIFY2(lu.apresFin == apres, ou);
            // Whatever the cut, the headers kept never pass the bound.
            QVERIFY2(lu.octetsEntetes <= LecteurReponseHttp::kEntetesMax, ou);
            // Only a successful CONNECT must leave the body empty; other statuses may carry one.
            if (statut == 200)
                QVERIFY2(lu.corps.isEmpty(), ou);
        }
    }

    // The codings the headers name, in their order, for the caller to refuse
    // those it did not ask for.
    void codages()
    {
        LecteurReponseHttp l;
        QByteArray corps;
        // Names come back lowercased and trimmed ("GZip " gives "gzip"), the trailing comma adds
        // no empty entry, and the two Transfer-Encoding headers are joined in order.
        l.lire(QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: GZip \r\nTransfer-Encoding: deflate,\r\n"
                          "Transfer-Encoding:  chunked\r\n\r\n"),
               &corps);
        QCOMPARE(l.codagesContenu(), QList<QByteArray>{"gzip"});
        QCOMPARE(l.codagesTransfert(), (QList<QByteArray>{"deflate", "chunked"}));
        // Without coding headers both lists are empty.
        LecteurReponseHttp sans;
        sans.lire(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), &corps);
        QVERIFY(sans.codagesContenu().isEmpty());
        QVERIFY(sans.codagesTransfert().isEmpty());
    }

    // Headers and their values, whatever the case of the names.
    void entetes()
    {
        LecteurReponseHttp l;
        QByteArray corps;
        // Lowercase name, blanks around the value, and a repeated header.
        l.lire(QByteArray("HTTP/1.1 302 Found\r\nlocation:   /ailleurs  \r\nX-A: 1\r\nX-A: 2\r\n\r\n"), &corps);
        QVERIFY(l.entetesComplets());
        QCOMPARE(l.raison(), QByteArray("Found"));
        // The lookup ignores case and returns the value without its surrounding blanks.
        QCOMPARE(l.entete("Location"), QByteArray("/ailleurs"));
        // For a repeated header the first value, "1", is returned.
        QCOMPARE(l.entete("X-a"), QByteArray("1"));
        // A missing header gives an empty array, not a failure.
        QCOMPARE(l.entete("Absent"), QByteArray());
    }

    // Once ended, nothing more moves it, and the headers kept never pass the
    // bound however much comes.
    void bornes()
    {
        LecteurReponseHttp l;
        QByteArray corps;
        // Each filler line is 15 + 200 + 2 = 217 bytes.
        const QByteArray ligne = "X-Remplissage: " + QByteArray(200, 'a') + "\r\n";
        l.lire(QByteArray("HTTP/1.1 200 OK\r\n"), &corps);
        qsizetype fourni = 0;
        // Lines are fed until the state leaves Entetes; 100 times the bound stops the loop if the
        // reader never does.
        while (l.etat() == Etat::Entetes && fourni < 100 * LecteurReponseHttp::kEntetesMax) {
            l.lire(ligne, &corps);
            fourni += ligne.size();
        }
        QCOMPARE(l.etat(), Etat::TropLong);
        QVERIFY(l.octetsEntetes() <= LecteurReponseHttp::kEntetesMax);
        // The reader must stop within one line past the bound, not after buffering more.
        QVERIFY(fourni <= LecteurReponseHttp::kEntetesMax + ligne.size());
        // An end of headers and a body after TropLong change nothing.
        l.lire(QByteArray("\r\n\r\nbody"), &corps);
        // finDeConnexion returns the state, and even an announced end leaves TropLong in place.
        QCOMPARE(l.finDeConnexion(true), Etat::TropLong);
        QVERIFY(corps.isEmpty());
        QCOMPARE(l.probleme(), QByteArray("headers too long"));
    }
};

// Runs the tests with a QCoreApplication, no GUI needed.
QTEST_GUILESS_MAIN(TestReponseHttp)
#include "test_reponsehttp.moc"
