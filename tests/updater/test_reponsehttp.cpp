// The reader of the update server's HTTP responses: framing, interim
// responses, bounds. Each response is fed whole, byte by byte and in two
// halves at every place: the outcome never depends on how the bytes came.
#include "updater/reponsehttp.h"

#include <QtTest>

using namespace korbalin;
using Etat = LecteurReponseHttp::Etat;

Q_DECLARE_METATYPE(LecteurReponseHttp::Etat)

namespace {

struct Lu
{
    Etat etat;
    int statut;
    QByteArray corps;
    qint64 longueur;
};

// Feeds `octets` in pieces cut at `coupes` (offsets), then ends the
// connection when `fermer`.
Lu lire(const QByteArray &octets, const QList<qsizetype> &coupes, bool fermer)
{
    LecteurReponseHttp l;
    QByteArray corps;
    qsizetype debut = 0;
    for (qsizetype c : coupes) {
        l.lire(octets.mid(debut, c - debut), &corps);
        debut = c;
    }
    l.lire(octets.mid(debut), &corps);
    if (fermer)
        l.finDeConnexion();
    return {l.etat(), l.statut(), corps, l.longueur()};
}

QByteArray entetesDe(qsizetype taille)
{
    QByteArray r = "HTTP/1.1 200 OK\r\n";
    int i = 0;
    while (r.size() < taille)
        r += "X-Remplissage-" + QByteArray::number(i++) + ": " + QByteArray(200, 'a') + "\r\n";
    return r;
}

} // namespace

class TestReponseHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("fermer"); // the connection ends after it
        QTest::addColumn<Etat>("etat");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<qint64>("longueur");

        QTest::newRow("longueur") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false
                                  << Etat::Fini << 200 << QByteArray("hello") << qint64(5);
        QTest::newRow("octets après la fin ignorés")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello") << true << Etat::Fini << 200
            << QByteArray("he") << qint64(2);
        QTest::newRow("longueur, coupé") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello") << true
                                         << Etat::Coupe << 200 << QByteArray("hello") << qint64(9);
        QTest::newRow("longueur nulle") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << false
                                        << Etat::Fini << 200 << QByteArray() << qint64(0);
        QTest::newRow("jusqu'à la fermeture") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc\r\ndef") << true << Etat::Fini
                                               << 200 << QByteArray("abc\r\ndef") << qint64(-1);
        QTest::newRow("jusqu'à la fermeture, pas encore") << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << false
                                                           << Etat::Corps << 200 << QByteArray("abc") << qint64(-1);
        QTest::newRow("fins de ligne LF seules") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 3\n\nabc") << false
                                                 << Etat::Fini << 200 << QByteArray("abc") << qint64(3);
        QTest::newRow("morceaux")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\nA \r\n"
                          "0123456789\r\n0\r\nX-Annexe: fin\r\n\r\nreste")
            << false << Etat::Fini << 200 << QByteArray("hello0123456789") << qint64(-1);
        QTest::newRow("morceaux, longueur ignorée")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n0\r\n\r\n")
            << false << Etat::Fini << 200 << QByteArray("abc") << qint64(-1);
        QTest::newRow("morceaux coupés") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel")
                                         << true << Etat::Coupe << 200 << QByteArray("hel") << qint64(-1);
        QTest::newRow("morceaux sans le dernier")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n") << true << Etat::Coupe
            << 200 << QByteArray("abc") << qint64(-1);
        QTest::newRow("morceau plus long que sa taille")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n") << false
            << Etat::Invalide << 200 << QByteArray("abc") << qint64(-1);
        QTest::newRow("taille de morceau illisible")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\nabc\r\n") << false
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("taille de morceau démesurée")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\nabc") << false
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("ligne de taille sans fin")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;" + QByteArray(2000, 'e'))
            << false << Etat::TropLong << 200 << QByteArray() << qint64(-1);
        QTest::newRow("autre codage: jusqu'à la fermeture")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n\x1f\x8b") << true << Etat::Fini << 200
            << QByteArray("\x1f\x8b") << qint64(-1);
        QTest::newRow("100 Continue d'abord")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << false
            << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        QTest::newRow("changement de protocole") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << false
                                                 << Etat::Invalide << 101 << QByteArray() << qint64(-1);
        QTest::newRow("204 sans corps") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << false
                                        << Etat::Fini << 204 << QByteArray() << qint64(-1);
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnon") << false
                             << Etat::Fini << 404 << QByteArray("non") << qint64(3);
        QTest::newRow("ligne repliée") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n 2\r\n\r\nok") << false
                                       << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        QTest::newRow("longueurs contradictoires")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok") << false
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("longueurs répétées") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok") << false
                                            << Etat::Fini << 200 << QByteArray("ok") << qint64(2);
        QTest::newRow("longueur négative") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nok") << false
                                           << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("longueur démesurée")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nok") << false
            << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("pas du HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << false << Etat::Invalide << 0
                                     << QByteArray() << qint64(-1);
        QTest::newRow("HTTP/2 en clair") << QByteArray("HTTP/2 200\r\n\r\n") << false << Etat::Invalide << 0
                                         << QByteArray() << qint64(-1);
        QTest::newRow("statut hors limites") << QByteArray("HTTP/1.1 999 Bof\r\n\r\n") << false << Etat::Invalide << 0
                                             << QByteArray() << qint64(-1);
        QTest::newRow("nom d'en-tête avec un blanc") << QByteArray("HTTP/1.1 200 OK\r\nContent Length: 2\r\n\r\nok")
                                                      << false << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("ligne sans deux-points") << QByteArray("HTTP/1.1 200 OK\r\nbonjour\r\n\r\n") << false
                                                << Etat::Invalide << 200 << QByteArray() << qint64(-1);
        QTest::newRow("fermé avant les en-têtes") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << true << Etat::Coupe
                                                  << 200 << QByteArray() << qint64(-1);
        QTest::newRow("rien du tout") << QByteArray() << true << Etat::Coupe << 0 << QByteArray() << qint64(-1);

        // The bounds.
        const qsizetype max = LecteurReponseHttp::kEntetesMax;
        // Exactly the bound: "X-Fin: " (7), its value, its end (2), the empty line (2).
        QByteArray juste = entetesDe(max - 200);
        juste += QByteArray("X-Fin: ") + QByteArray(max - juste.size() - 11, 'b') + "\r\n\r\n";
        QTest::newRow("en-têtes à la limite") << juste + "corps" << true << Etat::Fini << 200 << QByteArray("corps")
                                              << qint64(-1);
        QByteArray depasse = juste;
        depasse.insert(depasse.size() - 4, 'c');
        QTest::newRow("un octet de trop") << depasse + "corps" << true << Etat::TropLong << 200 << QByteArray()
                                          << qint64(-1);
        QTest::newRow("en-têtes sans fin") << entetesDe(10 * max) << false << Etat::TropLong << 200 << QByteArray()
                                           << qint64(-1);
        QTest::newRow("une ligne sans fin") << "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(2 * max, 'a') << false
                                            << Etat::TropLong << 200 << QByteArray() << qint64(-1);
        QTest::newRow("ligne de statut sans fin") << "HTTP/1.1 200 " + QByteArray(2 * max, 'a') << false
                                                  << Etat::TropLong << 0 << QByteArray() << qint64(-1);
        QByteArray continues;
        while (continues.size() < max)
            continues += "HTTP/1.1 100 Continue\r\n\r\n";
        QTest::newRow("100 Continue sans fin") << continues << false << Etat::TropLong << 0 << QByteArray()
                                               << qint64(-1);
        QByteArray nombreux = "HTTP/1.1 200 OK\r\n";
        for (int i = 0; i <= LecteurReponseHttp::kNombreEntetesMax; ++i)
            nombreux += "a:\r\n";
        QTest::newRow("trop d'en-têtes") << nombreux + "\r\n" << false << Etat::TropLong << 200 << QByteArray()
                                         << qint64(-1);
        QByteArray annexes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
        while (annexes.size() < 2 * max)
            annexes += "X-Annexe: " + QByteArray(100, 'z') + "\r\n";
        QTest::newRow("annexes sans fin") << annexes << false << Etat::TropLong << 200 << QByteArray("ok")
                                          << qint64(-1);
    }
    void lecture()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, fermer);
        QFETCH(Etat, etat);
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(qint64, longueur);
        QList<QList<qsizetype>> decoupes{{}};
        QList<qsizetype> octetParOctet;
        for (qsizetype i = 1; i < reponse.size() && reponse.size() < 1000; ++i)
            octetParOctet << i;
        decoupes << octetParOctet;
        for (qsizetype i = 1; i < reponse.size() && reponse.size() < 1000; ++i)
            decoupes << QList<qsizetype>{i};
        decoupes << QList<qsizetype>{reponse.size() / 3, reponse.size() / 2};
        for (const QList<qsizetype> &coupes : std::as_const(decoupes)) {
            const Lu lu = lire(reponse, coupes, fermer);
            const QByteArray ou = "cut at " + QByteArray::number(coupes.size() == 1 ? coupes.first() : -1) + " of "
                                  + QByteArray::number(coupes.size());
            QVERIFY2(lu.etat == etat, ou + ": state " + QByteArray::number(int(lu.etat)));
            QVERIFY2(lu.statut == statut, ou);
            QVERIFY2(lu.corps == corps, ou + ": " + lu.corps.left(100));
            if (etat == Etat::Fini || etat == Etat::Corps || etat == Etat::Coupe)
                QVERIFY2(lu.longueur == longueur, ou);
        }
    }

    // Headers and their values, whatever the case of the names.
    void entetes()
    {
        LecteurReponseHttp l;
        QByteArray corps;
        l.lire(QByteArray("HTTP/1.1 302 Found\r\nlocation:   /ailleurs  \r\nX-A: 1\r\nX-A: 2\r\n\r\n"), &corps);
        QVERIFY(l.entetesComplets());
        QCOMPARE(l.raison(), QByteArray("Found"));
        QCOMPARE(l.entete("Location"), QByteArray("/ailleurs"));
        QCOMPARE(l.entete("X-a"), QByteArray("1"));
        QCOMPARE(l.entete("Absent"), QByteArray());
    }

    // Once ended, nothing more moves it, and the headers kept never pass the
    // bound however much comes.
    void bornes()
    {
        LecteurReponseHttp l;
        QByteArray corps;
        const QByteArray ligne = "X-Remplissage: " + QByteArray(200, 'a') + "\r\n";
        l.lire(QByteArray("HTTP/1.1 200 OK\r\n"), &corps);
        qsizetype fourni = 0;
        while (l.etat() == Etat::Entetes && fourni < 100 * LecteurReponseHttp::kEntetesMax) {
            l.lire(ligne, &corps);
            fourni += ligne.size();
        }
        QCOMPARE(l.etat(), Etat::TropLong);
        QVERIFY(l.octetsEntetes() <= LecteurReponseHttp::kEntetesMax);
        QVERIFY(fourni <= LecteurReponseHttp::kEntetesMax + ligne.size());
        l.lire(QByteArray("\r\n\r\nbody"), &corps);
        QCOMPARE(l.finDeConnexion(), Etat::TropLong);
        QVERIFY(corps.isEmpty());
        QCOMPARE(l.probleme(), QByteArray("headers too long"));
    }
};

QTEST_GUILESS_MAIN(TestReponseHttp)
#include "test_reponsehttp.moc"
