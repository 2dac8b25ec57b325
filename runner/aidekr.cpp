/*
 * Builds the help-video window in code: a white frame filling the window, three pictures, eight
 * video buttons described by the kBoutons table, and a closing button. The table drives both the
 * constructor's loop (name, caption, place, click slot) and fichierVideo, so entry i of kBoutons,
 * boutons and clics must all belong to button i+1. A click calls ouvrirVideo(n), which joins the
 * program folder and the button's file name through cheminVideo and hands the path to
 * ouvrirVideoAide, or shows a message box when nothing is found there. The window centres itself
 * only on its first show.
 */
#include "aidekr.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "common/polices.h"
#include "common/twips.h"
#include "common/dossiers.h"
#include "runner/images.h"
#include "runner/videosaide.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QFileInfo>
#include <QLabel>

namespace korbalin {

namespace {

// Video buttons: name, caption, place (twips) and video file.
struct BoutonVideo
{
    const char *nom;
    const char *caption;
    // Left and top edge in twips; every video button is 6255 by 855 twips, a size set in the
    // constructor's loop.
    double left;
    double top;
    // File name looked up by fichierVideo at index n-1 and joined to the program folder by
    // ouvrirVideo.
    const char *fichier;
};

// MyButton2 shows the same video as MyButton1.
const BoutonVideo kBoutons[8] = {
    {"MyButton1", "Création d'une Séance", 120, 960, "Création d'une Séance.avi"},
    {"MyButton2", "Ajouter et Liste Séances", 120, 1920, "Création d'une Séance.avi"},
    {"MyButton3", "Enregistrer Une Séance", 120, 2880, "Enregistrer Une Séance.avi"},
    {"MyButton4", "Supprimer Une Ligne", 120, 3840, "Supprimer Une Ligne.avi"},
    {"MyButton5", "Compte à Rebours", 6480, 960, "Compte à Rebours.avi"},
    {"MyButton6", "Affichage Infos et Vidéos", 6480, 1920, "Infos & Vidéos.avi"},
    {"MyButton7", "Ambiance Musicale", 6480, 2880, "Ambiance Musicale.avi"},
    {"MyButton8", "Enregistrer Une Annonce Vocale", 6480, 3840, "Enregistrer Une Annonce Vocale.avi"},
};

// The label is placed before the pixmap is made, because imageKorbal is given the pixel size that
// placerTwips has just set; an empty image name leaves the label blank.
QLabel *creerImage(QWidget *parent, const char *nom, const QString &image, double l, double t, double w, double h)
{
    auto *im = new QLabel(parent);
    im->setObjectName(QLatin1String(nom));
    im->setAlignment(Qt::AlignCenter);
    placerTwips(im, l, t, w, h);
    if (!image.isEmpty())
        im->setPixmap(imageKorbal(image, im->size()));
    return im;
}

// Point size the video captions start from, before policeQuiTient fits them to the button.
constexpr double kPointsTitres = 20.25;
// Room the picture button leaves around its caption, in pixels.
constexpr int kMargesBouton = 16;

} // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual minimise,
// maximise and close buttons, which leaves MyButton9 as the way to close.
AideKR::AideKR()
    : Form(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AideKR"));
    setWindowTitle(QStringLiteral("Aide en Vidéo pour Korbalin..."));
    // The white Window colour is painted only because autoFillBackground is turned on below.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    MyFrame3 = new MyFrame(this);
    MyFrame3->setObjectName(QStringLiteral("MyFrame3"));
    MyFrame3->setHeaderVisible(false);
    MyFrame3->setBackColor(Qt::white);
    MyFrame3->setBorderColor(QColor(138, 166, 210));
    placerTwips(MyFrame3, 0, 0, 12855, 5655);
    // The frame covers the whole window, so a drag anywhere on it moves the window.
    rendreDeplacable(MyFrame3, *this);

    Image6 = creerImage(MyFrame3, "Image6", QStringLiteral("aide"), 240, 150, 660, 660);
    Image1 = creerImage(MyFrame3, "Image1", QStringLiteral("video"), 11955, 150, 660, 660);
    Image1->setToolTip(QStringLiteral("Cliquez pour Afficher l'Aide en Vidéo..."));
    Image5 = creerImage(MyFrame3, "Image5", QStringLiteral("banniere"), 4920, 150, 3015, 660);
    // Created and placed like the others but hidden from the start.
    Image5->hide();

    // Captions in Times New Roman 20.25 points, dark blue.
    const QFont titres = policeTimes(kPointsTitres);
    // Addresses of the member fields, so the loop can store each new button in its named field;
    // the order must match kBoutons.
    MyButton **boutons[8] = {&MyButton1, &MyButton2, &MyButton3, &MyButton4,
                             &MyButton5, &MyButton6, &MyButton7, &MyButton8};
    // Slot of each button, in the same order: i = 0 gives MyButton1_Click, which opens video 1,
    // kBoutons[0].
    void (AideKR::*const clics[8])() = {&AideKR::MyButton1_Click, &AideKR::MyButton2_Click,
                                        &AideKR::MyButton3_Click, &AideKR::MyButton4_Click,
                                        &AideKR::MyButton5_Click, &AideKR::MyButton6_Click,
                                        &AideKR::MyButton7_Click, &AideKR::MyButton8_Click};
    for (int i = 0; i < 8; ++i) {
        const BoutonVideo &d = kBoutons[i];
        auto *b = new MyButton(MyFrame3, QString::fromUtf8(d.caption));
        b->setObjectName(QLatin1String(d.nom));
        // Made smaller only when the caption would not fit (a serif face wider
        // than Times New Roman).
        b->setFont(policeQuiTient(titres, b->text(), twipsVersPixels(6255) - kMargesBouton, 10));
        b->setForeColor(QColor(0, 60, 116));
        placerTwips(b, d.left, d.top, 6255, 855);
        connect(b, &MyButton::Click, this, clics[i]);
        *boutons[i] = b;
    }

    // Centred under the two columns: 4920 + 3015 / 2 = 6427.5 twips, the middle of the 12855-twip
    // frame, like the hidden banner above it.
    MyButton9 = new MyButton(MyFrame3, QStringLiteral("Fermer cette Page"));
    MyButton9->setObjectName(QStringLiteral("MyButton9"));
    QFont f9 = MyButton9->font();
    f9.setBold(true);
    MyButton9->setFont(f9);
    MyButton9->setToolTipTitle(QStringLiteral("Infos:"));
    MyButton9->setToolTipText(QStringLiteral("Cliquez pour Fermer cette Aide..."));
    placerTwips(MyButton9, 4920, 4920, 3015, 615);
    connect(MyButton9, &MyButton::Click, this, &AideKR::MyButton9_Click);

    // The window is its frame: the title bar and borders are the desktop's.
    setFixedSize(MyFrame3->size());
    cadreFixe();
}

// n = 3 gives kBoutons[2], "Enregistrer Une Séance.avi"; any n outside 1 to 8, such as 0 or 9,
// gives an empty string.
QString AideKR::fichierVideo(int n)
{
    return n >= 1 && n <= 8 ? QString::fromUtf8(kBoutons[n - 1].fichier) : QString();
}

QList<MyButton *> AideKR::boutonsVideo() const
{
    // Same order as kBoutons, so the button at index k opens video k+1.
    return {MyButton1, MyButton2, MyButton3, MyButton4, MyButton5, MyButton6, MyButton7, MyButton8};
}

void AideKR::ouvrirVideo(int n)
{
    const QString chemin = cheminVideo(g().RepApp, fichierVideo(n));
    // A folder of that name counts as present too.
    if (QFileInfo::exists(chemin)) {
        ouvrirVideoAide(chemin);
        return;
    }
    // The flags are added together: a system-modal box with an exclamation icon and only an OK
    // button.
    MsgBox(QStringLiteral("Impossible car Le Fichier Vidéo a Disparu...!"), vbSystemModal + vbExclamation + vbOKOnly,
           QStringLiteral("Impossible d'Afficher l'Aide..."));
}

void AideKR::MyButton1_Click() { ouvrirVideo(1); }
void AideKR::MyButton2_Click() { ouvrirVideo(2); }
void AideKR::MyButton3_Click() { ouvrirVideo(3); }
void AideKR::MyButton4_Click() { ouvrirVideo(4); }
void AideKR::MyButton5_Click() { ouvrirVideo(5); }
void AideKR::MyButton6_Click() { ouvrirVideo(6); }
void AideKR::MyButton7_Click() { ouvrirVideo(7); }
void AideKR::MyButton8_Click() { ouvrirVideo(8); }

void AideKR::MyButton9_Click()
{
    Unload();
}

void AideKR::showEvent(QShowEvent *e)
{
    // Centred on the screen when it is first shown after loading.
    if (!m_centree) {
        // Set before centring, so later shows keep the place the window was dragged to.
        m_centree = true;
        centrerSurEcran();
    }
    Form::showEvent(e);
}

} // namespace korbalin
