// The main program's own temporary files left in its data folder by a copy
// that ended outright: removed at start-up, and only they.
#include "common/fichierstemporaires.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace korbalin;

namespace {

bool ecrire(const QString &chemin, const QByteArray &octets = "contenu")
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

QStringList contenu(const QString &dossier)
{
    QStringList r = QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    r.sort();
    return r;
}

} // namespace

class TestTemporaires : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The names an import's copy really gets, and the names close to them.
    void noms_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("copie");
        QTest::newRow("six letters") << ".korbalin-copie-AbCdEf" << true;
        QTest::newRow("letters and digits") << ".korbalin-copie-a1B2c3" << true;
        QTest::newRow("five") << ".korbalin-copie-AbCdE" << false;
        QTest::newRow("seven") << ".korbalin-copie-AbCdEfG" << false;
        QTest::newRow("another character") << ".korbalin-copie-AbC-Ef" << false;
        QTest::newRow("an extension after") << ".korbalin-copie-AbCdEf.mp3" << false;
        QTest::newRow("not hidden") << "korbalin-copie-AbCdEf" << false;
        QTest::newRow("the updater's") << ".Korbalin-AbCdEf" << false;
        QTest::newRow("a piece") << "Col du Galibier.mp3" << false;
    }
    void noms()
    {
        QFETCH(QString, nom);
        QTEST(estCopieBibliotheque(nom), "copie");
    }

    // A name QTemporaryFile makes from the library's template is one.
    void nomDonneParQt()
    {
        QTemporaryDir d;
        QTemporaryFile f(d.path() + QLatin1Char('/') + kPrefixeCopieBibliotheque + QStringLiteral("XXXXXX"));
        QVERIFY(f.open());
        QVERIFY2(estCopieBibliotheque(QFileInfo(f.fileName()).fileName()), qPrintable(f.fileName()));
    }

    // Regular files of that name only, each entry itself: a link of that
    // name stays (its target too), so does a folder of that name and all it
    // holds; nothing through a library folder that is a link; nothing made
    // where there is no library folder.
    void auDemarrage_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("a real library folder") << "dossier";
        QTest::newRow("a library folder that is a link") << "lien";
        QTest::newRow("no library folder") << "absent";
    }
    void auDemarrage()
    {
        QFETCH(QString, cas);
        QTemporaryDir donnees;
        QTemporaryDir ailleurs;
        QVERIFY(donnees.isValid() && ailleurs.isValid());
        const QString ambiances = donnees.filePath("ambiances");
        const QString reel = cas == QLatin1String("lien") ? ailleurs.filePath("ambiances") : ambiances;
        const QString cible = ailleurs.filePath("cible.mp3");
        QVERIFY(ecrire(cible));
        QStringList avant;
        if (cas != QLatin1String("absent")) {
            QVERIFY(QDir().mkpath(reel));
            if (cas == QLatin1String("lien"))
                QVERIFY(QFile::link(reel, ambiances));
            for (const char *nom : {".korbalin-copie-AbC123", ".korbalin-copie-zzzzzz", ".korbalin-copie-AbC12",
                                    ".korbalin-copie-AbC123.mp3", "Col du Galibier.mp3"})
                QVERIFY(ecrire(reel + QLatin1Char('/') + QLatin1String(nom)));
            QVERIFY(QFile::link(cible, reel + "/.korbalin-copie-Lien01"));
            QVERIFY(QDir().mkpath(reel + "/.korbalin-copie-Dossie"));
            QVERIFY(ecrire(reel + "/.korbalin-copie-Dossie/.korbalin-copie-Dedans"));
            avant = contenu(reel);
        }

        // In the order the folder lists them, which depends on the file
        // system: compared as a set.
        QStringList supprimes = supprimerTemporairesKorbalin(donnees.path());
        supprimes.sort();

        QStringList attendus;
        if (cas == QLatin1String("dossier"))
            attendus = QStringList{"ambiances/.korbalin-copie-AbC123", "ambiances/.korbalin-copie-zzzzzz"};
        QCOMPARE(supprimes, attendus);
        QStringList restent = avant;
        for (const QString &s : attendus)
            restent.removeAll(s.mid(QStringLiteral("ambiances/").size()));
        QCOMPARE(contenu(reel), restent);
        QVERIFY(QFileInfo::exists(cible));
        if (cas == QLatin1String("dossier"))
            QCOMPARE(contenu(reel + "/.korbalin-copie-Dossie"), QStringList{".korbalin-copie-Dedans"});
        if (cas == QLatin1String("absent"))
            QCOMPARE(contenu(donnees.path()), QStringList{});
    }
};

QTEST_MAIN(TestTemporaires)
#include "test_temporaires.moc"
