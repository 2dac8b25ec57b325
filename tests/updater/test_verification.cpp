// What the updater checks before it installs a download, each check alone
// and with no server: the signature against the key, and that the bytes are
// the main program for this machine, with its version. Programs that stand
// in for Korbalin (tests/updater/doublures), a key pair made for the run.
#include "cleessai.h"
#include "dossierconstruction.h"

#include "common/modfileinfo.h"
#include "updater/verification.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include <elf.h>

using namespace korbalin;
using test::Cle;

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString construit(const QString &chemin)
{
    return test::dossierConstruction() + QLatin1Char('/') + chemin;
}

QString doublure(const QString &nom)
{
    return construit(QStringLiteral("tests/updater/doublures/") + nom);
}

// The ELF header's machine field, two bytes at 18 in the file's byte order.
void changerMachine(QByteArray &octets, quint16 machine)
{
    const bool petit = octets[EI_DATA] == char(ELFDATA2LSB);
    octets[18] = char(petit ? machine & 0xff : machine >> 8);
    octets[19] = char(petit ? machine >> 8 : machine & 0xff);
}

} // namespace

class TestVerification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A download is signed by the maker (here: a key of the run) and read
    // only once its signature holds; then only the main program for this
    // machine, with a version, is taken. `avant` changes the bytes before
    // they are signed (what the maker would sign), `apres` what arrives
    // after signing (what the network or a server could do).
    void signatureEtProgramme_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<bool>("signee");
        QTest::addColumn<QString>("version");
        const QString korbalin = doublure(QStringLiteral("doublure_0194"));
        QTest::newRow("valid") << korbalin << "" << "" << true << "1.00.0194";
        QTest::newRow("another key") << korbalin << "" << "autre cle" << false << "";
        QTest::newRow("a key that is no key") << korbalin << "" << "cle invalide" << false << "";
        QTest::newRow("cut after signing") << korbalin << "" << "coupe" << false << "";
        QTest::newRow("a byte changed") << korbalin << "" << "octet" << false << "";
        QTest::newRow("signature cut") << korbalin << "" << "signature coupee" << false << "";
        QTest::newRow("another file's signature") << korbalin << "" << "autre signature" << false << "";
        QTest::newRow("another machine") << korbalin << "machine" << "" << true << "";
        QTest::newRow("another word size") << korbalin << "classe" << "" << true << "";
        QTest::newRow("another byte order") << korbalin << "ordre" << "" << true << "";
        QTest::newRow("a program cut short, signed") << korbalin << "coupe" << "" << true << "";
        QTest::newRow("a text") << QString() << "" << "" << true << "";
        QTest::newRow("another program") << doublure(QStringLiteral("doublure_autre")) << "" << "" << true << "";
        QTest::newRow("the updater") << construit(QStringLiteral("updater/Telvane")) << "" << "" << true << "";
    }
    void signatureEtProgramme()
    {
        QFETCH(QString, fichier);
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        QByteArray octets = fichier.isEmpty() ? QByteArray("#!/bin/sh\necho Korbalin 1.00.0194\n") : lire(fichier);
        QVERIFY2(!octets.isEmpty(), qPrintable(fichier));
        if (avant == QLatin1String("machine"))
            changerMachine(octets, uchar(octets[18]) == EM_AARCH64 ? EM_X86_64 : EM_AARCH64);
        else if (avant == QLatin1String("classe"))
            octets[EI_CLASS] = char(octets[EI_CLASS] == char(ELFCLASS64) ? ELFCLASS32 : ELFCLASS64);
        else if (avant == QLatin1String("ordre"))
            octets[EI_DATA] = char(octets[EI_DATA] == char(ELFDATA2LSB) ? ELFDATA2MSB : ELFDATA2LSB);
        else if (avant == QLatin1String("coupe"))
            octets.truncate(octets.size() / 2);

        const Cle signataire;
        QByteArray signature = signataire.signer(octets);
        QCOMPARE(signature.size(), 64);
        QString cle = signataire.publique();
        if (apres == QLatin1String("autre cle"))
            cle = Cle().publique();
        else if (apres == QLatin1String("cle invalide"))
            cle = cle.left(cle.size() - 4);
        else if (apres == QLatin1String("coupe"))
            octets.truncate(octets.size() - 1);
        else if (apres == QLatin1String("octet"))
            octets[octets.size() / 2] = char(octets[octets.size() / 2] ^ 0x01);
        else if (apres == QLatin1String("signature coupee"))
            signature.chop(1);
        else if (apres == QLatin1String("autre signature"))
            signature = signataire.signer(lire(doublure(QStringLiteral("doublure_0195"))));

        QCOMPARE(cleDepuisTexte(cle).isEmpty(), apres == QLatin1String("cle invalide"));
        QTEST(signatureValide(octets, signature, cleDepuisTexte(cle)), "signee");
        // Only signed bytes are ever read.
        QFETCH(bool, signee);
        if (signee)
            QTEST(versionDeKorbalin(octets), "version");
    }

    // What the installation takes for the main program: a program of this
    // machine whose note names Korbalin as product, internal and original
    // name, with a version.
    void identite_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("version");
        QTest::newRow("Korbalin") << doublure(QStringLiteral("doublure_0194")) << "1.00.0194";
        QTest::newRow("le vrai Korbalin") << construit("runner/Korbalin") << KORBALIN_TEST_FILE_VERSION;
        QTest::newRow("autre produit") << doublure(QStringLiteral("doublure_autre")) << "";
        QTest::newRow("nom interne Telvane") << doublure("doublure_interne_telvane") << "";
        QTest::newRow("nom d'origine Telvane") << doublure("doublure_origine_telvane") << "";
        QTest::newRow("Telvane") << construit("updater/Telvane") << "";
        QTest::newRow("sans note") << doublure(QStringLiteral("doublure_sansnote")) << "";
        QTest::newRow("ce programme d'essai") << QCoreApplication::applicationFilePath() << "";
    }
    void identite()
    {
        QFETCH(QString, fichier);
        const QByteArray octets = lire(fichier);
        QVERIFY2(!octets.isEmpty(), qPrintable(fichier));
        QTEST(versionDeKorbalin(octets), "version");
        // Read from memory as from the file.
        QCOMPARE(LireBlocVersionOctets(octets).valeurs, LireBlocVersion(fichier).valeurs);
    }
};

QTEST_MAIN(TestVerification)
#include "test_verification.moc"
