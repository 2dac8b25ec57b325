/*
 * Builds the recorder window's volume panels and the strip below its bottom edge, then hands the
 * recorder, player, chrome and library panels to their own construire methods before wiring the
 * signals. Timer2 ticks all the time and turns the step of VScroll1 and the balance of HScroll1
 * into a wave volume through volumePourPas and the kVolumes table. Mini and Maxi start a fade:
 * Timer5 or Timer6 moves VScroll1 one step per tick until it reaches an end, and a drag on the bar
 * stops either fade. VScroll2 drives both the player's volume bar and the master-volume window.
 */
#include "enruneannonce.h"

#include "common/etiquette.h"
#include "common/twips.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "platform/reglagesson.h"
#include "platform/volumeonde.h"
#include "runner/korbal.h"
#include "runner/images.h"
#include "widgets/barremontante.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

namespace korbalin {

namespace {

// Shared by both speaker icons, Image2 on the wave panel and Image4 on the music panel.
const QString kInfoHautParleur =
    QStringLiteral("Le Volume Joue Uniquement sur ce que vous Entendez, et non sur le Micro...");

// Wave volume by step (rows 1 to 7) and balance (columns -2 to 2): the low 16
// bits the left channel, the high 16 bits the right one.
constexpr quint32 kVolumes[7][5] = {
    {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000},
    {0x00002828, 0x16972828, 0x28282828, 0x28281192, 0x28280000},
    {0x00005050, 0x2D2D5050, 0x50505050, 0x50502323, 0x50500000},
    {0x00007C7C, 0x46067C7C, 0x7C7C7C7C, 0x7C7C3677, 0x7C7C0000},
    {0x0000A7A7, 0x5E4EA7A7, 0xA7A7A7A7, 0xA7A7495A, 0xA7A70000},
    {0x0000D3D3, 0x5CADD3D3, 0xD3D3D3D3, 0xD3D35CAD, 0xD3D30000},
    {0x0000FFFF, 0x9000FFFF, 0xFFFFFFFF, 0xFFFF6FFF, 0xFFFF0000},
};

// A bar; `montante`: vertical with its maximum at the top.
QScrollBar *barre(QWidget *parent, const char *nom, Qt::Orientation o, int min, int max, int valeur, bool montante)
{
    // The orientation `o` is only passed to a plain QScrollBar; a rising bar takes none here.
    auto *b = nommer(montante ? new BarreMontante(parent) : new QScrollBar(o, parent), nom);
    b->setRange(min, max);
    b->setValue(valeur);
    return b;
}

QLabel *image(QWidget *parent, const char *nom, const QString &source, double l, double t, double w, double h)
{
    auto *im = nommer(new QLabel(parent), nom);
    im->setAlignment(Qt::AlignCenter);
    // The label is placed before its pixmap is made, because the picture is scaled to the label's
    // size.
    placerTwips(im, l, t, w, h);
    im->setPixmap(imageKorbal(source, im->size()));
    return im;
}

MyButton *bouton(QWidget *parent, const char *nom, const QString &caption, const QString &titre,
                 const QString &texte)
{
    auto *b = nommer(new MyButton(parent, caption), nom);
    b->setToolTipTitle(titre);
    b->setToolTipText(texte);
    return b;
}

} // namespace

EnrUneAnnonce::EnrUneAnnonce()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EnrUneAnnonce"));
    MyFrame1 = new MyFrame(this, QStringLiteral("Ma Bibliothèque de Musiques d'Ambiances"));
    MyFrame1->setObjectName(QStringLiteral("MyFrame1"));
    placerTwips(MyFrame1, 9120, 0, 9015, 6255);
    File1 = nommer(new ListeFichiers(MyFrame1), "File1");
    File1->setPattern(QStringLiteral("*.mp3"));
    Timer12 = new VbTimer(this, 10);
    Timer13 = new VbTimer(this, 10);
    Timer14 = new VbTimer(this, 10);

    Label1 = nommer(etiquetteTexte(this), "Label1");
    Label5 = nommer(etiquetteTexte(MyFrame1), "Label5");
    Label7 = nommer(etiquetteTexte(MyFrame1), "Label7");
    Command12 = nommer(new MyButton(MyFrame1, QStringLiteral("<-Début")), "Command12");
    // These widgets stay hidden, but they must exist because the music engine writes to them and
    // enables them.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label5),
                       static_cast<QWidget *>(Label7), static_cast<QWidget *>(Command12)})
        w->hide();

    Command3 = nommer(new MyButton(this, QStringLiteral("Stopper l'Enregistrement en Cours")), "Command3");
    Command3->setEnabled(false);
    Command3->hide();

    // ---- The wave volume panel and the strip below the window's bottom ----
    MyFrame2 = nommer(new MyFrame(this, QStringLiteral("Volume")), "MyFrame2");
    // Ends inside the recorder's 9100-twip width, border included.
    placerTwips(MyFrame2, 7560, 0, 1530, 6255);
    Image2 = image(MyFrame2, "Image2", QStringLiteral("hautparleur"), 480, 480, 615, 615);
    Image2->setToolTip(kInfoHautParleur);
    // The range is 1 to 11, with 10 as the first value; the end of the constructor moves it to 7.
    VScroll1 = barre(MyFrame2, "VScroll1", Qt::Vertical, 1, 11, 10, true);
    placerTwips(VScroll1, 630, 1260, 315, 4080);
    Timer5 = nommer(new VbTimer(this, 100), "Timer5");
    Timer6 = nommer(new VbTimer(this, 100), "Timer6");

    MyButton1 = bouton(this, "MyButton1", QStringLiteral("Mini"), QString(), QString());
    placerTwips(MyButton1, 120, 6480, 1215, 375);
    MyButton2 = bouton(this, "MyButton2", QStringLiteral("Maxi"), QString(), QString());
    placerTwips(MyButton2, 1440, 6480, 1215, 375);
    // The balance goes from -2 to 2; volumePourPas adds 2 to it to pick a column of kVolumes.
    HScroll1 = barre(this, "HScroll1", Qt::Horizontal, -2, 2, 0, false);
    placerTwips(HScroll1, 2760, 6480, 1815, 255);
    Label4 = nommer(etiquetteTexte(this, QStringLiteral("Balance")), "Label4");
    placerTwips(Label4, 2760, 6780, 1815, 255);
    Label4->hide();
    // The range holds a single value, so the bar cannot change and HScroll3_Change does not run as
    // built. Timer5 and Timer6 therefore keep the 100 ms they were created with.
    HScroll3 = barre(this, "HScroll3", Qt::Horizontal, 1000, 1000, 1000, false);
    placerTwips(HScroll3, 4680, 6480, 1815, 255);
    Label10 = nommer(etiquetteTexte(this, QStringLiteral("Vitesse du Fondu")), "Label10");
    placerTwips(Label10, 4680, 6780, 1815, 255);
    Label10->hide();
    Timer2 = nommer(new VbTimer(this, 100), "Timer2");
    Timer10 = nommer(new VbTimer(this, 10), "Timer10");
    Timer11 = nommer(new VbTimer(this, 10), "Timer11");

    // ---- Music and master volume, in the right-hand column of the music
    // library's selection panel ----
    MyFrame5 = nommer(new MyFrame(MyFrame1), "MyFrame5");
    MyFrame5->setHeaderVisible(false);
    placerTwips(MyFrame5, 240, 600, 8535, 5415);
    Label24 = nommer(etiquetteTexte(MyFrame5, QStringLiteral("Volume 10")), "Label24");
    Label24->setAlignment(Qt::AlignCenter);
    placerTwips(Label24, 7320, 120, 1095, 255);
    Image4 = image(MyFrame5, "Image4", QStringLiteral("hautparleur"), 7560, 420, 615, 615);
    Image4->setToolTip(kInfoHautParleur);
    VScroll2 = barre(MyFrame5, "VScroll2", Qt::Vertical, 0, 100, 100, true);
    placerTwips(VScroll2, 7710, 1140, 315, 3540);
    MyButton15 = bouton(MyFrame1, "MyButton15", QStringLiteral("Volume"), QStringLiteral("Volume du Son:"),
                        QStringLiteral("Cliquez ici pour Régler le Volume Général du Son de votre Ordinateur..."));
    placerTwips(MyButton15, 360, 4800, 1335, 1215);
    HScroll2 = barre(MyFrame1, "HScroll2", Qt::Horizontal, 0, 0, 0, false);
    HScroll2->hide();

    MyFrame4 = nommer(new MyFrame(this, QStringLiteral("Page Info...")), "MyFrame4");
    placerTwips(MyFrame4, 0, 7320, 9135, 6255);
    MyFrame4->hide();
    MyButton14 = bouton(MyFrame4, "MyButton14", QStringLiteral("Afficher les Propriétés Audio"),
                        QStringLiteral("Propriétes Audio:"),
                        QStringLiteral("Cliquez ici pour Afficher les Propriétes Audio..."));
    placerTwips(MyButton14, 2400, 5400, 4335, 495);

    // The recorder and player panel, the quit button and the help page.
    construireEnregistreur();
    construireAnnonces();
    construireFenetre();

    connect(Timer2, &VbTimer::Timer, this, &EnrUneAnnonce::Timer2_Timer);
    connect(VScroll1, &QScrollBar::valueChanged, this, &EnrUneAnnonce::VScroll1_Change);
    connect(VScroll1, &QScrollBar::sliderMoved, this, &EnrUneAnnonce::VScroll1_Scroll);
    connect(MyButton1, &MyButton::Click, this, &EnrUneAnnonce::MyButton1_Click);
    connect(MyButton2, &MyButton::Click, this, &EnrUneAnnonce::MyButton2_Click);
    connect(Timer5, &VbTimer::Timer, this, &EnrUneAnnonce::Timer5_Timer);
    connect(Timer6, &VbTimer::Timer, this, &EnrUneAnnonce::Timer6_Timer);
    connect(HScroll3, &QScrollBar::valueChanged, this, &EnrUneAnnonce::HScroll3_Change);
    connect(Timer10, &VbTimer::Timer, this, &EnrUneAnnonce::Timer10_Timer);
    connect(Timer11, &VbTimer::Timer, this, &EnrUneAnnonce::Timer11_Timer);
    connect(VScroll2, &QScrollBar::valueChanged, this, &EnrUneAnnonce::VScroll2_Change);
    connect(MyButton15, &MyButton::Click, this, &EnrUneAnnonce::MyButton15_Click);
    connect(MyButton14, &MyButton::Click, this, &EnrUneAnnonce::MyButton14_Click);

    // This runs after the panel's own connections and before the resize, so the library's widgets
    // are in place when the window takes its final height.
    construireBibliotheque(); // the music library and the playlist

    // The client area ends with the panels: the balance and fade strip lies
    // below it, out of the user's reach.
    resize(width(), twipsVersPixels(6255));
    cadreFixe();

    // The load puts the wave volume step at 7: full volume.
    VScroll1->setValue(7);
    Timer2->setEnabled(true);
}

MyButton *EnrUneAnnonce::creerBouton(QWidget *parent, const char *nom, const QString &caption, const QString &titre,
                                     const QString &texte, double l, double t, double w, double h)
{
    auto *b = nommer(new MyButton(parent, caption), nom);
    b->setToolTipTitle(titre);
    b->setToolTipText(texte);
    placerTwips(b, l, t, w, h);
    return b;
}

// Rejects a step outside 1..7 or a balance outside -2..2 without touching `valeur`. Otherwise it
// reads row pas-1 and column balance+2: step 7 with balance 0 gives kVolumes[6][2], and step 3
// with balance -1 gives kVolumes[2][1].
bool EnrUneAnnonce::volumePourPas(int pas, int balance, quint32 *valeur)
{
    if (pas < 1 || pas > 7 || balance < -2 || balance > 2)
        return false;
    *valeur = kVolumes[pas - 1][balance + 2];
    return true;
}

void EnrUneAnnonce::Timer2_Timer()
{
    // Written at every tick, changed or not, so that the program's sounds
    // keep this volume whatever else changed it; steps 8 to 11 leave it.
    quint32 v = 0;
    // For steps 8 to 11 nothing is written, so the wave volume stays at the last value written,
    // which is usually step 7's.
    if (volumePourPas(VScroll1->value(), HScroll1->value(), &v))
        volumeOnde().definir(v);
}

void EnrUneAnnonce::VScroll1_Change()
{
    // The caption shows one less than the step: step 1 reads "Volume 0" and step 11 reads "Volume
    // 10".
    MyFrame2->setCaption(QStringLiteral("Volume ") + QString::number(VScroll1->value() - 1));
}

void EnrUneAnnonce::VScroll1_Scroll()
{
    // The user took the bar: a running fade stops.
    MyButton2->setEnabled(true);
    MyButton1->setEnabled(true);
    Timer5->setEnabled(false);
    Timer6->setEnabled(false);
    VScroll1_Change();
}

// Starts a fade down and stops any fade up. Mini stays disabled until Timer5 reaches the bottom or
// the user drags the bar.
void EnrUneAnnonce::MyButton1_Click()
{
    MyButton2->setEnabled(true);
    MyButton1->setEnabled(false);
    Timer6->setEnabled(false);
    Timer5->setEnabled(true);
    // The caption is rewritten only while it reads the "recording in progress" text. Since the
    // caption doubles as the recorder's state, this changes that state to stopped.
    if (Command3->text() == QLatin1String("Stopper l'Enregistrement en Cours"))
        Command3->setText(QStringLiteral("Enregistrement Stoppé"));
}

void EnrUneAnnonce::MyButton2_Click()
{
    MyButton2->setEnabled(false);
    MyButton1->setEnabled(true);
    Timer5->setEnabled(false);
    Timer6->setEnabled(true);
}

// Each tick lowers the step by one, and the bar's change updates the caption. From 7 it takes six
// ticks to reach 1, and then both buttons are enabled again.
void EnrUneAnnonce::Timer5_Timer()
{
    if (VScroll1->value() == VScroll1->minimum()) {
        Timer5->setEnabled(false);
        MyButton1->setEnabled(true);
        MyButton2->setEnabled(true);
        return;
    }
    VScroll1->setValue(VScroll1->value() - 1);
}

// This climbs up to 11. Past 7, Timer2 writes no volume, so what the user hears stays at step 7's
// level while the caption keeps counting up.
void EnrUneAnnonce::Timer6_Timer()
{
    if (VScroll1->value() == VScroll1->maximum()) {
        Timer6->setEnabled(false);
        MyButton1->setEnabled(true);
        MyButton2->setEnabled(true);
        return;
    }
    VScroll1->setValue(VScroll1->value() + 1);
}

// Both fade timers share one interval in milliseconds: the bar's value.
void EnrUneAnnonce::HScroll3_Change()
{
    Timer5->setInterval(HScroll3->value());
    Timer6->setInterval(HScroll3->value());
}

void EnrUneAnnonce::Timer10_Timer()
{
    MyButton1_Click();
}

void EnrUneAnnonce::Timer11_Timer()
{
    MyButton2_Click();
}

// The label reads back the player's bar, not `v`, so it shows whatever value the player kept. The
// value is divided by 10 and written in the user's locale, so 55 shows as 5.5 or 5,5.
void EnrUneAnnonce::VScroll2_Change()
{
    const int v = VScroll2->value();
    auto &lecteur = form<LectMCI>();
    lecteur.VScroll1->setValue(v);
    Label24->setText(QStringLiteral("Volume ") + QLocale().toString(lecteur.VScroll1->value() / 10.0));
    // Loads the master-volume window, hidden, when it is not loaded.
    form<VolumeGeneral>().VScroll1->setValue(v);
}

// Shows the master-volume window next to this one, loading it first if needed.
void EnrUneAnnonce::MyButton15_Click()
{
    form<VolumeGeneral>().afficherACote(*this);
}

void EnrUneAnnonce::MyButton14_Click()
{
    // No sound settings program present: nothing is reported.
    ouvrirReglagesSon();
}

} // namespace korbalin
