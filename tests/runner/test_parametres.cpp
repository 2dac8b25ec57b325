// The sound-warning settings: the par.tq3 record, the reader's checks, the
// coupling rules of the boxes, the save, the defaults and failed writes.
#include "korbalessai.h"
#include "sonsdouble.h"

#include "runner/parametressons.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace korbalin;

namespace {

// The title and text that the reader's warning box must show. They are compared character for
// character with what the window passes, so they must match the program's own text exactly,
// including its spelling and its "\r\n" breaks.
const QString kTitreInvalide = QStringLiteral("Fichier Paramètres à Réinitialiser...");
const QString kTexteInvalide = QStringLiteral(
    "Le Fichier de Données des Paramètres des Avertissement Sonores, a Subit des Modifications Néfastes au Bon "
    "Fonctionnement du Programme...\r\nje vais donc Réinitialiser ses Données par (Défaut), si ces Paramètres ne "
    "vous conviennent pas, vous pourez les Changer par le Menu (Paramètres des Annonces Sonores)...");

// Builds a par.tq3 record. The caller must pass exactly twelve box characters (Check1 to Check12)
// and a two-byte length, or the offsets below shift.
QByteArray enregistrement(const char *cases12, const QByteArray &chrono, char case13)
{
    // The layout is: bytes 0 to 11 hold the boxes, 12 and 13 the countdown length, 14 holds
    // Check13, and 15 blanks follow, 30 bytes in all. For example, ("101111111010", "45", '0')
    // puts '4' at byte 12 and '0' at byte 14.
    return QByteArray(cases12) + chrono + QByteArray(1, case13) + QByteArray(15, ' ');
}

// Sets Check1 to Check13 from a text of 0 and 1 without running any rule.
void poserSansRegles(Korbal &k, const QString &etat)
{
    // The text's character i drives box i, so `etat` needs at least as many characters as there
    // are boxes.
    const auto cases = k.casesParametres();
    for (int i = 0; i < cases.size(); ++i) {
        // The blocker keeps the toggled signal from firing, so no coupling rule reacts and the
        // boxes hold exactly the given pattern.
        const QSignalBlocker b(cases[i]);
        cases[i]->setChecked(etat[i] == QLatin1Char('1'));
    }
}

// Opens the list and clicks `texte` in it, as the rider does.
bool choisirALaSouris(QComboBox *c, const QString &texte)
{
    // A text missing from the list gives -1. Returning false makes the caller's QVERIFY fail
    // instead of clicking at a wrong place.
    const int i = c->findText(texte);
    if (i < 0)
        return false;
    c->showPopup();
    QAbstractItemView *v = c->view();
    // The popup must be exposed before the mouse events can reach its viewport.
    if (!QTest::qWaitForWindowExposed(v->window()))
        return false;
    const QModelIndex entree = v->model()->index(i, 0);
    // Scrolls first, because the rectangle of an entry outside the visible part would lie outside
    // the viewport and the click would miss.
    v->scrollTo(entree);
    const QPoint centre = v->visualRect(entree).center();
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, centre);
    // A click on an entry closes the popup, so a hidden popup window means the choice was taken.
    return !v->window()->isVisible();
}

} // namespace

class TestParametres : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row. It unloads all forms so no window state
    // carries into the next case.
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // ---- The record --------------------------------------------------

    void enregistrementParDefaut()
    {
        // The default record must equal the shared helper's bytes. The second half checks the
        // field order by hand: the first twelve values, then the length, then the thirteenth
        // value.
        QCOMPARE(ParametresSons::parDefaut().enregistrement(), test::enregistrementParDefaut());
        ParametresSons p;
        p.cases = {1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0};
        p.chrono = QStringLiteral("45");
        QCOMPARE(p.enregistrement(), enregistrement("101111111010", "45", '0'));
    }

    // Columns: the input bytes, whether the reader accepts them, the thirteen box values it
    // returns as a text of digits, and the length it returns.
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<QString>("cases");
        QTest::addColumn<int>("chrono");

        // The default record reads as Check2, 4, 9, 10, 12 and 13 ticked, with a length of 2.
        QTest::newRow("défauts") << test::enregistrementParDefaut() << true << "0101000011011" << 2;
        QTest::newRow("16") << enregistrement("111111111111", "16", '1') << true << "1111111111111" << 16;
        QTest::newRow("60") << enregistrement("000000000000", "60", '0') << true << "0000000000000" << 60;
        QTest::newRow("blanc devant") << enregistrement("010100001101", " 5", '1') << true << "0101000011011" << 5;
        // Rows named "16" still expect 0 from the reader. A blank, "00", lettered or dash-only
        // length comes back as 0 here, and the window gives 16 later, as fichierToutAZero shows.
        QTest::newRow("vide: 16") << enregistrement("010100001101", "  ", '1') << true << "0101000011011" << 0;
        QTest::newRow("00: 16") << enregistrement("010100001101", "00", '1') << true << "0101000011011" << 0;
        // A letter or a blank in a box byte is accepted and reads as unticked. A digit other than
        // 0 or 1 in any box byte rejects the whole record, as the rows at bytes 0, 3 and 14 show.
        QTest::newRow("lettre: décoché") << enregistrement("01010x001101", "16", '1') << true << "0101000011011" << 16;
        QTest::newRow("blanc: décoché") << enregistrement("0101 0001101", "16", ' ') << true << "0101000011010" << 16;
        // Missing bytes read as unticked with length 0, so a short or empty file is still
        // accepted.
        QTest::newRow("court") << QByteArray("0101") << true << "0101000000000" << 0;
        QTest::newRow("vide") << QByteArray() << true << "0000000000000" << 0;
        QTest::newRow("7 à l'octet 3") << enregistrement("010700001101", "16", '1') << false << "" << 0;
        QTest::newRow("9 à l'octet 14") << enregistrement("010100001101", "16", '9') << false << "" << 0;
        QTest::newRow("2 à l'octet 0") << enregistrement("210100001101", "16", '1') << false << "" << 0;
        // Lengths above 60, a minus sign with a digit, and a leading point are rejected.
        QTest::newRow("75") << enregistrement("010100001101", "75", '1') << false << "" << 0;
        QTest::newRow("61") << enregistrement("010100001101", "61", '1') << false << "" << 0;
        QTest::newRow("-1") << enregistrement("010100001101", "-1", '1') << false << "" << 0;
        QTest::newRow("fraction") << enregistrement("010100001101", ".5", '1') << false << "" << 0;
        // The number spelled from the left, blanks skipped.
        QTest::newRow("chiffre et lettre") << enregistrement("010100001101", "5x", '1') << true << "0101000011011" << 5;
        // The number is read from the left and stops at the first non-digit, so "1." gives 1, "5x"
        // gives 5 and "+7" gives 7.
        QTest::newRow("chiffre et point") << enregistrement("010100001101", "1.", '1') << true << "0101000011011" << 1;
        QTest::newRow("plus") << enregistrement("010100001101", "+7", '1') << true << "0101000011011" << 7;
        QTest::newRow("lettres: 16") << enregistrement("010100001101", "ab", '1') << true << "0101000011011" << 0;
        QTest::newRow("lettre puis chiffre: 16") << enregistrement("010100001101", "x5", '1') << true << "0101000011011"
                                                  << 0;
        QTest::newRow("tiret: 16") << enregistrement("010100001101", "- ", '1') << true << "0101000011011" << 0;
    }

    void lecture()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, valide);
        QFETCH(QString, cases);
        QFETCH(int, chrono);
        const auto l = lireParametresSons(octets);
        QCOMPARE(l.has_value(), valide);
        // For a rejected record only the absence of a value is checked; the other columns are left
        // empty.
        if (!valide)
            return;
        QString lues;
        // Joins the thirteen values as digits, so "0101000011011" means Check2 ticked, Check3 not,
        // and so on.
        for (int v : l->cases)
            lues += QString::number(v);
        QCOMPARE(lues, cases);
        QCOMPARE(l->chrono, chrono);
    }

    // ---- The reader on the window --------------------------------------

    void fichierInvalide_data()
    {
        // Every rejected record must make the window reset its file.
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("7 à l'octet 3") << enregistrement("010700001101", "16", '1');
        QTest::newRow("9 à l'octet 14") << enregistrement("010100001101", "16", '9');
        QTest::newRow("75 à l'octet 12") << enregistrement("010100001101", "75", '1');
        QTest::newRow("-1 à l'octet 12") << enregistrement("010100001101", "-1", '1');
        QTest::newRow("fraction") << enregistrement("010100001101", ".5", '1');
        QTest::newRow("61") << enregistrement("010100001101", "61", '1');
    }

    void fichierInvalide()
    {
        QFETCH(QByteArray, octets);
        const QString dossier = test::dossierTemporaire();
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", octets));
        Korbal &k = test::korbalSansDemarrage(dossier);
        // The list and the boxes are set to values that differ from the defaults, so the checks
        // below can tell what the reset changed.
        k.Combo5->setCurrentText(QStringLiteral("16"));
        poserSansRegles(k, QStringLiteral("0000000000000"));
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        k.LireParametres();

        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, kTitreInvalide);
        QCOMPARE(boites.shown[0].text, kTexteInvalide);
        // The style value is compared exactly as the program passes it to the box.
        QCOMPARE(boites.shown[0].style, 4112);
        // The bad file is overwritten with the default record, and the boxes take the default
        // ticks. The length stays unset and the list keeps "16", so the reset does not apply the
        // default length of 2.
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), test::enregistrementParDefaut());
        QCOMPARE(test::etatCases(k), QStringLiteral("0101000011011"));
        // Nothing of the bad file reached the countdown.
        QCOMPARE(g().DureeChronoDepart, QString());
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("16"));
    }

    void fichierToutAZero()
    {
        // From the design state, the rules, not the file, give the result.
        const QString dossier = test::dossierTemporaire();
        // The record ticks no box and has a "00" length.
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", enregistrement("000000000000", "00", '0')));
        Korbal &k = test::korbalSansDemarrage(dossier);
        QCOMPARE(test::etatCases(k), QStringLiteral("1101000011011"));
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        k.LireParametres();

        QVERIFY(boites.shown.isEmpty());
        // Unticking Check1 and Check2 from their design ticks runs the coupling rules. That is why
        // the end state is not all zero and cues 200 and 199 play; the "00" length ends as 16.
        QCOMPARE(test::etatCases(k), QStringLiteral("0111111111000"));
        QCOMPARE(sons.joues, QList<int>({200, 199}));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("16"));
    }

    // ---- Coupling rules --------------------------------------------------

    void regles_data()
    {
        QTest::addColumn<QString>("avant"); // Check1 .. Check13
        QTest::addColumn<int>("boite");
        QTest::addColumn<bool>("cochee");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<QList<int>>("sons");

        // In `tout` every option box is ticked except Check1 and Check11. In `rien` only Check1
        // and Check10 are ticked. For example, unticking Check2 from `tout` clears Check2 to
        // Check9 and Check13, keeps Check10 and Check12, and plays 200.
        const QString tout = QStringLiteral("0111111111011");
        const QString rien = QStringLiteral("1000000001000");
        QTest::newRow("décocher Check2") << tout << 2 << false << "0000000001010" << QList<int>{200};
        QTest::newRow("cocher Check2") << rien << 2 << true << "1111111111001" << QList<int>{199};
        QTest::newRow("cocher Check1") << tout << 1 << true << "1000000001010" << QList<int>{200};
        QTest::newRow("décocher Check1") << rien << 1 << false << "0111111111001" << QList<int>{199};
        QTest::newRow("cocher Check5 (sons coupés)") << rien << 5 << true << "1111111111001" << QList<int>{199};
        QTest::newRow("cocher Check13 (sons coupés)") << rien << 13 << true << "1111111111001" << QList<int>{199};
        // Check4 changes only itself and plays nothing.
        QTest::newRow("décocher Check4") << tout << 4 << false << "0110111111011" << QList<int>{};
        // Check10 and Check11 go as a pair in these rows: unticking either ticks the other, and
        // ticking Check11 unticks Check10.
        QTest::newRow("décocher Check10") << tout << 10 << false << "0111111110111" << QList<int>{};
        QTest::newRow("décocher Check11") << "0111111110111" << 11 << false << tout << QList<int>{};
        QTest::newRow("cocher Check11") << tout << 11 << true << "0111111110111" << QList<int>{};
        // With the sounds off, ticking Check11 turns the options on. Check11's own pairing still
        // leaves Check10 unticked, and Check13 ends ticked; 199 plays.
        QTest::newRow("cocher Check11 (sons coupés)")
            << "1000000001000" << 11 << true << "1111111110101" << QList<int>{199};
        QTest::newRow("cocher Check10 (sons coupés)")
            << "1000000000100" << 10 << true << "1111111111001" << QList<int>{199};
        // Check12 changes nothing else and plays nothing.
        QTest::newRow("Check12 sans règle") << tout << 12 << false << "0111111111001" << QList<int>{};
    }

    void regles()
    {
        QFETCH(QString, avant);
        QFETCH(int, boite);
        QFETCH(bool, cochee);
        QFETCH(QString, apres);
        QFETCH(QList<int>, sons);
        Korbal &k = test::korbalSansDemarrage(test::dossierTemporaire());
        poserSansRegles(k, avant);
        test::SonsEnregistres joues;

        // The box number is counted from 1. No blocker is used here, so the rules run and their
        // cues are recorded.
        k.casesParametres()[boite - 1]->setChecked(cochee);

        QCOMPARE(test::etatCases(k), apres);
        QCOMPARE(joues.joues, sons);
    }

    void decocherUneAUneLaisseCheck2()
    {
        // Unticking the eight one by one leaves the main switch as it is;
        // only the runner's one-second check turns it off.
        Korbal &k = test::korbalSansDemarrage(test::dossierTemporaire());
        poserSansRegles(k, QStringLiteral("0111111111011"));
        test::SonsEnregistres joues;
        for (auto *c : k.casesOptions())
            c->setChecked(false);
        // Check2 stays ticked, Check10 stays ticked, Check13 goes off, and no cue plays.
        QCOMPARE(test::etatCases(k), QStringLiteral("0100000001010"));
        QVERIFY(joues.joues.isEmpty());
    }

    // ---- Save, defaults, read back -----------------------------------------

    void enregistrerPuisRelire()
    {
        const QString dossier = test::dossierTemporaire();
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(dossier);
        // Clears the cues played while the window started, so only the save's cue is compared.
        sons.joues.clear();
        QVERIFY(k.Check12->isChecked());

        k.choisirCombo5(QStringLiteral("5"));
        QVERIFY(k.MyButton10->isEnabled());
        k.Check7->setChecked(true);
        k.MyButton10_Click();

        // The saved length is left-aligned with a trailing blank, "5 ", unlike the " 5" the reader
        // also accepts.
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), enregistrement("010100101101", "5 ", '1'));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("5"));
        QVERIFY(!k.MyButton10->isEnabled());
        // A successful save plays 202, stores the length and turns the save button off.
        QCOMPARE(sons.joues, QList<int>({202}));

        k.choisirCombo5(QStringLiteral("30"));
        QVERIFY(k.MyButton10->isEnabled());
        k.Check7->setChecked(false);
        // Restores from the file: the list, the countdown label and Check7 go back to what was
        // saved, and the save button turns off.
        k.MyButton16_Click();
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("5"));
        QCOMPARE(k.Label9->text(), QStringLiteral("5"));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("5"));
        QVERIFY(!k.MyButton10->isEnabled());
        QVERIFY(k.Check7->isChecked());
    }

    void boutonParDefaut()
    {
        const QString dossier = test::dossierTemporaire();
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", enregistrement("111111111111", "45", '1')));
        Korbal &k = test::korbalSansDemarrage(dossier);
        k.Combo5->setCurrentText(QStringLiteral("45"));
        test::SonsEnregistres sons;

        // Writes the default record and plays 203. The list keeps 45 until the next read, which
        // then shows 2 and stores it.
        k.MyButton8_Click();

        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), test::enregistrementParDefaut());
        QCOMPARE(sons.joues, QList<int>({203}));
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("45"));
        k.LireParametres();
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("2"));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("2"));
    }

    void laSuiteDuFichierEstGardee()
    {
        // The record covers the first 30 bytes; what follows stays.
        const QString dossier = test::dossierTemporaire();
        const QByteArray suite("queue du fichier");
        // The bytes after the 30-byte record come after the helper's record. Writing the defaults
        // must leave them unchanged.
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", enregistrement("111111111111", "45", '1') + suite));
        Korbal &k = test::korbalSansDemarrage(dossier);
        test::SonsEnregistres sons;
        k.MyButton8_Click();
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), test::enregistrementParDefaut() + suite);
    }

    void ecritureImpossible_data()
    {
        QTest::addColumn<bool>("parDefaut");
        // Both buttons that write the file must fail the same way.
        QTest::newRow("enregistrer") << false;
        QTest::newRow("par défaut") << true;
    }

    void ecritureImpossible()
    {
        QFETCH(bool, parDefaut);
        const QString dossier = test::dossierTemporaire();
        const QByteArray ancien = enregistrement("111111111111", "45", '1');
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", ancien));
        Korbal &k = test::korbalSansDemarrage(dossier);
        k.Combo5->setCurrentText(QStringLiteral("7"));
        // The save button is turned on, so the check below can see that a failed save leaves it
        // on.
        k.MyButton10->setEnabled(true);
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;
        {
            // The limit holds only within this block, so the writes inside fail while the reads
            // below work normally.
            test::LimiteTailleFichiers limite(10);
            QVERIFY(limite.ok());
            if (parDefaut)
                k.MyButton8_Click();
            else
                k.MyButton7_Click();
        }
        // The old record is still in place after the failure.
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), ancien);
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Enregistrement Impossible..."));
        // The file named, and the system's reason (its text for the size
        // limit met).
        QCOMPARE(boites.shown[0].text,
                 QStringLiteral("Les Paramètres des Avertissements Sonores n'ont pas pu être Enregistrés dans le "
                                "Fichier :\r\n")
                     + QDir::toNativeSeparators(dossier + "/par.tq3")
                     + QStringLiteral("\r\nRaison donnée par le Système : ") + qt_error_string(EFBIG)
                     + QStringLiteral("...\r\nL'Ancien Fichier est Conservé tel quel; vérifiez que ce Dossier est "
                                      "Accessible en Écriture, puis Recommencez..."));
        // Nothing is announced as saved.
        QVERIFY(sons.joues.isEmpty());
        if (!parDefaut) {
            // A failed save stores no length and keeps the save button on.
            QCOMPARE(g().DureeChronoDepart, QString());
            QVERIFY(k.MyButton10->isEnabled());
        }
        // Lists hidden files too, so any leftover side file from the failed write would show; only
        // the record file may remain.
        QStringList restes = QDir(dossier).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(restes, QStringList({"par.tq3"}));
    }

    // ---- Countdown length, page ------------------------------------------

    void dureeARetenir_data()
    {
        QTest::addColumn<bool>("retenir");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<bool>("actif");
        QTest::newRow("retenir, autre durée") << true << "9" << true;
        QTest::newRow("retenir, même durée") << true << "5" << false;
        // The list shows 12 and the stored length is 5. Picking 9 with Check12 ticked offers the
        // save, picking 5 does not, and with Check12 unticked nothing is offered. The label
        // follows the pick in every row.
        QTest::newRow("ne pas retenir") << false << "9" << false;
    }

    void dureeARetenir()
    {
        QFETCH(bool, retenir);
        QFETCH(QString, choix);
        QFETCH(bool, actif);
        Korbal &k = test::korbalSansDemarrage(test::dossierTemporaire());
        k.Combo5->setCurrentText(QStringLiteral("12"));
        g().DureeChronoDepart = QStringLiteral("5");
        k.MyButton10->setEnabled(false);
        k.Check12->setChecked(retenir);
        k.show();
        // The window and its frame are shown so the list's popup can open and take the click.
        k.MyFrame2->show();

        QVERIFY(choisirALaSouris(k.Combo5, choix));

        QCOMPARE(k.MyButton10->isEnabled(), actif);
        QCOMPARE(k.Label9->text(), choix);
    }

    // The rider picks again the length already chosen while the countdown
    // runs: the countdown starts again from it.
    void rechoisirLaMemeDuree()
    {
        Korbal &k = test::korbalSansDemarrage(test::dossierTemporaire());
        test::SonsEnregistres sons;
        k.show();
        k.MyFrame2->show();
        k.choisirCombo5(QStringLiteral("5"));
        g().DureeChronoDepart = QStringLiteral("5");
        k.MyButton3_Click();
        // Stops the timer, so the countdown moves only by the two direct calls below, from 5 to 3.
        k.Timer2->setEnabled(false);
        k.Timer2_Timer();
        k.Timer2_Timer();
        QCOMPARE(k.Label9->text(), QStringLiteral("3"));
        k.MyButton10->setEnabled(true);

        QVERIFY(choisirALaSouris(k.Combo5, QStringLiteral("5")));

        QCOMPARE(k.Combo5->currentText(), QStringLiteral("5"));
        QCOMPARE(k.Label9->text(), QStringLiteral("5"));
        // Its rule ran too: the stored length was chosen, nothing to save.
        QVERIFY(!k.MyButton10->isEnabled());
    }

    // Reading the file chooses the length in the list against the length
    // stored until then, and only then stores it: the save button is offered
    // when the file's length differs from the one stored before.
    void lectureChoisitPuisRetient_data()
    {
        QTest::addColumn<QString>("avant"); // DureeChronoDepart before the read
        QTest::addColumn<bool>("offert");
        QTest::newRow("rien de retenu") << "" << true;
        QTest::newRow("une autre durée") << "9" << true;
        QTest::newRow("la même durée") << "7" << false;
    }
    void lectureChoisitPuisRetient()
    {
        QFETCH(QString, avant);
        QFETCH(bool, offert);
        const QString dossier = test::dossierTemporaire();
        // The file holds the length "7 ", which the list and the label must show.
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", enregistrement("010100001101", "7 ", '1')));
        Korbal &k = test::korbalSansDemarrage(dossier);
        test::SonsEnregistres sons;
        g().DureeChronoDepart = avant;
        // The button starts in the opposite state from the expected one, so each row sees it
        // change or stay put for a reason.
        k.MyButton10->setEnabled(!offert);

        k.LireParametres();

        QCOMPARE(k.Combo5->currentText(), QStringLiteral("7"));
        QCOMPARE(k.Label9->text(), QStringLiteral("7"));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("7"));
        QCOMPARE(k.MyButton10->isEnabled(), offert);
    }

    void pageParametres()
    {
        Korbal &k = test::korbalSansDemarrage(test::dossierTemporaire());
        // The three lists are shown first, so the check can see the page hide them.
        for (QComboBox *c : {k.Combo1, k.Combo2, k.Combo3})
            c->show();
        definirEchelleTemps(1);
        k.Timer8->setEnabled(true);
        // Waits up to 10 s for the picture. Once it is visible, the timer has turned itself off
        // and the three lists are hidden.
        QTRY_VERIFY_WITH_TIMEOUT(k.Picture1->isVisibleTo(&k), 10000);
        QVERIFY(!k.Timer8->Enabled());
        for (QComboBox *c : {k.Combo1, k.Combo2, k.Combo3})
            QVERIFY(!c->isVisibleTo(&k));
        k.MyButton6_Click();
        QVERIFY(!k.Picture1->isVisibleTo(&k));
        // The sound-settings menu action shows the picture again after the button hid it.
        k.mnsons->trigger();
        QVERIFY(k.Picture1->isVisibleTo(&k));
    }
};

// Builds the application and runs every private slot in order. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestParametres)
#include "test_parametres.moc"
