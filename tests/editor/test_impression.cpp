// The print window: the copy of the editor's list, the page count, printing
// to a PDF file read back with pdftotext (every row, 35 rows a page, no empty
// last page, the top line of each page), colour or grey, a failure told with
// the window kept, the two ways out.
#include "grille.h"

#include "editor/imprimerkr1.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>

using namespace korbalin;
using namespace korbalin::test;

namespace {

// A workout of `n` grid rows, its header included; sequence k is "Seq<k>".
QList<QStringList> seance(int n)
{
    QList<QStringList> l{ligneEntete("Col", "Oui", "2", "01:00:00")};
    for (int i = 2; i <= n; ++i)
        l << ligneOrdinaire(i, QStringLiteral("Seq%1").arg(i - 1), "00:01:00");
    return l;
}

// The print window opened from the editor, its grid filled; null when the
// filling did not end.
ImprimerKR1 *ouvrir(CreerCycle &c)
{
    c.LancerImpression();
    auto &f = form<ImprimerKR1>();
    return QTest::qWaitFor([&f] { return !f.Timer1->Enabled(); }, 30000) ? &f : nullptr;
}

// Answers the print dialog by printing to `pdf`, and remembers the colour
// mode asked for.
struct VersPdf
{
    explicit VersPdf(QString fichier) : pdf(std::move(fichier))
    {
        avant = ImprimerKR1::setDialogueImpression([this](QPrinter &p) {
            ++demandes;
            couleur = p.colorMode();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return accepter;
        });
    }
    ~VersPdf() { ImprimerKR1::setDialogueImpression(avant); }
    QString pdf;
    bool accepter = true;
    int demandes = 0;
    QPrinter::ColorMode couleur = QPrinter::Color;
    ImprimerKR1::DialogueImpression avant;
};

// With KORBALIN_APERCU_MS=<ms> a window stays shown that long, for
// screenshots (QT_QPA_PLATFORM=xcb); announced as "apercu: <state>".
void montrerUnMoment(const char *etat)
{
    const int ms = qEnvironmentVariableIntValue("KORBALIN_APERCU_MS");
    if (ms <= 0)
        return;
    qInfo("apercu: %s", etat);
    QTest::qWait(ms);
}

// The PDF's pages as text.
QStringList pages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!l.isEmpty() && l.last().trimmed().isEmpty())
        l.removeLast(); // pdftotext ends every page with a form feed
    return l;
}

} // namespace

class TestImpression : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { preparerDossiers(); }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // The copy: headings, the editor's columns from "Nom de Séance" on,
    // column 0 the row number of the row before.
    void copyOfTheList()
    {
        auto &c = editeur(seance(3));
        c.LancerImpression();
        QVERIFY(form<ImprimerKR1>().isVisible());
        QVERIFY(form<ImprimerKR1>().Timer1->Enabled());
        QCOMPARE(form<ImprimerKR1>().MyFrame1->Caption(), QStringLiteral("Impression..."));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        QVERIFY(!f.Timer1->Enabled());
        QCOMPARE(f.Grid->rowCount(), 4);
        QCOMPARE(f.Grid->columnCount(), 12);
        QStringList entetes;
        for (int col = 0; col < 9; ++col)
            entetes << f.Grid->item(0, col)->text();
        QCOMPARE(entetes, (QStringList{"N°", "Le Nom de la Séance", "Nom de la Séquence", "Cadence", "Plateau",
                                       "Braquet", "Rép O/N", "NB Fois", "Durée H:M:S"}));
        QStringList ligne1, ligne3;
        for (int col = 0; col < 12; ++col) {
            ligne1 << f.Grid->item(1, col)->text();
            ligne3 << f.Grid->item(3, col)->text();
        }
        QCOMPARE(ligne1, (QStringList{" ", "Col", "-----", "-----", "-----", "-----", "Oui", "2", "01:00:00", "-----",
                                      "--", "Fréq./Card."}));
        QCOMPARE(ligne3, (QStringList{"2", "Ajouter Séquence =>", "Seq2", "90 à 100", "Petit Plateau", "Grand Braquet",
                                      "-----", "-----", "00:01:00", "-----", "x", "140-70 %"}));
        QCOMPARE(f.MyFrame1->Caption(), QStringLiteral("1 page(s) à Imprimer"));
        QVERIFY(f.Option1->isChecked());
        QVERIFY(!f.ProgressBar1->isVisible());
    }

    // Printed to a PDF: 35 rows a page under the headings, the pages as
    // many as the caption said, none empty, each with its top line.
    void printToPdf_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<int>("nbPages");
        QTest::newRow("3 rows") << 3 << 1;
        QTest::newRow("35 rows") << 35 << 1;
        QTest::newRow("36 rows") << 36 << 2;
        QTest::newRow("70 rows") << 70 << 2;
        QTest::newRow("71 rows") << 71 << 3;
    }
    void printToPdf()
    {
        QFETCH(int, lignes);
        QFETCH(int, nbPages);
        auto &c = editeur(seance(lignes));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        QCOMPARE(f.MyFrame1->Caption(), QStringLiteral("%1 page(s) à Imprimer").arg(nbPages));
        VersPdf vers(dossierTemporaire() + QStringLiteral("/liste.pdf"));
        MessageBoxRecorder boites;
        f.MyButton1_Click();
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(vers.demandes, 1);
        QCOMPARE(vers.couleur, QPrinter::Color);
        QVERIFY(!formLoaded<ImprimerKR1>()); // printed: the window is gone

        const QStringList texte = pages(vers.pdf);
        QCOMPARE(texte.size(), nbPages);
        for (int p = 1; p <= nbPages; ++p) {
            const QString &page = texte[p - 1];
            QVERIFY2(page.contains(QStringLiteral("Page ( %1 / %2 )").arg(p).arg(nbPages)), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("Edité Le(")));
            QVERIFY(page.contains(QStringLiteral("Nom de la Séquence")));
            // Grid rows (p - 1) * 35 + 1 to p * 35: the header row, then the
            // sequences Seq1, Seq2...
            for (int r = (p - 1) * 35 + 1; r <= std::min(p * 35, lignes); ++r) {
                const QString attendu = r == 1 ? QStringLiteral("Fréq./Card.") : QStringLiteral("Seq%1 ").arg(r - 1);
                QVERIFY2(page.contains(attendu), qPrintable(QStringLiteral("page %1 lacks %2").arg(p).arg(attendu)));
            }
            if (p < nbPages)
                QVERIFY(!page.contains(QStringLiteral("Seq%1 ").arg(p * 35)));
        }
    }

    // An announcement name (stored padded to 50 characters) prints whole:
    // the padding takes no room, a name too long for its column is drawn
    // smaller or on two lines, none ends in an ellipsis.
    void announcementNamesPrintWhole()
    {
        const QString court = QStringLiteral("Bienvenue à tous.wav");
        const QString long_ = QStringLiteral("Bienvenue à tous les cyclistes du club.wav");
        auto &c = editeur({ligneEntete("Col", "Non", "0", "00:01:00"), ligneAnnonce(2, court.leftJustified(50)),
                           ligneAnnonce(3, long_.leftJustified(50)), ligneOrdinaire(4, "Sprint", "00:01:00")});
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        VersPdf vers(dossierTemporaire() + QStringLiteral("/annonces.pdf"));
        MessageBoxRecorder boites;
        f.MyButton1_Click();
        QVERIFY(boites.shown.isEmpty());
        const QStringList texte = pages(vers.pdf);
        QCOMPARE(texte.size(), 1);
        const QString &page = texte[0];
        QVERIFY2(page.contains(court), qPrintable(page));
        QVERIFY2(!page.contains(QChar(0x2026)) && !page.contains(QStringLiteral("...")), qPrintable(page));
        // The long name, maybe on two lines: each of its words, in order.
        qsizetype depuis = page.indexOf(court) + court.size();
        for (const QString &mot : long_.split(QLatin1Char(' '))) {
            const qsizetype i = page.indexOf(mot, depuis);
            QVERIFY2(i >= 0, qPrintable(mot + QStringLiteral(" in ") + page));
            depuis = i + mot.size();
        }
    }

    void monochrome()
    {
        auto &c = editeur(seance(3));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        QTest::mouseClick(f.Option2, Qt::LeftButton);
        QVERIFY(f.Option2->isChecked());
        QVERIFY(!f.Option1->isChecked());
        VersPdf vers(dossierTemporaire() + QStringLiteral("/gris.pdf"));
        f.MyButton1_Click();
        QCOMPARE(vers.couleur, QPrinter::GrayScale);
        QCOMPARE(pages(vers.pdf).size(), 1);
    }

    // A print that cannot be done is told; the window stays with its list,
    // ready for another try.
    void failureKeepsTheWindow()
    {
        auto &c = editeur(seance(3));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        VersPdf vers(QStringLiteral("/dossier/qui/n/existe/pas/liste.pdf"));
        MessageBoxRecorder boites;
        f.MyButton1_Click();
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Impression Impossible..."));
        QCOMPARE(boites.shown[0].text,
                 QStringLiteral("L'Impression de la Liste n'a pas pu se Faire...!\r\nVérifiez que l'Imprimante (ou le "
                                "Fichier choisi) est Disponible, puis Recommencez..."));
        QCOMPARE(boites.shown[0].style, 4144);
        QVERIFY(formLoaded<ImprimerKR1>());
        QVERIFY(f.isVisible());
        QVERIFY(f.MyButton2->isVisible());
        QCOMPARE(f.Grid->rowCount(), 4);
        QCOMPARE(f.MyFrame1->Caption(), QStringLiteral("1 page(s) à Imprimer"));

        // The print dialog cancelled: nothing printed, nothing told.
        vers.accepter = false;
        f.MyButton1_Click();
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(f.isVisible());
    }

    // Every control of the window inside it, none over another, no caption
    // cut.
    void layout()
    {
        auto &c = editeur(seance(40));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        f.show();
        montrerUnMoment("print window");
        f.ProgressBar1->show(); // as while printing
        const QList<QWidget *> controles{f.Option1,     f.Label1,    f.Option2,  f.ProgressBar1,
                                         f.MyButton1,   f.MyButton2, f.Command34};
        const QRect fenetre = f.rect();
        for (int i = 0; i < controles.size(); ++i) {
            const QRect r(controles[i]->mapTo(&f, QPoint(0, 0)), controles[i]->size());
            QVERIFY2(fenetre.contains(r), qPrintable(controles[i]->objectName()));
            for (int j = i + 1; j < controles.size(); ++j) {
                const QRect o(controles[j]->mapTo(&f, QPoint(0, 0)), controles[j]->size());
                QVERIFY2(!r.intersects(o), qPrintable(controles[i]->objectName() + " / " + controles[j]->objectName()));
            }
        }
        for (QWidget *w : {static_cast<QWidget *>(f.Label1), static_cast<QWidget *>(f.Option2),
                           static_cast<QWidget *>(f.MyButton1), static_cast<QWidget *>(f.MyButton2)})
            QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(w->objectName()));
        const QByteArray copie = qgetenv("KORBALIN_APERCU_PDF");
        if (!copie.isEmpty()) {
            VersPdf vers(QString::fromLocal8Bit(copie));
            f.MyButton1_Click();
        }
    }

    void waysOut_data()
    {
        QTest::addColumn<QString>("sortie");
        QTest::newRow("Annuler Impression") << "MyButton2";
        QTest::newRow("X") << "Command34";
        QTest::newRow("desktop close") << "close";
    }
    void waysOut()
    {
        QFETCH(QString, sortie);
        auto &c = editeur(seance(3));
        ImprimerKR1 *f_ = ouvrir(c);
        QVERIFY(f_);
        auto &f = *f_;
        QTest::mouseClick(f.Option2, Qt::LeftButton);
        if (sortie == QLatin1String("close"))
            f.close();
        else
            QTest::mouseClick(f.findChild<MyButton *>(sortie), Qt::LeftButton);
        QVERIFY(!formLoaded<ImprimerKR1>());
        // The next opening starts from the design values.
        ImprimerKR1 *g2_ = ouvrir(c);
        QVERIFY(g2_);
        auto &g2 = *g2_;
        QVERIFY(g2.Option1->isChecked());
        QVERIFY(!g2.ProgressBar1->isVisible());
    }
};

KORBALIN_TEST_MAIN_ECRAN(TestImpression)
#include "test_impression.moc"
