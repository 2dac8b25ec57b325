// The window's frame: its load and unload, its sizes, the help page, dragging
// and the way back to the main window.

#include "enruneannonce.h"

#include "common/etiquette.h"
#include "common/twips.h"
#include "media/appareilcapture.h"
#include "media/commandesmci.h"
#include "runner/images.h"
#include "runner/korbal.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

namespace korbalin {

namespace {

const QString kAide = QStringLiteral(
    "Pour Enregistrer une Annonce Vocale, vous devez disposer d'un Micro Activé sur votre Ordinateur, ou d'un Micro "
    "Externe paramétré. Si vous rencontrez un problème d'enregistrement, vous devez chercher à régler les "
    "Périphériques Audio de votre Ordinateur. Généralement sur XP allez dans Démarrer, puis Cliquez sur Panneau de "
    "configuration, puis Cliquez sur Sons et Périphériques Audio...ou sur Vista , allez dans Démarrer, puis Cliquez "
    "sur Panneau de configuration, puis Cliquez sur Gérer les Périphériques Audio..., ou sur Seven Cliquer sur "
    "Panneau de Configuration, puis sur Matériel et Audio, puis Cliquez sur les Rubriques de Son...");

} // namespace

void EnrUneAnnonce::construireFenetre()
{
    setWindowTitle(QStringLiteral("     "));
    // The recorder's device is made by the program's command session.
    installerCaptureSon();

    Image5 = nommer(new QLabel(MyFrame3), "Image5");
    placerTwips(Image5, 360, 720, 720, 720);
    Image5->setAlignment(Qt::AlignCenter);
    Image5->setPixmap(imageKorbal(QStringLiteral("aide"), Image5->size()));
    Image5->setToolTip(QStringLiteral("Afficher l'Aide..."));
    Image5->setCursor(Qt::PointingHandCursor);
    connect(souris(Image5), &MouseNotifier::Click, this, &EnrUneAnnonce::Image5_Click);

    MyButton7 = nommer(new MyButton(MyFrame2, QStringLiteral("Quitter")), "MyButton7");
    MyButton7->setToolTipTitle(QStringLiteral("Sortir de l'Enregistrement:"));
    MyButton7->setToolTipText(QStringLiteral("Fermer cette page et Quitter le Mode Enregistrement d'Annonce..."));
    placerTwips(MyButton7, 120, 5520, 1335, 495);
    connect(MyButton7, &MyButton::Click, this, &EnrUneAnnonce::MyButton7_Click);

    Label19 = nommer(etiquetteTexte(MyFrame4, kAide), "Label19");
    Label19->setWordWrap(true);
    Label19->setAlignment(Qt::AlignCenter);
    placerTwips(Label19, 480, 720, 8175, 3720);
    MyButton3 = nommer(new MyButton(MyFrame4, QStringLiteral("Quitter cette Page Info")), "MyButton3");
    MyButton3->setToolTipTitle(QStringLiteral("Enlever cette Info:"));
    MyButton3->setToolTipText(QStringLiteral(
        "Fermer cette page Info, et Retourner à l'Enregistrement d'une Annonce Vocale..."));
    placerTwips(MyButton3, 2400, 4680, 4335, 495);
    connect(MyButton3, &MyButton::Click, this, &EnrUneAnnonce::MyButton3_Click);
    MyFrame4->raise();

    // The panels of the recorder move the window.
    rendreDeplacable(MyFrame2, *this);
    rendreDeplacable(MyFrame3, *this);
}

void EnrUneAnnonce::Load()
{
    ChargerBibliotheque(); // the library's steps of the load
    AliasAnnonce = QStringLiteral("video001");
    VScroll1->setValue(7);
    setWidthTwips(9100);
    // The library's panel was placed and raised by its own steps above; the
    // help page stays above it.
    MyFrame4->raise();
    if (!estMaximisee())
        centrerSurEcran();
    mci().envoyer(QStringLiteral("close all"));
    mci().envoyer(QStringLiteral("open new type waveaudio alias capture"));
    Label14->setText(QStringLiteral("30 secondes d'Enregistrement au Maximum par Annonce."));
}

void EnrUneAnnonce::Form_Unload()
{
    for (VbTimer *t : {Timer1, Timer3, Timer7, Timer8, Timer9})
        t->setEnabled(false);
    ++m_sorties;
    AbandonnerImportation();
    mci().envoyer(QStringLiteral("close capture"));
    // The player's device is drawn in this window: it goes with it.
    mci().envoyer(QStringLiteral("stop ") + AliasAnnonce);
    mci().envoyer(QStringLiteral("close ") + AliasAnnonce);
}

void EnrUneAnnonce::closeEvent(QCloseEvent *e)
{
    // Closed from the desktop: as the quit button of the panel shown.
    e->ignore();
    if (!MyFrame1->isHidden())
        MyButton9_Click();
    else
        MyButton7_Click();
}

void EnrUneAnnonce::Image5_Click()
{
    MyFrame4->move(MyFrame4->x(), 0);
    MyFrame4->show();
    MyFrame4->raise();
}

void EnrUneAnnonce::MyButton3_Click()
{
    MyFrame4->hide();
}

void EnrUneAnnonce::centrerEnLargeur(int largeurTwips)
{
    setWidthTwips(largeurTwips);
    if (!estMaximisee()) {
        if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            const int largeur = frameGeometry().size().expandedTo(size()).width();
            move(a.x() + (a.width() - largeur) / 2, y());
        }
    }
}

void EnrUneAnnonce::MyButton7_Click()
{
    centrerEnLargeur(7350);
    VScroll1->setValue(7);
    mci().envoyer(QStringLiteral("stop capture"));
    mci().envoyer(QStringLiteral("close all"));
    // The devices are closed: the recorder and the player start afresh next
    // time, and nothing of theirs keeps running behind the hidden window.
    ++m_sorties;
    for (VbTimer *t : {Timer1, Timer3, Timer7, Timer8, Timer9})
        t->setEnabled(false);
    NouvelEnregistrement.clear();
    SecondesEcoutees = 0;
    Command2->setCaption(QStringLiteral("Enregistrer la Voix"));
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    Command4->setCaption(QStringLiteral("Ecouter l'Annonce Enregistrée"));
    Command4->setEnabled(false);
    Command1->setEnabled(false);
    Label1->setText(QStringLiteral("Prêt pour Enregistrer une Annonce"));
    Label16->clear();
    Label17->clear();
    hide();
    form<Korbal>().show();
}

} // namespace korbalin
