// The data-file ground: fixed records, Windows-1252 fields, Val, durations.
#include "common/duree.h"
#include "common/recordfile.h"
#include "common/vbval.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace korbalin;

class TestDonnees : public QObject
{
    Q_OBJECT

    QByteArray lire(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    void ecrire(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

private Q_SLOTS:
    void packFields_data()
    {
        QTest::addColumn<QStringList>("valeurs");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("padded") << QStringList{"ab", "1"} << QByteArray("ab   1  ");
        QTest::newRow("cut to width") << QStringList{"abcdefg", "1234"} << QByteArray("abcde123");
        QTest::newRow("accents in 1252") << QStringList{"Séqué", "€"} << QByteArray("S\xe9qu\xe9\x80  ");
        QTest::newRow("missing values are blanks") << QStringList{"x"} << QByteArray("x       ");
    }
    void packFields()
    {
        QFETCH(QStringList, valeurs);
        QFETCH(QByteArray, octets);
        const RecordLayout layout({5, 3});
        QCOMPARE(layout.pack(valeurs), octets);
    }

    void unpackTrimsBlanksOnly()
    {
        const RecordLayout layout({6, 4, 5}, 20);
        QCOMPARE(layout.recordLength(), 20);
        const QStringList v = layout.unpack(QByteArray("  \xe9t\xe9 2 \t  "));
        QCOMPARE(v, (QStringList{"été", "2 \t", ""}));
        QCOMPARE(layout.rawField(QByteArray("ab"), 0), QByteArray("ab    "));
    }

    void recordsNumberedFromOne()
    {
        const QString p = test::dossierTemporaire() + "/f.dat";
        RecordFile f(p, 4);
        QVERIFY(!f.exists());
        QVERIFY(!f.read(1).has_value()); // no file: nothing to read
        QVERIFY(f.write(1, "AAAA"));
        QVERIFY(f.write(3, "CC"));
        // The gap is filled with blanks and the short record padded.
        QCOMPARE(lire(p), QByteArray("AAAA    CC  "));
        QCOMPARE(f.recordCount(), 3);
        QCOMPARE(*f.read(3), QByteArray("CC  "));
    }

    void writingOneRecordKeepsTheRest()
    {
        const QString p = test::dossierTemporaire() + "/m.dat";
        ecrire(p, "111122223333");
        RecordFile f(p, 4);
        QVERIFY(f.write(2, "xyzzy-too-long"));
        QCOMPARE(lire(p), QByteArray("1111xyzz3333"));
    }

    void shortFileReadsPadded()
    {
        const QString p = test::dossierTemporaire() + "/s.dat";
        ecrire(p, "0101\xe9");
        RecordFile f(p, 8);
        QCOMPARE(f.recordCount(), 1);
        QCOMPARE(*f.read(1), QByteArray("0101\xe9   "));
        QCOMPARE(*f.read(2), QByteArray("        ")); // wholly past the end
        QCOMPARE(lire(p), QByteArray("0101\xe9")); // reading never grows the file
    }

    void replaceAllIsAtomic()
    {
        const QString dir = test::dossierTemporaire();
        const QString p = dir + "/r.dat";
        ecrire(p, "old!");
        RecordFile f(p, 3);
        QVERIFY(f.replaceAll({"ab", "cdef"}));
        QCOMPARE(lire(p), QByteArray("ab cde"));
        {
            // A write cut short (disk full, size limit) leaves the old file whole.
            test::LimiteTailleFichiers limite(4);
            QVERIFY(limite.ok());
            QVERIFY(!f.replaceAll({"xyz", "xyz", "xyz"}));
        }
        QCOMPARE(lire(p), QByteArray("ab cde"));
        // A file that cannot be replaced (its folder is a file) reports it.
        RecordFile g(p + "/x", 3);
        QVERIFY(!g.replaceAll({"zz"}));
        QCOMPARE(lire(p), QByteArray("ab cde"));
    }

    // A write that the system refuses part of the way: cut by a file-size
    // limit (as on a full disk or quota), or written but never put on the
    // disk (fsync fails, as on a disk that fails to write back). The whole
    // file helper and the record writer both report it with the system's
    // reason, and the file stays as it was, with nothing beside it. The
    // second case runs in a child, where fsync is refused for good.
    void ecritureRefusee_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<int>("erreur");
        QTest::newRow("cut by a size limit") << "taille" << int(EFBIG);
        QTest::newRow("not put on the disk") << "synchronisation" << int(EIO);
    }
    void ecritureRefusee()
    {
        QFETCH(QString, cas);
        QFETCH(int, erreur);
        if (cas == QLatin1String("synchronisation")) {
            if (test::enfantEssai().isEmpty()) {
                QByteArray sortie;
                bool saute = false;
                const bool ok = test::relancerDansEnfant(cas, &sortie, &saute);
                if (saute)
                    QSKIP(qPrintable("skipped in the child:\n" + QString::fromLocal8Bit(sortie)));
                QVERIFY2(ok, sortie.constData());
                return;
            }
            if (!test::refuserEcrituresSurDisque())
                QSKIP("the system refuses a filter of system calls here");
        }
        const QString dossier = test::dossierTemporaire();
        const QString p = dossier + "/par.tq3";
        ecrire(p, "ancien contenu!");
        std::unique_ptr<test::LimiteTailleFichiers> limite;
        if (cas == QLatin1String("taille")) {
            limite = std::make_unique<test::LimiteTailleFichiers>(8);
            QVERIFY(limite->ok());
        }
        QString raison;
        QVERIFY(!remplacerFichier(p, QByteArray(64, 'n'), &raison));
        QCOMPARE(raison, qt_error_string(erreur));
        raison.clear();
        QVERIFY(!RecordFile(p, 4).write(2, "nouv", &raison));
        QCOMPARE(raison, qt_error_string(erreur));
        limite.reset();
        QCOMPARE(lire(p), QByteArray("ancien contenu!"));
        QCOMPARE(QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"par.tq3"});
        // The same writes go through once the system takes them.
        if (cas == QLatin1String("taille")) {
            QVERIFY(RecordFile(p, 4).write(2, "nouv", &raison));
            QCOMPARE(lire(p), QByteArray("ancinouvontenu!"));
        }
    }

    void val_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("valeur");
        QTest::newRow("plain") << "16" << 16.0;
        QTest::newRow("leading blanks") << "   42" << 42.0;
        QTest::newRow("trailing text") << "2 " << 2.0;
        QTest::newRow("stops at letters") << "12abc3" << 12.0;
        QTest::newRow("sign") << "-7" << -7.0;
        QTest::newRow("plus") << "+8" << 8.0;
        QTest::newRow("fraction") << "2.5x" << 2.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks") << "    " << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("heart rate cell") << "142- 80 %" << 142.0;
    }
    void val()
    {
        QFETCH(QString, texte);
        QFETCH(double, valeur);
        QCOMPARE(Val(texte), valeur);
    }

    void durations_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QString>("normalise");
        QTest::newRow("zero") << "00:00:00" << 0 << "00:00:00";
        QTest::newRow("lead-in") << "00:00:03" << 3 << "00:00:03";
        QTest::newRow("mixed") << "01:02:03" << 3723 << "01:02:03";
        QTest::newRow("one digit") << "1:2:3" << 3723 << "01:02:03";
        QTest::newRow("last second") << "23:59:59" << 86399 << "23:59:59";
        QTest::newRow("not a time") << "-----" << 0 << "00:00:00";
        QTest::newRow("minutes out of range") << "00:60:00" << 0 << "00:00:00";
    }
    void durations()
    {
        QFETCH(QString, texte);
        QFETCH(int, secondes);
        QFETCH(QString, normalise);
        QCOMPARE(dureeVersSecondes(texte), secondes);
        QCOMPARE(secondesVersDuree(secondes), normalise);
    }

    void durationArithmetic()
    {
        const Duree a = Duree::hms(23, 59, 58);
        QCOMPARE((a + Duree(3)).text(), QStringLiteral("00:00:01")); // wraps at midnight
        QCOMPARE(Duree(2).minusClamped(Duree(5)).text(), QStringLiteral("00:00:00"));
        QCOMPARE(secondesVersDuree(90000), QStringLiteral("01:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestDonnees)
#include "test_donnees.moc"
