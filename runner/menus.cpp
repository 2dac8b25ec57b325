// The main window's menus, welcome page, help panel, hover help, music
// buttons and the master-volume window's placement.
#include "menus.h"

#include "korbal.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "platform/adresses.h"
#include "platform/ouvreurbureau.h"
#include "platform/connexion.h"
#include "common/dossiers.h"
#include "platform/reglagesson.h"
#include "runner/aidekr.h"
#include "runner/panneau.h"
#include "runner/videosaide.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace korbalin {

namespace {

const QString kConnecte = QStringLiteral("Vous êtes Connecté au Réseau");
const QString kNonConnecte = QStringLiteral("Vous n'êtes pas Connecté au Réseau");

QRect &ecranEssai()
{
    static QRect r;
    return r;
}

// A window's outer size in twips (title bar and borders included once the
// desktop has framed it), as the placement reads it.
float largeurExterieure(const QWidget &w)
{
    return pixelsVersTwips(w.frameGeometry().width());
}

float hauteurExterieure(const QWidget &w)
{
    return pixelsVersTwips(w.frameGeometry().height());
}

} // namespace

bool EstConnecte()
{
    const bool connecte = etatConnexion().estConnecte();
    g().MessageConnexion = connecte ? kConnecte : kNonConnecte;
    return connecte;
}

void Korbal::definirEcranPlacement(const QRect &pixels)
{
    ecranEssai() = pixels;
}

void Korbal::brancherMenusEtPanneaux()
{
    // Main panel's buttons and their hover texts.
    connect(Command2, &MyButton::Click, this, &Korbal::Command2_Click);
    connect(Command2, &MyButton::MouseMove, this, &Korbal::Command2_MouseMove);
    connect(Command4, &MyButton::MouseMove, this, &Korbal::Command4_MouseMove);
    connect(MyButton5, &MyButton::Click, this, &Korbal::MyButton5_Click);
    connect(MyButton5, &MyButton::MouseMove, this, &Korbal::MyButton5_MouseMove);

    // Help panel.
    connect(souris(Image13), &MouseNotifier::Click, this, &Korbal::Image13_Click);
    connect(souris(Image15), &MouseNotifier::MouseMove, this, &Korbal::Image15_MouseMove);
    connect(MyButton11, &MyButton::Click, this, &Korbal::MyButton11_Click);
    connect(MyButton12, &MyButton::Click, this, &Korbal::MyButton12_Click);
    // The rider's choice in the list; a change of its text by code does nothing.
    connect(Combo6, &QComboBox::activated, this, &Korbal::Combo6_Click);

    // Welcome page: a click on the page, its frame or one of its six pictures
    // hides it. The volume panel keeps its clicks to itself.
    connect(souris(Picture2), &MouseNotifier::Click, this, &Korbal::Picture2_Click);
    connect(MyFrame3->notes(), &MouseNotifier::Click, this, &Korbal::Picture2_Click);
    for (QLabel *im : {Image1, Image3, Image5, Image10, Image11, Image12})
        connect(souris(im), &MouseNotifier::Click, this, &Korbal::Picture2_Click);
    Frame5->setAttribute(Qt::WA_NoMousePropagation);
    connect(MyButton14, &MyButton::Click, this, &Korbal::MyButton14_Click);
    connect(MyButton15, &MyButton::Click, this, &Korbal::MyButton15_Click);
    connect(Timer7, &VbTimer::Timer, this, &Korbal::Timer7_Timer);

    // Settings page's volume button.
    connect(MyButton13, &MyButton::Click, this, &Korbal::MyButton13_Click);

    // Music buttons of the countdown frame.
    connect(MyButton19, &MyButton::Click, this, &Korbal::MyButton19_Click);
    connect(MyButton21, &MyButton::Click, this, &Korbal::MyButton21_Click);
    connect(MyButton19, &MyButton::MouseUp, this, &Korbal::MyButton19_MouseUp);
    connect(MyButton21, &MyButton::MouseUp, this, &Korbal::MyButton21_MouseUp);

    // Address panel.
    adresseAuteur->setText(lireAdresses(dossierDonnees()).courriel);
    connect(MyButton20, &MyButton::Click, this, &Korbal::MyButton20_Click);

    // Menu items.
    connect(mnVisitSite, &QAction::triggered, this, &Korbal::mnVisitSite_Click);
    connect(mnMenuKorbal, &QAction::triggered, this, &Korbal::mnMenuKorbal_Click);
    connect(mnPartenaire, &QAction::triggered, this, &Korbal::mnPartenaire_Click);
    connect(mnCreat, &QAction::triggered, this, &Korbal::mnCreat_Click);
    connect(mnEnrAnnVocale, &QAction::triggered, this, &Korbal::mnEnrAnnVocale_Click);
    connect(mnambiance, &QAction::triggered, this, &Korbal::mnambiance_Click);
    connect(mnSelctMusiqPrefere, &QAction::triggered, this, &Korbal::mnSelctMusiqPrefere_Click);
    for (QAction *a : {mnAjusterAudio, mnAjustAudio, mnAjustAudio2})
        connect(a, &QAction::triggered, this, &Korbal::mnAjusterAudio_Click);
    for (QAction *a : {mnVolume, mnRGS, mnRGS2})
        connect(a, &QAction::triggered, this, &Korbal::mnVolume_Click);
    connect(mnAideVideo, &QAction::triggered, this, &Korbal::mnAideVideo_Click);

    // Dragging the window. The labels and pictures of a panel pass their
    // presses on to it, so each panel is registered once: the main panel
    // (registered with it), the countdown frame, and the settings page, whose
    // frame keeps its presses to itself so that the page's guarded form
    // applies only to the page.
    rendreDeplacable(MyFrame2, *this);
    rendreDeplacable(Picture1, *this, FormeDeplacement::Gardee);
    rendreDeplacable(MyFrame4, *this);
    MyFrame4->setAttribute(Qt::WA_NoMousePropagation);
}

void Korbal::popupMenu(QMenu *menu, float leftTwips, float topTwips)
{
    menu->popup(mapToGlobal(QPoint(twipsVersPixels(leftTwips), twipsVersPixels(topTwips))));
}

// ---- Popup menus -----------------------------------------------------------

void Korbal::Command2_Click()
{
    popupMenu(mnMenuKorb, pixelsVersTwips(Command2->x()) - 1900, pixelsVersTwips(Command2->y()) - 3950);
}

void Korbal::MyButton19_MouseUp(int button, int, float, float)
{
    if (button != 2)
        return;
    popupMenu(mnMenu1, pixelsVersTwips(MyButton19->x()) - 800,
              pixelsVersTwips(MyButton19->y()) + pixelsVersTwips(MyButton19->height()) + 400);
}

void Korbal::MyButton21_MouseUp(int button, int, float, float)
{
    if (button != 2)
        return;
    popupMenu(mnMenu2, pixelsVersTwips(MyButton21->x()) - 800,
              pixelsVersTwips(MyButton21->y()) + pixelsVersTwips(MyButton21->height()) + 400);
}

// ---- Hover help --------------------------------------------------------------

void Korbal::Command2_MouseMove()
{
    Label35->setText(QStringLiteral(
        "Cliquez sur cette Commande et vous Afficherez le Menu Principal: les Paramètres des Avertissements "
        "Sonores, la Mise à Jour, les Créations de Séances d'Entraînement, les Ambiances Musicales et Vocales, et "
        "les Propriétés Audio pour Régler le Son selon vos Préférences..."));
}

void Korbal::Command4_MouseMove()
{
    Label35->setText(
        QStringLiteral("Cliquez sur cette Commande et vous Quitterez le Programme tout simplement..."));
}

void Korbal::MyButton5_MouseMove()
{
    Label35->setText(QStringLiteral("Cliquez sur cette Commande et vous Afficherez la Page des Création et "
                                    "Compositions de Séances d'Entrainement..."));
}

void Korbal::Image15_MouseMove()
{
    Label35->setText(
        QStringLiteral("Si vous avez besoin d'Aide Visuellement, Cliquez ici et consultez les Vidéos..."));
}

// ---- Help panel --------------------------------------------------------------

void Korbal::Image13_Click()
{
    Picture3->setVisible(!Picture3->isVisible());
}

void Korbal::MyButton11_Click()
{
    Picture3->hide();
}

void Korbal::MyButton12_Click()
{
    Picture3->hide();
}

void Korbal::Combo6_Click()
{
    // Only a plain file of the "Vid" folder itself is handed to the desktop.
    const QString nom = Combo6->currentText();
    if (nom.isEmpty() || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')))
        return;
    const QString chemin = cheminVideo(g().RepApp, nom);
    const QString dossier = QFileInfo(chemin).absolutePath();
    const QFileInfo fichier(chemin);
    if (!fichier.isFile())
        return;
    const QString dossierReel = QFileInfo(dossier).canonicalFilePath();
    if (dossierReel.isEmpty() || QFileInfo(fichier.canonicalFilePath()).absolutePath() != dossierReel)
        return;
    ouvrirVideoAide(chemin);
}

// ---- Welcome page and master volume ------------------------------------------

void Korbal::Picture2_Click()
{
    Picture2->hide();
}

void Korbal::mnVolume_Click()
{
    // Twips, single precision, nothing made whole before it is assigned. The
    // main window and the volume window together are centred across the
    // screen; the main window's top stays. The volume window is shown before
    // its size is read: a window takes its size when first shown.
    auto &v = form<VolumeGeneral>();
    v.show();
    if (estMaximisee())
        return;
    QRect ecran = ecranEssai();
    if (ecran.isEmpty()) {
        QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s)
            ecran = s->geometry();
    }
    setLeft(pixelsVersTwips(ecran.x()) + (pixelsVersTwips(ecran.width()) - Width() - largeurExterieure(v)) / 2);
    v.setLeft(Left() + Width());
    v.setTop(Top() + (Height() - hauteurExterieure(v)) / 2);
}

void Korbal::MyButton13_Click()
{
    mnVolume_Click();
}

void Korbal::MyButton14_Click()
{
    // A fresh master-volume window.
    if (formLoaded<VolumeGeneral>())
        form<VolumeGeneral>().Unload();
    mnVolume_Click();
}

void Korbal::MyButton15_Click()
{
    Picture2->hide();
    Timer7->setInterval(10);
    Timer7->setEnabled(true);
}

void Korbal::Timer7_Timer()
{
    Timer7->setEnabled(false);
    if (formLoaded<VolumeGeneral>())
        form<VolumeGeneral>().Unload();
}

// ---- Address panel -----------------------------------------------------------

void Korbal::MyButton20_Click()
{
    Picture12->hide();
}

// ---- Web pages ---------------------------------------------------------------

void Korbal::ouvrirPageWeb(const QString &adresse, int styleMessage)
{
    EstConnecte();
    if (g().MessageConnexion != kConnecte) {
        MsgBox(QStringLiteral("Vous n'êtes pas Connecté à Internet, veuillez essayer ultérieurement."), styleMessage,
               QStringLiteral("Impossibilité de se Connecter..."));
        return;
    }
    // Only web pages: an address of another kind in the settings opens nothing.
    const QUrl url(adresse, QUrl::StrictMode);
    if (estAdresseWeb(url))
        ouvreurBureau().ouvrir(url);
}

void Korbal::mnVisitSite_Click()
{
    ouvrirPageWeb(lireAdresses(g().RepApp).siteAuteur, vbSystemModal + vbExclamation + vbOKOnly);
}

void Korbal::mnMenuKorbal_Click()
{
    ouvrirPageWeb(lireAdresses(g().RepApp).presentation, vbExclamation + vbOKOnly);
}

void Korbal::mnPartenaire_Click()
{
    ouvrirPageWeb(lireAdresses(g().RepApp).partenaire, vbExclamation + vbOKOnly);
}

// ---- Other windows -----------------------------------------------------------

void Korbal::mnCreat_Click()
{
    // The countdown frame stays as the run has it: shown, it is the record of
    // a workout waiting for "Démarrer Chrono" that the editor's ways back
    // read (the runner's Start shows it for a workout handed over).
    hide();
    form<CreerCycle>().show();
}

void Korbal::MyButton5_Click()
{
    Picture6->hide();
    Timer10->setEnabled(false);
    // A running workout is cancelled and reset, as its "Annuler" button
    // does; a paused one ("REPRENDRE") stays paused.
    if (Command7->Caption() == QLatin1String("Pause"))
        Q_EMIT MyButton4->Click();
    mnCreat_Click();
}

void Korbal::mnEnrAnnVocale_Click()
{
    form<LectMCI>().Timer3->setEnabled(true);
    auto &e = form<EnrUneAnnonce>();
    e.setWidthTwips(9100);
    hide();
    if (!e.isVisible()) {
        e.show();
        e.MyFrame1->hide();
    }
}

void Korbal::mnambiance_Click()
{
    hide();
    auto &e = form<EnrUneAnnonce>();
    e.setWidthTwips(pixelsVersTwips(e.MyFrame1->width()));
    if (!e.isVisible()) {
        e.show();
        e.MyFrame1->show();
    }
}

void Korbal::mnSelctMusiqPrefere_Click()
{
    mnambiance_Click();
    form<EnrUneAnnonce>().Timer14->setEnabled(true);
}

void Korbal::mnAjusterAudio_Click()
{
    // No sound settings program present: nothing is reported.
    ouvrirReglagesSon();
}

void Korbal::mnAideVideo_Click()
{
    auto &a = form<AideKR>();
    a.show();
    a.raise();
    a.activateWindow();
}

// ---- Music buttons -------------------------------------------------------------

void Korbal::MyButton19_Click()
{
    form<EnrUneAnnonce>().Timer13->setEnabled(true);
    MyButton21->show();
    MyButton19->hide();
}

void Korbal::MyButton21_Click()
{
    form<LectMCI>().Timer3->setEnabled(true);
    MyButton21->hide();
    MyButton19->show();
}

} // namespace korbalin
