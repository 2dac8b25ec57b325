// The music library: importing copies (a refused duplicate, a copy that fails
// halfway leaves nothing under the final name), deleting one piece or the
// whole library only after the rider's yes and only inside the library
// folder, with the engine stopped first; the selection list's ticks and the
// fitting of a title.
#include "ambiancesessai.h"
#include "runner/korbal.h"
#include "testsupport.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

using namespace korbalin;
using test::BancAmbiances;

namespace {

// Label6 shows this text once a yes to a removal has let go of the piece that was playing; the
// test checks it after every yes.
const QString kAucune = QStringLiteral("Actuellement Aucune Ambiance Musicale Choisie");

// The library count that Label20 should show for n pieces. Callers pass the number of ".mp3" names
// left in the folder, so a ".wma" file is never counted.
QString compte(int n)
{
    return QStringLiteral("Actuellement (%1) Musiques d'Ambiances dans votre Bibliothèque Musicale").arg(n);
}

// The column-0 titles of ListView1's top-level rows, top to bottom, so a whole list can be
// compared in one step.
QStringList lignes()
{
    QStringList r;
    auto *l = BancAmbiances::e().ListView1;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(0);
    return r;
}

// "title|text|style" of each box shown.
QStringList boites(const test::MessageBoxRecorder &r)
{
    // Each box becomes one string, so a row's expected boxes and their order can be compared as a
    // QStringList. The style number is written in decimal.
    QStringList s;
    for (const auto &b : r.shown)
        s << b.title + QLatin1Char('|') + b.text + QLatin1Char('|') + QString::number(b.style);
    return s;
}

// Makes each row with that exact title current in turn, so the last match wins. With no match the
// current row stays as it was.
void choisir(const QString &titre)
{
    auto *l = BancAmbiances::e().ListView1;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == titre)
            l->setCurrentItem(l->topLevelItem(i));
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name, which reads each column with QFETCH.
class TestBibliotheque : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the library before the import, the files picked, an optional cap on file
    // size, the expected boxes in order, the folder afterwards and whether the selection panel
    // ends up shown.
    void importer_data()
    {
        QTest::addColumn<QStringList>("bibliotheque"); // before
        QTest::addColumn<QStringList>("choisis");      // in the dialog, "" = cancelled
        QTest::addColumn<qint64>("limite");            // largest file the system writes, 0 = none
        QTest::addColumn<QStringList>("attendues");    // message boxes
        QTest::addColumn<QStringList>("apres");        // library folder after, hidden files too
        QTest::addColumn<bool>("listeMontree");

        // Two box templates that differ in wording and style number; %1 takes the name of the file
        // that was refused.
        const QString deja = QStringLiteral("Impossible de copier...|Cette Musique (%1) est déjà présente dans votre "
                                            "Bibliothèque...|4160");
        const QString rate = QStringLiteral("Impossible de copier...|Cette Musique (%1) n'a pas pu être Copiée dans "
                                            "votre Bibliothèque...|4144");
        // b.mp3 is refused with one box and keeps its old content "ancien". a.mp3 and c.mp3 are
        // still copied around it.
        QTest::newRow("three, the second already there")
            << QStringList{"b.mp3"} << QStringList{"a.mp3", "b.mp3", "c.mp3"} << qint64(0)
            << QStringList{deja.arg("b.mp3")} << QStringList{"a.mp3", "b.mp3", "c.mp3"} << true;
        QTest::newRow("one, already there")
            << QStringList{"b.mp3"} << QStringList{"b.mp3"} << qint64(0) << QStringList{deja.arg("b.mp3")}
            << QStringList{"b.mp3"} << true;
        // A wma is copied with no box, but it is not listed. The list is filtered on ".mp3", so it
        // shows only {"b.mp3"} and the count is compte(1).
        QTest::newRow("a wma") << QStringList{"b.mp3"} << QStringList{"d.wma"} << qint64(0) << QStringList{}
                               << QStringList{"b.mp3", "d.wma"} << true;
        // No paths, so the dialog is answered with an empty string, which is the cancel case. The
        // panel stays hidden and Label20 keeps its earlier text.
        QTest::newRow("cancelled") << QStringList{"b.mp3"} << QStringList{} << qint64(0) << QStringList{}
                                   << QStringList{"b.mp3"} << false;
        // gros.mp3 is 300000 bytes and the system writes at most 100000. Its copy fails with one
        // box and leaves no file, hidden files included, and a.mp3 is still copied after it.
        QTest::newRow("copy fails halfway, the next one is copied")
            << QStringList{} << QStringList{"gros.mp3", "a.mp3"} << qint64(100000) << QStringList{rate.arg("gros.mp3")}
            << QStringList{"a.mp3"} << true;
        // The path is handed to the dialog but the file is never written (see the skip below), so
        // the copy has nothing to read.
        QTest::newRow("source gone") << QStringList{} << QStringList{"parti.mp3"} << qint64(0)
                                     << QStringList{rate.arg("parti.mp3")} << QStringList{} << true;
    }
    void importer()
    {
        QFETCH(QStringList, bibliotheque);
        QFETCH(QStringList, choisis);
        QFETCH(qint64, limite);
        QFETCH(QStringList, attendues);
        QFETCH(QStringList, apres);
        QFETCH(bool, listeMontree);

        // Each existing piece is given the content "ancien", which lets the content check below
        // tell a piece already in the library from a fresh copy.
        BancAmbiances banc(bibliotheque);
        for (const QString &f : bibliotheque)
            QVERIFY(test::ecrireFichierEssai(banc.ambiances() + f, "ancien"));
        auto &e = banc.e();
        QTemporaryDir source;
        QStringList chemins;
        for (const QString &f : choisis) {
            const QString chemin = source.path() + QLatin1Char('/') + f;
            chemins << chemin;
            // parti.mp3 stays unwritten, so its path names no file.
            if (f == QLatin1String("parti.mp3"))
                continue;
            // gros.mp3 is made larger than its row's cap. Every other file gets "contenu <name>",
            // the content the check below expects to find in the copy.
            QVERIFY(test::ecrireFichierEssai(chemin, f == QLatin1String("gros.mp3") ? QByteArray(300000, 'g')
                                                                                     : ("contenu " + f).toUtf8()));
        }
        // A list with ticks before: the import empties it first.
        banc.cocher(bibliotheque.isEmpty() ? QList<int>{} : QList<int>{1});
        // Kept to show that a cancelled import leaves the count untouched.
        const QString avant = e.Label20->text();

        test::MessageBoxRecorder boitesMontrees;
        // The dialog's single answer holds every chosen path, joined by NUL characters.
        test::DialogueFichierRecorder dialogue({chemins.join(QChar(u'\0'))});
        {
            // The cap lives only inside this block, so it is lifted before the checks below read
            // the library folder.
            std::unique_ptr<test::LimiteTailleFichiers> plafond;
            if (limite > 0) {
                plafond = std::make_unique<test::LimiteTailleFichiers>(limite);
                QVERIFY(plafond->ok());
            }
            // The click returns straight away, so the loop waits up to 20 s for the import flag to
            // clear.
            e.MyButton4->click();
            // The copies run on a thread of their own.
            QTRY_VERIFY_WITH_TIMEOUT(!e.importationEnCours(), 20000);
        }
        // Exactly one open-several request, with an mp3 filter first and a wma filter after it.
        QCOMPARE(dialogue.demandes.size(), 1);
        QCOMPARE(dialogue.demandes[0].mode, DemandeFichier::OuvrirPlusieurs);
        QVERIFY(dialogue.demandes[0].filtre.startsWith(QStringLiteral("Fichiers (Musiques) mp3 (*.mp3")));
        QVERIFY(dialogue.demandes[0].filtre.contains(QStringLiteral(";;Musiques wma (*.wma")));
        QCOMPARE(boites(boitesMontrees), attendues);
        // Nothing half-written, under the final name or any other.
        QCOMPARE(test::contenuDossier(banc.ambiances()), apres);
        for (const QString &f : apres) {
            QFile lu(banc.ambiances() + f);
            QVERIFY(lu.open(QIODevice::ReadOnly));
            QCOMPARE(lu.readAll(), bibliotheque.contains(f) ? QByteArray("ancien") : ("contenu " + f).toUtf8());
        }
        // The filter is case-sensitive, so only ".mp3" names are expected in the list and in the
        // count.
        const QStringList mp3 = apres.filter(QStringLiteral(".mp3"));
        QCOMPARE(e.MyFrame5->isHidden(), !listeMontree);
        if (listeMontree) {
            QCOMPARE(e.Label20->text(), compte(int(mp3.size())));
            QCOMPARE(lignes(), mp3);
            // The tick placed before the import is gone once the list is rebuilt.
            QVERIFY(BancAmbiances::cochees().isEmpty());
        } else {
            QCOMPARE(e.Label20->text(), avant);
            QCOMPARE(e.ListView1->topLevelItemCount(), 0);
        }
    }

    // A large file: the window answers while it is copied, shows how far the
    // copy is, and brings its list up to date once it is done; until then
    // nothing is under the final name.
    void importerSansBloquer()
    {
        BancAmbiances banc({"b.mp3"});
        auto &e = banc.e();
        QTemporaryDir source;
        const QString chemin = source.path() + "/grand.mp3";
        // 3 × 65536 + 1000 = 197608 bytes: three full blocks and a short fourth. After two blocks,
        // 131072 / 197608 is about 66.3 %, which the label shows as "66 %".
        const QByteArray contenu(3 * 65536 + 1000, 'x');
        QVERIFY(test::ecrireFichierEssai(chemin, contenu));
        QSemaphore blocs;
        // The copy thread waits on this semaphore. Each permit released lets the copy go one step
        // further, which is how the test holds the copy part-way.
        EnrUneAnnonce::attenteCopieEssais = [&blocs] { blocs.acquire(); };
        // If a check fails early, the guard releases enough permits to free the copy thread. It
        // also clears the hook so later tests copy without waiting.
        const auto remettre = qScopeGuard([&] {
            blocs.release(100);
            EnrUneAnnonce::attenteCopieEssais = nullptr;
        });
        test::MessageBoxRecorder boitesMontrees;
        test::DialogueFichierRecorder dialogue({chemin});
        e.MyButton4->click();
        // Straight after the click the import is under way, its button is disabled and nothing yet
        // exists under the final name.
        QVERIFY(e.importationEnCours());
        QVERIFY(!e.MyButton4->isEnabled());
        QVERIFY(!QFileInfo::exists(banc.ambiances() + "grand.mp3"));
        blocs.release(2); // two of the four blocks
        QTRY_COMPARE_WITH_TIMEOUT(e.Label20->text(),
                                  QStringLiteral("Copie de (grand.mp3) dans votre Bibliothèque... 66 %"), 10000);
        QVERIFY(!QFileInfo::exists(banc.ambiances() + "grand.mp3"));
        QCOMPARE(e.ListView1->topLevelItemCount(), 0);
        // The last two blocks; the list and the count are brought up to date only after this.
        blocs.release(2);
        QTRY_VERIFY_WITH_TIMEOUT(!e.importationEnCours(), 10000);
        QVERIFY(e.MyButton4->isEnabled());
        QCOMPARE(boites(boitesMontrees), QStringList{});
        QCOMPARE(test::contenuDossier(banc.ambiances()), (QStringList{"b.mp3", "grand.mp3"}));
        QFile lu(banc.ambiances() + "grand.mp3");
        QVERIFY(lu.open(QIODevice::ReadOnly));
        QCOMPARE(lu.readAll(), contenu);
        QCOMPARE(e.Label20->text(), compte(2));
        QCOMPARE(lignes(), (QStringList{"b.mp3", "grand.mp3"}));
    }

    // The window unloaded in the middle of a copy: the copy is abandoned and
    // leaves no file behind, under the final name or any other.
    void importerPuisQuitter()
    {
        BancAmbiances banc({});
        auto &e = banc.e();
        QTemporaryDir source;
        const QString chemin = source.path() + "/grand.mp3";
        // Exactly three full blocks, so the copy is still unfinished after the first one.
        QVERIFY(test::ecrireFichierEssai(chemin, QByteArray(3 * 65536, 'x')));
        QSemaphore blocs;
        QSemaphore passes;
        // The hook signals passes before it blocks, so the test knows the copy thread has reached
        // a block and is waiting there.
        EnrUneAnnonce::attenteCopieEssais = [&] {
            passes.release();
            blocs.acquire();
        };
        const auto remettre = qScopeGuard([&] { EnrUneAnnonce::attenteCopieEssais = nullptr; });
        test::DialogueFichierRecorder dialogue({chemin});
        e.MyButton4->click();
        QVERIFY(passes.tryAcquire(1, 10000)); // the first block is written
        // The window is unloaded while the copy thread is held. The permits are released only
        // afterwards, so the thread resumes after the unload.
        e.Unload();
        blocs.release(100);
        QTRY_COMPARE_WITH_TIMEOUT(test::contenuDossier(banc.ambiances()), QStringList{}, 10000);
        // Checked again after a short wait, so a file written late would still be caught.
        QTest::qWait(100);
        QCOMPARE(test::contenuDossier(banc.ambiances()), QStringList{});
    }

    void supprimer_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("choisie"); // the selected row's text
        QTest::addColumn<QStringList>("apres");
        QTest::addColumn<bool>("moteurFerme");

        // The whole folder, expected unchanged after a no or a refused name.
        const QStringList tout{"a.mp3", "b.mp3", "c.MP3", "d.wma"};
        QTest::newRow("one, yes") << "mnsupDef" << int(vbYes) << "b.mp3" << QStringList{"a.mp3", "c.MP3", "d.wma"}
                                  << true;
        QTest::newRow("one, no") << "mnsupDef" << int(vbNo) << "b.mp3" << tout << false;
        // Row 1 is renamed to point at dehors.mp3 in the parent folder. Even after a yes nothing
        // in the library goes, dehors.mp3 stays, and the engine is still closed.
        QTest::newRow("one, a name leading out of the folder")
            << "mnsupDef" << int(vbYes) << "../dehors.mp3" << tout << true;
        // A full removal leaves d.wma: only the listed pieces go, and c.MP3 is among them despite
        // its upper-case extension.
        QTest::newRow("all, yes") << "mnSupTotBiblioth" << int(vbYes) << "b.mp3" << QStringList{"d.wma"} << true;
        QTest::newRow("all, no") << "mnSupTotBiblioth" << int(vbNo) << "b.mp3" << tout << false;
    }
    void supprimer()
    {
        QFETCH(QString, commande);
        QFETCH(int, reponse);
        QFETCH(QString, choisie);
        QFETCH(QStringList, apres);
        QFETCH(bool, moteurFerme);

        // Only the three mp3 names are listed (c.MP3 included), so a no leaves 3 rows and one
        // removal leaves 2.
        BancAmbiances banc({"a.mp3", "b.mp3", "c.MP3", "d.wma"});
        // dehors.mp3 sits in banc.dossier, outside the library folder.
        QVERIFY(test::ecrireFichierEssai(banc.dossier.path() + QStringLiteral("/dehors.mp3")));
        auto &e = banc.e();
        auto &l = banc.l();
        // Ticks rows 2 and 3 (1-based), so removing b.mp3 leaves one tick.
        banc.cocher({2, 3});
        if (choisie.startsWith(QLatin1String("..")))
            e.ListView1->topLevelItem(1)->setText(0, choisie);
        choisir(choisie);
        // The piece playing in the engine.
        e.Label6->setText(QStringLiteral("b.mp3"));
        l.Text1->setText(banc.ambiances() + QStringLiteral("b.mp3"));
        l.Command8_Click();
        QVERIFY(l.MediaOuvert);
        banc.mci->journal.clear();

        // The recorder gives reponse to every box it is shown.
        test::MessageBoxRecorder boitesMontrees(reponse);
        e.findChild<QAction *>(commande)->trigger();

        QCOMPARE(boitesMontrees.shown.size(), 1);
        const auto &question = boitesMontrees.shown[0];
        QCOMPARE(question.buttons(), int(vbYesNo));
        // The question offers Yes and No, with the second button as its default.
        QCOMPARE(question.style & vbDefaultButton2, int(vbDefaultButton2));
        if (commande == QLatin1String("mnsupDef"))
            QCOMPARE(question.text, QStringLiteral("Voulez-vous vraiment Supprimer Définitivement cette Musique (")
                                        + choisie + QStringLiteral(") de votre Bibliothèque ?"));
        QCOMPARE(test::contenuDossier(banc.ambiances()), apres);
        QVERIFY(QFile::exists(banc.dossier.path() + QStringLiteral("/dehors.mp3")));
        // The engine let go of the file before it went.
        QCOMPARE(!l.MediaOuvert, moteurFerme);
        QCOMPARE(banc.mci->journal.contains("close " + l.AliasMci), moteurFerme);
        // A no changes nothing: the playing title, the 3 rows and the 2 ticks all stay.
        if (reponse == vbNo) {
            QCOMPARE(e.Label6->text(), QStringLiteral("b.mp3"));
            QCOMPARE(e.ListView1->topLevelItemCount(), 3);
            QCOMPARE(g().NbMusiquesCochees, 2);
            return;
        }
        QCOMPARE(e.Label6->text(), kAucune);
        // Counted case-insensitively, unlike importer: "one, yes" leaves a.mp3 and c.MP3, giving
        // compte(2); "all, yes" gives compte(0).
        QCOMPARE(e.Label20->text(), compte(int(apres.filter(QStringLiteral(".mp3"), Qt::CaseInsensitive).size())));
        if (commande == QLatin1String("mnsupDef")) {
            QVERIFY(!lignes().contains(choisie));
            QCOMPARE(e.ListView1->topLevelItemCount(), 2);
            QCOMPARE(g().NbMusiquesCochees, 1);
            QCOMPARE(e.MyButton12->Caption(), QStringLiteral("Démarrer la Liste des (1) Musiques Sélectionnées"));
        } else {
            QCOMPARE(e.ListView1->topLevelItemCount(), 0);
            QVERIFY(e.MyFrame5->isHidden());
        }
    }

    // Ticks, the select-all box, the start button, and what "Retour" and
    // "Vider la Liste de Lecture" keep.
    void cochesEtRetour()
    {
        BancAmbiances banc({"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"});
        auto &e = banc.e();
        // Row numbers are 1-based. Two of five ticked leaves the select-all box partly checked.
        banc.cocher({2, 4});
        QCOMPARE(g().NbMusiquesCochees, 2);
        QVERIFY(e.MyButton12->isEnabled());
        QCOMPARE(e.MyButton12->Caption(), QStringLiteral("Démarrer la Liste des (2) Musiques Sélectionnées"));
        QCOMPARE(e.Check1->checkState(), Qt::PartiallyChecked);
        QCOMPARE(e.Label22->text(), QStringLiteral("(5) Musiques d'Ambiances Sélectionnables"));
        // Ticks set directly on the rows update the count, the select-all box and the start button
        // just as clicks do.
        for (int r : {1, 3, 5})
            e.ListView1->topLevelItem(r - 1)->setCheckState(0, Qt::Checked);
        QCOMPARE(e.Check1->checkState(), Qt::Checked);
        QCOMPARE(g().NbMusiquesCochees, 5);
        // A click on Check2 with every row ticked leaves it checked. Unticking all five rows
        // clears both boxes and disables the start button.
        QTest::mouseClick(e.Check2, Qt::LeftButton);
        QCOMPARE(e.Check2->checkState(), Qt::Checked);
        for (int r = 1; r <= 5; ++r)
            e.ListView1->topLevelItem(r - 1)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(e.Check1->checkState(), Qt::Unchecked);
        QCOMPARE(e.Check2->checkState(), Qt::Unchecked);
        QVERIFY(!e.MyButton12->isEnabled());
        QCOMPARE(e.MyButton12->Caption(), QStringLiteral("Aucune Musique Sélectionnée"));

        banc.cocher({1, 3});
        // MyButton11 hides the panel and keeps the ticks, which are still {1, 3} when Command8
        // reopens it. MyButton13 hides it and drops them, so all five rows come back unticked.
        e.MyButton11->click();
        QVERIFY(e.MyFrame5->isHidden());
        e.Command8->click();
        QVERIFY(!e.MyFrame5->isHidden());
        QCOMPARE(BancAmbiances::cochees(), QList<int>({1, 3}));
        e.MyButton13->click();
        QVERIFY(e.MyFrame5->isHidden());
        e.Command8->click();
        QCOMPARE(e.ListView1->topLevelItemCount(), 5);
        QVERIFY(BancAmbiances::cochees().isEmpty());
    }

    // A right press in the first column opens the listening menu over rows
    // only; in the "X" column the removal menu, even over an empty list.
    void menus_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("bouton");
        QTest::addColumn<QString>("menu"); // the one shown, "" = none
        QTest::newRow("title, right") << 2 << 0 << int(Qt::RightButton) << "mnEcout";
        QTest::newRow("title, left") << 2 << 0 << int(Qt::LeftButton) << "";
        QTest::newRow("title, empty list") << 0 << 0 << int(Qt::RightButton) << "";
        QTest::newRow("X, right") << 2 << 1 << int(Qt::RightButton) << "mnsupress";
        QTest::newRow("X, empty list") << 0 << 1 << int(Qt::RightButton) << "mnsupress";
    }
    void menus()
    {
        QFETCH(int, lignes);
        QFETCH(int, colonne);
        QFETCH(int, bouton);
        QFETCH(QString, menu);
        QStringList fichiers;
        for (int i = 1; i <= lignes; ++i)
            fichiers << QStringLiteral("%1.mp3").arg(i);
        BancAmbiances banc(fichiers);
        auto &e = banc.e();
        e.OuvrirListeMusiques();
        e.show();
        QHeaderView *h = e.ListView1->header();
        // Five pixels into the column's header section and five down, which lies over the first
        // row when there is one.
        const QPoint p(h->sectionViewportPosition(colonne) + 5, 5);
        // The press goes straight to the viewport, bypassing any real pointer.
        test::envoyerSouris(e.ListView1->viewport(), QEvent::MouseButtonPress, p, Qt::MouseButton(bouton),
                            Qt::MouseButton(bouton));
        QCOMPARE(e.mnEcout->isVisible(), menu == QLatin1String("mnEcout"));
        QCOMPARE(e.mnsupress->isVisible(), menu == QLatin1String("mnsupress"));
        // The press also makes the row under it the current one.
        if (lignes > 0)
            QCOMPARE(e.ListView1->currentItem(), e.ListView1->topLevelItem(0));
        // Both menus are hidden so neither stays open into the next row.
        e.mnEcout->hide();
        e.mnsupress->hide();
    }

    // Both menu items lead to the library and every way out of it (its quit
    // button, a close from the desktop) back to the main window; an empty
    // selection list lets the window go, a list with rows keeps it loaded.
    void retourAuMenu_data()
    {
        QTest::addColumn<bool>("bureau");
        QTest::addColumn<bool>("lignes");
        QTest::newRow("quit, empty list") << false << false;
        QTest::newRow("quit, rows") << false << true;
        QTest::newRow("desktop, empty list") << true << false;
        QTest::newRow("desktop, rows") << true << true;
    }
    void retourAuMenu()
    {
        QFETCH(bool, bureau);
        QFETCH(bool, lignes);
        BancAmbiances banc({"a.mp3", "b.mp3"});
        // The main window; its menu item hides it and shows the library, whose selection panel
        // appears after a delay, hence QTRY.
        auto &k = form<Korbal>();
        k.show();
        QVERIFY(k.mnambiance->isEnabled());
        QVERIFY(k.mnSelctMusiqPrefere->isEnabled());
        k.mnSelctMusiqPrefere->trigger();
        auto &e = banc.e();
        QVERIFY(!k.isVisible());
        QVERIFY(e.isVisible());
        QVERIFY(!e.MyFrame1->isHidden());
        QTRY_VERIFY(!e.MyFrame5->isHidden());
        QCOMPARE(e.ListView1->topLevelItemCount(), 2);
        // An empty list comes from MyButton13, a list with rows from MyButton11.
        if (!lignes)
            e.MyButton13->click();
        else
            e.MyButton11->click();
        if (bureau)
            e.close();
        else
            e.MyButton9->click();
        QVERIFY(k.isVisible());
        // After the exit, the library stays loaded only when its list still had rows.
        QCOMPARE(formLoaded<EnrUneAnnonce>(), lignes);
        if (lignes)
            QVERIFY(!e.isVisible());

        k.mnambiance->trigger();
        QVERIFY(!k.isVisible());
        QVERIFY(form<EnrUneAnnonce>().isVisible());
        // Reopened from the other menu item, the count reads 2 whether or not the window was
        // unloaded in between.
        QCOMPARE(form<EnrUneAnnonce>().Label20->text(), compte(2));
    }

    // The library's count and its two panels move the window by the
    // pointer's movement.
    void deplacer_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("count") << "Label20";
        QTest::newRow("library panel") << "MyFrame1";
        QTest::newRow("selection panel") << "MyFrame5";
    }
    void deplacer()
    {
        QFETCH(QString, controle);
        BancAmbiances banc({"a.mp3"});
        auto &e = banc.e();
        e.OuvrirListeMusiques();
        e.show();
        auto *w = e.findChild<QWidget *>(controle);
        QVERIFY(w);
        const QPoint depart = e.pos();
        test::envoyerSouris(w, QEvent::MouseButtonPress, QPoint(4, 4), Qt::LeftButton, Qt::LeftButton);
        // A drag from (4, 4) to (34, 24) moves the window by (30, 20).
        test::envoyerSouris(w, QEvent::MouseMove, QPoint(34, 24), Qt::NoButton, Qt::LeftButton);
        test::envoyerSouris(w, QEvent::MouseButtonRelease, QPoint(34, 24), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(e.pos(), depart + QPoint(30, 20));
    }

    void ecouter()
    {
        BancAmbiances banc({"a.mp3", "b.mp3"});
        auto &e = banc.e();
        auto &l = banc.l();
        e.OuvrirListeMusiques();
        // Set beforehand so the test can see that a successful listen clears it.
        g().ModeListeMusique = QStringLiteral("oui");
        choisir(QStringLiteral("b.mp3"));
        // b.mp3 is still listed but no longer on disk, so listening shows one box and starts
        // nothing.
        QFile::remove(banc.ambiances() + QStringLiteral("b.mp3"));
        test::MessageBoxRecorder boitesMontrees;
        e.mnEcouter->trigger();
        QCOMPARE(boites(boitesMontrees), QStringList{"Musique Introuvable...|Cette Musique a été Supprimée...|64"});
        QVERIFY(!l.Timer2->Enabled());
        QVERIFY(l.Text1->text().isEmpty());

        choisir(QStringLiteral("a.mp3"));
        e.mnEcouter->trigger();
        // Still one box: a.mp3 plays without a message.
        QCOMPARE(boitesMontrees.shown.size(), 1);
        QCOMPARE(l.Text1->text(), banc.ambiances() + QStringLiteral("a.mp3"));
        QVERIFY(l.Timer2->Enabled());
        QVERIFY(g().ModeListeMusique.isEmpty());
        QCOMPARE(e.Label6->text(), QStringLiteral("a.mp3"));
        QVERIFY(!e.Label23->isHidden());
        QVERIFY(e.Timer4->Enabled());
    }

    void ajusterEtiquette_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::newRow("short") << "a.mp3";
        QTest::newRow("long") << QString(60, QLatin1Char('W')) + ".mp3";
        // 4000 W's fit at no size, so the fitting falls back to the smallest size, 1.
        QTest::newRow("too long for any size") << QString(4000, QLatin1Char('W'));
    }
    void ajusterEtiquette()
    {
        QFETCH(QString, titre);
        BancAmbiances banc({});
        auto &e = banc.e();
        e.Label26->setText(titre);
        e.AjusterEtiquette();
        // Label6 and Label23 follow the size chosen for Label26.
        const int taille = e.Label26->font().pointSize();
        QCOMPARE(e.Label6->font().pointSize(), taille);
        QCOMPARE(e.Label23->font().pointSize(), taille);
        QVERIFY(taille >= 1 && taille <= 14);
        // The width of the title at a given point size, in the label's font.
        const auto largeur = [&](int points) {
            QFont f = e.Label26->font();
            f.setPointSize(points);
            return QFontMetrics(f).horizontalAdvance(titre);
        };
        // The width available is taken from Label23.
        const int place = e.Label23->width();
        // The largest size that fits, or the smallest when none does.
        if (taille < 14)
            QVERIFY(largeur(taille + 1) > place);
        QVERIFY(largeur(taille) <= place || taille == 1);
        // A title under 10 characters keeps the largest size, 14.
        if (titre.size() < 10)
            QCOMPARE(taille, 14);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBibliotheque)
#include "test_bibliotheque.moc"
