// Committing a value chosen in the grid's in-place list: the written cells,
// the row and column rules, hints, the total timer; the Enter key, the
// duration lists, the announcement preview and the closing of the editors.
// A click alone changes nothing.
#include "grille.h"

#include "media/lectmci.h"
#include "media/volumegeneral.h"

#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace korbalin;
using namespace korbalin::test;

using Lignes = QList<QStringList>;
// Lets a list of rows, each a QStringList of cells, serve as a QTest data column.
Q_DECLARE_METATYPE(Lignes)

namespace {
// Expected text of Label23 after choosing the announcement kind; kAstuceSequence is expected after
// the other kinds tested below.
const QString kAstuceAnnonce = QStringLiteral(
    "Si vous Choisissez (Annonce Vocale), cela signifie que vous en avez déjà Réalisé, vous devez donc la Choisir "
    "dans (l'avant-Dernière) colonne de Droite intitulée (Annonces).");
const QString kAstuceSequence = QStringLiteral("Choisissez votre (Nom de Séquence).");

// Returns a copy of the row with cells replaced by 1-based column: avec(r, {{4, "Sprint"}}) sets
// r[3]; the row is taken by value so the caller's stays intact for comparison.
QStringList avec(QStringList l, std::initializer_list<std::pair<int, QString>> changes)
{
    for (const auto &[col, t] : changes)
        l[col - 1] = t;
    return l;
}
} // namespace

class TestValidation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Every test gets bip.wav among the announcement files, so the file column offers at least
        // one entry.
        preparerDossiers();
        QFile f(g().RepAnnonces + "bip.wav");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void commit_data()
    {
        QTest::addColumn<Lignes>("lignes");
        // Row and column clicked, both 1-based; row 1 is the header row built by ligneEntete.
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QStringList>("attendu"); // the edited row afterwards
        // Whether Combo1 is still shown after the commit; the same flag is expected of Timer1 and
        // of the remembered row.
        QTest::addColumn<bool>("resteOuvert");
        QTest::addColumn<QString>("astuce"); // empty: not this commit's concern

        const QStringList entete = ligneEntete();
        const QStringList nouvelle = ligneNouvelle(2);
        const QStringList ordinaire = ligneOrdinaire(2);
        const QStringList annonce = ligneAnnonce(2);

        // A kind on a new row writes column 4 and blanks the heart rate in column 13; the list
        // stays open for the next choice.
        QTest::newRow("kind on a new row") << Lignes{entete, nouvelle} << 2 << 4 << "Echauffement"
            << avec(nouvelle, {{4, "Echauffement"}, {13, " "}}) << true << kAstuceSequence;
        // The announcement kind puts "-----" in cadence, chainring, gear, duration and heart rate
        // and blanks column 11 for the file; the reverse below blanks 5 to 7 and 13, resets the
        // duration to 00:00:00 and dashes 11.
        QTest::newRow("announcement kind") << Lignes{entete, ordinaire} << 2 << 4 << "Annonce Vocale"
            << avec(ordinaire, {{4, "Annonce Vocale"}, {5, "-----"}, {6, "-----"}, {7, "-----"}, {10, "-----"},
                                {11, " "}, {13, "-----"}})
            << true << kAstuceAnnonce;
        QTest::newRow("announcement back to ordinary") << Lignes{entete, annonce} << 2 << 4 << "Sprint"
            << avec(annonce, {{4, "Sprint"}, {5, " "}, {6, " "}, {7, " "}, {10, "00:00:00"}, {11, "-----"},
                              {13, " "}})
            << true << kAstuceSequence;
        // A blank kind dashes columns 5, 6, 7 and 10 but leaves 11 and 13 as they were.
        QTest::newRow("blank kind") << Lignes{entete, ordinaire} << 2 << 4 << " "
            << avec(ordinaire, {{4, " "}, {5, "-----"}, {6, "-----"}, {7, "-----"}, {10, "-----"}})
            << true << kAstuceSequence;
        // Changing cadence or gear blanks column 13 and keeps the duration in column 10.
        QTest::newRow("cadence clears the heart rate, keeps the duration") << Lignes{entete, ordinaire} << 2 << 5
            << "100" << avec(ordinaire, {{5, "100"}, {13, " "}}) << true << QString();
        QTest::newRow("gear") << Lignes{entete, ordinaire} << 2 << 7 << "17"
            << avec(ordinaire, {{7, "17"}, {13, " "}}) << true << QString();
        // On the header row Répéter and Fois move together: Oui sets Fois to 1, Non sets it to 0,
        // a count of 5 sets Oui, 0 sets Non; these commits close the list.
        QTest::newRow("repeat yes") << Lignes{entete, ordinaire} << 1 << 8 << "Oui"
            << avec(entete, {{8, "Oui"}, {9, "1"}}) << false << QString();
        QTest::newRow("repeat no") << Lignes{ligneEntete("Tour", "Oui", "5"), ordinaire} << 1 << 8 << "Non"
            << ligneEntete("Tour", "Non", "0") << false << QString();
        QTest::newRow("passes") << Lignes{entete, ordinaire} << 1 << 9 << "5"
            << avec(entete, {{8, "Oui"}, {9, "5"}}) << false << QString();
        QTest::newRow("no passes") << Lignes{ligneEntete("Tour", "Oui", "5"), ordinaire} << 1 << 9 << "0"
            << ligneEntete("Tour", "Non", "0") << false << QString();
        QTest::newRow("announcement file") << Lignes{entete, annonce} << 2 << 11 << "bip.wav"
            << avec(annonce, {{11, "bip.wav"}}) << false << QString();
        // With an age of 40 and the first formula: 180 x 70 / 100.
        QTest::newRow("heart rate") << Lignes{entete, avec(ordinaire, {{13, " "}})} << 2 << 13 << "70 %"
            << avec(ordinaire, {{13, "126-70 %"}}) << false << QString();
        // Choosing the blank entry leaves column 13 blank whatever it held.
        QTest::newRow("heart rate taken back") << Lignes{entete, ordinaire} << 2 << 13 << " "
            << avec(ordinaire, {{13, " "}}) << false << QString();
    }
    void commit()
    {
        QFETCH(Lignes, lignes);
        QFETCH(int, ligne);
        QFETCH(int, col);
        QFETCH(QString, choix);
        QFETCH(QStringList, attendu);
        QFETCH(bool, resteOuvert);
        QFETCH(QString, astuce);
        // Records every message box requested; a commit that succeeds must show none.
        MessageBoxRecorder boites;
        auto &c = editeur(lignes);
        // An age of 40, stored and chosen on the heart-rate panel.
        g().AgePerso = QStringLiteral("40");
        // The age goes both to storage and to Combo7, so the heart-rate row gets 180 x 70 / 100 =
        // 126 whichever of the two the formula reads.
        c.Combo7->setCurrentIndex(c.Combo7->findText(QStringLiteral("40")));

        cliquer(c, ligne, col);
        QVERIFY(c.Combo1->isVisible());
        // Timer4 is stopped first, so finding it enabled afterwards proves the commit restarted
        // it.
        c.Timer4->setEnabled(false);
        QVERIFY(choisir(c, choix));

        QCOMPARE(cellules(c, ligne), attendu);
        // Only the clicked row may change: every other row must equal its input.
        for (int i = 1; i <= c.ListView1->nombreLignes(); ++i)
            if (i != ligne)
                QCOMPARE(cellules(c, i), lignes.at(i - 1));
        // Every commit brings the total up to date.
        QVERIFY(c.Timer4->Enabled());
        QCOMPARE(c.Combo1->isVisible(), resteOuvert);
        QCOMPARE(c.Timer1->Enabled(), resteOuvert);
        QCOMPARE(c.ligneCliquee() != nullptr, resteOuvert);
        // An empty astuce skips the hint check for rows where the hint is not at stake.
        if (!astuce.isEmpty())
            QCOMPARE(c.Label23->text(), astuce);
        QVERIFY(boites.shown.isEmpty());
    }

    void repeatNeedsASequence_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("retour");
        QTest::newRow("repeat") << 8 << "Oui" << "Non";
        QTest::newRow("passes") << 9 << "3" << "0";
    }
    // With only the header row, repeating is refused: one exclamation box, the row unchanged,
    // Combo1 back on retour ("Non" or "0"), the list closed and Timer1 stopped.
    void repeatNeedsASequence()
    {
        QFETCH(int, col);
        QFETCH(QString, choix);
        QFETCH(QString, retour);
        MessageBoxRecorder boites;
        auto &c = editeur({ligneEntete()});
        cliquer(c, 1, col);
        QVERIFY(choisir(c, choix));
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Pas assez de Séquences..."));
        QCOMPARE(boites.shown[0].text,
                 QStringLiteral("Pour Répéter une (Séance), elle doit être composée d'au moins (1 Séquences)...!"));
        QCOMPARE(boites.shown[0].style, vbExclamation | vbOKOnly | vbSystemModal);
        QCOMPARE(cellules(c, 1), ligneEntete());
        QCOMPARE(c.Combo1->currentText(), retour);
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
    }

    // An announcement file whose name a workout file could not keep as it
    // is (its field holds 50 Windows-1252 bytes, read back as a plain name)
    // is refused when chosen, by the list or by Enter: the rider is told why
    // and the cell keeps its value.
    void announcementNamesAWorkoutCannotKeep_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("raison"); // part of the message
        // Only Ł and ź are named in the message; ó and é fit in Windows-1252.
        QTest::newRow("outside Windows-1252") << QStringLiteral("Łódź départ.wav")
                                              << QStringLiteral("ne peut pas Enregistrer : Ł ź (");
        QTest::newRow("51 characters") << QString(47, u'a') + ".wav" << QStringLiteral("trop Long : 51 Caractères");
        QTest::newRow("backslash") << QStringLiteral("Col\\Tourmalet.wav")
                                   << QStringLiteral("Caractère Interdit dans un Nom d'Annonce : \\.");
    }
    void announcementNamesAWorkoutCannotKeep()
    {
        QFETCH(QString, fichier);
        QFETCH(QString, raison);
        QFile f(g().RepAnnonces + fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // 46 + 4 = 50 characters, the longest name accepted, one fewer than the 47 + 4 = 51
        // refused above.
        const QString bon = QString(46, u'b') + ".wav"; // 50 characters: kept
        QFile b(g().RepAnnonces + bon);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        const Lignes lignes{ligneEntete(), ligneAnnonce(2), ligneAnnonce(3)};
        MessageBoxRecorder boites;
        auto &c = editeur(lignes);
        // Each refusal is tried twice, first by picking from the list, then by Enter with key code
        // 13; takeFirst empties the recorder so each pass expects exactly one box.
        for (const bool entree : {false, true}) {
            cliquer(c, 2, 11);
            QVERIFY(c.Combo1->findText(fichier) >= 0);
            if (entree) {
                c.Combo1->setCurrentIndex(c.Combo1->findText(fichier));
                c.Combo1_KeyPress(13);
            } else {
                QVERIFY(choisir(c, fichier));
            }
            QCOMPARE(boites.shown.size(), 1);
            const MessageBoxRequest m = boites.shown.takeFirst();
            QCOMPARE(m.title, QStringLiteral("Annonce Inutilisable..."));
            QVERIFY2(m.text.startsWith("Cette Annonce (" + fichier + ") ne peut pas être Gardée dans une Séance...!"),
                     qPrintable(m.text));
            QVERIFY2(m.text.contains(raison), qPrintable(m.text));
            // The refused name leaves row 2 exactly as given and closes the list.
            QCOMPARE(cellules(c, 2), lignes.at(1));
            QVERIFY(!c.Combo1->isVisible());
        }
        // Another row then takes the 50-character name without any box.
        cliquer(c, 3, 11);
        QVERIFY(choisir(c, bon));
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(cellules(c, 3).at(10), bon);
    }

    // A click shows the cell's value in the list and changes nothing.
    void clickChangesNothing_data()
    {
        QTest::addColumn<Lignes>("lignes");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("col");
        const Lignes seance{ligneEntete("Tour", "Oui", "5", "00:50:00"), ligneOrdinaire(2), ligneAnnonce(3, "bip.wav")};
        QTest::newRow("repeat of the header") << seance << 1 << 8;
        QTest::newRow("passes of the header") << seance << 1 << 9;
        QTest::newRow("kind") << seance << 2 << 4;
        QTest::newRow("cadence") << seance << 2 << 5;
        QTest::newRow("chainring") << seance << 2 << 6;
        QTest::newRow("gear") << seance << 2 << 7;
        QTest::newRow("heart rate") << seance << 2 << 13;
        QTest::newRow("duration") << seance << 2 << 10;
        QTest::newRow("announcement kind") << seance << 3 << 4;
        QTest::newRow("announcement file") << seance << 3 << 11;
        QTest::newRow("dashes") << seance << 2 << 8;
    }
    void clickChangesNothing()
    {
        QFETCH(Lignes, lignes);
        QFETCH(int, ligne);
        QFETCH(int, col);
        MessageBoxRecorder boites;
        auto &c = editeur(lignes);
        // Only a click, no choice: every row must stay as given.
        cliquer(c, ligne, col);
        for (int i = 1; i <= lignes.size(); ++i)
            QCOMPARE(cellules(c, i), lignes.at(i - 1));
        // Entries such as "-----" may be absent from the list; the shown value is checked only
        // when the cell's text is found there.
        const QString valeur = lignes.at(ligne - 1).at(col - 1);
        if (c.Combo1->findText(valeur) >= 0)
            QCOMPARE(c.Combo1->currentText(), valeur);
        QVERIFY(boites.shown.isEmpty());
        // Let the placement loop run a few ticks: still nothing changes.
        for (int i = 0; i < 5; ++i)
            c.Timer1_Timer();
        for (int i = 1; i <= lignes.size(); ++i)
            QCOMPARE(cellules(c, i), lignes.at(i - 1));
    }

    void editableAfterTheClick()
    {
        auto &c = editeur({ligneEntete("Tour", "Oui", "5"), ligneOrdinaire(2)});
        cliquer(c, 1, 8);
        // After the click the preselection is over, so picking the shown "Oui" again is a commit
        // and resets Fois from 5 to 1; mid(7, 2) is columns 8 and 9.
        QVERIFY(!c.PreselectionEnCours);
        QCOMPARE(c.Combo1->currentText(), QStringLiteral("Oui"));
        // Choosing the shown value again is a choice.
        QVERIFY(choisir(c, "Oui"));
        QCOMPARE(cellules(c, 1).mid(7, 2), (QStringList{"Oui", "1"}));
    }

    void cellNotInTheList()
    {
        auto &c = editeur({ligneEntete(), avec(ligneOrdinaire(2), {{5, "93"}})});
        cliquer(c, 2, 5);
        // Cadence 93 is not a list entry, so nothing is selected (index -1) and the cell keeps 93.
        QCOMPARE(c.Combo1->currentIndex(), -1);
        QCOMPARE(cellules(c, 2)[4], QStringLiteral("93"));
    }

    void enterWritesTheShownValueOnly()
    {
        auto &c = editeur({ligneEntete("Tour", "Non", "0"), ligneOrdinaire(2)});
        // Enter writes only column 9: Répéter stays "Non" beside 4 passes, unlike a list choice of
        // passes, which sets Oui. The list closes, Timer1 stops, the row stays remembered and
        // Timer4 runs.
        cliquer(c, 1, 9);
        c.Combo1->setCurrentIndex(c.Combo1->findText("4"));
        QTest::keyClick(c.Combo1, Qt::Key_Return);
        // No coupling with "Répéter".
        QCOMPARE(cellules(c, 1), ligneEntete("Tour", "Non", "4"));
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(c.ligneCliquee());
        QVERIFY(c.Timer4->Enabled());

        // Without a remembered row nothing is written, the list still closes.
        cliquer(c, 2, 5);
        // Assigning a default RefLigne forgets the clicked row; Key_Enter, the keypad key, then
        // closes the list while row 2 keeps its cadence.
        c.LigneCliquee = RefLigne();
        c.Combo1->setCurrentIndex(c.Combo1->findText("150"));
        QTest::keyClick(c.Combo1, Qt::Key_Enter);
        QCOMPARE(cellules(c, 2), ligneOrdinaire(2));
        QVERIFY(!c.Combo1->isVisible());
    }

    void durationLists()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2, "Echauffement", "01:02:03")});
        // Clicking the duration splits 01:02:03 over the three lists and starts Timer3 and Timer4.
        cliquer(c, 2, 10);
        QCOMPARE(c.Combo2->currentText(), QStringLiteral("01"));
        QCOMPARE(c.Combo3->currentText(), QStringLiteral("02"));
        QCOMPARE(c.Combo4->currentText(), QStringLiteral("03"));
        QVERIFY(c.Timer3->Enabled());
        QVERIFY(c.Timer4->Enabled());
        c.Combo3->setCurrentIndex(c.Combo3->findText("45"));
        // Activating a minutes entry rewrites only the middle part, 01:02:03 becoming 01:45:03,
        // and starts Timer1.
        Q_EMIT c.Combo3->activated(c.Combo3->currentIndex());
        QCOMPARE(cellules(c, 2)[9], QStringLiteral("01:45:03"));
        QVERIFY(c.Timer1->Enabled());

        // Outside the duration column the lists write nothing.
        cliquer(c, 2, 5);
        // With column 5 clicked, activating a seconds entry leaves the duration untouched.
        c.Combo4->setCurrentIndex(c.Combo4->findText("59"));
        Q_EMIT c.Combo4->activated(c.Combo4->currentIndex());
        QCOMPARE(cellules(c, 2)[9], QStringLiteral("01:45:03"));
    }

    void closeEditors()
    {
        auto &c = editeur({ligneEntete(), ligneOrdinaire(2)});
        cliquer(c, 2, 10);
        // Timer3_Timer, called by hand after the duration click, shows Picture2; Command1 then
        // hides Picture2 and Combo1 and stops both timers without touching any cell.
        c.Timer3_Timer();
        QVERIFY(c.Picture2->isVisible());
        c.Command1->click();
        QVERIFY(!c.Picture2->isVisible());
        QVERIFY(!c.Combo1->isVisible());
        QVERIFY(!c.Timer1->Enabled());
        QVERIFY(!c.Timer3->Enabled());
        QVERIFY(c.ligneCliquee()); // the row stays remembered
        QCOMPARE(cellules(c, 2), ligneOrdinaire(2));
    }

    void announcementPreviewOnLeaving()
    {
        auto &c = editeur({ligneEntete(), ligneAnnonce(2)});
        // The editor is placed at 0, 0 and the volume window given a fixed size, so the centring
        // checked below has known inputs.
        c.Move(0, 0);
        form<VolumeGeneral>().setFixedSize(300, 200);
        cliquer(c, 2, 11);
        QVERIFY(choisir(c, "bip.wav"));

        // Opening its own list is no leaving.
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        // This focus loss must neither load nor show the volume window.
        QCoreApplication::sendEvent(c.Combo1, &popup);
        QVERIFY(!formLoaded<VolumeGeneral>() || !form<VolumeGeneral>().isVisible());

        QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
        // Leaving by Tab plays the chosen file: its full path goes to Text1 of LectMCI, Timer2
        // starts and the volume window appears.
        QCoreApplication::sendEvent(c.Combo1, &sortie);
        auto &lecteur = form<LectMCI>();
        QCOMPARE(lecteur.Text1->text(), g().RepAnnonces + "bip.wav");
        QVERIFY(lecteur.Timer2->Enabled());
        auto &vol = form<VolumeGeneral>();
        QVERIFY(vol.isVisible());
        // The pair is centred on the screen, the volume window against the
        // editor's right edge and centred on its height; the volume window's
        // size is its outer size, title bar included, as a window's size was.
        const float ecran = pixelsVersTwips(QGuiApplication::primaryScreen()->geometry().width());
        // Positions are compared in twips with a tolerance of 15; the editor's left edge is half
        // of what the screen leaves after both widths, e.g. a screen of 19200 with widths 9000 and
        // 4500 gives 2850.
        const float largeurVolume = pixelsVersTwips(vol.frameGeometry().width());
        const float hauteurVolume = pixelsVersTwips(vol.frameGeometry().height());
        QVERIFY(std::abs(c.Left() - (ecran - c.Width() - largeurVolume) / 2) <= 15);
        // (Its position is that of its frame.)
        QVERIFY(std::abs(pixelsVersTwips(vol.x()) - (c.Left() + c.Width())) <= 15);
        // The volume window's top is the editor's top plus half the height difference, so both
        // share a vertical centre.
        QVERIFY(std::abs(pixelsVersTwips(vol.y()) - (c.Top() + (c.Height() - hauteurVolume) / 2)) <= 15);

        // Another column plays nothing.
        lecteur.Text1->clear();
        // The player is reset so that any play on leaving column 4 would show; none must happen.
        lecteur.Timer2->setEnabled(false);
        cliquer(c, 2, 4);
        QCoreApplication::sendEvent(c.Combo1, &sortie);
        QVERIFY(lecteur.Text1->text().isEmpty());
        QVERIFY(!lecteur.Timer2->Enabled());
    }
};

// QTEST_MAIN builds a full application object, since these tests create widgets and windows.
QTEST_MAIN(TestValidation)
#include "test_validation.moc"
