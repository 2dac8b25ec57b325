#include "volumegeneral.h"

#include "clsovmastervolume.h"
#include "common/etiquette.h"
#include "common/globales.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "platform/reglagesson.h"
#include "runner/images.h"
#include "runner/korbal.h"
#include "widgets/barremontante.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>

namespace korbalin {

QColor couleurVb(int bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

namespace {

constexpr int kRouge = 255;
constexpr int kMarine = 8388608; // &H800000
constexpr int kVert = 65280;     // &HFF00
constexpr int kNoir = 0;

const QString kInfoHautParleur =
    QStringLiteral("Le Volume Joue Uniquement sur ce que vous Entendez, et non sur le Micro...");

// The monitor writes the same values five times a second: only a change
// is passed on to the control (and repainted).
void couleurTexte(QLabel *l, int bbggrr)
{
    const QColor c = couleurVb(bbggrr);
    if (l->palette().color(QPalette::WindowText) == c)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

void montrerImage(QLabel *l, const QPixmap &source)
{
    if (l->pixmap().cacheKey() != source.cacheKey())
        l->setPixmap(source);
}

QLabel *etiquette(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h)
{
    auto *lb = nommer(etiquetteTexte(parent, texte), nom);
    placerTwips(lb, l, t, w, h);
    return lb;
}

QLabel *image(QWidget *parent, const char *nom, const QString &source, double l, double t, double w, double h)
{
    auto *im = nommer(new QLabel(parent), nom);
    im->setAlignment(Qt::AlignCenter);
    placerTwips(im, l, t, w, h);
    if (!source.isEmpty())
        im->setPixmap(imageKorbal(source, im->size()));
    return im;
}

} // namespace

// Room a title bar takes beside its caption: the window's icon, the close
// button and their margins, in pixels.
constexpr int kBoutonsBarreTitre = 80;

VolumeGeneral::VolumeGeneral()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("VolumeGeneral"));
    setWindowTitle(QStringLiteral("      Volume Général"));
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);

    // Client area 1965 x 6240 twips, all of it the panel.
    MyFrame2 = new MyFrame(this, QStringLiteral("        Volume"));
    MyFrame2->setObjectName(QStringLiteral("MyFrame2"));
    MyFrame2->setCornerRadius(10);
    placerTwips(MyFrame2, 0, 0, 1965, 6240);
    rendreDeplacable(MyFrame2, *this);

    Lbl_Volume = etiquette(MyFrame2, "Lbl_Volume", QStringLiteral("0"), 1005, 0, 900, MyFrame2->headerHeight() * 15);
    Lbl_Volume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    couleurTexte(Lbl_Volume, 0xFFFFFF);
    QFont gras = Lbl_Volume->font();
    gras.setBold(true);
    Lbl_Volume->setFont(gras);

    Image3 = image(MyFrame2, "Image3", QString(), 180, 600, 615, 615);
    Image2 = image(MyFrame2, "Image2", QStringLiteral("hautparleur"), 1170, 600, 615, 615);
    Image2->setToolTip(kInfoHautParleur);

    // 100 at the top, 0 at the bottom.
    VScroll1 = nommer(new BarreMontante(MyFrame2), "VScroll1");
    VScroll1->setRange(0, 100);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(10);
    VScroll1->setValue(100);
    placerTwips(VScroll1, 825, 1380, 315, 3060);

    Chk_Mute = nommer(new QCheckBox(MyFrame2), "Chk_Mute");
    placerTwips(Chk_Mute, 480, 4560, 285, 285);
    Label1 = etiquette(MyFrame2, "Label1", QStringLiteral("Mute"), 810, 4560, 900, 285);

    MyButton10 = nommer(new MyButton(MyFrame2, QStringLiteral("Propriétés Audio")), "MyButton10");
    MyButton10->setToolTipTitle(QStringLiteral("Propriétes Audio:"));
    MyButton10->setToolTipText(QStringLiteral("Cliquez ici pour Afficher les Propriétes Audio de votre Ordinateur..."));
    placerTwips(MyButton10, 90, 5010, 1785, 495);
    MyButton7 = nommer(new MyButton(MyFrame2, QStringLiteral("Quitter")), "MyButton7");
    MyButton7->setToolTipTitle(QStringLiteral("Fermer Réglage Son:"));
    MyButton7->setToolTipText(QStringLiteral("Cliquez pour Sortir si le Réglage du Volume Général vous convient..."));
    placerTwips(MyButton7, 90, 5595, 1785, 495);

    // Beyond the right edge of the window.
    Image1 = image(this, "Image1", QStringLiteral("hautparleur"), 2280, 600, 615, 615);
    Image4 = image(this, "Image4", QStringLiteral("muet"), 2280, 1320, 615, 615);
    Lbl_OS = etiquette(this, "Lbl_OS", QStringLiteral("OS"), 2280, 2040, 3000, 255);
    Lbl_Class = etiquette(this, "Lbl_Class", QStringLiteral("Classe fonctionnelle ?"), 2280, 2400, 3000, 495);
    Lbl_SoundCard[0] = etiquette(this, "Lbl_SoundCard(0)", QStringLiteral("Nombre de cartes : "), 2280, 3000, 3000, 255);
    Lbl_SoundCard[1] = etiquette(this, "Lbl_SoundCard(1)", QStringLiteral("Nom du périph actif :"), 2280, 3360, 3000, 255);
    Txt_CardName = nommer(new QLineEdit(this), "Txt_CardName");
    placerTwips(Txt_CardName, 2280, 3720, 3000, 315);

    // The title bar that a window manager draws holds the caption beside
    // the window's icon and close button: the window is made as wide as
    // that needs (the panel centred in it, the hidden controls still beyond
    // its right edge), in the bold 8-point sans serif of the usual themes.
    QFont titre(QStringLiteral("Sans"));
    titre.setPointSizeF(8);
    titre.setBold(true);
    const int largeur =
        std::max(MyFrame2->width(), QFontMetrics(titre).horizontalAdvance(windowTitle()) + kBoutonsBarreTitre);
    const int ecart = largeur - MyFrame2->width();
    if (ecart > 0) {
        for (QWidget *w : MyFrame2->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->move(w->x() + ecart / 2, w->y());
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != MyFrame2)
                w->move(w->x() + ecart, w->y());
        MyFrame2->resize(largeur, MyFrame2->height());
    }
    setFixedSize(MyFrame2->size());
    cadreFixe();

    Tmr_Spy = nommer(new VbTimer(this, 200), "Tmr_Spy");

    connect(VScroll1, &QScrollBar::valueChanged, this, &VolumeGeneral::VScroll1_Change);
    connect(Chk_Mute, &QCheckBox::toggled, this, &VolumeGeneral::Chk_Mute_Click);
    connect(MyButton10, &MyButton::Click, this, &VolumeGeneral::MyButton10_Click);
    connect(MyButton7, &MyButton::Click, this, &VolumeGeneral::MyButton7_Click);
    connect(Tmr_Spy, &VbTimer::Timer, this, &VolumeGeneral::Tmr_Spy_Timer);

    Form_Load();
    Tmr_Spy->setEnabled(true);
}

VolumeGeneral::~VolumeGeneral() = default;

void VolumeGeneral::Form_Load()
{
    m_volume = std::make_unique<clsOvMasterVolume>();
    montrerCommandes();
}

void VolumeGeneral::montrerCommandes()
{
    const bool volumeOk = m_volume->VolumeEnabled();
    const bool muetOk = m_volume->MuteEnabled();
    const bool serveur = m_volume->UseAudioInterface();
    m_commandes = {serveur, volumeOk, muetOk};
    // The label names the path in use: the first text for the sound
    // server, the second for the mixer.
    Lbl_OS->setText(serveur ? QStringLiteral("(Pour Vista et supérieur)") : QStringLiteral("(Pour XP et inférieur)"));
    auto mot = [](bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); };
    Lbl_Class->setText(QStringLiteral("Volume supporté => ") + mot(volumeOk) + QStringLiteral("\r\n")
                       + QStringLiteral("Mute supporté => ") + mot(muetOk));
    VScroll1->setEnabled(volumeOk);
    Chk_Mute->setEnabled(muetOk);
    Lbl_SoundCard[0]->setText(QStringLiteral("Nombre de cartes : ") + QLatin1Char('\'')
                              + QString::number(m_volume->GetNumberOfDevices()) + QLatin1Char('\''));
    Txt_CardName->setText(m_volume->GetActiveDeviceName());
}

void VolumeGeneral::Form_Unload()
{
    Tmr_Spy->setEnabled(false);
    m_volume.reset();
}

void VolumeGeneral::closeEvent(QCloseEvent *e)
{
    // Closed from the desktop: as "Quitter".
    e->ignore();
    MyButton7_Click();
}

void VolumeGeneral::VScroll1_Change()
{
    if (m_volume && !m_miroir)
        m_volume->setPercent(qint16(VScroll1->value()));
}

void VolumeGeneral::Chk_Mute_Click()
{
    if (m_volume && !m_miroir)
        m_volume->setMute(Chk_Mute->isChecked());
}

void VolumeGeneral::MyButton10_Click()
{
    // No sound settings program present: nothing is reported.
    ouvrirReglagesSon();
}

void VolumeGeneral::MyButton7_Click()
{
    Unload();
}

VolumeGeneral::Conseil VolumeGeneral::conseilVolume(int p)
{
    if (p < 50)
        return {"Le Volume de votre (Son) semble insuffisant...", kRouge};
    if (p > 85)
        return {"Le Volume de votre (Son) semble un peu fort...", kNoir};
    if (p >= 75)
        return {"Le Volume de votre (Son) semble satisfaisant...", kMarine};
    return {"Le Volume de votre (Son) semble un peu faible...", kVert};
}

void VolumeGeneral::Tmr_Spy_Timer()
{
    if (!m_volume)
        return;
    auto &G = g();
    // The windows written here are all loaded at start-up; a tick never
    // loads one (at the program's end they go before this one).
    Korbal *k = formLoaded<Korbal>() ? &form<Korbal>() : nullptr;

    // A sound server that went away, or that answers again (its link
    // connects again by itself): the controls follow what can be used now.
    const Commandes commandes{m_volume->UseAudioInterface(), m_volume->VolumeEnabled(), m_volume->MuteEnabled()};
    if (commandes != m_commandes)
        montrerCommandes();

    // What the monitor puts in the controls is what the system says: it is
    // never written back (the system's 33.3 % would become 33 %, its 150 %
    // 100 %). Only the rider's own moves set the system's volume and mute.
    // What cannot be read (no control, or the server gone) is never written
    // as a value: the bar, the box and the music's volume keep theirs, and
    // the texts show no figure until it can be read again.
    const QScopedValueRollback miroir(m_miroir, true);

    // 1-3. Mute: the box, the global, the main window and the pictures.
    if (const std::optional<bool> muet = m_volume->lireMute()) {
        Chk_Mute->setChecked(*muet);
        G.EtatMuet = Chk_Mute->isChecked() ? 1 : 0;
        if (G.EtatMuet != 0) {
            if (k) {
                k->Label34->setText(QStringLiteral("Mais le (Son) est Désactivé."));
                couleurTexte(k->Label34, kRouge);
                k->Image17->hide();
                k->Image18->show();
            }
            montrerImage(Image3, Image4->pixmap());
        } else {
            if (k) {
                k->Label34->setText(QStringLiteral("Le (Son) est Activé."));
                couleurTexte(k->Label34, kMarine);
                k->Image17->show();
                k->Image18->hide();
            }
            montrerImage(Image3, Image1->pixmap());
        }
        if (formLoaded<CreerCycle>())
            montrerImage(form<CreerCycle>().Image4, Image3->pixmap());
    }

    // 4-5. Volume: this window's bar, then the music-volume bar of the
    // announcements window (which sets the music's own volume from it).
    const std::optional<qint16> lu = m_volume->lirePercent();
    if (!lu) {
        // Unknown: no figure and no advice; the bars (and so the music's
        // volume) and VolumeActuel stay as they are.
        Lbl_Volume->clear();
        if (k) {
            k->Label38->setText(QStringLiteral("Volume Actuel ()"));
            k->Label36->clear();
        }
        return;
    }
    const int p = *lu;
    VScroll1->setValue(p);
    if (formLoaded<EnrUneAnnonce>())
        form<EnrUneAnnonce>().VScroll2->setValue(p);
    // An earlier handler may have unloaded this window.
    if (!m_volume)
        return;

    // 6-9. The texts.
    Lbl_Volume->setText(QString::number(p) + QStringLiteral(" %"));
    G.VolumeActuel = QString::number(p);
    if (!k)
        return;
    k->Label38->setText(QStringLiteral("Volume Actuel (") + G.VolumeActuel + QStringLiteral("%)"));
    const Conseil c = conseilVolume(G.VolumeActuel.toInt());
    k->Label36->setText(QString::fromUtf8(c.texte));
    couleurTexte(k->Label36, c.couleur);
}

void VolumeGeneral::afficherACote(Form &appelant)
{
    // Twips. This window is shown first: a window takes its size when first
    // shown, and its outer size (title bar included) counts.
    show();
    if (appelant.estMaximisee())
        return;
    const QScreen *s = appelant.screen() ? appelant.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect ecran = s->geometry();
    const float largeur = pixelsVersTwips(frameGeometry().width());
    const float hauteur = pixelsVersTwips(frameGeometry().height());
    appelant.setLeft(pixelsVersTwips(ecran.x()) + (pixelsVersTwips(ecran.width()) - appelant.Width() - largeur) / 2);
    setLeft(appelant.Left() + appelant.Width());
    setTop(appelant.Top() + (appelant.Height() - hauteur) / 2);
}

} // namespace korbalin
