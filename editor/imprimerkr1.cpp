/*
 * Copies the editor's list into a hidden table and prints it as landscape A4 pages, the heading
 * row on each page above up to kLignesParPage rows. A 10 ms timer calls Command2_Click once to
 * fill Grid from CreerCycle's ListView1. MyButton1 then runs Command1_Click: it asks the print
 * dialog, or a test function kept in a function-local static, and paints each page through
 * peindrePage, which scales the twips-sized grid to the page and uses dessinerTexte to shrink,
 * wrap or cut each cell's text. m_imprimante points at the printer only while pages are sent, so
 * MyButton2_Click can abort that print. Closing the window, the X, MyButton2 and a successful
 * print all end in Command3_Click, which m_fermee lets unload the window once.
 */
#include "imprimerkr1.h"

#include "common/etiquette.h"
#include "common/messagebox.h"
#include "common/polices.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "heartrate/frequencecardiaque.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <array>
#include <new>

namespace korbalin {

namespace {

// Column 0 holds a row number; columns 1 to 11 show the editor's columns from ColCycle + 1 to
// ColCycle + 11.
constexpr int kColonnes = 12;
// Column widths of the print grid, in twips; the last three keep a width of
// their own (the grid's default).
constexpr std::array<double, kColonnes> kLargeurs{500, 3500, 2000, 1200, 1500, 1500, 1200, 900, 1835, 1400, 400, 1250};
constexpr double kHauteurEntete = 600; // rows 0 and 1
// With these heights, a full page of a heading row plus 35 rows is 600 + 600 + 34 × 315 = 11910
// twips high.
constexpr double kHauteurLigne = 315;

// One heading cell; the text is UTF-8 and goes through QString::fromUtf8.
struct Entete
{
    const char *texte;
    Qt::Alignment alignement;
};
// Only nine headings exist, so columns 9 to 11 of row 0 get no item and print as empty shaded
// cells.
const std::array<Entete, 9> kEntetes{{
    {"N°", Qt::AlignHCenter | Qt::AlignBottom},
    {"Le Nom de la Séance", Qt::AlignHCenter | Qt::AlignBottom},
    {"Nom de la Séquence", Qt::AlignCenter},
    {"Cadence", Qt::AlignCenter},
    {"Plateau", Qt::AlignLeft | Qt::AlignVCenter},
    {"Braquet", Qt::AlignCenter},
    {"Rép O/N", Qt::AlignCenter},
    {"NB Fois", Qt::AlignCenter},
    {"Durée H:M:S", Qt::AlignCenter},
}};

// peindrePage starts from this font and rescales the same 8.25 point size to the page.
QFont policeGrille()
{
    return policeLarge(8.25);
}

QFont policeTitre()
{
    return policeTimes(20.25);
}

// A cell's text, whole: without the blanks around it (an announcement name
// is stored padded to 50 characters), in a smaller size of the grid's face
// when it is too wide, on more lines when even that is too wide. Only a text
// that the cell cannot hold at the smallest size is cut.
void dessinerTexte(QPainter &p, const QRectF &zone, const QFont &police, const QString &brut, Qt::Alignment alignement)
{
    const QString t = sansBlancsAutour(brut);
    if (t.isEmpty())
        return;
    QFont f = police;
    // The floor is 60% of the size: 8.25 points allows nine 5% steps down to about 5.2 points,
    // since a tenth step would go below 4.95.
    const double plancher = police.pointSizeF() * 0.6;
    // Measured on the painter's device, so widths match the printer's resolution and not the
    // screen's.
    auto largeur = [&](const QFont &g) { return QFontMetricsF(g, p.device()).horizontalAdvance(t); };
    while (largeur(f) > zone.width() && f.pointSizeF() * 0.95 >= plancher)
        f.setPointSizeF(f.pointSizeF() * 0.95);
    p.setFont(f);
    if (largeur(f) <= zone.width()) {
        p.drawText(zone, int(alignement) | Qt::TextSingleLine, t);
    } else {
        // Broken between words, or anywhere in a name without blanks.
        const QFontMetricsF m(f, p.device());
        // Wrapped text keeps its horizontal alignment but is always centred vertically.
        const int lignes = int((alignement & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        // Word wrapping is tried first, then breaking anywhere; the first layout whose box fits,
        // with 1 pixel allowed for rounding, is drawn.
        for (int coupure : {int(Qt::TextWordWrap), int(Qt::TextWrapAnywhere)}) {
            const QRectF besoin = m.boundingRect(zone, lignes | coupure, t);
            if (besoin.height() <= zone.height() + 1 && besoin.width() <= zone.width() + 1) {
                p.drawText(zone, lignes | coupure, t);
                // The caller's font is put back, because peindrePage passes the same font to every
                // cell.
                p.setFont(police);
                return;
            }
        }
        // Last resort: a single line cut on the right with an ellipsis.
        p.drawText(zone, int(alignement) | Qt::TextSingleLine, m.elidedText(t, Qt::ElideRight, zone.width()));
    }
    p.setFont(police);
}

// True only when the user accepts; the dialog is application modal.
bool dialogueReel(QPrinter &imprimante)
{
    QPrintDialog dlg(&imprimante);
    dlg.setWindowModality(Qt::ApplicationModal);
    return dlg.exec() == QDialog::Accepted;
}

// Built on first use; an empty function means the real dialog is used.
ImprimerKR1::DialogueImpression &dialogue()
{
    static ImprimerKR1::DialogueImpression d;
    return d;
}

MyButton *bouton(QWidget *parent, const char *nom, const QString &legende, const QString &titre, const QString &texte,
                 double l, double t, double w, double h)
{
    auto *b = new MyButton(parent, legende);
    b->setObjectName(QLatin1String(nom));
    b->setToolTipTitle(titre);
    b->setToolTipText(texte);
    placerTwips(b, l, t, w, h);
    return b;
}

QPushButton *routine(QWidget *parent, const char *nom, const QString &legende, double t)
{
    auto *b = new QPushButton(legende, parent);
    b->setObjectName(QLatin1String(nom));
    // At 7680 twips these buttons lie past the window's 7440-twip width.
    placerTwips(b, 7680, t, 1215, 375); // outside the window's area
    b->hide();                          // only code presses them
    return b;
}

} // namespace

ImprimerKR1::ImprimerKR1()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ImprimerKR1"));
    setWindowTitle(QStringLiteral("  "));
    // 7440 × 3120 twips; the frame below is 15 twips larger each way and covers the whole window.
    setFixedSize(twipsVersPixels(7440), twipsVersPixels(3120));
    cadreFixe();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(42, 77, 171));
    setPalette(pal);
    setAutoFillBackground(true);

    MyFrame1 = new MyFrame(this, QStringLiteral("Impression..."));
    MyFrame1->setObjectName(QStringLiteral("MyFrame1"));
    MyFrame1->setCaptionFont(policeTitre());
    MyFrame1->setCornerRadius(10);
    placerTwips(MyFrame1, 0, 0, 7455, 3135);

    Option1 = new QRadioButton(MyFrame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    placerTwips(Option1, 240, 1080, 255, 255);
    // Option1 has no text of its own; Label1 beside it carries the "colour" caption.
    Option1->setChecked(true);
    Label1 = etiquetteTexte(MyFrame1, QStringLiteral("Imprimer en Couleur"));
    Label1->setObjectName(QStringLiteral("Label1"));
    placerTwips(Label1, 540, 1080, 2880, 255);
    Option2 = new QRadioButton(QStringLiteral("Imprimer en Monochrome"), MyFrame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placerTwips(Option2, 3600, 1080, 3495, 255);

    ProgressBar1 = new QProgressBar(MyFrame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    placerTwips(ProgressBar1, 1080, 1800, 5535, 255);
    // Shown only once Command1_Click starts.
    ProgressBar1->hide();

    MyButton1 = bouton(MyFrame1, "MyButton1", QStringLiteral("Ok pour Imprimer"), QStringLiteral("Imprimer une Sélection:"),
                       QStringLiteral("Cliquez pour Imprimer , puis Sortir..."), 3960, 2280, 2415, 615);
    MyButton2 = bouton(MyFrame1, "MyButton2", QStringLiteral("Annuler Impression"),
                       QStringLiteral("Annulation d'Impression:"),
                       QStringLiteral("Cliquez pour Annuler l'Impression puis Sortir..."), 1200, 2280, 2415, 615);
    Command34 = bouton(MyFrame1, "Command34", QStringLiteral("X"), QStringLiteral("Sortir:"),
                       QStringLiteral("Cliquez ici pour Sortir et Fermer cette Fenêtre Info..."), 7080, 120, 255, 255);

    // A child of the window, not of the frame, placed beyond the window's width and hidden: it
    // only holds the data that peindrePage reads.
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setFont(policeGrille());
    Grid->setToolTip(QStringLiteral("Vous pouvez Modifier les cellules"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    placerTwips(Grid, 7680, 0, 9015, 6615); // outside the window's area
    Grid->hide();

    Command2 = routine(this, "Command2", QStringLiteral("Charger Liste"), 0);
    Command1 = routine(this, "Command1", QStringLiteral("Imprimer"), 480);
    Command3 = routine(this, "Command3", QStringLiteral("end"), 960);

    // Timer1_Timer disables it after its first tick, so the grid is filled once, after
    // construction.
    Timer1 = new VbTimer(this, 10);
    nommer(Timer1, "Timer1");

    connect(Timer1, &VbTimer::Timer, this, &ImprimerKR1::Timer1_Timer);
    connect(MyButton1, &MyButton::Click, this, &ImprimerKR1::MyButton1_Click);
    connect(MyButton2, &MyButton::Click, this, &ImprimerKR1::MyButton2_Click);
    connect(Command34, &MyButton::Click, this, &ImprimerKR1::Command34_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &ImprimerKR1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ImprimerKR1::Command3_Click);
    connect(Option1, &QRadioButton::clicked, this, &ImprimerKR1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &ImprimerKR1::Option2_Click);

    for (QWidget *w : {static_cast<QWidget *>(MyFrame1), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Option2)})
        rendreDeplacable(w, *this);
}

ImprimerKR1::~ImprimerKR1() = default;

// Rounds up: 35 rows make 1 page, 36 make 2, and 0 or fewer make 0.
int ImprimerKR1::pages(int lignes)
{
    return lignes < 1 ? 0 : (lignes + kLignesParPage - 1) / kLignesParPage;
}

QString ImprimerKR1::lignePage(int p, int n, const QDateTime &quand)
{
    const QLocale l = QLocale::system();
    QString formatHeure = l.timeFormat(QLocale::LongFormat);
    // Removes the time-zone field from the long time format; trimmed() then drops the blank it
    // leaves, e.g. "HH:mm:ss t" becomes "HH:mm:ss".
    formatHeure.remove(QLatin1Char('t'));
    return QStringLiteral("Edité Le(") + l.toString(quand.date(), QLocale::ShortFormat) + QStringLiteral(") à (")
         + l.toString(quand.time(), formatHeure.trimmed()) + QStringLiteral(") Page ( ") + QString::number(p)
         + QStringLiteral(" / ") + QString::number(n) + QStringLiteral(" )");
}

ImprimerKR1::DialogueImpression ImprimerKR1::setDialogueImpression(DialogueImpression d)
{
    // Returns the previous function so a test can put it back.
    return std::exchange(dialogue(), std::move(d));
}

void ImprimerKR1::Timer1_Timer()
{
    Command2_Click();
    Timer1->setEnabled(false);
}

void ImprimerKR1::Command2_Click()
{
    const auto &editeur = form<CreerCycle>();
    const ListeRapport *liste = editeur.ListView1;
    const int n = liste->nombreLignes();
    // An empty list leaves the grid and the caption as they were.
    if (n < 1)
        return;
    // clear() removes the items but not the dimensions, which are set again just below.
    Grid->clear();
    Grid->setColumnCount(kColonnes);
    Grid->setRowCount(n + 1);
    Grid->setRowHeight(0, twipsVersPixels(kHauteurEntete));
    for (int c = 0; c < kColonnes; ++c)
        Grid->setColumnWidth(c, twipsVersPixels(kLargeurs[c]));
    for (int c = 0; c < int(kEntetes.size()); ++c) {
        auto *item = new QTableWidgetItem(QString::fromUtf8(kEntetes[c].texte));
        item->setTextAlignment(kEntetes[c].alignement);
        Grid->setItem(0, c, item);
    }
    for (int k = 1; k <= n; ++k) {
        // Row 1, the first sequence, is as high as the heading row, matching the heights used in
        // print.
        Grid->setRowHeight(k, twipsVersPixels(k == 1 ? kHauteurEntete : kHauteurLigne));
        // Column 0: the row number of the editor's row before (the first
        // sequence prints "1").
        const QString numero =
            k == 1 ? QStringLiteral(" ") : CreerCycle::cellule(liste->ligne(k - 1), CreerCycle::ColNumero);
        auto *premiere = new QTableWidgetItem(numero);
        if (k > 1)
            premiere->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(k, 0, premiere);
        // Columns 1 to 11: the editor's columns from "Nom de Séance" on.
        for (int c = 1; c < kColonnes; ++c) {
            // Grid column c shows editor column c + ColCycle for the same row number k.
            auto *item = new QTableWidgetItem(CreerCycle::cellule(liste->ligne(k), c + CreerCycle::ColCycle));
            item->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(k, c, item);
        }
    }
    // For example, 70 rows give "2 page(s) à Imprimer".
    MyFrame1->setCaption(QString::number(pages(n)) + QStringLiteral(" page(s) à Imprimer"));
}

void ImprimerKR1::peindrePage(QPainter &p, const QRect &zone, int premiere, int derniere, const QString &entete)
{
    // The top line, then the heading row and the page's rows under it, the
    // whole page's largest grid scaled to the page.
    QFont police = policeGrille();
    p.setFont(police);
    const QFontMetricsF m(police, p.device());
    // The top line is 1.6 font heights tall, taken from the page height before the grid is scaled.
    const double hautLigne = m.height() * 1.6;
    p.setPen(Qt::black);
    p.drawText(QRectF(zone.left(), zone.top(), zone.width(), hautLigne), Qt::AlignLeft | Qt::AlignVCenter, entete);

    double largeur = 0;
    // The widths add up to 17185 twips.
    for (double l : kLargeurs)
        largeur += l;
    const double hauteurMax = 2 * kHauteurEntete + (kLignesParPage - 1) * kHauteurLigne;
    // The smaller ratio wins, so a full page of rows fits both across and down; echelle is device
    // pixels per twip.
    const double echelle = std::min(zone.width() / largeur, (zone.height() - hautLigne) / hauteurMax);
    // The grid's text keeps its size against the rows.
    police.setPointSizeF(8.25 * echelle * 1440.0 / p.device()->logicalDpiY());
    p.setFont(police);

    // The lambda below captures y and moves it down after each row.
    double y = zone.top() + hautLigne;
    auto ligne = [&](int r) {
        const double h = (r <= 1 ? kHauteurEntete : kHauteurLigne) * echelle;
        double x = zone.left();
        for (int c = 0; c < kColonnes; ++c) {
            const QRectF cellule(x, y, kLargeurs[c] * echelle, h);
            // Only the heading row is shaded.
            if (r == 0)
                p.fillRect(cellule, QColor(212, 208, 200));
            p.setPen(QColor(128, 128, 128));
            p.drawRect(cellule);
            const QTableWidgetItem *item = Grid->item(r, c);
            if (item) {
                p.setPen(Qt::black);
                dessinerTexte(p, cellule.adjusted(2, 1, -2, -1), police, item->text(),
                              Qt::Alignment(item->textAlignment()));
            }
            x += kLargeurs[c] * echelle;
        }
        y += h;
    };
    // The heading row comes first on every page, followed by rows premiere to derniere.
    ligne(0);
    for (int r = premiere; r <= derniere; ++r)
        ligne(r);
}

bool ImprimerKR1::Command1_Click()
{
    // When the grid is empty, the early return below leaves the bar shown; MyButton1_Click hides
    // it.
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    const int n = Grid->rowCount() - 1;
    if (n < 1)
        return false;
    const int total = pages(n);
    try {
        // The printer lives on the stack until this function returns, which is why m_imprimante is
        // cleared on every path below.
        QPrinter imprimante(QPrinter::HighResolution);
        auto regler = [&] {
            imprimante.setPageOrientation(QPageLayout::Landscape);
            imprimante.setColorMode(Option2->isChecked() ? QPrinter::GrayScale : QPrinter::Color);
            imprimante.setPageSize(QPageSize(QPageSize::A4));
        };
        // Applied before the dialog as defaults, and again after it, so that landscape A4 and the
        // chosen colour mode override whatever the dialog set.
        regler();
        // The test function, if one is set, stands in for the real dialog.
        const bool choisie = dialogue() ? dialogue()(imprimante) : dialogueReel(imprimante);
        if (!choisie) {
            ProgressBar1->hide();
            return false;
        }
        regler();
        // Lets MyButton2_Click abort while pages are being sent.
        m_imprimante = &imprimante;
        QPainter p;
        bool ok = p.begin(&imprimante);
        const QDateTime quand = QDateTime::currentDateTime();
        int page = 0;
        // Pages start at rows 1, 36, 71 and so on; each ends at row i + 34, or at n on the last
        // page.
        for (int i = 1; ok && i <= n; i += kLignesParPage) {
            ++page;
            MyFrame1->setCaption(QStringLiteral("Impression de %1/%2 page(s)").arg(page).arg(total));
            // Integer division gives page 1 → 0, page 2 → 50, page 3 → 67, page 4 → 75.
            ProgressBar1->setValue(100 - 100 / page);
            // Every page after the first needs a new sheet; a failure stops the loop.
            if (page > 1 && !imprimante.newPage()) {
                ok = false;
                break;
            }
            // Painter coordinates start at the top left of the printable area, so the zone is that
            // area's size at the origin.
            const QRect zone(QPoint(0, 0), imprimante.pageLayout().paintRectPixels(imprimante.resolution()).size());
            peindrePage(p, zone, i, std::min(i + kLignesParPage - 1, n), lignePage(page, total, quand));
        }
        // end() is only called when begin() succeeded, and its result is combined with the loop's.
        if (p.isActive())
            ok = p.end() && ok;
        // A print aborted by MyButton2_Click, or one the printer reports as failed, counts as not
        // printed.
        ok = ok && imprimante.printerState() != QPrinter::Error && imprimante.printerState() != QPrinter::Aborted;
        m_imprimante = nullptr;
        if (!ok) {
            MsgBox(QStringLiteral("L'Impression de la Liste n'a pas pu se Faire...!\r\nVérifiez que l'Imprimante "
                                  "(ou le Fichier choisi) est Disponible, puis Recommencez..."),
                   vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Impression Impossible..."));
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        m_imprimante = nullptr;
        MsgBox(QStringLiteral("Cette Sélection est trop volumineuse (") + QString::number(total)
                   + QStringLiteral(" pages) pour l'envoyer à l'Impression..."),
               vbSystemModal | vbExclamation | vbOKOnly, QStringLiteral("Dépassement de Capacité..."));
        return false;
    }
}

void ImprimerKR1::Command3_Click()
{
    // Keeps Unload to a single call, since several paths lead here.
    if (m_fermee)
        return;
    m_fermee = true;
    Unload();
}

void ImprimerKR1::MyButton1_Click()
{
    // The cancel button stays hidden while printing runs.
    MyButton2->hide();
    if (!Command1_Click()) {
        // Nothing printed: the window stays, ready for another try or to be
        // left.
        MyButton2->show();
        ProgressBar1->hide();
        // Puts back the page count that the per-page captions overwrote.
        MyFrame1->setCaption(QString::number(pages(Grid->rowCount() - 1)) + QStringLiteral(" page(s) à Imprimer"));
        return;
    }
    // A successful print empties the grid before the window is unloaded.
    Grid->clear();
    Grid->setRowCount(0);
    Command3_Click();
}

void ImprimerKR1::MyButton2_Click()
{
    // Only set while pages are being sent; otherwise cancelling just closes.
    if (m_imprimante)
        m_imprimante->abort();
    Grid->clear();
    Grid->setRowCount(0);
    Command3_Click();
}

void ImprimerKR1::Option1_Click()
{
    if (Option1->isChecked())
        Option2->setChecked(false);
}

void ImprimerKR1::Option2_Click()
{
    if (Option2->isChecked())
        Option1->setChecked(false);
}

void ImprimerKR1::showEvent(QShowEvent *e)
{
    // Placed by the system at first: in the middle of the screen.
    Form::showEvent(e);
    // Centred on the first show only, so a move made later is kept on the next show.
    if (!m_centree) {
        m_centree = true;
        centrerSurEcran();
    }
}

void ImprimerKR1::closeEvent(QCloseEvent *e)
{
    // Closed from the desktop: as its "X".
    e->ignore();
    Command34_Click();
}

} // namespace korbalin
