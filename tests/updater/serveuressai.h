#pragma once
// The private HTTPS server of the test command (tools/serveur_maj_essai.py):
// where it listens, the folder it serves, the certificate it presents.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <tuple>
#include <utility>
#include <QtTest>

namespace korbalin::test {

// "127.0.0.1:<port>", empty outside the test command.
inline QString serveurHttps()
{
    return qEnvironmentVariable("KORBALIN_TEST_HTTPS");
}

inline QString certificatServeur()
{
    return qEnvironmentVariable("KORBALIN_TEST_HTTPS_CERTIFICAT");
}

// The server itself, as the certificates setting is bound to it.
inline QUrl origineServeur()
{
    return QUrl(QStringLiteral("https://") + serveurHttps());
}

// A new folder of the served tree, for one test case: its name.
inline QString nouveauSite()
{
    const QString nom = QUuid::createUuid().toString(QUuid::Id128);
    QDir(qEnvironmentVariable("KORBALIN_TEST_HTTPS_RACINE")).mkpath(nom + QStringLiteral("/pourMAJ"));
    return nom;
}

// Writes a file of site `site` (`chemin` relative to it, e.g. "pourMAJ/Korbalin").
inline bool publier(const QString &site, const QString &chemin, const QByteArray &octets)
{
    QFile f(qEnvironmentVariable("KORBALIN_TEST_HTTPS_RACINE") + QLatin1Char('/') + site + QLatin1Char('/') + chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

inline bool ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

inline QString adresseSite(const QString &site, const QString &chemin)
{
    return QStringLiteral("https://") + serveurHttps() + QLatin1Char('/') + site + QLatin1Char('/') + chemin;
}

// A port of 127.0.0.1 where nobody listens.
inline quint16 portFerme()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost))
        return 0;
    return s.serverPort();
}

// The test command's proxies and ports, put for their names in a text
// ("http://moi:secret@<proxy>"): <proxy> its HTTP proxy, <proxy6> the same on
// ::1, <socks> its SOCKS5 proxy, <socks-compte> the one that requires an
// account (moi:secret...), <muet> the port where no connection ever
// completes, <ferme> a port where nobody listens (one for the object).
//
// And names with both kinds of address, one of which drops every packet
// (see nomsdoublepile.h), with their ports: <serveur-v6-muet> the name
// server (its certificate's names) where ::1 drops, <serveur-v4-muet> the
// same where 127.0.0.1 drops, <tout-muet> a name whose two addresses drop,
// <proxy-v6-muet>, <socks-v6-muet> the HTTP and SOCKS5 proxies by a name
// whose ::1 drops, <proxy-v4-muet> the HTTP proxy by a name whose
// 127.0.0.1 drops, <v6-muet-v4-ferme> a name whose ::1 drops and whose
// 127.0.0.1 refuses (nobody listens there: a server down).
struct AdressesEssai
{
    const QString ferme = QStringLiteral("127.0.0.1:%1").arg(portFerme());

    static QString port(const char *variable) { return qEnvironmentVariable(variable).section(QLatin1Char(':'), -1); }

    QString operator()(QString texte) const
    {
        for (const auto &[nom, variable] :
             {std::pair{"<proxy>", "KORBALIN_TEST_PROXY"}, std::pair{"<proxy6>", "KORBALIN_TEST_PROXY6"},
              std::pair{"<socks>", "KORBALIN_TEST_SOCKS"}, std::pair{"<socks-compte>", "KORBALIN_TEST_SOCKS_COMPTE"},
              std::pair{"<muet>", "KORBALIN_TEST_MUET"}})
            texte.replace(QLatin1String(nom), qEnvironmentVariable(variable));
        for (const auto &[nom, quoi, variable] :
             {std::tuple{"<serveur-v6-muet>", "v6-muet.korbalin.essai:", "KORBALIN_TEST_HTTPS_NOM"},
              std::tuple{"<serveur-v4-muet>", "v4-muet.korbalin.essai:", "KORBALIN_TEST_HTTPS_NOM6"},
              std::tuple{"<tout-muet>", "v6-muet.korbalin.essai:", "KORBALIN_TEST_MUET"},
              std::tuple{"<proxy-v6-muet>", "v6-muet.proxy.essai:", "KORBALIN_TEST_PROXY"},
              std::tuple{"<socks-v6-muet>", "v6-muet.proxy.essai:", "KORBALIN_TEST_SOCKS"},
              std::tuple{"<proxy-v4-muet>", "v4-muet.proxy.essai:", "KORBALIN_TEST_PROXY6"},
              std::tuple{"<v6-muet-v4-ferme>", "v6-muet.korbalin.essai:", "KORBALIN_TEST_FERME4"}})
            texte.replace(QLatin1String(nom), QLatin1String(quoi) + port(variable));
        return texte.replace(QLatin1String("<ferme>"), ferme);
    }
    // A case that needs IPv6, where the machine has none.
    static bool sansIpv6(const QString &texte)
    {
        if (texte.contains(QLatin1String("<proxy6>")) && qEnvironmentVariable("KORBALIN_TEST_PROXY6").isEmpty())
            return true;
        if (texte.contains(QLatin1String("<v6-muet-v4-ferme>"))
            && qEnvironmentVariable("KORBALIN_TEST_FERME4").isEmpty())
            return true;
        return texte.contains(QLatin1String("-muet>")) && qEnvironmentVariable("KORBALIN_TEST_TROUS6").isEmpty();
    }
};

} // namespace korbalin::test

// Skips a test outside the test command, fails it when the command should
// have started the server.
#define KORBALIN_EXIGER_SERVEUR()                                                                                  \
    do {                                                                                                           \
        if (korbalin::test::serveurHttps().isEmpty()) {                                                           \
            if (qEnvironmentVariable("KORBALIN_REQUIRE_HTTPS") == QLatin1String("1"))                            \
                QFAIL("the test command's HTTPS server is not running");                                           \
            QSKIP("needs the HTTPS server of tools/korbalin.sh test");                                             \
        }                                                                                                          \
    } while (0)
