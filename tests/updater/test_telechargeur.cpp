// The downloader against the test command's HTTPS server on 127.0.0.1.
#include "memoirecrete.h"
#include "nomsdoublepile.h"
#include "serveuressai.h"
#include "testsupport.h"
#include "updater/cdownloaderkr1.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace korbalin;

namespace {

// Every signal of one downloader, in the order they came.
struct Journal
{
    QStringList evenements;
    QList<qint64> morceaux;
    qint64 longueurDebut = -1;
    QString erreur;
    int code = 0;
    CDownloaderKR1::Raison raison{};
    QString detail;

    explicit Journal(CDownloaderKR1 &d)
    {
        QObject::connect(&d, &CDownloaderKR1::Begin, [this](const QString &, const QString &, qint64 l) {
            evenements << QStringLiteral("Begin");
            longueurDebut = l;
        });
        QObject::connect(&d, &CDownloaderKR1::DataReceived,
                         [this](const QString &, const QString &, qint64, qint64 n) {
                             if (evenements.isEmpty() || evenements.last() != QLatin1String("DataReceived"))
                                 evenements << QStringLiteral("DataReceived");
                             morceaux << n;
                         });
        QObject::connect(&d, &CDownloaderKR1::Finished,
                         [this](const QString &, const QString &) { evenements << QStringLiteral("Finished"); });
        QObject::connect(&d, &CDownloaderKR1::Error, [this](const QString &, const QString &m, int c) {
            evenements << QStringLiteral("Error");
            erreur = m;
            code = c;
        });
        QObject::connect(&d, &CDownloaderKR1::Echec,
                         [this](const QString &, const QString &, CDownloaderKR1::Raison r, qint64, const QString &t) {
                             evenements << QStringLiteral("Echec");
                             raison = r;
                             detail = t;
                         });
    }
    bool fini() const
    {
        return !evenements.isEmpty()
               && (evenements.last() == QLatin1String("Finished") || evenements.last() == QLatin1String("Error")
                   || evenements.last() == QLatin1String("Echec"));
    }
    qint64 total() const
    {
        qint64 t = 0;
        for (qint64 n : morceaux)
            t += n;
        return t;
    }
};

QByteArray aleatoire(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of a folder, temporary ones included.
QStringList contenu(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Publishes `corps` as the program on `site`, its server behaving as
// `comportement` says, and makes a data folder that already holds a copy
// downloaded before ("copie précédente"): that folder, or "" when a step
// failed.
QString preparerTelechargement(const QString &site, const QByteArray &corps, const QByteArray &comportement)
{
    if (!test::publier(site, "pourMAJ/Korbalin", corps)
        || !test::publier(site, "pourMAJ/Korbalin.comportement", comportement))
        return {};
    const QString dir = test::dossierTemporaire();
    if (!QDir().mkpath(dir + "/pourMAJ") || !test::ecrire(dir + "/pourMAJ/Korbalin", "copie précédente"))
        return {};
    return dir;
}

// Fetches the program of `site` from the test server with `d` (the test
// certificate trusted for it), until `j` tells the end or `delai` ms pass.
bool telechargerSite(CDownloaderKR1 &d, const Journal &j, const QString &site, int delai = 30000)
{
    d.setCertificats(test::certificatServeur(), test::origineServeur());
    d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
    return QTest::qWaitFor([&j] { return j.fini(); }, delai);
}

// The data folder `dir` holds the copy downloaded before, whole, and
// nothing else in pourMAJ.
bool copiePrecedenteIntacte(const QString &dir)
{
    return lire(dir + "/pourMAJ/Korbalin") == QByteArray("copie précédente")
           && contenu(dir + "/pourMAJ") == QStringList{"Korbalin"};
}

} // namespace

class TestTelechargeur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The proxy rules are tested below; the loopback server is reached directly.
        for (const char *v : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                              "no_proxy", "NO_PROXY"})
            qunsetenv(v);
    }

    void decoupage_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("extension");
        QTest::newRow("vide") << "" << "" << "" << "";
        QTest::newRow("complet") << "/opt/k/pourMAJ/Korbalin.sig" << "/opt/k/pourMAJ/" << "Korbalin" << ".sig";
        QTest::newRow("sans point") << "/opt/k/Korbalin" << "/opt/k/" << "Korbalin" << "";
        QTest::newRow("plusieurs points") << "/opt/a.b.c" << "/opt/" << "a.b" << ".c";
        QTest::newRow("dossier seul") << "/opt/k/" << "/opt/k/" << "" << "";
        QTest::newRow("nom seul") << "Korbalin.old" << "" << "Korbalin" << ".old";
        QTest::newRow("point dans le dossier") << "/opt/v1.2/Korbalin" << "/opt/v1.2/" << "Korbalin" << "";
    }
    void decoupage()
    {
        QFETCH(QString, chemin);
        const CheminDecoupe d = SplitPath(chemin);
        QTEST(d.dossier, "dossier");
        QTEST(d.nom, "nom");
        QTEST(d.extension, "extension");
    }

    // Where the file goes, from the target given and the address's path.
    void cible_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("attendu"); // "<dir>" stands for the data folder
        QTest::newRow("cible vide") << "https://maj.example/pourMAJ/Korbalin" << "" << "<dir>/pourMAJ/Korbalin";
        QTest::newRow("dossier seul") << "https://maj.example/pourMAJ/Korbalin.sig" << "/tmp/x/"
                                      << "/tmp/x/Korbalin.sig";
        QTest::newRow("nom donné") << "https://maj.example/pourMAJ/Korbalin" << "/tmp/x/autre.bin"
                                   << "/tmp/x/autre.bin";
        QTest::newRow("nom sans dossier") << "https://maj.example/pourMAJ/Korbalin" << "copie"
                                          << "<dir>/pourMAJ/copie";
        QTest::newRow("échappé") << "https://maj.example/pourMAJ/Korbalin%20neuf" << ""
                                 << "<dir>/pourMAJ/Korbalin neuf";
    }
    void cible()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, cible);
        QFETCH(QString, attendu);
        const QString dir = QStringLiteral("/opt/korbalin");
        CDownloaderKR1 d(dir);
        QVERIFY(d.GetFile(adresse, cible, true));
        QCOMPARE(d.Target(), attendu.replace(QLatin1String("<dir>"), dir));
        QCOMPARE(d.URL(), adresse);
        QCOMPARE(d.ContentLength(), 0);
    }

    // Addresses that are refused at once: nothing is fetched, no signal.
    void adresseRefusee_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::newRow("http") << "http://maj.example/pourMAJ/Korbalin";
        QTest::newRow("sans schéma") << "maj.example/pourMAJ/Korbalin";
        QTest::newRow("fichier") << "file:///etc/passwd";
        QTest::newRow("pas de nom") << "https://maj.example/pourMAJ/";
        QTest::newRow("remonte") << "https://maj.example/pourMAJ/..";
        QTest::newRow("illisible") << "https://maj example/x";
    }
    void adresseRefusee()
    {
        QFETCH(QString, adresse);
        CDownloaderKR1 d(test::dossierTemporaire());
        Journal j(d);
        QVERIFY(!d.GetFile(adresse, QString(), true));
        QVERIFY(!d.enCours());
        QTest::qWait(50);
        QVERIFY(j.evenements.isEmpty());
    }

    void abortSansTelechargement()
    {
        CDownloaderKR1 d(test::dossierTemporaire());
        Journal j(d);
        d.Abort();
        QVERIFY(j.evenements.isEmpty());
    }

    // 200 with a length: Begin once, the chunks, Finished last; the bytes.
    void telechargementComplet()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(3 * 1024 * 1024 + 17);
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", corps));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        QVERIFY(d.setCertificats(test::certificatServeur(), test::origineServeur()));
        Journal j(d);
        QStringList cibles;
        connect(&d, &CDownloaderKR1::Finished, this,
                [&](const QString &url, const QString &cible) { cibles << url << cible; });
        const QString adresse = test::adresseSite(site, "pourMAJ/Korbalin");
        QVERIFY(d.GetFile(adresse, QString(), true));
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 60000);
        QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
        QCOMPARE(j.longueurDebut, corps.size());
        QCOMPARE(d.ContentLength(), corps.size());
        QCOMPARE(j.total(), corps.size());
        QCOMPARE(cibles, (QStringList{adresse, dir + "/pourMAJ/Korbalin"}));
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // The synchronous form returns once the download has ended, whatever
    // the end.
    void synchrone()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", "abc"));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        QVERIFY(d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), false));
        QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("abc"));

        QTcpServer ferme;
        QVERIFY(ferme.listen(QHostAddress::LocalHost));
        const quint16 port = ferme.serverPort();
        ferme.close(); // nobody listens there now
        QVERIFY(d.GetFile(QStringLiteral("https://127.0.0.1:%1/pourMAJ/Korbalin").arg(port), QString(), false));
        QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
        QCOMPARE(j.raison, CDownloaderKR1::Raison::Connexion);
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("abc"));
    }

    // A download that is not to be put in place: whole and checked, its body
    // given to the check, the file that was there untouched, nothing left
    // beside it.
    void sansMiseEnPlace()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(70000);
        const QString dir = preparerTelechargement(site, corps, "{}");
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        d.setMiseEnPlace(false);
        QByteArray verifie;
        d.setVerification([&verifie](const QByteArray &c) {
            verifie = c;
            return true;
        });
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
        QCOMPARE(verifie, corps);
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // Another status: Error with the server's text, no Begin, and the file
    // that was there stays as it was.
    void statut404()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QString dir = test::dossierTemporaire();
        QVERIFY(QDir().mkpath(dir + "/pourMAJ"));
        QVERIFY(test::ecrire(dir + "/pourMAJ/Korbalin", "ancien"));
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        QString url;
        connect(&d, &CDownloaderKR1::Error, this, [&](const QString &u, const QString &, int) { url = u; });
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.evenements, QStringList{"Error"});
        QCOMPARE(j.erreur, QStringLiteral("Not Found"));
        QCOMPARE(j.code, 404);
        QCOMPARE(url, d.URL());
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("ancien"));
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // A server whose certificate nobody vouches for is not talked to; a
    // refused port neither, nor an address where no connection ever
    // completes (a firewall that drops: bounded by the time the connection
    // is given, never taken for a slow download). None raises an HTTP error;
    // each says which.
    void connexionImpossible_data()
    {
        QTest::addColumn<QString>("serveur"); // "" for the test server
        QTest::addColumn<CDownloaderKR1::Raison>("raison");
        QTest::newRow("certificat inconnu") << "" << CDownloaderKR1::Raison::Certificat;
        QTest::newRow("port fermé") << "<ferme>" << CDownloaderKR1::Raison::Connexion;
        QTest::newRow("adresse muette") << "<muet>" << CDownloaderKR1::Raison::Connexion;
    }
    void connexionImpossible()
    {
        QFETCH(QString, serveur);
        QFETCH(CDownloaderKR1::Raison, raison);
        if (serveur != QLatin1String("<ferme>"))
            KORBALIN_EXIGER_SERVEUR();
        QString adresse;
        if (serveur.isEmpty()) {
            const QString site = test::nouveauSite();
            QVERIFY(test::publier(site, "pourMAJ/Korbalin", "abc"));
            adresse = test::adresseSite(site, "pourMAJ/Korbalin");
        } else {
            adresse = QStringLiteral("https://%1/pourMAJ/Korbalin").arg(test::AdressesEssai()(serveur));
        }
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        d.setDelaiConnexion(3000);
        Journal j(d);
        QElapsedTimer duree;
        duree.start();
        d.GetFile(adresse, QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, raison);
        // Well before the rate's window (30 s) could have judged anything.
        QVERIFY2(duree.elapsed() < CDownloaderKR1::kFenetreDebit / 2, qPrintable(QString::number(duree.elapsed())));
        QVERIFY(!QFile::exists(dir + "/pourMAJ/Korbalin"));
    }

    // Every address of the server's name is tried, as RFC 8305 does: a name
    // whose first address's path drops every packet (a broken IPv6 network)
    // is reached through the other within a fraction of a second, in either
    // order, the next address tried once the first has been waited for
    // Connecteur::kDelaiEssaiSuivant ms, never once the first's own bound
    // has passed; a name whose every path drops fails once each address has
    // had its time, the addresses tried side by side rather than one after
    // the other. A name whose every address failed is named for the most
    // telling failure: a refusal (a server down) over a silence.
    void adressesDuNom_data()
    {
        QTest::addColumn<QString>("serveur"); // see test::AdressesEssai
        QTest::addColumn<int>("delai");       // each address's own bound, ms
        QTest::addColumn<bool>("arrive");
        QTest::addColumn<QString>("detail"); // the failure's
        // A bound far above the wait before the next address: taken for
        // one, it would keep the working address waiting that long.
        QTest::newRow("IPv6 muette, IPv4 répond") << "<serveur-v6-muet>" << 10000 << true << "";
        QTest::newRow("IPv4 muette, IPv6 répond") << "<serveur-v4-muet>" << 10000 << true << "";
        QTest::newRow("toutes muettes") << "<tout-muet>" << 4000 << false << "no connection within 4000 ms";
        QTest::newRow("IPv6 muette, IPv4 refusée") << "<v6-muet-v4-ferme>" << 4000 << false << "Connection refused";
        // Whatever the system's resolver says (no DNS on the machine...).
        QTest::newRow("nom sans adresse") << "nulle-part.invalid" << 4000 << false << "";
    }
    void adressesDuNom()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, serveur);
        QFETCH(int, delai);
        QFETCH(bool, arrive);
        if (test::AdressesEssai::sansIpv6(serveur))
            QSKIP("no IPv6 on this machine");
        serveur = test::AdressesEssai()(serveur);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(100000);
        const QString dir = preparerTelechargement(site, corps, "{}");
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        d.setDelaiConnexion(delai);
        const QUrl adresse(QStringLiteral("https://%1/%2/pourMAJ/Korbalin").arg(serveur, site));
        QVERIFY(d.setCertificats(qEnvironmentVariable("KORBALIN_TEST_HTTPS_CERTIFICAT_NOM"), adresse));
        Journal j(d);
        QElapsedTimer duree;
        qint64 debut = -1; // when the response began
        connect(&d, &CDownloaderKR1::Begin, this, [&] { debut = duree.elapsed(); });
        duree.start();
        d.GetFile(adresse.toString(), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 60000);
        qInfo("%s in %lld ms", arrive ? "arrived" : "failed", duree.elapsed());
        // The wait before the next address, with a wide margin for a busy
        // machine (the lookup, TLS, the response's head), well under the
        // first address's own bound.
        const qint64 borne = Connecteur::kDelaiEssaiSuivant + delai / 2;
        if (arrive) {
            QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
            QVERIFY2(debut < borne, qPrintable(QStringLiteral("began after %1 ms").arg(debut)));
            return;
        }
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, CDownloaderKR1::Raison::Connexion);
        QFETCH(QString, detail);
        if (!detail.isEmpty())
            QCOMPARE(j.detail, detail);
        QVERIFY(copiePrecedenteIntacte(dir));
        if (serveur.startsWith("v6-muet.")) {
            // Each address had its time, side by side: not one bound for
            // all, nor one after the other.
            QVERIFY2(duree.elapsed() >= delai, qPrintable(QString::number(duree.elapsed())));
            QVERIFY2(duree.elapsed() < delai + borne, qPrintable(QString::number(duree.elapsed())));
        }
    }

    // The order of the attempts: the families taking turns, the first
    // address's first.
    void ordreDesEssais_data()
    {
        QTest::addColumn<QStringList>("adresses");
        QTest::addColumn<QStringList>("ordre");
        QTest::newRow("une") << QStringList{"::1"} << QStringList{"::1"};
        QTest::newRow("IPv6 d'abord") << QStringList{"fd00::1", "fd00::2", "10.0.0.1", "10.0.0.2"}
                                      << QStringList{"fd00::1", "10.0.0.1", "fd00::2", "10.0.0.2"};
        QTest::newRow("IPv4 d'abord") << QStringList{"10.0.0.1", "fd00::1", "fd00::2"}
                                      << QStringList{"10.0.0.1", "fd00::1", "fd00::2"};
        QTest::newRow("mêlées") << QStringList{"fd00::1", "10.0.0.1", "fd00::2", "10.0.0.2", "10.0.0.3"}
                                << QStringList{"fd00::1", "10.0.0.1", "fd00::2", "10.0.0.2", "10.0.0.3"};
        QTest::newRow("deux fois la même") << QStringList{"10.0.0.1", "10.0.0.1", "::1"}
                                           << QStringList{"10.0.0.1", "::1"};
    }
    void ordreDesEssais()
    {
        QFETCH(QStringList, adresses);
        QList<QHostAddress> a;
        for (const QString &t : std::as_const(adresses))
            a << QHostAddress(t);
        QStringList obtenu;
        for (const QHostAddress &x : korbalin::ordreDesEssais(a))
            obtenu << x.toString();
        QTEST(obtenu, "ordre");
    }

    // A SOCKS5 proxy's answers, however they are cut: the tunnel opens on a
    // whole answer to the request, whatever address the proxy gives in it,
    // and ends where that answer ends: bytes that come with it in the same
    // read are what follows, all of them and no more; anything else is
    // named.
    void reponsesSocks5_data()
    {
        QTest::addColumn<bool>("compte");
        QTest::addColumn<QByteArray>("reponses");
        QTest::addColumn<ClientSocks5::Etat>("etat");
        using E = ClientSocks5::Etat;
        const QByteArray ipv4("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10);
        QTest::newRow("sans compte") << false << QByteArray("\x05\x00", 2) + ipv4 << E::Tunnel;
        QTest::newRow("avec compte") << true << QByteArray("\x05\x02\x01\x00", 4) + ipv4 << E::Tunnel;
        QTest::newRow("compte accepté en version 5") << true << QByteArray("\x05\x02\x05\x00", 4) + ipv4
                                                     << E::Tunnel;
        QTest::newRow("compte offert, pas demandé") << true << QByteArray("\x05\x00", 2) + ipv4 << E::Tunnel;
        QTest::newRow("adresse IPv6") << false
                                      << QByteArray("\x05\x00\x05\x00\x00\x04", 6) + QByteArray(16, '\1')
                                             + QByteArray("\x01\xbb", 2)
                                      << E::Tunnel;
        QTest::newRow("nom") << false << QByteArray("\x05\x00\x05\x00\x00\x03\x05proxy\x01\xbb", 14)
                             << E::Tunnel;
        QTest::newRow("réponse pas finie") << false << QByteArray("\x05\x00\x05\x00\x00\x03\x05pro", 10)
                                           << E::Demande;
        QTest::newRow("compte exigé") << false << QByteArray("\x05\xff", 2) << E::CompteExige;
        QTest::newRow("compte exigé sans offre") << false << QByteArray("\x05\x02", 2) << E::CompteExige;
        QTest::newRow("aucune façon acceptée") << true << QByteArray("\x05\xff", 2) << E::CompteRefuse;
        QTest::newRow("compte refusé") << true << QByteArray("\x05\x02\x01\x01", 4) << E::CompteRefuse;
        QTest::newRow("refus") << false << QByteArray("\x05\x00\x05\x05\x00\x01", 6) << E::Refus;
        QTest::newRow("un proxy http") << false << QByteArray("HTTP/1.1 400 Bad Request\r\n") << E::PasSocks5;
        QTest::newRow("SOCKS4") << false << QByteArray("\x00\x5a", 2) << E::PasSocks5;
        QTest::newRow("façon non offerte") << false << QByteArray("\x05\x01", 2) << E::PasSocks5;
        QTest::newRow("type d'adresse inconnu") << false << QByteArray("\x05\x00\x05\x00\x00\x09", 6)
                                                << E::PasSocks5;
    }
    void reponsesSocks5()
    {
        QFETCH(bool, compte);
        QFETCH(QByteArray, reponses);
        QFETCH(ClientSocks5::Etat, etat);
        QByteArray envoisEntiers, envoisOctetParOctet;
        ClientSocks5 entier("maj.korbalin.essai", 443, compte, "moi", "secret");
        QCOMPARE(entier.lire(reponses, &envoisEntiers), etat);
        ClientSocks5 octetParOctet("maj.korbalin.essai", 443, compte, "moi", "secret");
        for (const char c : std::as_const(reponses))
            octetParOctet.lire(&c, 1, &envoisOctetParOctet);
        QCOMPARE(octetParOctet.etat(), etat);
        QCOMPARE(envoisOctetParOctet, envoisEntiers);
        if (etat == ClientSocks5::Etat::Refus)
            QCOMPARE(ClientSocks5::texteRefus(entier.codeRefus()), QStringLiteral("Connection refused"));
        if (etat != ClientSocks5::Etat::Tunnel)
            return;
        QVERIFY(envoisEntiers.endsWith(QByteArray("\x03\x12maj.korbalin.essai\x01\xbb", 22)));
        QCOMPARE(entier.octetsApresFin(), 0);
        QCOMPARE(entier.octetsEnAttente(), 0);
        // The same answers with what follows them in the same read (the
        // head of a TLS record): the answer's end is where those bytes
        // begin, whole or byte by byte.
        const QByteArray suite("\x16\x03\x03\x00\x02\x02\x28", 7);
        const QByteArray tout = reponses + suite;
        QByteArray envois;
        ClientSocks5 avecSuite("maj.korbalin.essai", 443, compte, "moi", "secret");
        QCOMPARE(avecSuite.lire(tout, &envois), etat);
        QCOMPARE(avecSuite.octetsApresFin(), suite.size());
        QCOMPARE(avecSuite.octetsEnAttente(), 0);
        QCOMPARE(envois, envoisEntiers);
        ClientSocks5 suiteOctetParOctet("maj.korbalin.essai", 443, compte, "moi", "secret");
        envois.clear();
        for (const char c : tout)
            suiteOctetParOctet.lire(&c, 1, &envois);
        QCOMPARE(suiteOctetParOctet.etat(), etat);
        QCOMPARE(suiteOctetParOctet.octetsApresFin(), suite.size());
        QCOMPARE(envois, envoisEntiers);
    }

    // The extra certificates vouch for the server they were given for, and
    // for no other: the same machine under another name (which the test
    // certificate also names) is refused, unless they were given for it.
    void certificatsPourUnServeur_data()
    {
        QTest::addColumn<QString>("serveurCertificats"); // host:port the certificates are given for
        QTest::addColumn<bool>("accepte");
        const QString port = test::serveurHttps().section(QLatin1Char(':'), 1);
        QTest::newRow("donnés pour 127.0.0.1") << "127.0.0.1:" + port << false;
        QTest::newRow("donnés pour localhost") << "localhost:" + port << true;
        QTest::newRow("autre port") << "localhost:1" << false;
    }
    void certificatsPourUnServeur()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, serveurCertificats);
        QFETCH(bool, accepte);
        const QString site = test::nouveauSite();
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", "abc"));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        QVERIFY(d.setCertificats(test::certificatServeur(), QUrl("https://" + serveurCertificats)));
        Journal j(d);
        const QString port = test::serveurHttps().section(QLatin1Char(':'), 1);
        d.GetFile(QStringLiteral("https://localhost:%1/%2/pourMAJ/Korbalin").arg(port, site), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        if (accepte) {
            QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("abc"));
        } else {
            QCOMPARE(j.evenements, QStringList{"Echec"});
            QCOMPARE(j.raison, CDownloaderKR1::Raison::Certificat);
            QVERIFY(!QFile::exists(dir + "/pourMAJ/Korbalin"));
        }
    }

    // A redirection is followed inside the same server only (https, same
    // host, same port); any other one is the error of its status, and
    // nothing is written. The second port and the name localhost reach the
    // same server with the same files: following them would have succeeded.
    void redirections_data()
    {
        QTest::addColumn<QString>("vers");  // the Location given, "" for no redirection at all
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("erreur");    // 0: the file arrives
        QTest::addColumn<QString>("texte");
        QTest::newRow("même serveur, chemin relatif") << "vrai/Korbalin" << 302 << 0 << "";
        QTest::newRow("même serveur, adresse entière") << "https://127.0.0.1:{port}/<site>/pourMAJ/vrai/Korbalin"
                                                       << 301 << 0 << "";
        QTest::newRow("même serveur, 308") << "/<site>/pourMAJ/vrai/Korbalin" << 308 << 0 << "";
        QTest::newRow("autre port") << "https://127.0.0.1:{autre_port}/<site>/pourMAJ/vrai/Korbalin" << 302 << 302
                                    << "Found";
        QTest::newRow("autre nom") << "https://localhost:{port}/<site>/pourMAJ/vrai/Korbalin" << 307 << 307
                                   << "Temporary Redirect";
        QTest::newRow("http") << "http://127.0.0.1:{port}/<site>/pourMAJ/vrai/Korbalin" << 301 << 301
                              << "Moved Permanently";
        QTest::newRow("sans fin") << "Korbalin" << 302 << 302 << "Found";
    }
    void redirections()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, vers);
        QFETCH(int, code);
        QFETCH(int, erreur);
        QFETCH(QString, texte);
        const QString site = test::nouveauSite();
        QVERIFY(QDir(qEnvironmentVariable("KORBALIN_TEST_HTTPS_RACINE") + "/" + site + "/pourMAJ").mkpath("vrai"));
        const QByteArray corps = aleatoire(100000);
        QVERIFY(test::publier(site, "pourMAJ/vrai/Korbalin", corps));
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", "redirigé"));
        QJsonObject c{{"rediriger", vers.replace("<site>", site)}, {"code", code}};
        QVERIFY(test::publier(site, "pourMAJ/Korbalin.comportement", QJsonDocument(c).toJson()));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        QVERIFY(d.setCertificats(test::certificatServeur(), test::origineServeur()));
        Journal j(d);
        const QString adresse = test::adresseSite(site, "pourMAJ/Korbalin");
        d.GetFile(adresse, QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(d.URL(), adresse);
        if (erreur == 0) {
            QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
        } else {
            QCOMPARE(j.evenements, QStringList{"Error"});
            QCOMPARE(j.code, erreur);
            QCOMPARE(j.erreur, texte);
            QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{});
        }
    }

    // Bounded time: too few bytes a second over the window ends the
    // download (the window shortened for the test); a slow but steady server
    // is waited for.
    void debitTropFaible_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::addColumn<bool>("abandonne");
        QTest::newRow("un octet toutes les 0,3 s") << R"({"lent": 0.3, "morceau": 1})" << true;
        QTest::newRow("rien après l'en-tête") << R"({"lent": 3600, "morceau": 1})" << true;
        QTest::newRow("lent mais régulier") << R"({"lent": 0.05, "morceau": 8192})" << false;
    }
    void debitTropFaible()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        QFETCH(bool, abandonne);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(150000);
        const QString dir = preparerTelechargement(site, corps, comportement.toUtf8());
        QVERIFY(!dir.isEmpty());
        qputenv("KORBALIN_ESSAI_FENETRE_DEBIT_MS", "4000");
        CDownloaderKR1 d(dir);
        qunsetenv("KORBALIN_ESSAI_FENETRE_DEBIT_MS");
        QCOMPARE(d.fenetreDebit(), 4000);
        QCOMPARE(CDownloaderKR1(dir).fenetreDebit(), CDownloaderKR1::kFenetreDebit);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 60000);
        if (abandonne) {
            QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
            QCOMPARE(j.raison, CDownloaderKR1::Raison::TropLent);
            QVERIFY(!d.enCours());
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("copie précédente"));
        } else {
            QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
        }
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // A download may be given a smaller limit (a signature: a few KiB): an
    // announced length beyond it is refused before any byte, and an endless
    // body once it passes it.
    void tailleLimitee_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::newRow("longueur annoncée") << "{}";
        QTest::newRow("sans longueur") << R"({"sans_longueur": 1})";
        QTest::newRow("sans fin") << R"({"sans_fin": 1})";
    }
    void tailleLimitee()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        const QString site = test::nouveauSite();
        QVERIFY(test::publier(site, "pourMAJ/Korbalin.sig", aleatoire(10000)));
        QVERIFY(test::publier(site, "pourMAJ/Korbalin.sig.comportement", comportement.toUtf8()));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        d.setTailleMax(4096);
        QCOMPARE(d.tailleMax(), 4096);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin.sig"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
        QCOMPARE(j.raison, CDownloaderKR1::Raison::TropGrand);
        QVERIFY(j.total() <= 4096);
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{});
    }

    // Nothing is written through a symbolic link: a link standing as the
    // target is replaced by the file, its target untouched; a folder that is
    // a link is refused, the folder it points to untouched.
    void liens_data()
    {
        QTest::addColumn<bool>("dossierLie");
        QTest::newRow("cible liée") << false;
        QTest::newRow("dossier lié") << true;
    }
    void liens()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, dossierLie);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(50000);
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", corps));
        const QString dir = test::dossierTemporaire();
        const QString dehors = test::dossierTemporaire();
        QVERIFY(test::ecrire(dehors + "/Korbalin", "fichier du dehors"));
        if (dossierLie) {
            QVERIFY(QFile::link(dehors, dir + "/pourMAJ"));
        } else {
            QVERIFY(QDir().mkpath(dir + "/pourMAJ"));
            QVERIFY(QFile::link(dehors + "/Korbalin", dir + "/pourMAJ/Korbalin"));
        }
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(lire(dehors + "/Korbalin"), QByteArray("fichier du dehors"));
        QCOMPARE(contenu(dehors), QStringList{"Korbalin"});
        if (dossierLie) {
            QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
            QCOMPARE(j.raison, CDownloaderKR1::Raison::Ecriture);
            QVERIFY(QFileInfo(dir + "/pourMAJ").isSymLink());
        } else {
            QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
            QVERIFY(!QFileInfo(dir + "/pourMAJ/Korbalin").isSymLink());
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
            QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
        }
    }

    // The body ends before its announced length: not Finished, and the copy
    // downloaded before is kept whole.
    void tronque()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QString dir = preparerTelechargement(site, aleatoire(200000), R"({"tronquer": 70000})");
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        QCOMPARE(j.evenements.first(), QStringLiteral("Begin"));
        QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
        QVERIFY(!j.evenements.contains("Finished"));
        QCOMPARE(j.raison, CDownloaderKR1::Raison::Incomplet);
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // No length announced: 0 in Begin and in every chunk; the file is whole.
    void sansLongueur()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(300000);
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", corps));
        QVERIFY(test::publier(site, "pourMAJ/Korbalin.comportement", R"({"sans_longueur": 1})"));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        QList<qint64> longueurs;
        connect(&d, &CDownloaderKR1::DataReceived, this,
                [&](const QString &, const QString &, qint64 l, qint64) { longueurs << l; });
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
        QCOMPARE(j.longueurDebut, 0);
        QVERIFY(std::all_of(longueurs.begin(), longueurs.end(), [](qint64 l) { return l == 0; }));
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
    }

    // No length, and the connection's end is the body's: whole only when the
    // server announced that end (TLS close_notify); a bare close may come
    // anywhere, even after the last byte, and the copy downloaded before
    // stays.
    void sansLongueurCoupe_data()
    {
        QTest::addColumn<int>("envoyes");
        QTest::newRow("coupé à moitié") << 150000;
        QTest::newRow("tout envoyé, fin non annoncée") << 300000;
    }
    void sansLongueurCoupe()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(int, envoyes);
        const QString site = test::nouveauSite();
        const QJsonObject c{{"sans_longueur", 1}, {"tronquer", envoyes}};
        const QString dir = preparerTelechargement(site, aleatoire(300000), QJsonDocument(c).toJson());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Echec"}));
        QCOMPARE(j.raison, CDownloaderKR1::Raison::Incomplet);
        QCOMPARE(j.total(), envoyes);
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // A body compressed without being asked ("Accept-Encoding: identity"):
    // refused as such before any byte is written, never taken for the file.
    void codageNonDemande()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QString dir = preparerTelechargement(site, aleatoire(20000), R"({"gzip": 1})");
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, CDownloaderKR1::Raison::Codage);
        QCOMPARE(j.detail, QStringLiteral("gzip"));
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // The headers' number is bounded on its own: as many as the bound
    // allows come through, one more is refused with its own reason.
    void nombreDEntetes_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<bool>("accepte");
        const int n = int(LecteurReponseHttp::kNombreEntetesMax);
        QTest::newRow("au nombre limite") << n << true;
        QTest::newRow("un de trop") << n + 1 << false;
        QTest::newRow("300 petits en-têtes") << 300 << false;
    }
    void nombreDEntetes()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(int, nombre);
        QFETCH(bool, accepte);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(5000);
        const QJsonObject c{{"entetes", nombre}};
        const QString dir = preparerTelechargement(site, corps, QJsonDocument(c).toJson());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        if (accepte) {
            QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
            QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
        } else {
            QCOMPARE(j.evenements, QStringList{"Echec"});
            QCOMPARE(j.raison, CDownloaderKR1::Raison::EntetesTropNombreux);
            QVERIFY(copiePrecedenteIntacte(dir));
        }
    }

    // The check the body must pass before it takes the target's place: it
    // gets the whole body, once; refused, the copy downloaded before stays.
    // A body that did not arrive whole is never shown to it.
    void verification_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<int>("appels");
        QTest::newRow("acceptée") << "{}" << true << 1;
        QTest::newRow("refusée") << "{}" << false << 1;
        QTest::newRow("morcelée, refusée") << R"({"morcele": 1, "morceau": 7000})" << false << 1;
        QTest::newRow("tronquée") << R"({"tronquer": 1000})" << true << 0;
    }
    void verification()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        QFETCH(bool, accepte);
        QFETCH(int, appels);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(100000);
        const QString dir = preparerTelechargement(site, corps, comportement.toUtf8());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        QList<QByteArray> vus;
        d.setVerification([&](const QByteArray &c) {
            vus << c;
            return accepte;
        });
        Journal j(d);
        QVERIFY(telechargerSite(d, j, site));
        QCOMPARE(vus.size(), appels);
        if (appels > 0)
            QCOMPARE(vus.first(), corps);
        if (appels > 0 && accepte) {
            QCOMPARE(j.evenements.last(), QStringLiteral("Finished"));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
            QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
        } else {
            QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
            QCOMPARE(j.raison, appels > 0 ? CDownloaderKR1::Raison::Refuse : CDownloaderKR1::Raison::Incomplet);
            QVERIFY(copiePrecedenteIntacte(dir));
        }
    }

    // Large bodies: one announced beyond the bound is refused before any
    // byte; one without a length once it passes it; one just under it
    // arrives and is checked. The memory of this process never holds more
    // than the body once (the body streams to disk; only the check reads it
    // back), and the copy downloaded before stays.
    void tresGrand_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::addColumn<CDownloaderKR1::Raison>("raison");
        QTest::addColumn<qint64>("recusMax"); // bytes of body that may arrive
        const qint64 borne = CDownloaderKR1::kTailleMax;
        QTest::newRow("250 Mo annoncés") << R"({"longueur": 262144000})" << CDownloaderKR1::Raison::TropGrand
                                         << qint64(0);
        QTest::newRow("sans longueur, sans fin") << R"({"sans_fin": 1})" << CDownloaderKR1::Raison::TropGrand
                                                 << borne + CDownloaderKR1::kTamponLecture;
        QTest::newRow("juste sous la borne, refusé")
            << QStringLiteral(R"({"longueur": %1})").arg(borne - 4096) << CDownloaderKR1::Raison::Refuse << borne;
    }
    void tresGrand()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        QFETCH(CDownloaderKR1::Raison, raison);
        QFETCH(qint64, recusMax);
        const QString site = test::nouveauSite();
        const QString dir = preparerTelechargement(site, aleatoire(1 << 20), comportement.toUtf8());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        qint64 verifie = -1;
        d.setVerification([&](const QByteArray &c) {
            verifie = c.size();
            return false;
        });
        Journal j(d);
        const test::CreteMemoire crete;
        QVERIFY(telechargerSite(d, j, site, 120000));
        QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
        QCOMPARE(j.raison, raison);
        QVERIFY2(j.total() <= recusMax, qPrintable(QString::number(j.total())));
        QCOMPARE(verifie, raison == CDownloaderKR1::Raison::Refuse ? CDownloaderKR1::kTailleMax - 4096 : -1);
        const qint64 haussePermise = 100 * 1024;
        if (crete.mesurable() && !test::kSousSanitiseur)
            QVERIFY2(crete.hausseKo() < haussePermise, qPrintable(QString::number(crete.hausseKo())));
        qInfo("peak rise: %lld kB", crete.hausseKo());
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // Cancelled in the middle: one Error "Aborted by user" 400, nothing after
    // it, nothing left behind.
    void annule()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString site = test::nouveauSite();
        const QString dir = preparerTelechargement(site, aleatoire(400000), R"({"lent": 0.05, "morceau": 4096})");
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!j.morceaux.isEmpty(), 30000);
        d.Abort();
        QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Error"}));
        QCOMPARE(j.erreur, QStringLiteral("Aborted by user"));
        QCOMPARE(j.code, 400);
        QVERIFY(!d.enCours());
        QTest::qWait(300);
        QCOMPARE(j.evenements.size(), 3);
        d.Abort(); // nothing under way any more
        QCOMPARE(j.evenements.size(), 3);
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("copie précédente"));
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // A server answering "200 OK" and then headers without end, one header
    // line that never ends, or headers that never finish coming: given up at
    // the bound of their size, or when their time is up, with its own
    // reason; what was taken from the server stays within the bound, and so
    // does the memory of this process.
    void entetesBornes_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::addColumn<CDownloaderKR1::Raison>("raison");
        QTest::newRow("en-têtes sans fin") << R"({"entetes_sans_fin": 1})" << CDownloaderKR1::Raison::EntetesTropLongs;
        QTest::newRow("une ligne sans fin") << R"({"ligne_sans_fin": 1})" << CDownloaderKR1::Raison::EntetesTropLongs;
        QTest::newRow("en-têtes lents") << R"({"entetes_lents": 0.2})" << CDownloaderKR1::Raison::EntetesTropLents;
    }
    void entetesBornes()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        QFETCH(CDownloaderKR1::Raison, raison);
        const QString site = test::nouveauSite();
        const QString dir = preparerTelechargement(site, "abc", comportement.toUtf8());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        QCOMPARE(d.delaiEntetes(), CDownloaderKR1::kDelaiEntetes);
        d.setDelaiEntetes(2000);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        const test::CreteMemoire crete;
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 60000);
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, raison);
        QVERIFY(!d.enCours());
        QVERIFY2(d.octetsLus() <= LecteurReponseHttp::kEntetesMax + CDownloaderKR1::kTamponLecture,
                 qPrintable(QString::number(d.octetsLus())));
        if (raison == CDownloaderKR1::Raison::EntetesTropLongs)
            QVERIFY(d.octetsLus() > LecteurReponseHttp::kEntetesMax);
        // The server floods at tens of MB a second: unbounded headers would
        // have taken hundreds of MB by now.
        if (crete.mesurable())
            QVERIFY2(crete.hausseKo() < 32 * 1024, qPrintable(QString::number(crete.hausseKo())));
        QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("copie précédente"));
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // The body in the chunked transfer coding arrives whole; cut before its
    // last chunk it is incomplete, and the copy downloaded before stays.
    void morcele_data()
    {
        QTest::addColumn<QString>("comportement");
        QTest::addColumn<bool>("complet");
        QTest::newRow("entier") << R"({"morcele": 1, "morceau": 7000})" << true;
        QTest::newRow("coupé") << R"({"morcele": 1, "morceau": 7000, "tronquer": 70000})" << false;
    }
    void morcele()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, comportement);
        QFETCH(bool, complet);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(200000);
        const QString dir = preparerTelechargement(site, corps, comportement.toUtf8());
        QVERIFY(!dir.isEmpty());
        CDownloaderKR1 d(dir);
        d.setCertificats(test::certificatServeur(), test::origineServeur());
        Journal j(d);
        d.GetFile(test::adresseSite(site, "pourMAJ/Korbalin"), QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.longueurDebut, 0);
        if (complet) {
            QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
            QCOMPARE(j.total(), corps.size());
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
        } else {
            QCOMPARE(j.evenements.last(), QStringLiteral("Echec"));
            QCOMPARE(j.raison, CDownloaderKR1::Raison::Incomplet);
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), QByteArray("copie précédente"));
        }
        QCOMPARE(contenu(dir + "/pourMAJ"), QStringList{"Korbalin"});
    }

    // Certificates that fail for one reason say which: one whose time is
    // over (trusted otherwise: its date given), a server that asks this
    // program for a certificate of its own.
    void certificatsRefuses_data()
    {
        QTest::addColumn<QString>("variable"); // the server's port, from the test command
        QTest::addColumn<QString>("certificats");
        QTest::addColumn<CDownloaderKR1::Raison>("raison");
        QTest::addColumn<QString>("detail");
        QTest::newRow("expiré") << "KORBALIN_TEST_HTTPS_EXPIRE" << "KORBALIN_TEST_HTTPS_CERTIFICAT_EXPIRE"
                                << CDownloaderKR1::Raison::CertificatExpire << "2020-01-02T00:00:00Z";
        QTest::newRow("expiré et inconnu") << "KORBALIN_TEST_HTTPS_EXPIRE" << ""
                                           << CDownloaderKR1::Raison::Certificat << "";
        QTest::newRow("certificat client exigé") << "KORBALIN_TEST_HTTPS_CLIENT" << "KORBALIN_TEST_HTTPS_CERTIFICAT"
                                                 << CDownloaderKR1::Raison::CertificatClient << "";
        QTest::newRow("certificat client exigé en TLS 1.2")
            << "KORBALIN_TEST_HTTPS_CLIENT12" << "KORBALIN_TEST_HTTPS_CERTIFICAT" << CDownloaderKR1::Raison::CertificatClient
            << "";
        // Trusted, but made for other names than the one asked for.
        QTest::newRow("certificat d'un autre nom") << "KORBALIN_TEST_HTTPS_NOM" << "KORBALIN_TEST_HTTPS_CERTIFICAT_NOM"
                                                   << CDownloaderKR1::Raison::CertificatAutreNom << "";
        QTest::newRow("autre nom et inconnu") << "KORBALIN_TEST_HTTPS_NOM" << "" << CDownloaderKR1::Raison::Certificat
                                              << "";
        // No TLS on that port: a plain http server answers there.
        QTest::newRow("http en clair") << "KORBALIN_TEST_HTTP_CLAIR" << "" << CDownloaderKR1::Raison::PasTls << "";
    }
    void certificatsRefuses()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, variable);
        QFETCH(QString, certificats);
        QFETCH(CDownloaderKR1::Raison, raison);
        QFETCH(QString, detail);
        const QString serveur = qEnvironmentVariable(qPrintable(variable));
        QVERIFY2(!serveur.isEmpty(), qPrintable(variable));
        const QString site = test::nouveauSite();
        QVERIFY(test::publier(site, "pourMAJ/Korbalin", "abc"));
        const QString dir = test::dossierTemporaire();
        CDownloaderKR1 d(dir);
        const QString adresse = QStringLiteral("https://%1/%2/pourMAJ/Korbalin").arg(serveur, site);
        if (!certificats.isEmpty())
            QVERIFY(d.setCertificats(qEnvironmentVariable(qPrintable(certificats)), QUrl("https://" + serveur)));
        Journal j(d);
        d.GetFile(adresse, QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, raison);
        if (!detail.isEmpty())
            QCOMPARE(j.detail, detail);
        QVERIFY(!QFile::exists(dir + "/pourMAJ/Korbalin"));
    }

    // The proxy a request goes through, from the environment, in every form
    // a rider may write it: named with its brackets (IPv6), on the port of
    // its kind when it gives none, of a kind that cannot be used given as
    // written (the download refuses it), never dropped.
    void proxy_data()
    {
        QTest::addColumn<QStringList>("variables"); // "name=value"
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("proxy");
        const QString maj = QStringLiteral("https://maj.example/pourMAJ/Korbalin");
        const QString h = QStringLiteral("https_proxy=");
        QTest::newRow("aucun") << QStringList{} << maj << "";
        QTest::newRow("complet") << QStringList{h + "http://proxy.example:3128"} << maj << "http://proxy.example:3128";
        QTest::newRow("majuscules") << QStringList{h + "HTTP://proxy.example:3128"} << maj
                                    << "http://proxy.example:3128";
        QTest::newRow("sans schéma") << QStringList{h + "proxy.example:3128"} << maj << "http://proxy.example:3128";
        QTest::newRow("avec compte") << QStringList{h + "http://moi:secret@proxy.example:8080"} << maj
                                     << "http://moi:secret@proxy.example:8080";
        QTest::newRow("http_proxy à défaut") << QStringList{"http_proxy=http://autre.example:3128"} << maj
                                             << "http://autre.example:3128";
        QTest::newRow("http_proxy sans schéma") << QStringList{"http_proxy=autre.example:3128"} << maj
                                                << "http://autre.example:3128";
        QTest::newRow("https_proxy d'abord")
            << QStringList{h + "http://proxy.example:3128", "http_proxy=http://autre.example:3128"} << maj
            << "http://proxy.example:3128";
        QTest::newRow("exclu, l'hôte") << QStringList{h + "http://proxy.example:3128", "no_proxy=maj.example"} << maj
                                       << "";
        QTest::newRow("exclu, le domaine")
            << QStringList{h + "http://proxy.example:3128", "no_proxy=autre.example,.example"} << maj << "";
        QTest::newRow("exclu, tout") << QStringList{h + "http://proxy.example:3128", "no_proxy=*"} << maj << "";
        // no_proxy as curl, wget, Python and Go read it: a bare name covers
        // the names under it.
        QTest::newRow("domaine sans point") << QStringList{h + "http://proxy.example:3128", "no_proxy=example"} << maj
                                            << "";
        QTest::newRow("domaine de l'hôte") << QStringList{h + "http://proxy.example:3128", "no_proxy=korbalin.essai"}
                                           << "https://maj.korbalin.essai/pourMAJ/Korbalin" << "";
        QTest::newRow("fin de nom, pas un domaine")
            << QStringList{h + "http://proxy.example:3128", "no_proxy=balin.essai"}
            << "https://maj.korbalin.essai/pourMAJ/Korbalin" << "http://proxy.example:3128";
        QTest::newRow("domaine, point final")
            << QStringList{h + "http://proxy.example:3128", "no_proxy=korbalin.essai."}
            << "https://maj.korbalin.essai/pourMAJ/Korbalin" << "";
        QTest::newRow("hôte à point final") << QStringList{h + "http://proxy.example:3128", "no_proxy=.korbalin.essai"}
                                            << "https://maj.korbalin.essai./pourMAJ/Korbalin" << "";
        QTest::newRow("majuscules et blancs")
            << QStringList{h + "http://proxy.example:3128", "no_proxy= autre.example ,  KORBALIN.Essai "}
            << "https://maj.korbalin.essai/pourMAJ/Korbalin" << "";
        QTest::newRow("NO_PROXY") << QStringList{h + "http://proxy.example:3128", "NO_PROXY=example"} << maj << "";
        QTest::newRow("hôte et son port") << QStringList{h + "http://proxy.example:3128", "no_proxy=maj.example:443"}
                                          << maj << "";
        QTest::newRow("domaine et son port")
            << QStringList{h + "http://proxy.example:3128", "no_proxy=example:8443"}
            << "https://maj.example:8443/pourMAJ/Korbalin" << "";
        QTest::newRow("hôte, autre port") << QStringList{h + "http://proxy.example:3128", "no_proxy=maj.example:8443"}
                                          << maj << "http://proxy.example:3128";
        QTest::newRow("adresse") << QStringList{h + "http://proxy.example:3128", "no_proxy=10.1.2.3"}
                                 << "https://10.1.2.3/pourMAJ/Korbalin" << "";
        QTest::newRow("adresse et port") << QStringList{h + "http://proxy.example:3128", "no_proxy=10.1.2.3:8443"}
                                         << "https://10.1.2.3:8443/pourMAJ/Korbalin" << "";
        QTest::newRow("plage d'adresses") << QStringList{h + "http://proxy.example:3128", "no_proxy=10.0.0.0/8"}
                                          << "https://10.1.2.3/pourMAJ/Korbalin" << "";
        QTest::newRow("hors de la plage") << QStringList{h + "http://proxy.example:3128", "no_proxy=10.0.0.0/8"}
                                          << "https://192.168.1.2/pourMAJ/Korbalin" << "http://proxy.example:3128";
        QTest::newRow("plage d'adresses IPv6") << QStringList{h + "http://proxy.example:3128", "no_proxy=fd00::/8"}
                                               << "https://[fd00::2]/pourMAJ/Korbalin" << "";
        QTest::newRow("adresse IPv6 et port")
            << QStringList{h + "http://proxy.example:3128", "no_proxy=[fd00::2]:443"}
            << "https://[fd00::2]/pourMAJ/Korbalin" << "";
        // A name is never looked up to be compared with a range.
        QTest::newRow("plage, un nom") << QStringList{h + "http://proxy.example:3128", "no_proxy=10.0.0.0/8"} << maj
                                       << "http://proxy.example:3128";
        QTest::newRow("exclu sans schéma") << QStringList{h + "proxy.example:3128", "no_proxy=*.example"} << maj << "";
        QTest::newRow("hôte exclu sans schéma") << QStringList{h + "proxy.example:3128", "no_proxy=maj.example"} << maj
                                                << "";
        QTest::newRow("exclu, autre domaine") << QStringList{h + "proxy.example:3128", "no_proxy=autre.example"}
                                              << maj << "http://proxy.example:3128";
        QTest::newRow("machine locale") << QStringList{h + "http://proxy.example:3128"}
                                        << "https://127.0.0.1:8443/pourMAJ/Korbalin" << "";
        QTest::newRow("machine locale, socks5") << QStringList{"all_proxy=socks5://proxy.example:1080"}
                                                << "https://[::1]:8443/pourMAJ/Korbalin" << "";
        QTest::newRow("IPv6") << QStringList{h + "http://[::1]:3128"} << maj << "http://[::1]:3128";
        QTest::newRow("IPv6 sans schéma") << QStringList{h + "[fd00::2]:3128"} << maj << "http://[fd00::2]:3128";
        QTest::newRow("IPv6 avec compte sans port") << QStringList{h + "http://moi:secret@[fd00::2]"} << maj
                                                    << "http://moi:secret@[fd00::2]:8080";
        QTest::newRow("sans port") << QStringList{h + "http://proxy.example"} << maj << "http://proxy.example:8080";
        QTest::newRow("sans port, barre finale") << QStringList{h + "http://proxy.example/"} << maj
                                                 << "http://proxy.example:8080";
        QTest::newRow("sans schéma ni port") << QStringList{h + "proxy.example"} << maj << "http://proxy.example:8080";
        QTest::newRow("socks5") << QStringList{h + "socks5://proxy.example:1081"} << maj
                                << "socks5://proxy.example:1081";
        QTest::newRow("socks5 sans port") << QStringList{h + "SOCKS5://proxy.example"} << maj
                                          << "socks5://proxy.example:1080";
        QTest::newRow("socks5h avec compte") << QStringList{h + "socks5h://moi:secret@proxy.example"} << maj
                                             << "socks5h://moi:secret@proxy.example:1080";
        QTest::newRow("all_proxy") << QStringList{"all_proxy=socks5://proxy.example:1080"} << maj
                                   << "socks5://proxy.example:1080";
        QTest::newRow("ALL_PROXY") << QStringList{"ALL_PROXY=proxy.example:3128"} << maj
                                   << "http://proxy.example:3128";
        QTest::newRow("https_proxy avant all_proxy")
            << QStringList{h + "http://proxy.example:3128", "all_proxy=socks5://autre.example:1080"} << maj
            << "http://proxy.example:3128";
        QTest::newRow("all_proxy avant http_proxy")
            << QStringList{"http_proxy=http://proxy.example:3128", "all_proxy=socks5://autre.example:1080"} << maj
            << "socks5://autre.example:1080";
        QTest::newRow("all_proxy exclu") << QStringList{"all_proxy=socks5://proxy.example:1080", "no_proxy=.example"}
                                         << maj << "";
        // Kinds that cannot be used, and what is no address: as written.
        QTest::newRow("https") << QStringList{h + "https://proxy.example:3129"} << maj << "https://proxy.example:3129";
        QTest::newRow("socks4") << QStringList{h + "socks4://proxy.example:1080"} << maj
                                << "socks4://proxy.example:1080";
        QTest::newRow("pas une adresse") << QStringList{h + "http://proxy example:3128"} << maj
                                         << "http://proxy example:3128";
        // Unusable, each for its own cause (a bare "@", a port that is none):
        // as written, never another proxy.
        QTest::newRow("@ nu dans le mot de passe") << QStringList{h + "http://moi:p@ss@proxy.example:3128"} << maj
                                                   << "http://moi:p@ss@proxy.example:3128";
        QTest::newRow("@ écrit %40") << QStringList{h + "http://moi:p%40ss@proxy.example:3128"} << maj
                                     << "http://moi:p%40ss@proxy.example:3128";
        QTest::newRow("port 0") << QStringList{h + "http://proxy.example:0"} << maj << "http://proxy.example:0";
        QTest::newRow("port vide") << QStringList{h + "http://proxy.example:"} << maj << "http://proxy.example:";
        QTest::newRow("port vide, IPv6") << QStringList{h + "http://[fd00::2]:"} << maj << "http://[fd00::2]:";
        QTest::newRow("port trop grand") << QStringList{h + "socks5://proxy.example:65536"} << maj
                                         << "socks5://proxy.example:65536";
        QTest::newRow("mot de passe sans nom") << QStringList{h + "http://:secret@proxy.example:3128"} << maj
                                               << "http://:secret@proxy.example:3128";
    }
    void proxy()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, adresse);
        for (const QString &v : std::as_const(variables))
            qputenv(qPrintable(v.section(QLatin1Char('='), 0, 0)), v.section(QLatin1Char('='), 1).toUtf8());
        const QString obtenu = GetProxy(QUrl(adresse));
        for (const QString &v : std::as_const(variables))
            qunsetenv(qPrintable(v.section(QLatin1Char('='), 0, 0)));
        QTEST(obtenu, "proxy");
    }

    // Through the test command's proxies (on 127.0.0.1, HTTP and SOCKS5): the
    // tunnel leads to the server, whose certificate is checked against the
    // name asked for (which only the proxy can find); whatever a proxy
    // answers instead is bounded as the server's headers are (size, number,
    // time), and each failure says it is the proxy's, naming it. A proxy
    // that is set is never gone around: one whose address never answers, or
    // of a kind that cannot be used, ends the download. The memory of this
    // process stays low while the proxy floods; the copy downloaded before
    // stays.
    void proxy_hostile_data()
    {
        QTest::addColumn<QString>("proxy"); // the environment's proxy, see test::AdressesEssai
        QTest::addColumn<QString>("hote");  // the server's name, which tells the proxy what to do
        QTest::addColumn<CDownloaderKR1::Raison>("raison"); // Connexion for "the file arrives"
        QTest::addColumn<QString>("detail");
        using R = CDownloaderKR1::Raison;
        QTest::newRow("tunnel") << "http://<proxy>" << "maj" << R::Connexion << "";
        QTest::newRow("sans schéma") << "<proxy>" << "maj" << R::Connexion << "";
        QTest::newRow("IPv6") << "http://<proxy6>" << "maj" << R::Connexion << "";
        QTest::newRow("mot de passe donné") << "http://moi:secret@<proxy>" << "mot-de-passe" << R::Connexion << "";
        QTest::newRow("mot de passe demandé") << "http://<proxy>" << "mot-de-passe" << R::ProxyMotDePasse << "<proxy>";
        QTest::newRow("mot de passe refusé") << "http://moi:faux@<proxy>" << "mot-de-passe"
                                             << R::ProxyMotDePasseRefuse << "<proxy>";
        QTest::newRow("mot de passe refusé par 401") << "http://moi:faux@<proxy>" << "mot-de-passe-401"
                                                     << R::ProxyMotDePasseRefuse << "<proxy>";
        QTest::newRow("mot de passe accepté après 401") << "http://moi:secret@<proxy>" << "mot-de-passe-401"
                                                        << R::Connexion << "";
        QTest::newRow("refus") << "http://<proxy>" << "refus" << R::ProxyRefus << "<proxy> 502 Bad Gateway";
        QTest::newRow("200 puis fermé") << "http://<proxy>" << "ferme-tunnel" << R::ProxyTunnelFerme << "<proxy>";
        QTest::newRow("en-têtes sans fin") << "http://<proxy>" << "entetes-sans-fin" << R::ProxyEntetesTropLongs
                                           << "<proxy>";
        QTest::newRow("une ligne sans fin") << "http://<proxy>" << "ligne-sans-fin" << R::ProxyEntetesTropLongs
                                            << "<proxy>";
        QTest::newRow("300 en-têtes") << "http://<proxy>" << "entetes-nombreux" << R::ProxyEntetesTropNombreux
                                      << "<proxy>";
        QTest::newRow("en-têtes lents") << "http://<proxy>" << "entetes-lents" << R::ProxyEntetesTropLents
                                        << "<proxy>";
        QTest::newRow("bavard") << "http://<proxy>" << "bavard" << R::ProxyReponseInvalide << "<proxy>";
        QTest::newRow("proxy fermé") << "http://<ferme>" << "maj" << R::ProxyInjoignable << "<ferme>";
        QTest::newRow("proxy muet") << "http://<muet>" << "maj" << R::ProxyInjoignable << "<muet>";
        // SOCKS5: the proxy is given the server's name.
        QTest::newRow("socks5") << "socks5://<socks>" << "maj" << R::Connexion << "";
        QTest::newRow("socks5h") << "socks5h://<socks>" << "maj" << R::Connexion << "";
        QTest::newRow("socks5, compte donné") << "socks5://moi:secret@<socks-compte>" << "maj" << R::Connexion << "";
        QTest::newRow("socks5, compte demandé") << "socks5://<socks-compte>" << "maj" << R::ProxyMotDePasse
                                                << "<socks-compte>";
        QTest::newRow("socks5, compte refusé") << "socks5://moi:faux@<socks-compte>" << "maj"
                                               << R::ProxyMotDePasseRefuse << "<socks-compte>";
        QTest::newRow("socks5, serveur refusé") << "socks5://<socks>" << "refus" << R::ProxyRefus
                                                << "<socks> SOCKS5 Connection refused";
        QTest::newRow("socks5, succès puis fermé") << "socks5://<socks>" << "ferme-tunnel" << R::ProxyTunnelFerme
                                                   << "<socks>";
        QTest::newRow("socks5 sur un proxy http") << "socks5://<proxy>" << "maj" << R::ProxyPasSocks5 << "<proxy>";
        QTest::newRow("socks5 fermé") << "socks5://<ferme>" << "maj" << R::ProxyInjoignable << "<ferme>";
        QTest::newRow("socks5 muet") << "socks5://<muet>" << "maj" << R::ProxyInjoignable << "<muet>";
        // Kinds that cannot be used: refused, named without the account.
        QTest::newRow("https") << "https://moi:secret@<proxy>" << "maj" << R::ProxyInutilisable << "https://<proxy>";
        QTest::newRow("socks4") << "socks4://<socks>" << "maj" << R::ProxyInutilisable << "socks4://<socks>";
        QTest::newRow("pas une adresse") << "http://moi:secret@pro xy:3128" << "maj" << R::ProxyInutilisable
                                         << "http://pro xy:3128";
        // Each unusable setting for its own cause.
        QTest::newRow("@ nu dans le mot de passe") << "http://moi:p@ss@<proxy>" << "maj" << R::ProxyArobase
                                                   << "http://<proxy>";
        QTest::newRow("port 0") << "http://127.0.0.1:0" << "maj" << R::ProxyPort << "http://127.0.0.1:0";
        QTest::newRow("port vide") << "socks5://moi:secret@127.0.0.1:" << "maj" << R::ProxyPort
                                   << "socks5://127.0.0.1:";
        QTest::newRow("socks5, nom de 256 octets") << "socks5://" + QString(128, QChar(0xe9)) + ":x@<socks-compte>"
                                                   << "maj" << R::ProxyCompteTropLong << "<socks-compte>";
        // The account as written (UTF-8), percent-encoded or not; a password
        // with an empty name, through either kind of proxy.
        QTest::newRow("socks5, compte accentué") << "socks5://rené:mötdépasse@<socks-compte>" << "maj" << R::Connexion
                                                 << "";
        QTest::newRow("socks5, compte accentué encodé")
            << "socks5://ren%C3%A9:m%C3%B6td%C3%A9passe@<socks-compte>" << "maj" << R::Connexion << "";
        QTest::newRow("http, compte accentué") << "http://rené:mötdépasse@<proxy>" << "mot-de-passe" << R::Connexion
                                               << "";
        QTest::newRow("socks5, mot de passe sans nom") << "socks5://:secret@<socks-compte>" << "maj" << R::Connexion
                                                       << "";
        QTest::newRow("http, mot de passe sans nom") << "http://:secret@<proxy>" << "mot-de-passe" << R::Connexion
                                                     << "";
        // A proxy that answers, behind which the server cannot be reached in
        // time: named as such, never as a proxy that does not answer.
        QTest::newRow("socks5, serveur muet derrière") << "socks5://<socks>" << "muet" << R::ProxyDelaiServeur
                                                       << "<socks> 5";
        QTest::newRow("serveur muet derrière") << "http://<proxy>" << "muet" << R::ProxyDelaiServeur << "<proxy> 2";
        // A proxy by a name with both kinds of address, one of whose paths
        // drops: reached through the other.
        QTest::newRow("nom double pile, IPv6 muette") << "http://<proxy-v6-muet>" << "maj" << R::Connexion << "";
        QTest::newRow("nom double pile, IPv4 muette") << "http://<proxy-v4-muet>" << "maj" << R::Connexion << "";
        QTest::newRow("socks5, nom double pile, IPv6 muette") << "socks5://<socks-v6-muet>" << "maj" << R::Connexion
                                                              << "";
    }
    void proxy_hostile()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, proxy);
        QFETCH(QString, hote);
        QFETCH(CDownloaderKR1::Raison, raison);
        QFETCH(QString, detail);
        if (test::AdressesEssai::sansIpv6(proxy))
            QSKIP("no IPv6 on this machine");
        const test::AdressesEssai adresses;
        proxy = adresses(proxy);
        detail = adresses(detail);
        const QString site = test::nouveauSite();
        const QByteArray corps = aleatoire(200000);
        const QString dir = preparerTelechargement(site, corps, "{}");
        QVERIFY(!dir.isEmpty());
        const QString serveur = hote + QStringLiteral(".korbalin.essai");
        CDownloaderKR1 d(dir);
        d.setDelaiEntetes(2000);
        d.setDelaiConnexion(5000);
        QVERIFY(d.setCertificats(qEnvironmentVariable("KORBALIN_TEST_HTTPS_CERTIFICAT_NOM"),
                                 QUrl("https://" + serveur)));
        Journal j(d);
        qputenv("https_proxy", proxy.toUtf8());
        const test::CreteMemoire crete;
        d.GetFile(QStringLiteral("https://%1/%2/pourMAJ/Korbalin").arg(serveur, site), QString(), true);
        qunsetenv("https_proxy");
        QVERIFY(!d.Proxy().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 60000);
        QVERIFY2(d.octetsLus() <= LecteurReponseHttp::kEntetesMax + CDownloaderKR1::kTamponLecture + corps.size() + 4096,
                 qPrintable(QString::number(d.octetsLus())));
        if (crete.mesurable())
            QVERIFY2(crete.hausseKo() < 32 * 1024, qPrintable(QString::number(crete.hausseKo())));
        if (raison == CDownloaderKR1::Raison::Connexion) {
            QCOMPARE(j.evenements, (QStringList{"Begin", "DataReceived", "Finished"}));
            QCOMPARE(lire(dir + "/pourMAJ/Korbalin"), corps);
            return;
        }
        QCOMPARE(j.evenements, QStringList{"Echec"});
        QCOMPARE(j.raison, raison);
        QCOMPARE(j.detail, detail);
        QVERIFY(d.octetsLus() <= LecteurReponseHttp::kEntetesMax + CDownloaderKR1::kTamponLecture);
        QVERIFY(copiePrecedenteIntacte(dir));
    }

    // The proxy of the environment is the one the request goes through.
    void parLeProxy()
    {
        QTcpServer proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost));
        QByteArray demande;
        connect(&proxy, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = proxy.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [&demande, s] {
                demande += s->readAll();
                if (demande.contains("\r\n\r\n")) {
                    s->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                    s->disconnectFromHost();
                }
            });
        });
        qputenv("https_proxy", QByteArray("127.0.0.1:") + QByteArray::number(proxy.serverPort()));
        CDownloaderKR1 d(test::dossierTemporaire());
        Journal j(d);
        d.GetFile(QStringLiteral("https://maj.example/pourMAJ/Korbalin"), QString(), true);
        qunsetenv("https_proxy");
        QCOMPARE(d.Proxy(), QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(j.fini(), 30000);
        QVERIFY2(demande.startsWith("CONNECT maj.example:443 HTTP/1.1\r\n"), demande.constData());
        QVERIFY(!j.evenements.contains("Finished"));
    }
};

QTEST_MAIN(TestTelechargeur)
#include "test_telechargeur.moc"
