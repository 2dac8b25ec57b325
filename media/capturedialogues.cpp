/*
 * Captures a widget into an image, with the current frames of its video widgets drawn over the
 * grab. Also opens the folder and save dialogs, which a test can replace. The replacement pair
 * lives in a function-local static reached through dialogues(). Each dialog function checks its
 * slot on every call and uses QFileDialog when the slot is empty. The save filter is turned from
 * the pipe-separated form into Qt's form before either the replacement or the real dialog sees it.
 */
#include "capturedialogues.h"

#include "common/globales.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>

namespace korbalin {

namespace {
DialoguesFichiers &dialogues()
{
    // Created on first use and shared by every dialog call and every definirDialoguesFichiers
    // call.
    static DialoguesFichiers d;
    return d;
}

// "desc|*.x|desc2|*.y|" as Qt writes it: "desc (*.x);;desc2 (*.y)".
QString filtreQt(const QString &filtre)
{
    const QStringList p = filtre.split(QLatin1Char('|'));
    QStringList out;
    // Walks description/pattern pairs. A trailing "|" leaves a last empty item, which the i + 1
    // test drops along with any unpaired item. "BMP|*.bmp;*.dib|" gives "BMP (*.bmp *.dib)".
    for (int i = 0; i + 1 < p.size(); i += 2) {
        if (p[i].isEmpty() && p[i + 1].isEmpty())
            continue;
        const QString motif = QString(p[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already holds "(pattern)" is kept as it is, so "Fichiers BMP
        // (*.bmp)|*.bmp|" does not get the pattern twice.
        out << (p[i].contains(QLatin1Char('(') + motif + QLatin1Char(')')) ? p[i] : p[i].trimmed() + QStringLiteral(" (") + motif + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}
// Qt's video widget draws through a native window of its own, which grab()
// does not see (it gives black there): each video shown inside `source` is
// drawn from its current frame, where and as the widget shows it.
void dessinerVideos(QPainter &p, QWidget *source)
{
    const auto videos = source->findChildren<QVideoWidget *>();
    for (QVideoWidget *v : videos) {
        if (!v->isVisibleTo(source) || v->width() <= 0 || v->height() <= 0 || !v->videoSink())
            continue;
        const QImage image = v->videoSink()->videoFrame().toImage();
        if (image.isNull())
            continue;
        const QRect zone(v->mapTo(source, QPoint(0, 0)), v->size());
        QSize taille = image.size();
        // Scaled by the widget's own aspect mode and centred in its area, so the letterboxing
        // matches what the widget shows.
        taille.scale(zone.size(), v->aspectRatioMode());
        QRect cible(QPoint(0, 0), taille);
        cible.moveCenter(zone.center());
        // Clipped as the video is by the widgets that hold it.
        QRect visible = zone;
        // Each ancestor between the video and source narrows the visible area to its own
        // rectangle, mapped into source's coordinates.
        for (QWidget *w = v->parentWidget(); w && w != source; w = w->parentWidget())
            visible &= QRect(w->mapTo(source, QPoint(0, 0)), w->size());
        p.save();
        p.setClipRect(visible & source->rect());
        p.drawImage(cible, image);
        p.restore();
    }
}
} // namespace

DialoguesFichiers definirDialoguesFichiers(DialoguesFichiers d)
{
    // The previous pair is handed back, so a test can put it back when it ends.
    DialoguesFichiers avant = std::move(dialogues());
    dialogues() = std::move(d);
    return avant;
}

QImage CaptureVersImage(QWidget *source, int largeur, int hauteur)
{
    QSize taille(largeur, hauteur);
    if (largeur == 0 && hauteur == 0) {
        // Uses the source's screen, falls back to the primary screen, and uses 1 x 1 when there is
        // no screen at all.
        QScreen *ecran = source && source->screen() ? source->screen() : QGuiApplication::primaryScreen();
        taille = ecran ? ecran->size() : QSize(1, 1);
    }
    // Each side is at least 1, so 0 x 200 becomes 1 x 200 and the QImage is never null.
    taille = taille.expandedTo(QSize(1, 1));
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::black);
    if (source) {
        QPainter p(&image);
        // Only the part of the source inside the requested size is grabbed; the rest keeps the
        // black fill.
        p.drawPixmap(0, 0, source->grab(QRect(QPoint(0, 0), taille).intersected(source->rect())));
        dessinerVideos(p, source);
    }
    return image;
}

QString ChoisirDossier(const QString &titre)
{
    const QString t = titre.isEmpty() ? QStringLiteral("Choissisez un dossier") : titre;
    if (dialogues().dossier)
        return dialogues().dossier(t);
    return QFileDialog::getExistingDirectory(nullptr, t, QString(), QFileDialog::ShowDirsOnly);
}

QString ChoisirFichierEnregistrement(const QString &titre, const QString &filtre)
{
    const QString f = filtreQt(filtre);
    if (dialogues().enregistrement)
        return dialogues().enregistrement(titre, f);
    return QFileDialog::getSaveFileName(nullptr, titre, g().RepApp, f);
}

QString nomFichierCapture(const QString &nom)
{
    // The comparison is not case-sensitive: "cap.BMP" is kept and "cap" becomes "cap.bmp".
    return nom.right(4).toLower() == QLatin1String(".bmp") ? nom : nom + QStringLiteral(".bmp");
}

} // namespace korbalin
