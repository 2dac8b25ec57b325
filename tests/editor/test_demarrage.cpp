// The editor's load: the lists it fills (its own and the main window's video
// list), the new workout it starts with, the panels and captions it sets, and
// the reading of the rider's personal parameters file "ParPerso.kr1": absent,
// valid, damaged.
#include "grille.h"

#include "widgets/listefichiers.h"
#include "editor/paramperso.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

// Needed so that newWorkoutCommand_data can use a list of rows as a data column.
Q_DECLARE_METATYPE(QList<QStringList>)

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using namespace korbalin;
using namespace korbalin::test;

namespace {

// Captions and tooltips join their lines with CRLF, and headerTooltips counts lines by this
// separator.
const QString CRLF = QStringLiteral("\r\n");

// The entries of a list, top to bottom.
QStringList items(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// A blank entry, then the numbers from de to a in steps of pas. For example, (50, 100, 5) gives "
// ", 50, 55, …, 100: twelve entries. (10, 110) gives 1 + 101 = 102.
QStringList blancEtNombres(int de, int a, int pas = 1)
{
    QStringList l{" "};
    for (int n = de; n <= a; n += pas)
        l << QString::number(n);
    return l;
}

// A failed open or short write is recorded against the running test, but only this helper returns;
// the caller carries on.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(octets), octets.size());
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    // The "<illisible>" marker keeps an unreadable file from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// A record as the heart-rate panel saves it.
QByteArray enregistrement(const QString &age, const QString &sexe, const QString &max, const QString &repos,
                          const QString &formule, const QByteArray &mode)
{
    // In the expected bytes of recordChecks, the fields sit as: age in 3 bytes, sex in 8, maximum
    // in 3, resting rate in 3, formula in 1, and the mode at offset 18, for 40 bytes in all. The
    // mode is written after pack so that a row can put a NUL or a blank there.
    QByteArray r = FichierParamPerso::disposition().pack({age, sexe, max, repos, formule, QString(), QString()});
    r[18] = mode.at(0);
    return r;
}

// The parameters file is found under the application folder, which is where the load reads it.
QString cheminParam() { return FichierParamPerso::chemin(g().RepApp); }

} // namespace

class TestDemarrage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    // Unloading the forms makes the next form<CreerCycle>() run the whole load again, and reread
    // the files each test prepared.
    void cleanup() { FormRegistry::instance().unloadAll(); }

    void listsOfTheHeartRatePanel()
    {
        auto &c = form<CreerCycle>();
        const QStringList formules{"Astrand et Ryhming (1954)", "Inbar (1994)", "Robers et Lanwher (2002)",
                                   "Gellish et al. 2007)", "Méthode Karnoven", "FCMaxi et FCRepos Perso"};
        QCOMPARE(items(c.Combo8), formules);
        QCOMPARE(items(c.Combo13), formules);
        QCOMPARE(items(c.Combo7), blancEtNombres(10, 110));
        // The counts check the length independently of the list contents: 102, 12, 132 and 92 are
        // a blank plus each range.
        QCOMPARE(c.Combo7->count(), 102);
        QCOMPARE(items(c.Combo9), blancEtNombres(50, 100, 5));
        QCOMPARE(c.Combo9->count(), 12);
        QCOMPARE(items(c.Combo10), (QStringList{" ", "Féminin", "Masculin"}));
        QCOMPARE(items(c.Combo11), blancEtNombres(100, 230));
        QCOMPARE(c.Combo11->count(), 132);
        QCOMPARE(items(c.Combo12), blancEtNombres(10, 100));
        QCOMPARE(c.Combo12->count(), 92);
        // The hidden work percentage shows "100".
        QCOMPARE(c.Combo9->currentText(), QStringLiteral("100"));
        // The work percentage list is hidden, yet it holds "100".
        QVERIFY(c.Combo9->isHidden());
    }

    void helpVideos_data()
    {
        QTest::addColumn<QStringList>("fichiers");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
        QTest::newRow("three videos and others")
            << QStringList{"Ma Seance.avi", "b.avi", "a.avi", "notes.txt", "film.mp4"}
            << QStringList{"a.avi", "b.avi", "Ma Seance.avi"};
        QTest::newRow("extension in capitals") << QStringList{"Z.AVI", "c.avi"} << QStringList{"c.avi", "Z.AVI"};
    }
    void helpVideos()
    {
        QFETCH(QStringList, fichiers);
        QFETCH(QStringList, attendu);
        // The Vid folder is created even in the empty case, so the list reads an existing folder
        // with nothing in it.
        QDir(g().RepApp).mkpath(QStringLiteral("Vid"));
        for (const QString &f : fichiers)
            ecrire(QDir(g().RepApp).filePath("Vid/" + f), "RIFF");
        // The main window's list is not emptied first.
        auto &k = form<Korbal>();
        k.Combo6->addItem(QStringLiteral("déjà là.avi"));
        auto &c = form<CreerCycle>();
        QCOMPARE(items(c.Combo6), attendu);
        // The entry already in the main window's list stays first, and the folder's videos are
        // added after it.
        QCOMPARE(items(k.Combo6), QStringList{"déjà là.avi"} + attendu);
        QCOMPARE(c.File3->Pattern(), QStringLiteral("*.avi"));
        QCOMPARE(QDir(c.File3->Path()), QDir(QDir(g().RepApp).filePath("Vid")));
        // Opened lists 300 pixels tall, for this list as for the others: the
        // duration lists, long enough, open at exactly that height.
        for (ListeDeroulante *l : {c.Combo1, c.Combo2, c.Combo3, c.Combo4, c.Combo6})
            QCOMPARE(l->hauteurOuverte(), 300);
        // The editor is shown and the picker panel opened, so the three duration lists can really
        // pop up and their open height can be measured.
        c.show();
        c.MyButton9_Click();
        c.Picture2->show();
        for (ListeDeroulante *l : {c.Combo2, c.Combo3, c.Combo4}) {
            l->showPopup();
            QWidget *ouverte = l->view()->window();
            QTRY_VERIFY(ouverte->isVisible());
            QCOMPARE(ouverte->height(), 300);
            l->hidePopup();
        }
    }

    void fileLists()
    {
        // The announcement folder holds one .wav file and one file without an extension. Only the
        // .wav is listed.
        QDir(g().RepApp).mkpath(QStringLiteral("chronodat"));
        ecrire(g().RepAnnonces + "bip.wav", "RIFF");
        ecrire(g().RepAnnonces + "juv", "RIFF");
        ecrire(QDir(g().RepApp).filePath("chronodat/Tour.tq2"), "2");
        auto &c = form<CreerCycle>();
        QCOMPARE(QDir(g().RepSeances), QDir(QDir(g().RepApp).filePath("chronodat")));
        // The workouts folder path ends with a slash, so file names can be added to it directly.
        QVERIFY(g().RepSeances.endsWith(QLatin1Char('/')));
        QCOMPARE(c.File1->Path(), g().RepAnnonces);
        QCOMPARE(c.File1->Pattern(), QStringLiteral("*.wav"));
        QCOMPARE(c.File1->ListCount(), 1);
        QCOMPARE(c.File1->List(0), QStringLiteral("bip.wav"));
        QCOMPARE(c.File2->Path(), g().RepSeances);
        QCOMPARE(c.File2->Pattern(), QStringLiteral("*.tq2"));
        QCOMPARE(c.File2->ListCount(), 1);
    }

    void windowAfterLoad()
    {
        auto &c = form<CreerCycle>();
        auto &k = form<Korbal>();
        QVERIFY(!c.isVisible());

        // A new workout: its header row and first sequence row.
        QCOMPARE(c.ListView1->nombreLignes(), 2);
        QCOMPARE(cellules(c, 1), ligneEntete());
        QCOMPARE(cellules(c, 2),
                 (QStringList{"2", "-----", "Ajouter Séquence =>", " ", " ", " ", " ", "-----", "-----", "00:00:00",
                              "-----", "x", "000"}));
        QTreeWidgetItem *entete = c.ListView1->ligne(1);
        QTreeWidgetItem *premiere = c.ListView1->ligne(2);
        // Columns 2 to 10 of the header are dark blue and bold. Columns 3 to 12 of the first
        // sequence row are blue and not bold. Every other cell keeps no colour.
        for (int k2 = 1; k2 <= 13; ++k2) {
            const bool coloree = k2 >= 2 && k2 <= 10;
            QCOMPARE(ListeRapport::couleurCellule(entete, k2), coloree ? QColor(0, 60, 116) : QColor());
            QCOMPARE(ListeRapport::grasCellule(entete, k2), coloree);
            QCOMPARE(ListeRapport::couleurCellule(premiere, k2), k2 >= 3 && k2 <= 12 ? QColor(0, 0, 255) : QColor());
            QVERIFY(!ListeRapport::grasCellule(premiere, k2));
        }
        // The reference row is the header, which a new workout always starts with.
        QCOMPARE(c.ListView1->ligneDe(c.LigneReference), entete);
        QCOMPARE(c.HauteurLigne, 300.f);
        QVERIFY(g().ChargementEnCours.isEmpty());
        QCOMPARE(g().CompteurEditeur, 0);
        // Column 2 has no width, so it is never seen.
        QCOMPARE(c.ListView1->largeurColonne(2), 0.f);
        QVERIFY(!c.PreselectionEnCours);

        // Captions, here and in the main window.
        const QString titre = QStringLiteral("(Aucune Séance Programmée)  =>  (Durée : 00:00:00)");
        QCOMPARE(c.Label8->text(), titre);
        QCOMPARE(k.MyFrame1->Caption(), titre);
        QCOMPARE(c.Label9->text(), QStringLiteral("Création d'une Séance d'Entraînement"));
        QCOMPARE(c.MyButton9->Caption(), "Créer ou Charger" + CRLF + "une Séance d'Entrainement");

        // Panels: the first-start panel covers the editor, the others hide.
        QCOMPARE(c.MyFrame4->geometry(), rectTwips(0, 0, 14895, 6930));
        QVERIFY(c.MyFrame4->isVisibleTo(&c));
        QVERIFY(!c.Picture3->isVisibleTo(&c));
        QCOMPARE(c.Picture3->pos(), QPoint(twipsVersPixels(8520), twipsVersPixels(1540)));
        QVERIFY(!c.Picture8->isVisibleTo(&c));
        QCOMPARE(c.Picture8->pos(), QPoint(0, twipsVersPixels(360)));
        QVERIFY(!c.Image11->pixmap().isNull());
        // The editor's image is the main window's Image7, scaled to fit Image11 while keeping its
        // proportions.
        QCOMPARE(c.Image11->pixmap().toImage(),
                 k.Image7->pixmap().scaled(c.Image11->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage());

        // The screen's extra width, taken at the normal width.
        const QScreen *s = QGuiApplication::primaryScreen();
        // The screen width in pixels, times 15, less 14910. A 1280-pixel screen gives 19200 −
        // 14910 = 4290.
        QCOMPARE(c.EcartLargeurEcran, float(s->geometry().width() * 15 - 14910));

        // The hover follows the pointer from now on, the hidden media windows
        // are loaded.
        QVERIFY(c.Timer9->Enabled());
        // Timer9 runs from the load on, while Timer8 does not.
        QVERIFY(!c.Timer8->Enabled());
        QVERIFY(formLoaded<LectMCI>());
        QVERIFY(formLoaded<VolumeGeneral>());
        QVERIFY(!form<VolumeGeneral>().isVisible());
    }

    void headerTooltips()
    {
        auto &c = form<CreerCycle>();
        const QStringList textes{
            "Par Principe, une Séance d'entraînement doit être Composée" + CRLF
                + "de plusieurs Séquences par Ex: (Echauffement-Accélération-Repos) Etc..." + CRLF
                + "Donnez-lui un Nom pour la Différencier des Autres...",
            "Définir le Type de Séquence dans votre Parcours" + CRLF + "au fur et à mesure de votre Projet...",
            "Choisir votre Cadence de Pédalage en (Tours par Minute)...",
            "Choisir votre Plateau (Petit ou Grand)" + CRLF + "ou par (Nombre de Dents)...",
            "Définir le Type de Braquet" + CRLF + "Petit Braquet=Grand Pignon" + CRLF + "Grand Braquet=Petit Pignon"
                + CRLF + "ou par (Nombre de Dents)...",
            "Une Séance peut-être Répétée selon votre Souhait" + CRLF + "définir Répéter à (Oui/Non)...",
            "Toutes les Séances d'Entraînements" + CRLF + "peuvent être Répétées jusqu'à 20 Fois" + CRLF
                + "si le Mode Répéter est (OUI)...",
            "ICI vous Définissez la Durée de chaques Séquences" + CRLF + "Composant une Séance d'entraînement...",
            "ICI vous pouvez Insérer à un moment précis" + CRLF
                + "une Annonce Vocale Indispenssable avant une Séquence" + CRLF
                + "Rédigée par vos soins ou par votre Coach...",
            "En Cliquant sur la Croix et en Faisant Clic-Droit:" + CRLF
                + "- Vous pouvez Supprimer la Ligne Sélectionnée" + CRLF
                + "- ou Ajouter une Ligne après celle Sélectionnée",
            "ICI, vous mettez la Fréquence Cardiaque à Atteindre ou à ne pas Dépasser" + CRLF
                + "Cette Fréquence doit-être Donnée par votre Coatch" + CRLF
                + "ou bien vous devez Maitriser son Réglage en Fonction de vos Possibilités...",
        };
        const QStringList titres{"Les Séances d'Entraînement", "Type de Séquences", "La Cadence", "Type de Plateau",
                                 "Choix du Braquet", "Répéter une Séance d'Entraînement", "Nombre de Répétitions",
                                 "Réglages des Durées", "Les Annonces Vocales",
                                 "La Suppression ou l'Ajout d'une Séquence"};
        // Eleven header buttons, the last being the heart-rate one. Its title is not padded.
        const QList<MyButton *> boutons = c.boutonsEntete();
        QCOMPARE(boutons.size(), 11);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(boutons.at(i)->ToolTipText(), textes.at(i));
            // The first ten titles end with 20 spaces.
            QCOMPARE(boutons.at(i)->ToolTipTitle(),
                     i < 10 ? titres.at(i) + QString(20, ' ') : QStringLiteral("La Fréquence Cardiaque:"));
            // Lines shown as lines.
            QVERIFY(boutons.at(i)->toolTip().count("<br>") == textes.at(i).count(CRLF) + 1);
        }
        // The info buttons of the heart-rate panel show no tooltip.
        QCOMPARE(c.boutonsInfo().size(), 14);
        for (MyButton *b : c.boutonsInfo()) {
            QVERIFY(b->ToolTipText().isEmpty());
            QVERIFY(b->toolTip().isEmpty());
        }
    }

    // "Créer une Séance" after the load: refused while the last row is
    // unfinished (the captions already changed), else the grid rebuilt.
    void newWorkoutCommand_data()
    {
        QTest::addColumn<QList<QStringList>>("lignes");
        QTest::addColumn<QString>("nom"); // NomSeanceCourante
        QTest::addColumn<bool>("refus");
        QTest::addColumn<QString>("titre");
        QTest::newRow("untouched new workout")
            << QList<QStringList>{ligneEntete(), ligneNouvelle(2)} << "" << true << "Aucune Séance Programmée";
        QTest::newRow("no duration yet") << QList<QStringList>{ligneEntete(), ligneOrdinaire(2, "Plat", "00:00:00")}
                                         << "" << true << "Aucune Séance Programmée";
        // A grid with only its header, or a finished last row, is rebuilt as a new workout. The
        // caption shows the current name, or "Aucune Séance Programmée" when there is none.
        QTest::newRow("header row only") << QList<QStringList>{ligneEntete()} << "" << false
                                         << "(Aucune Séance Programmée)  =>  (Durée : 00:00:00)";
        QTest::newRow("finished, named") << QList<QStringList>{ligneEntete("Tour"), ligneOrdinaire(2)} << "Séance 1"
                                         << false << "(Séance 1)  =>  (Durée : 00:00:00)";
    }
    void newWorkoutCommand()
    {
        QFETCH(QList<QStringList>, lignes);
        QFETCH(QString, nom);
        QFETCH(bool, refus);
        QFETCH(QString, titre);
        auto &c = editeur(lignes);
        g().NomSeanceCourante = nom;
        // The counter is set to 7 so the test can tell a rebuild (back to 0) from a refusal (left
        // at 7).
        g().CompteurEditeur = 7;
        MessageBoxRecorder boites;
        QTest::mouseClick(c.MyButton2, Qt::LeftButton);
        QCOMPARE(boites.shown.size(), refus ? 1 : 0);
        if (refus) {
            QCOMPARE(boites.shown.first().title, QStringLiteral("Vous devez finir celle en cours..."));
            QCOMPARE(boites.shown.first().text,
                     QStringLiteral("Vous voulez Créer une Nouvelle (Séance), mais l'Actuelle n'est pas Terminée...!"));
            QCOMPARE(boites.shown.first().style, 4144);
            QCOMPARE(c.ListView1->nombreLignes(), int(lignes.size()));
            for (int i = 1; i <= lignes.size(); ++i)
                QCOMPARE(cellules(c, i), lignes.at(i - 1));
            QCOMPARE(g().CompteurEditeur, 7);
        } else {
            QCOMPARE(c.ListView1->nombreLignes(), 2);
            QCOMPARE(cellules(c, 1), ligneEntete());
            QCOMPARE(cellules(c, 2).at(2), QStringLiteral("Ajouter Séquence =>"));
            QCOMPARE(g().CompteurEditeur, 0);
            // After a rebuild the reference row is again the header.
            QCOMPARE(c.ListView1->ligneDe(c.LigneReference), c.ListView1->ligne(1));
        }
        QCOMPARE(c.Label8->text(), titre);
        QCOMPARE(form<Korbal>().MyFrame1->Caption(), titre);
        // The current name is never changed by the command, refused or not.
        QCOMPARE(g().NomSeanceCourante, nom);
    }

    // ParPerso.kr1 read at start-up.
    void personalFile_data()
    {
        QTest::addColumn<QByteArray>("contenu"); // "<absent>", "<dossier>" or the bytes
        QTest::addColumn<bool>("signale");       // a message tells that the file is unusable
        QTest::addColumn<QStringList>("listes"); // age, sex, max, resting as shown
        QTest::addColumn<int>("formule");
        QTest::addColumn<QStringList>("perso"); // AgePerso, SexePerso, FCMaxiPerso, FCReposPerso, FormulePerso
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("coche"); // ticked display-mode box

        // Lists showing blanks, and personal values of blanks with formula "0", are what a file
        // with no usable record gives.
        const QStringList blancs{" ", " ", " ", " "};
        const QStringList persoBlanc{" ", " ", " ", " ", "0"};
        QTest::newRow("absent") << QByteArray("<absent>") << false << blancs << 0 << persoBlanc << "1" << 1;
        QTest::newRow("empty") << QByteArray() << false << blancs << 0 << persoBlanc << "1" << 1;
        // Forty NUL bytes count as a file never written, so no message is shown.
        QTest::newRow("never written (NUL)") << QByteArray(40, '\0') << false << blancs << 0 << persoBlanc << "1" << 1;
        QTest::newRow("saved, own values")
            << enregistrement("35", "Féminin", "185", "60", "5", "2") << false
            << QStringList{"35", "Féminin", "185", "60"} << 5 << QStringList{"35", "Féminin", "185", "60", "5"}
            << "2" << 2;
        // A stored age: the load ends with the zone table, which shows the
        // formula's maximum (207 - 0.7 x 52 = 170.6).
        QTest::newRow("formula 3, mode 3")
            << enregistrement("52", "Masculin", "", "", "3", "3") << false << QStringList{"52", "Masculin", "171", " "}
            << 3 << QStringList{"52", "Masculin", "", "", "3"} << "3" << 3;
        // With a blank age, the maximum and resting rate still come from the file.
        QTest::newRow("blank age") << enregistrement("", "", "190", "50", "5", "1") << false
                                   << QStringList{" ", " ", "190", "50"} << 5 << QStringList{"", "", "190", "50", "5"}
                                   << "1" << 1;
        // A NUL display mode reads as "1" and ticks the first box.
        QTest::newRow("display mode NUL") << enregistrement("40", "", "", "", "1", QByteArray(1, '\0')) << false
                                          << QStringList{"40", " ", "178", " "} << 1
                                          << QStringList{"40", "", "", "", "1"} << "1" << 1;
        // A blank mode leaves the boxes as designed (the third ticked).
        QTest::newRow("display mode blank") << enregistrement("40", "", "", "", "0", " ") << false
                                            << QStringList{"40", " ", "180", " "} << 0
                                            << QStringList{"40", "", "", "", "0"} << " " << 3;
        // Unusable files give the values of a file without a record.
        QTest::newRow("cut short") << QByteArray("35 F\xe9minin 185") << true << blancs << 0 << persoBlanc << "1" << 1;
        // A formula of 9, or letters in the age, make the whole record unusable.
        QTest::newRow("formula out of range") << enregistrement("35", "", "", "", "9", "1") << true << blancs << 0
                                              << persoBlanc << "1" << 1;
        QTest::newRow("letters in the age") << enregistrement("3a", "", "", "", "1", "1") << true << blancs << 0
                                            << persoBlanc << "1" << 1;
        // Forty bytes with control characters are read as damaged and reported.
        QTest::newRow("binary") << QByteArray("35\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
                                              "51xxxxxxxxxxxxxxxxxxxxx",
                                              40)
                                << true << blancs << 0 << persoBlanc << "1" << 1;
        // A folder at the file's path cannot be read as a file, so it is reported.
        QTest::newRow("a folder of that name") << QByteArray("<dossier>") << true << blancs << 0 << persoBlanc << "1"
                                               << 1;
    }
    void personalFile()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, signale);
        QFETCH(QStringList, listes);
        QFETCH(int, formule);
        QFETCH(QStringList, perso);
        QFETCH(QString, mode);
        QFETCH(int, coche);

        const QString chemin = cheminParam();
        // The file is set up before form<CreerCycle>(), because the load is what reads it.
        if (contenu == "<dossier>")
            QVERIFY(QDir().mkpath(chemin));
        else if (contenu != "<absent>")
            ecrire(chemin, contenu);

        // The recorder is created before the load, so it catches the load's own message.
        MessageBoxRecorder boites;
        auto &c = form<CreerCycle>();

        // Nothing is written: an absent file is created empty, any other
        // stays as it was.
        if (contenu == "<absent>")
            QCOMPARE(lire(chemin), QByteArray());
        else if (contenu == "<dossier>")
            QVERIFY(QFileInfo(chemin).isDir());
        else
            QCOMPARE(lire(chemin), contenu);

        // Exactly one message, and only for unusable files; an absent, empty or NUL file stays
        // silent.
        QCOMPARE(boites.shown.size(), signale ? 1 : 0);
        if (signale) {
            QCOMPARE(boites.shown.first().title, QStringLiteral("Paramètres Persos..."));
            QVERIFY(boites.shown.first().text.startsWith(
                "Le Fichier de vos Paramètres Persos (ParPerso.kr1) est Illisible ou Endommagé..."));
            QCOMPARE(boites.shown.first().icon(), int(vbExclamation));
        }

        QCOMPARE((QStringList{c.Combo7->currentText(), c.Combo10->currentText(), c.Combo11->currentText(),
                              c.Combo12->currentText()}),
                 listes);
        QCOMPARE(c.Combo8->currentIndex(), formule);
        QCOMPARE(c.Combo13->currentIndex(), formule);
        QCOMPARE(g().CodeFormuleFC, formule);
        QCOMPARE((QStringList{g().AgePerso, g().SexePerso, g().FCMaxiPerso, g().FCReposPerso, g().FormulePerso}),
                 perso);
        QCOMPARE(g().ModeAffichageFC, mode);
        // The ticked box is the one whose position matches the mode: box 1 for "1", and so on.
        const QList<QCheckBox *> cases{c.Check1, c.Check2, c.Check3};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cases.at(i)->isChecked(), i + 1 == coche);
        // The age note shows only for "Méthode Karnoven".
        QVERIFY(c.Label62->isHidden());
        // The load went to its end.
        QVERIFY(g().ChargementEnCours.isEmpty());
        QCOMPARE(c.ListView1->nombreLignes(), 2);
    }

    // The reading of the file by itself: the record's fields and what makes
    // it unusable.
    void recordChecks()
    {
        using E = FichierParamPerso::Etat;
        // Values at the top of each list (age 110, maximum 230, resting 100) read back unchanged,
        // with nothing ignored.
        const auto lu = FichierParamPerso::analyser(enregistrement("110", "Masculin", "230", "100", "4", "3"));
        QCOMPARE(lu.etat, E::Enregistrement);
        QCOMPARE(lu.valeurs.age, QStringLiteral("110"));
        QCOMPARE(lu.valeurs.sexe, QStringLiteral("Masculin"));
        QCOMPARE(lu.valeurs.fcMaxi, QStringLiteral("230"));
        QCOMPARE(lu.valeurs.fcRepos, QStringLiteral("100"));
        QCOMPARE(lu.valeurs.formule, QStringLiteral("4"));
        QCOMPARE(lu.valeurs.modeAffichage, QStringLiteral("3"));
        // "é" is one byte of Windows-1252.
        const QByteArray f = enregistrement("35", "Féminin", "185", "60", "5", "2");
        QCOMPARE(f.size(), 40);
        // The layout from the helper, spelled out: "35 " for age, "Féminin " for sex, "185", "60
        // ", "5", "2", then 21 spaces.
        QCOMPARE(f, QByteArray("35 F\xe9minin 18560 52") + QByteArray(21, ' '));
        QCOMPARE(FichierParamPerso::analyser(f).valeurs.sexe, QStringLiteral("Féminin"));
        // A file holding more than one record: only the first counts.
        QCOMPARE(FichierParamPerso::analyser(f + QByteArray(40, 'x')).etat, E::Enregistrement);
        // Only NUL bytes means no record. NUL bytes followed by text means a damaged file.
        QCOMPARE(FichierParamPerso::analyser(QByteArray(12, '\0')).etat, E::SansEnregistrement);
        QCOMPARE(FichierParamPerso::analyser(QByteArray("\0\0\0abc", 6)).etat, E::Endommage);
        // An empty formula, or a negative maximum, makes the record damaged.
        QCOMPARE(FichierParamPerso::analyser(enregistrement("35", "", "", "", "", "1")).etat, E::Endommage);
        QCOMPARE(FichierParamPerso::analyser(enregistrement("35", "", "-5", "", "1", "1")).etat, E::Endommage);
        // Values no list offers read as blank, and are named.
        const auto horsListes = FichierParamPerso::analyser(QByteArray("999Masculin99915001") + QByteArray(21, ' '));
        QCOMPARE(horsListes.etat, E::Enregistrement);
        QCOMPARE((QStringList{horsListes.valeurs.age, horsListes.valeurs.sexe, horsListes.valeurs.fcMaxi,
                              horsListes.valeurs.fcRepos, horsListes.valeurs.formule}),
                 (QStringList{"", "Masculin", "", "", "0"}));
        QCOMPARE(horsListes.ignorees, (QStringList{"Age (999)", "FCMaxi (999)", "FCRepos (150)"}));
        QVERIFY(lu.ignorees.isEmpty());
    }

    // Something that asks for the editor while the editor loads (here the
    // answer to the load's own message box) gets the window being loaded,
    // not a second one.
    void loadFindsItsOwnWindow()
    {
        // A damaged file makes the load show a message box, and the handler asks for the editor
        // from inside that box.
        ecrire(cheminParam(), QByteArray("\0\0\0abc", 6)); // damaged: the load says so
        CreerCycle *pendantLeChargement = nullptr;
        bool demande = false;
        // The demande guard makes the handler ask for the editor only once, even if more boxes
        // follow. It answers OK to every box.
        const MessageBoxHandler avant = setMessageBoxHandler([&](const MessageBoxRequest &) {
            if (!demande) {
                demande = true;
                pendantLeChargement = &form<CreerCycle>();
            }
            return int(vbOK);
        });
        auto &c = form<CreerCycle>();
        // The previous handler is put back before any check, so a failing check does not leave
        // this handler in place.
        setMessageBoxHandler(avant);
        QVERIFY(demande);
        QCOMPARE(pendantLeChargement, &c);
        int editeurs = 0;
        // Counting the top-level editor windows shows that the request during the load did not
        // build a second one.
        for (QWidget *w : QApplication::topLevelWidgets())
            editeurs += qobject_cast<CreerCycle *>(w) != nullptr;
        QCOMPARE(editeurs, 1);
        QCOMPARE(&form<CreerCycle>(), &c);
    }
};

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
