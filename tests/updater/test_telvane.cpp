// The update window against the test command's HTTPS server: programs that
// stand in for Korbalin (tests/updater/doublures), a key pair made for the
// run, the program folder a temporary one whose name holds a blank and
// quotes.
#include "common/vbtimer.h"
#include "platform/instanceunique.h"
#include "serveuressai.h"
#include "testsupport.h"
#include "updater/telemisejourkr1.h"
#include "widgets/mybutton.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

#include <openssl/evp.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace korbalin;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A throwaway Ed25519 key pair.
class Cle
{
public:
    Cle() { m_pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~Cle() { EVP_PKEY_free(m_pkey); }
    Cle(const Cle &) = delete;
    Cle &operator=(const Cle &) = delete;

    QString publique() const
    {
        unsigned char b[32];
        size_t n = sizeof b;
        if (!m_pkey || EVP_PKEY_get_raw_public_key(m_pkey, b, &n) != 1)
            return {};
        return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(b), int(n)).toBase64());
    }
    QByteArray signer(const QByteArray &donnees) const
    {
        QByteArray sig(64, 0);
        size_t n = 64;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_pkey) == 1
                        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &n,
                                          reinterpret_cast<const unsigned char *>(donnees.constData()),
                                          size_t(donnees.size()))
                               == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? sig : QByteArray();
    }

private:
    EVP_PKEY *m_pkey = nullptr;
};

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ino_t inode(const QString &chemin)
{
    struct stat st;
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_ino : 0;
}

QString aJour(const QString &version)
{
    return QStringLiteral("Vous Disposez de la Dernière Version de Korbalin") + CRLF + QStringLiteral("Korbalin Version ")
           + CRLF + version;
}

QString texteRefus(const QString &raison, const QString &conseil = QStringLiteral("Réessayez Ultérieurement..."))
{
    return QStringLiteral("Mise à Jour Intérompue") + CRLF + raison + CRLF + QStringLiteral("Mise à Jour Annulée") + CRLF
           + conseil;
}

QString erreurHttp(const QString &codeEtTexte)
{
    return QStringLiteral("Mise à Jour Intérompue") + CRLF + QStringLiteral("erreur ") + codeEtTexte + CRLF
           + QStringLiteral("Mise à Jour Annulée") + CRLF + QStringLiteral("Le Site n'est pas Accéssible Actuellement.")
           + CRLF + QStringLiteral("Réessayez Ultérieurement...");
}

const QString kPasConnecte =
    QStringLiteral("Vous n'êtes pas Connecté à Internet...\r\nLa Mise à Jour ne peut donc pas s'éffectuer...\r\n"
                   "Essayez de Résoudre le Problème de Connexion, puis Essayez de nouveau...\r\nCliquez sur Sortir...");

const QString kInvalide = QStringLiteral("Le Fichier Téléchargé n'est pas un Programme Korbalin Valide.");

// One program folder with its settings, one site on the server, one window.
struct Banc
{
    QString dossier;
    QString site;
    QString verrou = QStringLiteral("KorbalinEssai-") + QUuid::createUuid().toString(QUuid::Id128);
    std::unique_ptr<TeleMiseJourKR1> w;
    QStringList lances;
    QStringList comptes; // Label10 after each countdown tick
    bool termine = false;

    Banc()
    {
        dossier = test::dossierTemporaire() + QStringLiteral("/Mon dossier \"Korbalin\" l'essai");
        QDir().mkpath(dossier + QStringLiteral("/pourMAJ"));
        site = test::nouveauSite();
    }
    ~Banc()
    {
        w.reset();
    }

    QString installe() const { return dossier + QStringLiteral("/Korbalin"); }
    QString lancements() const { return dossier + QStringLiteral("/lancements"); }

    static bool copier(const QString &de, const QString &vers)
    {
        QFile::remove(vers);
        return QFile::copy(de, vers)
               && QFile::setPermissions(vers, QFile::permissions(vers) | QFile::ExeOwner | QFile::ExeGroup
                                                  | QFile::ExeOther);
    }
    bool installer(const QString &doublure) const { return copier(doublure, installe()); }

    bool reglages(const QString &serveur, const QString &cle, bool certificats = true) const
    {
        QByteArray ini = "; réglages de l'essai\n";
        if (!serveur.isEmpty())
            ini += "SERVEUR_MAJ=" + serveur.toUtf8() + "\n";
        if (!cle.isEmpty())
            ini += "CLE_MAJ=" + cle.toUtf8() + "\n";
        if (certificats)
            ini += "CERTIFICATS_MAJ=" + test::certificatServeur().toUtf8() + "\n";
        return test::ecrire(dossier + QStringLiteral("/adresses.ini"), ini);
    }
    QString serveur() const { return test::serveurHttps() + QLatin1Char('/') + site; }

    bool publier(const QByteArray &programme, const QByteArray &signature) const
    {
        return test::publier(site, QStringLiteral("pourMAJ/Korbalin"), programme)
               && (signature.isNull() || test::publier(site, QStringLiteral("pourMAJ/Korbalin.sig"), signature));
    }

    void ouvrir()
    {
        w = std::make_unique<TeleMiseJourKR1>();
        auto reel = w->lanceur;
        w->lanceur = [this, reel](const QString &p) {
            lances << p;
            return reel(p);
        };
        w->terminer = [this] { termine = true; };
        w->nomVerrou = verrou;
        QObject::connect(w->Timer1, &VbTimer::Timer, w.get(), [this] { comptes << w->Label10->text(); });
        w->Form_Load(dossier);
    }

    // The temporary files of an installation are all gone.
    QStringList restes() const
    {
        return QDir(dossier).entryList({QStringLiteral(".Korbalin-*")}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

class TestTelvane : public QObject
{
    Q_OBJECT

    std::unique_ptr<Cle> m_cle;

private Q_SLOTS:
    void initTestCase()
    {
        definirEchelleTemps(0.02);
        for (const char *v : {"KORBALIN_SERVEUR_MAJ", "KORBALIN_CLE_MAJ", "KORBALIN_CERTIFICATS_MAJ", "https_proxy",
                              "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"})
            qunsetenv(v);
        m_cle = std::make_unique<Cle>();
        QCOMPARE(QByteArray::fromBase64(m_cle->publique().toLatin1()).size(), 32);
    }

    // The server setting gives an https address, and nothing else.
    void adresse_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("adresse");
        QTest::newRow("hôte") << "maj.korbalin.example" << "https://maj.korbalin.example/pourMAJ/Korbalin";
        QTest::newRow("port et dossier") << "127.0.0.1:8443/essai/" << "https://127.0.0.1:8443/essai/pourMAJ/Korbalin";
        QTest::newRow("https écrit") << "HTTPS://maj.example" << "https://maj.example/pourMAJ/Korbalin";
        QTest::newRow("http") << "http://maj.example" << "";
        QTest::newRow("HTTP") << "HTTP://maj.example" << "";
        QTest::newRow("autre schéma") << "ftp://maj.example" << "";
        QTest::newRow("vide") << "" << "";
        QTest::newRow("compte") << "moi@maj.example" << "";
        QTest::newRow("requête") << "maj.example/?x=1" << "";
        QTest::newRow("espace") << "maj example" << "";
    }
    void adresse()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, adresse);
        const QUrl u = adresseMiseAJour(serveur);
        QCOMPARE(u.isValid() ? u.toString() : QString(), adresse);
    }

    // Environment first, then adresses.ini (in or out of a section), then
    // the defaults.
    void reglages()
    {
        const QString d = test::dossierTemporaire();
        ReglagesMaj r = lireReglagesMaj(d);
        QCOMPARE(r.serveur, QStringLiteral("maj.korbalin.example"));
        QCOMPARE(r.cle, cleIntegree());
        QCOMPARE(r.certificats, QString());
        QVERIFY(test::ecrire(d + "/adresses.ini", "SERVEUR_MAJ=maj.ini.example\n[Mise a jour]\n"
                                                  "CLE_MAJ=AAAA+/==\nCERTIFICATS_MAJ=/chemin/des certificats.pem\n"));
        r = lireReglagesMaj(d);
        QCOMPARE(r.serveur, QStringLiteral("maj.ini.example"));
        QCOMPARE(r.cle, QStringLiteral("AAAA+/=="));
        QCOMPARE(r.certificats, QStringLiteral("/chemin/des certificats.pem"));
        qputenv("KORBALIN_SERVEUR_MAJ", "maj.env.example");
        qputenv("KORBALIN_CERTIFICATS_MAJ", "/autre.pem");
        r = lireReglagesMaj(d);
        qunsetenv("KORBALIN_SERVEUR_MAJ");
        qunsetenv("KORBALIN_CERTIFICATS_MAJ");
        QCOMPARE(r.serveur, QStringLiteral("maj.env.example"));
        QCOMPARE(r.certificats, QStringLiteral("/autre.pem"));
        QCOMPARE(r.cle, QStringLiteral("AAAA+/=="));
    }

    // Equal versions leave the program as it is; any other version, newer or
    // older, replaces it in one step, the old one kept; the program starts
    // once.
    void miseAJour_data()
    {
        QTest::addColumn<QString>("avant");  // the installed stand-in, "" for none
        QTest::addColumn<QString>("apres");  // the downloaded one
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("remplace");
        QTest::newRow("versions égales") << DOUBLURE_0194 << DOUBLURE_0194 << "1.00.0194" << false;
        QTest::newRow("plus récente") << DOUBLURE_0194 << DOUBLURE_0195 << "1.00.0195" << true;
        QTest::newRow("plus ancienne") << DOUBLURE_0194 << DOUBLURE_0193 << "1.00.0193" << true;
        QTest::newRow("programme absent") << "" << DOUBLURE_0195 << "1.00.0195" << true;
    }
    void miseAJour()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        QFETCH(QString, version);
        QFETCH(bool, remplace);
        Banc b;
        if (!avant.isEmpty())
            QVERIFY(b.installer(avant));
        const QByteArray ancien = lire(b.installe());
        const ino_t inodeAncien = inode(b.installe());
        const int fdAncien = avant.isEmpty() ? -1 : ::open(QFile::encodeName(b.installe()).constData(), O_RDONLY);
        const QByteArray nouveau = lire(apres);
        QVERIFY(b.publier(nouveau, m_cle->signer(nouveau)));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        test::MessageBoxRecorder boites;
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);

        QCOMPARE(b.w->Label3->text(), aJour(version));
        QCOMPARE(b.lances, QStringList{b.installe()});
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(lire(b.dossier + "/pourMAJ/Korbalin"), nouveau);
        QVERIFY(boites.shown.isEmpty());
        if (remplace) {
            QVERIFY(b.comptes.isEmpty()); // the installation starts it, no countdown
            QVERIFY(QFileInfo(b.installe()).isExecutable());
            QCOMPARE(QFileInfo(b.installe()).permissions() & 0x7777,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            if (!avant.isEmpty()) {
                // Renamed over, never written in place: the old file lives on
                // as the backup, and whoever had it open still reads it.
                QVERIFY(inode(b.installe()) != inodeAncien);
                QCOMPARE(inode(b.installe() + ".old"), inodeAncien);
                QCOMPARE(lire(b.installe() + ".old"), ancien);
                QByteArray vu(ancien.size(), 0);
                QCOMPARE(::pread(fdAncien, vu.data(), size_t(vu.size()), 0), ssize_t(ancien.size()));
                QCOMPARE(vu, ancien);
            }
        } else {
            QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
            QCOMPARE(inode(b.installe()), inodeAncien);
            QVERIFY(!QFile::exists(b.installe() + ".old"));
        }
        if (fdAncien >= 0)
            ::close(fdAncien);
        QVERIFY(b.restes().isEmpty());
        // Really started, once, with no shell in between (the folder's name
        // holds a blank and quotes).
        QTRY_COMPARE_WITH_TIMEOUT(lire(b.lancements()), QByteArray(version.toLatin1() + "\n"), 20000);
        QTest::qWait(200);
        QCOMPARE(lire(b.lancements()), QByteArray(version.toLatin1() + "\n"));
    }

    // A release signed as the README says, with the openssl command.
    void signatureDeLaCommande()
    {
        KORBALIN_EXIGER_SERVEUR();
        const QString openssl = QStandardPaths::findExecutable("openssl");
        if (openssl.isEmpty())
            QSKIP("openssl is not installed");
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QString d = test::dossierTemporaire();
        QVERIFY(Banc::copier(DOUBLURE_0195, d + "/Korbalin"));
        auto lancer = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(openssl, args);
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                       ? p.readAllStandardOutput()
                       : QByteArray();
        };
        lancer({"genpkey", "-algorithm", "ed25519", "-out", "prive.pem"});
        lancer({"pkeyutl", "-sign", "-inkey", "prive.pem", "-rawin", "-in", "Korbalin", "-out", "Korbalin.sig"});
        const QByteArray der = lancer({"pkey", "-in", "prive.pem", "-pubout", "-outform", "DER"});
        QVERIFY(der.size() > 32);
        const QString cle = QString::fromLatin1(der.right(32).toBase64());
        QCOMPARE(lire(d + "/Korbalin.sig").size(), 64);
        QVERIFY(b.publier(lire(d + "/Korbalin"), lire(d + "/Korbalin.sig")));
        QVERIFY(b.reglages(b.serveur(), cle));
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(lire(b.installe()), lire(DOUBLURE_0195));
    }

    // Whatever is wrong with the download, the installed program stays as it
    // was, the reason is told, and after the countdown it starts.
    void refus_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("texte");
        const QString introuvable = texteRefus("La Signature de la Mise à Jour est Introuvable.");
        const QString incorrecte = texteRefus("La Signature de la Mise à Jour est Incorrecte.");
        QTest::newRow("fichier tronqué") << "tronque" << texteRefus("Le Fichier Téléchargé est Incomplet.");
        QTest::newRow("signature absente") << "sans signature" << introuvable;
        QTest::newRow("signature fausse") << "signature fausse" << incorrecte;
        QTest::newRow("signature courte") << "signature courte" << incorrecte;
        QTest::newRow("autre clé") << "autre cle" << incorrecte;
        QTest::newRow("page HTML") << "html" << introuvable;
        QTest::newRow("page HTML signée") << "html signee" << texteRefus(kInvalide);
        QTest::newRow("autre produit") << "autre produit" << texteRefus(kInvalide);
        QTest::newRow("sans note de version") << "sans note" << texteRefus(kInvalide);
        QTest::newRow("remplacement impossible")
            << "remplacement impossible"
            << texteRefus("Impossible de Remplacer le Programme Principal (Korbalin).", "L'Ancienne Version est Conservée.");
        if (cleIntegree().isEmpty())
            QTest::newRow("aucune clé") << "sans cle"
                                        << texteRefus("Aucune Clé de Vérification des Mises à Jour (CLE_MAJ) n'est Définie.");
    }
    void refus()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(QString, cas);
        QFETCH(QString, texte);
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray ancien = lire(b.installe());
        const ino_t inodeAncien = inode(b.installe());
        QByteArray programme = lire(DOUBLURE_0195);
        QByteArray signature;
        const QByteArray html = "<!DOCTYPE html><html><body>Portail de connexion</body></html>\n";
        QString cle = m_cle->publique();
        if (cas == "tronque") {
            QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"tronquer": 20000})"));
        } else if (cas == "signature fausse") {
            signature = QByteArray(64, 'x');
        } else if (cas == "signature courte") {
            signature = m_cle->signer(programme).left(63);
        } else if (cas == "autre cle") {
            Cle autre;
            signature = autre.signer(programme);
        } else if (cas == "html") {
            programme = html;
        } else if (cas == "html signee") {
            programme = html;
        } else if (cas == "autre produit") {
            programme = lire(DOUBLURE_AUTRE);
        } else if (cas == "sans note") {
            programme = lire(DOUBLURE_SANSNOTE);
        } else if (cas == "remplacement impossible") {
            // A folder where the backup would go: the replacement cannot be made.
            QVERIFY(QDir().mkpath(b.installe() + ".old/contenu"));
        } else if (cas == "sans cle") {
            cle.clear();
        }
        if (signature.isNull() && cas != "sans signature" && cas != "html")
            signature = m_cle->signer(programme);
        QVERIFY(b.publier(programme, signature));
        QVERIFY(b.reglages(b.serveur(), cle));
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), texte);
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(inode(b.installe()), inodeAncien);
        QCOMPARE(lire(b.installe()), ancien);
        QCOMPARE(b.lances, QStringList{b.installe()});
        QVERIFY(b.restes().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(lire(b.lancements()), QByteArray("1.00.0194\n"), 20000);
    }

    // 404: the five lines with the server's status; five ticks, then the
    // installed program starts.
    void erreur404()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.w->Label3->text(), erreurHttp("404: Not Found"));
        QVERIFY(!b.w->ProgressBar1->isVisibleTo(b.w.get()));
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // The transfer cancelled half-way.
    void annule()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray ancien = lire(b.installe());
        const QByteArray programme = lire(DOUBLURE_0195);
        QVERIFY(b.publier(programme, m_cle->signer(programme)));
        QVERIFY(test::publier(b.site, "pourMAJ/Korbalin.comportement", R"({"lent": 0.2, "morceau": 1024})"));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        b.ouvrir();
        QTRY_COMPARE_WITH_TIMEOUT(b.w->Label3->text(), QStringLiteral("Mise à Jour en Cours"), 30000);
        b.w->Command2_Click();
        QCOMPARE(b.w->Label3->text(), erreurHttp("400: Aborted by user") + " - Réessayez Ultérieurement...");
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 60000);
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0"}));
        QCOMPARE(lire(b.installe()), ancien);
        QCOMPARE(b.lances, QStringList{b.installe()});
        QVERIFY(!QFile::exists(b.dossier + "/pourMAJ/Korbalin"));
    }

    // Korbalin gone at "Sortir": the box once, then a new download; when that
    // fails too, the second countdown starts from the 0 the first one left.
    void programmeDisparu()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        test::MessageBoxRecorder boites;
        b.ouvrir();
        QTRY_COMPARE_WITH_TIMEOUT(boites.shown.size(), 2, 60000);
        QCOMPARE(b.comptes, (QStringList{"4", "3", "2", "1", "0", "-1"}));
        for (const MessageBoxRequest &m : std::as_const(boites.shown)) {
            QCOMPARE(m.title, QStringLiteral("Korbalin a Disparu..."));
            QCOMPARE(m.style, 4112);
            QCOMPARE(m.text,
                     QStringLiteral("Le programme Principal (Korbalin) a Disparu...\r\nUn autre programme ou une "
                                    "personne malveillante l'a Supprimé...\r\nNe Réinstallez surtout le Logiciel, une "
                                    "MAJ est Indispensable.\r\nFaites cette Mise à Jour pour Régler ce problème, et tout "
                                    "rentrera dans l'ordre."));
        }
        QVERIFY(!b.termine);
        QVERIFY(b.lances.isEmpty());
    }

    // While Korbalin runs nothing is replaced; "Sortir" then starts nothing,
    // and once it is closed the installation goes on by itself.
    void korbalinOuvert_data()
    {
        QTest::addColumn<bool>("ferme");
        QTest::newRow("sortir") << false;
        QTest::newRow("korbalin fermé") << true;
    }
    void korbalinOuvert()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, ferme);
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray ancien = lire(b.installe());
        const QByteArray nouveau = lire(DOUBLURE_0195);
        QVERIFY(b.publier(nouveau, m_cle->signer(nouveau)));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique()));
        InstanceUnique korbalin(b.verrou);
        QVERIFY(korbalin.acquerir());
        b.ouvrir();
        QTRY_VERIFY_WITH_TIMEOUT(b.w->attendFermetureKorbalin(), 60000);
        QCOMPARE(b.w->Label3->text(),
                 QStringLiteral("Korbalin est Ouvert...\r\nQuittez Korbalin pour Terminer la Mise à Jour,\r\nelle se "
                                "Poursuivra d'elle-même.\r\nOu Cliquez sur Sortir pour l'Abandonner..."));
        QVERIFY(b.w->Command3->isVisibleTo(b.w.get()));
        QTest::qWait(300);
        QCOMPARE(lire(b.installe()), ancien);
        QVERIFY(!b.termine);
        if (!ferme) {
            b.w->Command3_Click();
            QVERIFY(b.termine);
            QVERIFY(b.lances.isEmpty());
            QCOMPARE(lire(b.installe()), ancien);
            return;
        }
        korbalin.liberer();
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
        QCOMPARE(lire(b.installe()), nouveau);
        QCOMPARE(b.w->Label3->text(), aJour("1.00.0195"));
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // A plain http server is refused before anything is fetched.
    void httpRefuse()
    {
        KORBALIN_EXIGER_SERVEUR();
        Banc b;
        QVERIFY(b.installer(DOUBLURE_0194));
        QVERIFY(b.reglages("http://" + b.serveur(), m_cle->publique()));
        b.ouvrir();
        QCOMPARE(b.w->Label3->text(),
                 texteRefus("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) doit Commencer par https://",
                       "Corrigez ce Réglage dans le Fichier adresses.ini..."));
        QVERIFY(!b.w->moDownloader->enCours());
        QTRY_VERIFY_WITH_TIMEOUT(b.termine, 30000);
        QCOMPARE(b.lances, QStringList{b.installe()});
    }

    // A server whose certificate is not trusted: the no-connection text and
    // "Sortir", no countdown. Closing the window (desktop or Escape) then
    // does what "Sortir" does, or only ends when nothing can be started.
    void nonConnecte_data()
    {
        QTest::addColumn<bool>("programme");
        QTest::addColumn<bool>("echap");
        QTest::newRow("fermé, Korbalin présent") << true << false;
        QTest::newRow("échap, Korbalin présent") << true << true;
        QTest::newRow("fermé, Korbalin absent") << false << false;
        QTest::newRow("échap, Korbalin absent") << false << true;
    }
    void nonConnecte()
    {
        KORBALIN_EXIGER_SERVEUR();
        QFETCH(bool, programme);
        QFETCH(bool, echap);
        Banc b;
        if (programme)
            QVERIFY(b.installer(DOUBLURE_0194));
        const QByteArray nouveau = lire(DOUBLURE_0195);
        QVERIFY(b.publier(nouveau, m_cle->signer(nouveau)));
        QVERIFY(b.reglages(b.serveur(), m_cle->publique(), false));
        test::MessageBoxRecorder boites;
        b.ouvrir();
        QTRY_COMPARE_WITH_TIMEOUT(b.w->Label3->text(), kPasConnecte, 30000);
        QVERIFY(!b.w->Command1->isVisibleTo(b.w.get()));
        QVERIFY(b.w->Command3->isVisibleTo(b.w.get()));
        QVERIFY(b.w->Command3->isEnabled());
        QTest::qWait(200);
        QVERIFY(!b.w->Timer1->Enabled());
        QVERIFY(!b.termine);
        b.w->show();
        if (echap)
            QTest::keyClick(b.w.get(), Qt::Key_Escape);
        else
            b.w->close();
        QVERIFY(b.termine);
        QCOMPARE(b.lances, programme ? QStringList{b.installe()} : QStringList{});
        QVERIFY(boites.shown.isEmpty());
        QVERIFY(!QFile::exists(b.dossier + "/pourMAJ/Korbalin"));
    }

    // The progress text: sizes as the rider's language writes them, the
    // percentage without decimals; without a length, the size alone.
    void progression_data()
    {
        QTest::addColumn<qint64>("longueur");
        QTest::addColumn<QList<qint64>>("morceaux");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("barre");
        QTest::newRow("premier morceau") << qint64(12900000) << QList<qint64>{1556} << "1,52 ko / 12,30 Mo (0%)" << true;
        QTest::newRow("moitié") << qint64(1000) << QList<qint64>{250, 250} << "500 octets / 1\u202F000 octets (50%)" << true;
        QTest::newRow("arrondi vers le bas") << qint64(3) << QList<qint64>{2} << "2 octets / 3 octets (66%)" << true;
        QTest::newRow("fin") << qint64(52428800) << QList<qint64>{52428800} << "50,00 Mo / 50,00 Mo (100%)" << true;
        QTest::newRow("sans longueur") << qint64(0) << QList<qint64>{532} << "532 octets" << false;
        QTest::newRow("sans longueur, cumul") << qint64(0) << QList<qint64>{1556, 1556} << "3,04 ko" << false;
    }
    void progression()
    {
        QFETCH(qint64, longueur);
        QFETCH(QList<qint64>, morceaux);
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        TeleMiseJourKR1 w;
        w.moDownloader_Begin(QString(), QString(), longueur);
        for (qint64 n : morceaux)
            w.moDownloader_DataReceived(QString(), QString(), longueur, n);
        QLocale::setDefault(avant);
        QTEST(w.Label1->text(), "texte");
        QCOMPARE(w.Label3->text(), QStringLiteral("Mise à Jour en Cours"));
        QTEST(w.ProgressBar1->isVisibleTo(&w), "barre");
        if (longueur > 0)
            QCOMPARE(w.ProgressBar1->value(), int(std::accumulate(morceaux.begin(), morceaux.end(), qint64(0))));
    }

    // Every text the status label shows fits in it; the visible controls do
    // not cover one another (the two buttons share one place and are never
    // shown together); the others lie below the window.
    void disposition()
    {
        TeleMiseJourKR1 w;
        const QRect client = w.rect();
        QCOMPARE(client.size(), QSize(480, 224));
        QList<QWidget *> visibles;
        visibles << w.Label3 << w.Label1 << w.Label10 << w.ProgressBar1 << w.Command1 << w.Image6;
        for (int i = 0; i < visibles.size(); ++i) {
            QVERIFY2(client.contains(visibles[i]->geometry()), qPrintable(visibles[i]->objectName()));
            for (int j = i + 1; j < visibles.size(); ++j)
                QVERIFY2(!visibles[i]->geometry().intersects(visibles[j]->geometry()),
                         qPrintable(visibles[i]->objectName() + " / " + visibles[j]->objectName()));
        }
        QCOMPARE(w.Command3->geometry(), w.Command1->geometry());
        QList<QWidget *> caches;
        caches << w.Command2 << w.Command4 << w.Label2 << w.Label4 << w.Label5 << w.Label6 << w.Label7 << w.Label8
               << w.Text1 << w.Text2 << w.Text3 << w.Image4;
        for (QWidget *c : std::as_const(caches))
            QVERIFY2(c->geometry().top() >= client.bottom(), qPrintable(c->objectName()));
        const QStringList textes = {
            erreurHttp("404: Not Found") + " - Réessayez Ultérieurement...",
            erreurHttp("503: Service Unavailable"),
            kPasConnecte,
            aJour("1.00.0194"),
            texteRefus("Impossible de Remplacer le Programme Principal (Korbalin).", "L'Ancienne Version est Conservée."),
            texteRefus("L'Adresse du Serveur de Mise à Jour (SERVEUR_MAJ) doit Commencer par https://",
                  "Corrigez ce Réglage dans le Fichier adresses.ini..."),
            texteRefus("Aucune Clé de Vérification des Mises à Jour (CLE_MAJ) n'est Définie."),
            texteRefus(kInvalide),
            QStringLiteral("Korbalin est Ouvert...\r\nQuittez Korbalin pour Terminer la Mise à Jour,\r\nelle se "
                           "Poursuivra d'elle-même.\r\nOu Cliquez sur Sortir pour l'Abandonner..."),
        };
        const QFontMetrics fm(w.Label3->font());
        for (QString t : textes) {
            t.replace(CRLF, "\n");
            const QRect r = fm.boundingRect(QRect(0, 0, w.Label3->width(), 10000), Qt::TextWordWrap | Qt::AlignCenter, t);
            QVERIFY2(r.height() <= w.Label3->height() && r.width() <= w.Label3->width(), qPrintable(t));
        }
        const QFontMetrics fm1(w.Label1->font());
        QVERIFY(fm1.horizontalAdvance("999,99 Mo / 999,99 Mo (100%)") <= w.Label1->width());
        const QFontMetrics fm10(w.Label10->font());
        QVERIFY(fm10.horizontalAdvance("-1") <= w.Label10->width());
        QVERIFY(fm10.height() <= w.Label10->height());
    }
};

QTEST_MAIN(TestTelvane)
#include "test_telvane.moc"
