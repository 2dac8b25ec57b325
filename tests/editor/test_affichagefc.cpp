// The heart-rate display mode chosen on the editor's panel is the one the
// runner's sequence clock follows, and the saved one comes back at the next
// start of the program.
#include "../runner/deroulementessai.h"

#include "editor/creercycle.h"

#include <QCheckBox>
#include <QTest>

using namespace korbalin;

namespace {

// The main program started in `dossier`, with the run's doubles.
struct Programme
{
    explicit Programme(const QString &dossier) : k(test::demarrerKorbal(dossier)) { d.vider(); }
    ~Programme() { FormRegistry::instance().unloadAll(); }
    test::DeroulementEnregistre d;
    test::EcranVeilleFactice ecran;
    Korbal &k;

    // A first sequence with heart rate `fc` running, its clock on, as the
    // engine leaves it; then the heart-rate line after each of three seconds.
    QStringList lignesFC(const QString &fc)
    {
        auto ligne = test::sequence(QStringLiteral("00:00:10"));
        ligne.fc = fc;
        test::confierSeance(k, {ligne, test::sequence(QStringLiteral("00:10:00"))});
        k.Timer4->setEnabled(false);
        k.Timer9->setEnabled(false);
        auto &G = g();
        G.DureeRestanteSeance = Duree::fromText(QStringLiteral("01:00:00"));
        k.Label40->setText(QStringLiteral("01:00:00"));
        G.AlternanceFC = 1; // a heart rate is set
        G.NumSequence = 1;
        G.TempsEcoule = Duree();
        G.DureeSequence = Duree::fromText(ligne.duree);
        k.Timer1->setEnabled(true);
        QStringList vues;
        for (int t = 0; t < 3; ++t) {
            k.Timer1_Timer();
            vues << k.Label44->text();
        }
        k.Timer1->setEnabled(false);
        return vues;
    }
};

} // namespace

class TestAffichageFC : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeChoisi_data()
    {
        QTest::addColumn<int>("coche");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("beats") << 1 << QStringList{"150", "150", "150"};
        QTest::newRow("percentage") << 2 << QStringList{" 80 %", " 80 %", " 80 %"};
        QTest::newRow("both in turn") << 3 << QStringList{"150", " 80 %", "150"};
    }
    void modeChoisi()
    {
        QFETCH(int, coche);
        QFETCH(QStringList, lignes);
        test::MessageBoxRecorder boites;
        Programme p(test::dossierTemporaire());
        auto &c = form<CreerCycle>();
        c.AfficherCalculFC();
        const QList<QCheckBox *> cases{c.Check1, c.Check2, c.Check3};
        // Another box first, then the rider's one.
        cases.at(coche % 3)->click();
        cases.at(coche - 1)->click();
        QVERIFY(cases.at(coche - 1)->isChecked());
        c.Command2_Click();
        QCOMPARE(p.lignesFC(QStringLiteral("150- 80 %")), lignes);
        QVERIFY(boites.shown.isEmpty());
    }

    // A stored display mode that the panel's boxes do not offer (a
    // hand-edited or damaged file) is named at the start with the other
    // values that cannot be used and reads as none: no box ticked, and the
    // runner shows no heart rate, as the panel shows. Opening the panel ticks
    // the first mode, which the runner then follows. The file stays as it is.
    void modeHorsChoix_data()
    {
        QTest::addColumn<QByteArray>("octet");
        QTest::addColumn<QString>("nomme");
        QTest::newRow("7") << QByteArray("7") << "ModeAffichage (7)";
        QTest::newRow("0") << QByteArray("0") << "ModeAffichage (0)";
        QTest::newRow("4") << QByteArray("4") << "ModeAffichage (4)";
        QTest::newRow("a letter") << QByteArray("x") << "ModeAffichage (x)";
        QTest::newRow("a control character") << QByteArray("\x07") << "ModeAffichage (code 7)";
    }
    void modeHorsChoix()
    {
        QFETCH(QByteArray, octet);
        QFETCH(QString, nomme);
        const QString dossier = test::dossierTemporaire();
        const QByteArray fichier = QByteArray("40 Masculin18560 5") + octet + QByteArray(21, ' ');
        QCOMPARE(fichier.size(), 40);
        QVERIFY(test::ecrireFichier(dossier + "/ParPerso.kr1", fichier));
        test::MessageBoxRecorder boites;
        Programme p(dossier);
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown.first().title, QStringLiteral("Paramètres Persos..."));
        QVERIFY2(boites.shown.first().text.contains(QStringLiteral(": ") + nomme + QStringLiteral("...")),
                 qPrintable(boites.shown.first().text));
        auto &c = form<CreerCycle>();
        for (QCheckBox *b : {c.Check1, c.Check2, c.Check3})
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        // The other values read as stored.
        QCOMPARE((QStringList{c.Combo7->currentText(), c.Combo11->currentText(), c.Combo12->currentText()}),
                 (QStringList{"40", "185", "60"}));
        for (const QString &l : p.lignesFC(QStringLiteral("150- 80 %")))
            QVERIFY2(l != QStringLiteral("150") && l != QStringLiteral(" 80 %"), qPrintable(l));

        c.AfficherCalculFC();
        c.Timer10_Timer();
        QVERIFY(c.Check1->isChecked());
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("1"));
        c.Command2_Click();
        QCOMPARE(p.lignesFC(QStringLiteral("150- 80 %")), (QStringList{"150", "150", "150"}));
        QCOMPARE(test::lireFichier(dossier + "/ParPerso.kr1"), fichier);
    }

    void modeEnregistre()
    {
        const QString dossier = test::dossierTemporaire();
        {
            Programme p(dossier);
            auto &c = form<CreerCycle>();
            QCOMPARE(g().ModeAffichageFC, QStringLiteral("1")); // a first start
            c.AfficherCalculFC();
            for (auto [liste, texte] : {std::pair{c.Combo7, "40"}, {c.Combo11, "180"}, {c.Combo12, "60"}})
                liste->setCurrentIndex(liste->findText(QString::fromUtf8(texte)));
            c.Check2->click();
            test::MessageBoxRecorder boites;
            QVERIFY(c.EnregistrerParamPerso());
            QVERIFY(boites.shown.isEmpty());
        }
        test::MessageBoxRecorder boites;
        Programme p(dossier);
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(g().ModeAffichageFC, QStringLiteral("2"));
        QVERIFY(form<CreerCycle>().Check2->isChecked());
        QCOMPARE(p.lignesFC(QStringLiteral("126- 70 %")), (QStringList{" 70 %", " 70 %", " 70 %"}));
    }
};

QTEST_MAIN(TestAffichageFC)
#include "test_affichagefc.moc"
