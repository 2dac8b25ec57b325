// The media player window: its controls and their wiring. The engine's
// operations are in lectmci_moteur.cpp, the player's in lectmci_lecteur.cpp.
#include "common/etiquette.h"
#include "common/polices.h"
#include "lectmci.h"

#include "barresmedia.h"
#include "common/twips.h"
#include "widgets/barremontante.h"
#include "widgets/listefichiers.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace korbalin {

namespace {

// A button whose caption wraps onto several lines when it is narrow, as the
// player's two-line capture button needs.
class BoutonLecteur : public QPushButton
{
public:
    // Only hands the caption and parent on; the wrapping is done wholly in paintEvent below.
    BoutonLecteur(const QString &texte, QWidget *parent)
        : QPushButton(texte, parent)
    {
    }

protected:
    // Paints in two passes: the style draws the button's frame and state with no caption, then the
    // caption is drawn over it with word wrap, which QPushButton's own painting does not do.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton o;
        initStyleOption(&o);
        // Clearing the option's copy of the text keeps the style from drawing a one-line caption
        // under the wrapped one; text() still holds the caption.
        o.text.clear();
        p.drawControl(QStyle::CE_PushButton, o);
        // The pen follows the enabled state, so a disabled button's caption is greyed as the style
        // would grey it.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // Two pixels are left clear on each side so the wrapped lines keep off the frame; a
        // caption too long for one line, such as "Capture presse papier" in 1335 twips, goes onto
        // two centred lines.
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

// Qt::TabFocus lets the button take focus by the Tab key only, so a mouse click on it leaves the
// keyboard focus where it was, on the file list or the text field.
QPushButton *bouton(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h)
{
    auto *b = nommer(new BoutonLecteur(texte, parent), nom);
    placerTwips(b, l, t, w, h);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// A box takes only left, top and width: every box gets the same height.
QCheckBox *caseACocher(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w)
{
    auto *c = nommer(new QCheckBox(texte, parent), nom);
    // The design's boxes are 255 twips high and 240 apart: a pixel less
    // keeps them from covering one another.
    placerTwips(c, l, t, w, 240);
    return c;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the window system's
// default buttons.
LectMCI::LectMCI()
    : Form(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LectMCI"));
    // Only the controls are built here; the form's load waits for Load(), run once the registry
    // holds this window.
    construire();
}

void LectMCI::Load()
{
    // Run by the registry once this window is recorded, so that the windows
    // its load reaches (the announcements window, whose own load sets this
    // engine's file list) find this one instead of building a second engine.
    Form_Load();
}

// With no media open there is nothing to stop, so a window that never opened a file touches
// nothing here.
LectMCI::~LectMCI()
{
    // The window's end stops and closes what it holds.
    if (MediaOuvert)
        Command2_Click();
}

void LectMCI::construire()
{
    setFont(policeSans(7));
    // Positions in twips from the design; a few heights are a pixel short so
    // that no control covers its neighbour.
    setFixedSize(twipsVersPixels(11535), twipsVersPixels(7200));
    // MyFrame1 is the parent of every control that follows (`c`); its geometry is read from rect()
    // after setFixedSize, so it covers the whole window.
    MyFrame1 = nommer(new MyFrame(this), "MyFrame1");
    MyFrame1->setHeaderVisible(false);
    MyFrame1->setBackColor(couleurVb(16440004));
    MyFrame1->setBorderColor(couleurVb(9841920));
    MyFrame1->setGeometry(rect());
    QWidget *c = MyFrame1;

    File1 = nommer(new ListeFichiers(c), "File1");
    // The list shows only files matching *.mp3.
    File1->setPattern(QStringLiteral("*.mp3"));
    placerTwips(File1, 0, 0, 2295, 855);
    {
        QPalette p = File1->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, couleurVb(0x00FF00));
        File1->setPalette(p);
        QFont ff(QStringLiteral("Small Fonts"));
        ff.setPointSizeF(6.75);
        File1->setFont(ff);
    }
    File1->show();
    // The filter sends the list's keys to eventFilter: Return or Enter opens the file as a double
    // click does, and each key release goes to File1_KeyUp.
    File1->installEventFilter(this);

    Command1 = bouton(c, "Command1", QStringLiteral("Changer de dossier"), 3120, 0, 1695, 360);
    Command2 = bouton(c, "Command2", QStringLiteral("STOP"), 4815, 0, 840, 360);
    Check1 = caseACocher(c, "Check1", QStringLiteral("Son off"), 5760, 0, 855);
    Check3 = caseACocher(c, "Check3", QStringLiteral("Resize"), 7920, 0, 855);
    Check4 = caseACocher(c, "Check4", QStringLiteral("Proportion"), 7920, 240, 1080);
    Check4->setChecked(true);
    Check2 = caseACocher(c, "Check2", QStringLiteral("On top"), 7920, 480, 855);
    Command6 = bouton(c, "Command6", QStringLiteral("Capture fichier"), 9000, 0, 1335, 240);
    Command7 = bouton(c, "Command7", QStringLiteral("Capture presse papier"), 9000, 240, 1335, 480);
    Command3 = bouton(c, "Command3", QStringLiteral("<"), 3120, 360, 735, 375);
    Command5 = bouton(c, "Command5", QStringLiteral("||"), 3855, 360, 255, 375);
    Command4 = bouton(c, "Command4", QStringLiteral(">"), 4110, 360, 690, 375);
    // The three speed buttons share one object name, as a control array; the "Index" property
    // holds their place, and they stack 120 twips apart: tops at 360, 480 and 600.
    for (int i = 0; i < 3; ++i) {
        CMspeed[i] = bouton(c, "CMspeed", QString(), 4800, 360 + 120 * i, 135, 120);
        CMspeed[i]->setProperty("Index", i);
    }

    Label2 = nommer(etiquetteTexte(c), "Label2");
    placerTwips(Label2, 5745, 240, 1935, 240);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = nommer(etiquetteTexte(c), "Label1");
    placerTwips(Label1, 4950, 480, 2730, 240);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The filter catches a double click on this label, which a QLabel does not report as a signal.
    Label1->installEventFilter(this);
    Label3 = nommer(etiquetteTexte(c, QStringLiteral("Label3")), "Label3");
    placerTwips(Label3, 10560, 240, 855, 255);

    PicProgress = nommer(new BarreProgression(c), "PicProgress");
    placerTwips(PicProgress, 3000, 735, 5000, 105);
    HScroll1 = nommer(new QScrollBar(Qt::Horizontal, c), "HScroll1");
    placerTwips(HScroll1, 2760, 840, 5535, 255);
    PicVolume = nommer(new BarreVolume(c), "PicVolume");
    placerTwips(PicVolume, 9360, 960, 600, 3975);
    VScroll1 = nommer(new BarreMontante(c), "VScroll1");
    placerTwips(VScroll1, 10080, 720, 735, 4455);
    // 100 at the top, 0 at the bottom; it starts at the top.
    VScroll1->setRange(0, 100);
    VScroll1->setValue(100);

    Text1 = nommer(new QLineEdit(c), "Text1");
    placerTwips(Text1, 120, 1200, 9135, 285);
    Command8 = bouton(c, "Command8", QStringLiteral("Lire"), 1080, 1560, 735, 375);
    Command9 = bouton(c, "Command9", QStringLiteral("play"), 5040, 1560, 855, 375);
    Command10 = bouton(c, "Command10", QStringLiteral("pause"), 6480, 1560, 855, 375);

    Picture1 = nommer(new QWidget(c), "Picture1");
    Picture1->setAutoFillBackground(true);
    {
        QPalette p = Picture1->palette();
        p.setColor(QPalette::Window, Qt::black);
        Picture1->setPalette(p);
    }
    // Goes through placerPicture1 so the picture's size in twips is recorded along with its
    // placement.
    placerPicture1(6975, 4680);
    Picture1->installEventFilter(this);
    AffBMP = nommer(new QLabel(Picture1), "AffBMP");
    placerTwips(AffBMP, 0, 0, 495, 495);
    AffBMP->hide();

    // Timer1 (250) and Timer9 (10) are made with the third argument true; the seven others take an
    // interval of 1 and the default third argument.
    Timer1 = nommer(new VbTimer(this, 250, true), "Timer1");
    Timer2 = nommer(new VbTimer(this, 1), "Timer2");
    Timer3 = nommer(new VbTimer(this, 1), "Timer3");
    Timer4 = nommer(new VbTimer(this, 1), "Timer4");
    Timer5 = nommer(new VbTimer(this, 1), "Timer5");
    Timer6 = nommer(new VbTimer(this, 1), "Timer6");
    Timer7 = nommer(new VbTimer(this, 1), "Timer7");
    Timer8 = nommer(new VbTimer(this, 1), "Timer8");
    Timer9 = nommer(new VbTimer(this, 10, true), "Timer9");

    connect(Timer1, &VbTimer::Timer, this, &LectMCI::Timer1_Timer);
    connect(Timer2, &VbTimer::Timer, this, &LectMCI::Timer2_Timer);
    connect(Timer3, &VbTimer::Timer, this, &LectMCI::Timer3_Timer);
    connect(Timer4, &VbTimer::Timer, this, &LectMCI::Timer4_Timer);
    connect(Timer5, &VbTimer::Timer, this, &LectMCI::Timer5_Timer);
    connect(Timer6, &VbTimer::Timer, this, &LectMCI::Timer6_Timer);
    connect(Timer7, &VbTimer::Timer, this, &LectMCI::Timer7_Timer);
    connect(Timer8, &VbTimer::Timer, this, &LectMCI::Timer8_Timer);
    connect(Timer9, &VbTimer::Timer, this, &LectMCI::Timer9_Timer);

    connect(Command1, &QPushButton::clicked, this, &LectMCI::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &LectMCI::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &LectMCI::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &LectMCI::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &LectMCI::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &LectMCI::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &LectMCI::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &LectMCI::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &LectMCI::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &LectMCI::Command10_Click);
    // `i` is captured by value, so each button reports its own index, 0 to 2.
    for (int i = 0; i < 3; ++i)
        connect(CMspeed[i], &QPushButton::clicked, this, [this, i] { CMspeed_Click(i); });
    // Value changes, from the rider or from code, run the boxes' handlers.
    connect(Check1, &QCheckBox::stateChanged, this, &LectMCI::Check1_Click);
    connect(Check2, &QCheckBox::stateChanged, this, &LectMCI::Check2_Click);
    connect(Check3, &QCheckBox::stateChanged, this, &LectMCI::Check3_Click);
    connect(Check4, &QCheckBox::stateChanged, this, &LectMCI::Check4_Click);
    connect(VScroll1, &QScrollBar::valueChanged, this, &LectMCI::VScroll1_Change);
    connect(File1, &QListWidget::itemDoubleClicked, this, &LectMCI::File1_DblClick);
    // The lambdas drop the held-buttons argument the handlers do not take; the progress bar passes
    // the button and x, the volume bar keeps only y.
    connect(PicProgress, &BarreProgression::MouseDown, this,
            [this](Qt::MouseButton b, Qt::MouseButtons, double x) { PicProgress_MouseDown(b, x); });
    connect(PicProgress, &BarreProgression::MouseMove, this, &LectMCI::PicProgress_MouseMove);
    connect(PicProgress, &BarreProgression::MouseUp, this,
            [this](Qt::MouseButton b, Qt::MouseButtons, double x) { PicProgress_MouseUp(b, x); });
    connect(PicVolume, &BarreVolume::MouseDown, this,
            [this](Qt::MouseButton, Qt::MouseButtons, double y) { PicVolume_MouseDown(y); });
    connect(PicVolume, &BarreVolume::MouseMove, this, &LectMCI::PicVolume_MouseMove);
    connect(PicVolume, &BarreVolume::MouseUp, this,
            [this](Qt::MouseButton, Qt::MouseButtons, double y) { PicVolume_MouseUp(y); });
}

// Keeps the size asked for, in twips, beside the widget's pixel geometry; the picture's top stays
// at 2400 twips, under the controls.
void LectMCI::placerPicture1(double largeurTwips, double hauteurTwips)
{
    m_largeurPicture1 = largeurTwips;
    m_hauteurPicture1 = hauteurTwips;
    placerTwips(Picture1, 0, 2400, largeurTwips, hauteurTwips);
}

bool LectMCI::eventFilter(QObject *o, QEvent *e)
{
    // Every event still reaches Form::eventFilter after its handler runs, save Return or Enter on
    // the list, which is consumed.
    if (o == File1) {
        if (e->type() == QEvent::KeyRelease)
            File1_KeyUp(static_cast<QKeyEvent *>(e)->key());
        else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                File1_DblClick();
                // Returning true keeps the list from also acting on the key once the file has been
                // opened.
                return true;
            }
        }
    } else if (o == Picture1 && e->type() == QEvent::MouseButtonRelease) {
        // Only the released button is passed on, not where the pointer stood.
        Picture1_MouseUp(static_cast<QMouseEvent *>(e)->button());
    } else if (o == Label1 && e->type() == QEvent::MouseButtonDblClick) {
        Label1_DblClick();
    }
    return Form::eventFilter(o, e);
}

// Unlike the destructor, this stops without checking MediaOuvert, so Command2_Click must cope with
// nothing open.
void LectMCI::closeEvent(QCloseEvent *e)
{
    // Closed from the desktop: the window's end stops and closes the media;
    // the engine itself stays loaded for the rest of the program.
    Command2_Click();
    // Accepting lets the close go ahead.
    e->accept();
}

void LectMCI::resizeEvent(QResizeEvent *e)
{
    // The base class runs first, so Form_Resize works with the new size already in place.
    Form::resizeEvent(e);
    Form_Resize();
}

} // namespace korbalin
