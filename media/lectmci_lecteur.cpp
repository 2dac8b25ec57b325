// The player side of the media window: pictures, video placement, the
// progress and volume bars, seeking, speed, on-top, the file patterns, the
// folder change and the captures.
#include "lectmci.h"

#include "barresmedia.h"
#include "capturedialogues.h"
#include "commandesmci.h"
#include "common/globales.h"
#include "common/twips.h"
#include "widgets/listefichiers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include <cmath>

namespace korbalin {

// Takes the text after the last dot, lower-cased, so "photo.JPG" counts as a picture and a path
// with no dot does not; the ten extensions are the same ones the F8 file pattern lists.
bool LectMCI::ItIsAPic(const QString &chemin)
{
    const int i = chemin.lastIndexOf(QLatin1Char('.'));
    if (i < 0)
        return false;
    static const QStringList images{"bmp", "jpe", "jpg", "jpeg", "dib", "gif", "ico", "cur", "wmf", "emf"};
    return images.contains(chemin.mid(i + 1).toLower());
}

void LectMCI::BMPresize()
{
    AffBMP->setScaledContents(false);
    // With no pixmap the label's current size stands in as the natural size.
    const QSize naturelle = AffBMP->pixmap().isNull() ? AffBMP->size() : AffBMP->pixmap().size();
    const int pw = Picture1->width();
    const int ph = Picture1->height();
    QSize taille = naturelle;
    // A partly checked box counts as unchecked, so the picture keeps its natural size.
    if (Check3->checkState() == Qt::Checked) {
        AffBMP->setScaledContents(true);
        // Example: a 400x300 picture in a 200x200 area gives ratio 1.333 and nh = 150, which fits,
        // so 200x150; a 300x400 picture gives nh = 266 > 200, so the height is held at 200 and the
        // width is floor(0.75 * 200) = 150.
        if (Check4->checkState() == Qt::Checked && naturelle.height() > 0) {
            const double ratio = double(naturelle.width()) / naturelle.height();
            const int nh = int(std::floor(pw / ratio));
            if (nh > ph)
                taille = QSize(int(std::floor(ratio * ph)), ph);
            else
                taille = QSize(pw, nh);
        } else {
            taille = QSize(pw, ph);
        }
    }
    AffBMP->setGeometry(0, 0, taille.width(), taille.height());
}

// Sends "put <alias> window at 0 0 w h", and "destination" as well when the video is fitted; the
// size reached is kept in LargeurAffichage and HauteurAffichage for the captures.
void LectMCI::PlacerVideo()
{
    const QString a = AliasMci;
    auto placer = [&](qint64 w, qint64 h, bool destination) {
        const QString t = QStringLiteral(" at 0 0 ") + QString::number(w) + QLatin1Char(' ') + QString::number(h);
        envoyer(QStringLiteral("put ") + a + QStringLiteral(" window") + t);
        if (destination)
            envoyer(QStringLiteral("put ") + a + QStringLiteral(" destination") + t);
    };
    const qint16 lm = Media.largeur;
    const qint16 hm = Media.hauteur;
    if (AjusterAffichage) {
        // Sizes go to the device as whole pixels.
        const double w = m_largeurPicture1 / kTwipsParPixel;
        const double h = m_hauteurPicture1 / kTwipsParPixel;
        if (!GarderProportion) {
            LargeurAffichage = qint32(std::lround(w));
            HauteurAffichage = qint32(std::lround(h));
            placer(LargeurAffichage, HauteurAffichage, true);
        } else {
            // An unknown media size cannot give a ratio, so nothing is sent and the last placement
            // stays.
            if (lm < 1 || hm < 1)
                return;
            // floor(w / (lm / hm)), computed from the twips so that an exact
            // quotient stays exact.
            double nw = w;
            // Example with a 400x300 pixel area: 640x360 media gives nh = floor(400*360/640) =
            // 225, so 400x225; 240x320 media gives nh = 533 > 300, so nh = 300 and nw =
            // floor(240*300/320) = 225.
            double nh = std::floor(m_largeurPicture1 * hm / (kTwipsParPixel * lm) + 1e-9);
            if (nh > h) {
                nh = h;
                nw = std::floor(double(lm) * h / hm + 1e-9);
            }
            LargeurAffichage = qint32(std::lround(nw));
            HauteurAffichage = qint32(std::lround(nh));
            placer(LargeurAffichage, HauteurAffichage, true);
        }
    } else if (lm >= 2 && hm >= 2) {
        placer(lm, hm, false);
        LargeurAffichage = lm;
        HauteurAffichage = hm;
    }
}

void LectMCI::LireInfosMedia(const QString &chemin)
{
    // The media details are read by the shared reader, which gets the device's "where destination"
    // reply through this callback.
    korbalin::LireInfosMedia(chemin, Media, [this] {
        QString r;
        envoyer(QStringLiteral("where ") + AliasMci + QStringLiteral(" destination"), &r);
        return r;
    });
}

// ---- Bars ------------------------------------------------------------------

QColor LectMCI::MelangerCouleurs(double f) const
{
    if (f >= 1)
        return couleurVb(CouleurDebut);
    // Each of the three bytes is mixed on its own, and byte 2 becomes the red of the result and
    // byte 0 the blue. Example: a byte of 255 at the start and 0 at the end gives 127.5 at f =
    // 0.5, which rounds to 128.
    int m[3];
    for (int k = 0; k < 3; ++k) {
        const double d = (CouleurDebut >> (8 * k)) & 0xFF;
        const double e = (CouleurFin >> (8 * k)) & 0xFF;
        // Halves go to the even neighbour.
        m[k] = int(std::nearbyint(d * (1 - f) + e * f));
    }
    return QColor(std::clamp(m[2], 0, 255), std::clamp(m[1], 0, 255), std::clamp(m[0], 0, 255));
}

void LectMCI::PreparerProgression()
{
    // A zero length would give the bar no scale, so it becomes 1000; Timer1 then compares the
    // position with this value, which is what makes a failed open one second long.
    if (DureeMedia == 0)
        DureeMedia = 1000;
    PicProgress->setEchelle(DureeMedia);
    PicProgress->remplir(couleurVb(CouleurDebut));
}

void LectMCI::EffacerProgression()
{
    PicProgress->effacer();
}

void LectMCI::DessinerProgression(double position)
{
    // A negative position empties the bar instead of drawing a gradient.
    if (position < 0) {
        PicProgress->effacer();
        return;
    }
    PicProgress->degrade(position, [this](double f) { return MelangerCouleurs(f); });
}

void LectMCI::DessinerVolumePlein()
{
    PicVolume->setCouleur(couleurVb(CouleurDebut));
    PicVolume->setNiveau(1);
}

void LectMCI::DessinerVolume(double y)
{
    PicVolume->setCouleur(couleurVb(CouleurDebut));
    PicVolume->setNiveau(y);
}

// ---- Seeking ------------------------------------------------------------------

void LectMCI::PicProgress_MouseDown(Qt::MouseButton, double x)
{
    // The position poll stops so that it cannot redraw over the click; MouseUp turns it back on,
    // even when nothing is open.
    Timer1->setEnabled(false);
    if (!MediaOuvert)
        return;
    // x is a place on the bar's scale, which PreparerProgression set to the length, and it is sent
    // to the device as milliseconds.
    const qint64 p = qint64(std::floor(x));
    DessinerProgression(double(p));
    // While paused the device is only stopped; the seek to the release point comes in MouseUp, so
    // the piece stays paused.
    if (!EnPause)
        AllerA(p);
    else
        envoyer(QStringLiteral("stop ") + AliasMci);
}

void LectMCI::PicProgress_MouseMove(Qt::MouseButtons boutons, double x)
{
    if ((boutons & Qt::LeftButton) && MediaOuvert) {
        const qint64 p = qint64(std::floor(x));
        // Marks a real drag, so that MouseUp restarts play only after one; a plain click already
        // restarted it through AllerA in MouseDown.
        GlissementEnCours = true;
        DessinerProgression(double(p));
        if (!EnPause)
            envoyer(QStringLiteral("seek ") + AliasMci + QStringLiteral(" to ") + QString::number(std::max<qint64>(p, 0)));
    } else {
        GlissementEnCours = false;
    }
}

void LectMCI::PicProgress_MouseUp(Qt::MouseButton, double x)
{
    if (MediaOuvert) {
        const qint64 p = qint64(std::floor(x));
        if (EnPause) {
            DessinerProgression(double(p));
            envoyer(QStringLiteral("seek ") + AliasMci + QStringLiteral(" to ") + QString::number(std::max<qint64>(p, 0)));
        } else if (GlissementEnCours) {
            // AllerA stops and plays again from the release point, so play goes on after the live
            // seeks of the drag.
            AllerA(std::max<qint64>(p, 0));
        }
    }
    Timer1->setEnabled(true);
}

// ---- Volume ------------------------------------------------------------------

namespace {
// The device takes 0 to 1000; a drag beyond the bar stops at its ends.
QString volumeBarre(double y)
{
    // Example: y = 0.4567 sends 456, y = 1.2 sends 1000, and a negative y sends 0.
    return QString::number(std::clamp<qint64>(qint64(std::floor(y * 1000)), 0, 1000));
}
} // namespace

void LectMCI::PicVolume_MouseDown(double y)
{
    DessinerVolume(y);
    envoyer(QStringLiteral("setaudio ") + AliasMci + QStringLiteral(" volume to ") + volumeBarre(y));
}

void LectMCI::PicVolume_MouseMove(Qt::MouseButtons boutons, double y)
{
    // The volume follows the pointer only while the left button is held.
    if (boutons & Qt::LeftButton)
        PicVolume_MouseDown(y);
}

void LectMCI::PicVolume_MouseUp(double y)
{
    // The bar is drawn at the unclamped y; only the value sent is held to the device's range.
    DessinerVolume(y);
    if (y < 0)
        y = 0;
    envoyer(QStringLiteral("setaudio ") + AliasMci + QStringLiteral(" volume to ") + volumeBarre(y));
}

void LectMCI::VScroll1_Change()
{
    const int v = VScroll1->value();
    // The scroll value 0 to 100 is drawn as a fraction of the bar and sent times ten to fit the
    // device's 0 to 1000; the label shows a tenth of it in the user's locale, so 75 shows as 7.5
    // or 7,5.
    DessinerVolume(v / 100.0);
    envoyer(QStringLiteral("setaudio ") + AliasMci + QStringLiteral(" volume to ") + QString::number(v * 10));
    Label3->setText(QLocale().toString(v / 10.0));
}

// ---- Buttons and boxes ------------------------------------------------------

void LectMCI::Command9_Click()
{
    // The resume goes through the one-shot Timer7, which also ends the cues' hold on the music.
    Timer7->setEnabled(true);
}

void LectMCI::Command10_Click()
{
    Timer8->setEnabled(true);
}

void LectMCI::Check1_Click()
{
    // Nothing is open to mute, so the box is read again at the next open through AppliquerSon; a
    // partly checked box sends nothing.
    if (MediaOuvert)
        AppliquerSon();
}

void LectMCI::Check2_Click()
{
    const Qt::CheckState s = Check2->checkState();
    if (s == Qt::PartiallyChecked)
        return;
    // Only the on-top flag changes; the others keep their current values.
    Qt::WindowFlags drapeaux = windowFlags();
    drapeaux.setFlag(Qt::WindowStaysOnTopHint, s == Qt::Checked);
    if (QWindow *fenetre = windowHandle()) {
        // A widget's flags changed through QWidget give it a new native
        // window, and the native window of a playing video inside it would
        // be left on the old one: the native window as it stands takes the
        // new flags.
        overrideWindowFlags(drapeaux);
        fenetre->setFlags(drapeaux);
    } else {
        setWindowFlags(drapeaux);
    }
}

void LectMCI::Check3_Click()
{
    // A partly checked box keeps the previous setting, yet the video and the picture are still
    // placed again.
    if (Check3->checkState() != Qt::PartiallyChecked)
        AjusterAffichage = Check3->checkState() == Qt::Checked;
    PlacerVideo();
    BMPresize();
}

void LectMCI::Check4_Click()
{
    if (Check4->checkState() != Qt::PartiallyChecked)
        GarderProportion = Check4->checkState() == Qt::Checked;
    PlacerVideo();
    BMPresize();
}

void LectMCI::CMspeed_Click(int index)
{
    // Out-of-range indexes and a paused or closed medium send nothing, so a speed chosen while
    // paused is not kept for the resume.
    if (!MediaOuvert || EnPause || index < 0 || index > 2)
        return;
    static const char *vitesses[] = {"500", "1000", "2000"};
    envoyer(QStringLiteral("set ") + AliasMci + QStringLiteral(" speed ") + QLatin1String(vitesses[index]));
}

void LectMCI::Picture1_MouseUp(Qt::MouseButton bouton)
{
    // A left click on the video area toggles play and pause like Command5, which also ends the
    // cues' hold.
    if (bouton == Qt::LeftButton)
        Command5_Click();
}

void LectMCI::File1_KeyUp(int touche)
{
    switch (touche) {
    case Qt::Key_F10:
        File1->setPattern(QStringLiteral("*.mp3;*.mp2;*.mp1;*.wav;*.asx;*.rm;*.ra;*.mid;*.rmi;*.xmi;*.avi;*.mpg;*.mpeg;"
                                         "*.asf;*.wmv;*.mov;*.mpe;*.pls;*.dat;*.vcd;*.voc;*.au;*.wma;*.part"));
        break;
    case Qt::Key_F8:
        File1->setPattern(QStringLiteral("*.bmp;*.dib;*.gif;*.jpg;*.jpe;*.jpeg;*.ico;*.cur;*.wmf;*.emf"));
        break;
    case Qt::Key_F9:
        File1->setPattern(QStringLiteral("*.avi;*.mpg;*.mpeg;*.asf;*.wmv;*.mov;*.mpe"));
        break;
    case Qt::Key_F5:
        // Reads the folder again with the pattern already set.
        File1->Refresh();
        break;
    default:
        break;
    }
}

void LectMCI::Command1_Click()
{
    const QString dossier = ChoisirDossier(QStringLiteral("Dossier contenant des vidéos"));
    // The path is stored even when empty; only a non-empty folder changes the list and the title.
    g().CheminMediaCourant = dossier;
    if (!dossier.isEmpty()) {
        File1->setPath(dossier);
        setWindowTitle(QStringLiteral("Navigation dans ") + dossier);
    }
}

void LectMCI::Label1_DblClick()
{
    // The first four characters of Label1 are looked up as a code in TableFourCC.
    AfficherFourCC(Label1->text().left(4), TableFourCC);
}

void LectMCI::Form_Resize()
{
    const int largeur = int(Width());
    // m_largeurNotee starts at -1, so the first call, from Form_Load, always sizes the video area
    // and the bar; after that they are rebuilt only when the width changes.
    if (largeur != m_largeurNotee) {
        placerPicture1(5000, m_hauteurPicture1);
        placerTwips(PicProgress, 3000, 735, 5000, 105);
        PreparerProgression();
    }
    PlacerVideo();
    BMPresize();
    m_largeurNotee = largeur;
}

// ---- Captures ------------------------------------------------------------------

void LectMCI::Command6_Click()
{
    if (!MediaOuvert)
        return;
    // The frame is grabbed before the dialog opens, so it is the one shown at the click, at the
    // display size PlacerVideo last set.
    CaptureFichier = CaptureVersImage(Picture1, LargeurAffichage, HauteurAffichage);
    QString chemin = ChoisirFichierEnregistrement(QStringLiteral("Fichier bitmap de la capture..."),
                                                  QStringLiteral("Fichiers BMP (*.bmp)|*.bmp|"));
    g().CheminMediaCourant = chemin;
    if (chemin.isEmpty())
        return;
    // The chosen path goes through nomFichierCapture before saving, and the image is written as
    // BMP whatever its extension.
    chemin = nomFichierCapture(chemin);
    CaptureFichier.save(chemin, "BMP");
}

void LectMCI::Command7_Click()
{
    if (!MediaOuvert)
        return;
    QClipboard *pp = QGuiApplication::clipboard();
    // The clipboard is emptied first, so only the new image is left in it.
    pp->clear();
    CapturePressePapier = CaptureVersImage(Picture1, LargeurAffichage, HauteurAffichage);
    pp->setImage(CapturePressePapier);
}

} // namespace korbalin
