/*
 * Builds and runs the main window of a cycling workout program. The constructor creates, in a
 * fixed order, the main page, the countdown, the sound settings page, the help and address panels,
 * the welcome page, the timers and the menus; each widget is placed in twips and named, and later
 * widgets stack over earlier ones. Form_Load then opens sound output, creates the data folders,
 * fills the lists, reads or writes the settings record in par.tq3, plays a start cue and preloads
 * other forms. The settings boxes follow linked rules through their toggled slots, and Quit, also
 * reached from the window's close, stops the run, waits, hands back the screen saver and ends the
 * process.
 */
#include "korbal.h"

#include "common/etiquette.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/modfileinfo.h"
#include "common/polices.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "common/dossiers.h"
#include "platform/ecranveille.h"
#include "runner/finprogramme.h"
#include "runner/images.h"
#include "runner/panneau.h"
#include "runner/parametressons.h"
#include "runner/sons.h"
#include "runner/tracedemarrage.h"
#include "common/attente.h"
#include "widgets/deplacement.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace korbalin {

namespace {

// Line break inside message box texts.
const QString kCRLF = QStringLiteral("\r\n");

// Colours of the main window.
const QColor kMarine(30, 70, 140);
const QColor kEncre(24, 36, 72);
// Page background, shared by the main, settings and welcome pages.
const QColor kFondPage(246, 249, 253);
const QColor kFondClair(232, 240, 251);
const QColor kBord(138, 166, 210);

// Makes a label through etiquetteTexte, named, with a left and vertically centred alignment and
// the sans face at 9 points unless the caller gives others, then places it in twips.
QLabel *creerLabel(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const QFont &f = policeSans(9))
{
    auto *lb = nommer(etiquetteTexte(parent, texte), nom);
    lb->setFont(f);
    lb->setAlignment(align);
    placerTwips(lb, l, t, w, h);
    return lb;
}

QLabel *creerImage(QWidget *parent, const char *nom, const QString &image, double l, double t, double w, double h)
{
    auto *im = nommer(new QLabel(parent), nom);
    // The label is placed before its picture is drawn, because the picture is drawn at the placed
    // size; an empty image name leaves it blank for a picture set later (Image19, Image1, Image12,
    // Image15).
    placerTwips(im, l, t, w, h);
    im->setAlignment(Qt::AlignCenter);
    if (!image.isEmpty())
        im->setPixmap(imageKorbal(image, im->size()));
    return im;
}

// Buttons use the bold sans face at 9 points, with a tooltip made of a title and a text.
MyButton *creerBouton(QWidget *parent, const char *nom, const QString &caption, const QString &titre,
                      const QString &info, double l, double t, double w, double h)
{
    auto *b = nommer(new MyButton(parent, caption), nom);
    b->setFont(policeSans(9, true));
    b->setToolTipTitle(titre);
    b->setToolTipText(info);
    placerTwips(b, l, t, w, h);
    return b;
}

QCheckBox *creerCase(QWidget *parent, const char *nom, double l, double t)
{
    auto *c = nommer(new QCheckBox(parent), nom);
    // Every box is 285 twips square with no text of its own; its caption is a separate label
    // beside it.
    placerTwips(c, l, t, 285, 285);
    return c;
}

MyFrame *creerCadre(QWidget *parent, const char *nom, const QString &caption, double l, double t, double w, double h)
{
    auto *f = nommer(new MyFrame(parent, caption), nom);
    f->setCaptionFont(policeSans(10, true));
    placerTwips(f, l, t, w, h);
    return f;
}

Panneau *creerPanneau(QWidget *parent, const char *nom, double l, double t, double w, double h)
{
    auto *p = nommer(new Panneau(parent), nom);
    placerTwips(p, l, t, w, h);
    return p;
}

QComboBox *creerListe(QWidget *parent, const char *nom, double l, double t, double w, double h)
{
    auto *c = nommer(new QComboBox(parent), nom);
    c->setFont(policeSans(9));
    placerTwips(c, l, t, w, h);
    return c;
}

QAction *creerAction(QMenu *menu, const char *nom, const QString &caption, const QString &icone)
{
    auto *a = nommer(menu->addAction(caption), nom);
    if (!icone.isEmpty())
        a->setIcon(iconeKorbal(icone));
    return a;
}

QMenu *creerSousMenu(QMenu *parent, const char *nom, const QString &caption, const QString &icone)
{
    auto *m = nommer(parent->addMenu(caption), nom);
    // The submenu and the entry that opens it in its parent carry the same name.
    m->menuAction()->setObjectName(QLatin1String(nom));
    if (!icone.isEmpty())
        m->setIcon(iconeKorbal(icone));
    return m;
}

int valeur(const QCheckBox *c)
{
    // The 0 or 1 that the settings record stores for a box.
    return c->isChecked() ? 1 : 0;
}

// Sets a box's value; its rule runs when the value changes.
void fixer(QCheckBox *c, int v)
{
    // Any non-zero value ticks the box; setChecked emits toggled only when the state changes, so a
    // rule connected to toggled runs only then.
    c->setChecked(v != 0);
}

// An opened drop-down list of `pixels` height.
void hauteurListeOuverte(QComboBox *c, int pixels)
{
    // Without this style the popup may ignore setMaxVisibleItems on styles that open combo lists
    // as menus.
    c->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // A row is taken as the font height plus 4, at least 1 so the division cannot be by zero: with
    // a 16 pixel font, 300 pixels give 300 / 20 = 15 rows.
    const int ligne = std::max(1, c->fontMetrics().height() + 4);
    c->setMaxVisibleItems(std::max(1, pixels / ligne));
}

// The menus, in the windows' sans face (common/polices.h) at 8.25 points.
QString styleMenus()
{
    // %1 becomes the windows' sans face; the same sheet is given to all three menus.
    return QStringLiteral(
               "QMenu { background: rgb(192,192,255); color: black; border: 1px solid white;"
               "        font-family: '%1'; font-size: 8.25pt; padding: 2px; }"
               "QMenu::item { padding: 4px 22px 4px 6px; border: 1px solid transparent; }"
               "QMenu::item:selected { background: rgb(128,128,255); color: white; border: 1px solid rgb(128,128,255); }"
               "QMenu::item:disabled { color: rgb(224,224,224); background: rgb(192,192,255); }"
               "QMenu::icon { padding-left: 4px; }"
               "QMenu::separator { height: 1px; background: white; margin: 3px 4px; }")
        .arg(kPoliceSans);
}

} // namespace

Korbal::Korbal()
    : Form(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Korbal"));
    setWindowTitle(QStringLiteral("Korbalin"));
    setFont(policeSans(9));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, kEncre);
    pal.setColor(QPalette::Window, kFondPage);
    setPalette(pal);

    // Design order is stacking order: the welcome page comes last, on top.
    construirePagePrincipale();
    construireCompteARebours();
    construirePageParametres();
    construirePanneauAide();
    construirePanneauAdresse();
    construirePageAccueil();
    construireMinuteries();
    construireMenus();
    brancherMenusEtPanneaux();
    brancherDeroulement();

    // 11685 twips wide and exactly as tall as the main frame (7695 twips), fixed so the absolute
    // layout never stretches.
    setFixedSize(twipsVersPixels(11685), MyFrame1->height());
}

void Korbal::construirePagePrincipale()
{
    // The main frame fills the whole window and is the parent of everything on the main page.
    MyFrame1 = creerCadre(this, "MyFrame1", QStringLiteral("Korbalin"), 0, 0, 11685, 7695);
    MyFrame1->setBackColor(kFondPage);
    rendreDeplacable(MyFrame1, *this);
    auto *p = MyFrame1;

    Image13 = creerImage(p, "Image13", QStringLiteral("aide"), 120, 450, 480, 480);
    Image13->setToolTip(QStringLiteral("Afficher/Enlever l'Aide..."));
    Image13->setCursor(Qt::PointingHandCursor);
    // Image4 and Image2 share one spot at the top right; both start hidden.
    Image4 = creerImage(p, "Image4", QStringLiteral("pret"), 11085, 450, 480, 480);
    Image4->hide();
    Image2 = creerImage(p, "Image2", QStringLiteral("chrono"), 11085, 450, 480, 480);
    Image2->hide();

    Label18 = creerLabel(p, "Label18", QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"), 720, 990, 10245,
                         1860, Qt::AlignCenter, policeSans(36, true));
    Label18->setWordWrap(true);
    Label18->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));
    Image7 = creerImage(p, "Image7", QStringLiteral("velo"), 2640, 2940, 6405, 3210);

    // The clock of the running sequence.
    const QFont titres = policeSans(10, true);
    Label1 = creerLabel(p, "Label1", QStringLiteral("Heures"), 240, 450, 3735, 300, Qt::AlignCenter, titres);
    Label2 = creerLabel(p, "Label2", QStringLiteral("Minutes"), 3975, 450, 3735, 300, Qt::AlignCenter, titres);
    Label3 = creerLabel(p, "Label3", QStringLiteral("Secondes"), 7710, 450, 3735, 300, Qt::AlignCenter, titres);
    // Stretch 62 narrows the 180 point digits to 62% of their width, so two of them fit each 3735
    // twip column.
    QFont chiffres = policeSans(180, true);
    chiffres.setStretch(62);
    Label4 = creerLabel(p, "Label4", QStringLiteral("00"), 240, 750, 3735, 3600, Qt::AlignCenter, chiffres);
    Label5 = creerLabel(p, "Label5", QStringLiteral("00"), 3975, 750, 3735, 3600, Qt::AlignCenter, chiffres);
    Label6 = creerLabel(p, "Label6", QStringLiteral("00"), 7710, 750, 3735, 3600, Qt::AlignCenter, chiffres);
    // Clock titles and digits start hidden.
    for (QLabel *l : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        l->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));
        l->hide();
    }

    // What the running sequence is.
    Label28 = creerLabel(p, "Label28", QStringLiteral("Séances"), 240, 4440, 1800, 300, Qt::AlignCenter, titres);
    Label17 = creerLabel(p, "Label17", QString(), 240, 4740, 1800, 600, Qt::AlignCenter, policeSans(20, true));
    Label29 = creerLabel(p, "Label29", QStringLiteral("Séquences"), 2160, 4440, 1800, 300, Qt::AlignCenter, titres);
    Label16 = creerLabel(p, "Label16", QString(), 2160, 4740, 1800, 600, Qt::AlignCenter, policeSans(20, true));
    Label11 = creerLabel(p, "Label11", QString(), 4080, 4440, 4200, 540, Qt::AlignCenter, policeSans(18, true));
    Label10 = creerLabel(p, "Label10", QString(), 4080, 5010, 4200, 480, Qt::AlignCenter, policeSans(14));
    Label12 = creerLabel(p, "Label12", QString(), 4080, 5520, 4200, 360, Qt::AlignCenter, policeSans(9));
    Label20 = creerLabel(p, "Label20", QString(), 8400, 4440, 3045, 480, Qt::AlignCenter, policeSans(14, true));
    Label15 = creerLabel(p, "Label15", QString(), 8400, 4950, 3045, 480, Qt::AlignCenter, policeSans(14, true));
    // Label39 covers the area of both Label20 and Label15 (4440 to 5430 twips), for a wrapped text
    // in their place.
    Label39 = creerLabel(p, "Label39", QString(), 8400, 4440, 3045, 990, Qt::AlignCenter, policeSans(13, true));
    Label39->setWordWrap(true);
    // Label43 is the only label of this block left visible.
    Label43 = creerLabel(p, "Label43", QString(), 240, 5400, 3720, 480, Qt::AlignCenter, policeSans(10));
    for (QLabel *l : {Label28, Label17, Label29, Label16, Label11, Label10, Label12, Label20, Label15, Label39})
        l->hide();

    // Lists of the free chronometer, never shown.
    Combo1 = creerListe(p, "Combo1", 240, 6120, 1200, 345);
    Combo2 = creerListe(p, "Combo2", 1560, 6120, 1200, 345);
    Combo3 = creerListe(p, "Combo3", 2880, 6120, 1200, 345);
    Combo4 = creerListe(p, "Combo4", 4200, 6120, 1200, 345);
    for (QComboBox *c : {Combo1, Combo2, Combo3, Combo4})
        c->hide();

    // The row of buttons along the bottom.
    Command7 = creerBouton(p, "Command7", QStringLiteral("Pause"), QString(), QString(), 240, 6840, 1800, 480);
    MyButton4 = creerBouton(p, "MyButton4", QStringLiteral("Annuler"), QString(), QString(), 2160, 6840, 1800, 480);
    MyButton1 = creerBouton(p, "MyButton1", QStringLiteral("Start"), QString(), QString(), 4080, 6840, 1320, 480);
    MyButton1->hide();
    Command1 = creerBouton(p, "Command1", QString(), QString(), QString(), 4080, 6840, 1320, 480);
    Command1->hide();
    MyButton5 = creerBouton(p, "MyButton5", QStringLiteral("Direct Séance"), QStringLiteral("Entraînement:"),
                            QStringLiteral("Charger, Créer ou Retour aux Séances d'Entraînements..."), 5565, 6840,
                            2040, 480);
    Command2 = creerBouton(p, "Command2", QStringLiteral("Menu"), QStringLiteral("Affichage Menu:"),
                           QStringLiteral("Cliquer pour Afficher le Menu Principal..."), 7725, 6840, 1800, 480);
    Command4 = creerBouton(p, "Command4", QStringLiteral("Quitter"), QStringLiteral("Quitter:"),
                           QStringLiteral("Fermer cette Fenêtre et Quitter le Programme..."), 9645, 6840, 1800, 480);
    connect(Command4, &MyButton::Click, this, &Korbal::Command4_Click);

    // The time band, over the row of buttons while a workout runs.
    Picture6 = creerPanneau(p, "Picture6", 120, 6180, 11445, 1395);
    Picture6->setBackColor(kMarine);
    Picture6->setCornerRadius(8);
    Label40 = creerLabel(Picture6, "Label40", QStringLiteral("00:00:00"), 120, 120, 4200, 1155, Qt::AlignCenter,
                         policeSans(30, true));
    Label44 = creerLabel(Picture6, "Label44", QStringLiteral("Démarrage Séance d'Entraînement"), 4440, 120, 6885, 1575,
                         Qt::AlignHCenter | Qt::AlignTop, policeSans(18, true));
    Label44->setWordWrap(true);
    for (QLabel *l : {Label40, Label44})
        l->setStyleSheet(QStringLiteral("color: white;"));
    Picture6->hide();

    // The hidden inverse of the main sound switch, outside the settings page.
    Check1 = creerCase(p, "Check1", 240, 6180);
    Label8 = creerLabel(p, "Label8", QStringLiteral(" Avertissement Sonore Seulement"), 540, 6150, 3600, 345);
    Check1->hide();
    Label8->hide();
}

void Korbal::construireCompteARebours()
{
    // Starts 360 twips down, below the main frame's caption, and stays hidden until a countdown is
    // shown.
    MyFrame2 = creerCadre(this, "MyFrame2", QString(), 0, 360, 11685, 5760);
    MyFrame2->setHeaderVisible(false);
    MyFrame2->setBackColor(kFondClair);
    MyFrame2->setBorderColor(kBord);
    auto *p = MyFrame2;

    Label13 = creerLabel(p, "Label13",
                         QStringLiteral("Compte à Rebours avant le Démarrage de la Séance d'Entraînement"), 240, 120,
                         11205, 375, Qt::AlignCenter, policeSans(13, true));
    Label13->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));
    // The workout's title and duration, on two lines, above the digits.
    Label19 = creerLabel(p, "Label19", QString(), 240, 480, 11205, 600, Qt::AlignCenter, policeSans(10));
    Image19 = creerImage(p, "Image19", QString(), 240, 1080, 3480, 3360);
    // Combo5_Click writes the chosen length here in large digits.
    Label9 = creerLabel(p, "Label9", QString(), 3840, 1080, 4440, 3360, Qt::AlignCenter, policeSans(144, true));
    Label9->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));
    Label14 = creerLabel(p, "Label14", QStringLiteral("Durée Chrono (sec)"), 8400, 1080, 1815, 300, Qt::AlignCenter);
    Combo5 = creerListe(p, "Combo5", 8400, 1395, 1815, 360);
    MyButton10 = creerBouton(p, "MyButton10", QStringLiteral("Enregistrer la Durée"),
                             QStringLiteral("Enregistrer la Durée:"),
                             QStringLiteral("Cliquez pour Enregistrer la Modification de la Durée du Chrono..."), 8400,
                             1875, 1815, 720);
    // Starts disabled; Combo5_Click enables it once a new length is chosen while Check12 is
    // ticked.
    MyButton10->setEnabled(false);
    MyButton19 = creerBouton(p, "MyButton19", QStringLiteral("Jouer ma Musique"),
                             QStringLiteral("Mes Musiques d'Ambiances:"),
                             QStringLiteral("Exécuter la Lecture de ma Bibliothèque Musicale..."), 8400, 2880, 1815,
                             1335);
    MyButton19->setPicture(imageKorbal(QStringLiteral("musique"), QSize(40, 40)));
    MyButton21 = creerBouton(p, "MyButton21", QStringLiteral("Arrêter la Musique"),
                             QStringLiteral("Liste des Musiques d'Ambiances:"),
                             QStringLiteral("Arrêter la Lecture de votre Sélection Musicale..."), 8400, 2880, 1815, 1335);
    MyButton21->setPicture(imageKorbal(QStringLiteral("muet"), QSize(40, 40)));
    // The play and stop music buttons share one place; both start hidden.
    MyButton19->hide();
    MyButton21->hide();
    MyButton3 = creerBouton(p, "MyButton3", QStringLiteral("Démarrer Chrono"), QString(), QString(), 2400, 4740, 3240,
                            720);
    MyButton3->setPicture(imageKorbal(QStringLiteral("chrono"), QSize(32, 32)));
    MyButton2 = creerBouton(p, "MyButton2", QStringLiteral("Annuler et Retour"), QString(), QString(), 6000, 4740,
                            3240, 720);
    MyFrame2->hide();
}

void Korbal::construirePageParametres()
{
    // The settings page covers the whole window and hides until mnsons_Click shows it.
    Picture1 = creerPanneau(this, "Picture1", 0, 0, 11685, 7695);
    Picture1->setBackColor(kFondPage);
    MyFrame4 = creerCadre(Picture1, "MyFrame4",
                          QStringLiteral("Réglage des Paramètres pour les Avertissements Sonores pour Korbalin..."), 0,
                          0, 11685, 7695);
    auto *p = MyFrame4;

    Image16 = creerImage(p, "Image16", QStringLiteral("reglages"), 240, 540, 720, 720);
    Image16->setToolTip(QStringLiteral("Vous êtes sur la Page de Réglage des Avertissements Sonores..."));

    Check2 = creerCase(p, "Check2", 1200, 735);
    Label7 = creerLabel(p, "Label7", QStringLiteral(" Activer les Annonces Sonores et Vocales"), 1530, 660, 9900,
                        435, Qt::AlignLeft | Qt::AlignVCenter, policeSans(13, true));
    Label7->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));

    // A 30 twip horizontal rule drawn in the border colour, across the width of the page.
    auto ligne = [p](double t) {
        auto *l = new QFrame(p);
        l->setFrameShape(QFrame::HLine);
        l->setStyleSheet(QStringLiteral("color: rgb(138,166,210);"));
        placerTwips(l, 240, t, 11205, 30);
    };
    ligne(1380);

    // The eight option boxes, two columns.
    struct Option { QCheckBox **c; const char *nc; QLabel **l; const char *nl; const char *texte; };
    const Option options[] = {
        {&Check3, "Check3", &Label22, "Label22", "Annoncer le Numéro de (Séance)."},
        {&Check4, "Check4", &Label23, "Label23", "Annoncer le Numéro de (Séquence)."},
        {&Check13, "Check13", &Label42, "Label42", "Annoncer le (Nom de la Cadence de Pédalage)."},
        {&Check5, "Check5", &Label24, "Label24", "Annoncer la Fréquence de la (Cadence de Pédalage)."},
        {&Check6, "Check6", &Label25, "Label25", "Annoncer le (Type de Plateau)."},
        {&Check7, "Check7", &Label26, "Label26", "Annoncer le (Type de Braquet)."},
        {&Check8, "Check8", &Label21, "Label21", "Prévenir à mi-parcours pour (chaque Séquence)."},
        {&Check9, "Check9", &Label27, "Label27", "Jouer les (Annonces Vocales Personnelles Enregistrées)."},
    };
    for (int i = 0; i < 8; ++i) {
        const double x = i < 4 ? 480 : 6000;
        // Index 5, for example, lies in the right column (x 6000) at y = 1590 + 1 × 480 = 2070;
        // its box sits 45 twips lower, centred on the 375 twip label ((375 − 285) / 2), and the
        // label starts 330 twips right.
        const double y = 1590 + (i % 4) * 480;
        *options[i].c = creerCase(p, options[i].nc, x, y + 45);
        *options[i].l = creerLabel(p, options[i].nl, QString::fromUtf8(options[i].texte), x + 330, y, 5040, 375);
    }

    ligne(3570);
    // Music and countdown.
    Check10 = creerCase(p, "Check10", 480, 3825);
    Label33 = creerLabel(p, "Label33",
                         QStringLiteral("Jouer la Musique d'Ambiance en arrière plan, mais les (Interrompre) "
                                        "lorsqu'une Annonce doit être Exécutée."),
                         810, 3840, 10635, 540);
    Check11 = creerCase(p, "Check11", 480, 4545);
    Label31 = creerLabel(p, "Label31",
                         QStringLiteral("Jouer les  Musiques d'Ambiances en (Continu) en tant que Musique de fond, "
                                        "donc sans coupure par les Avertissements Sonores."),
                         810, 4560, 10635, 540);
    ligne(5370);
    Check12 = creerCase(p, "Check12", 480, 5655);
    Label32 = creerLabel(p, "Label32",
                         QStringLiteral("Enregistrer (le choix Perso) de la Durée du Chrono de Démarrage."), 810, 5580,
                         10635, 435);
    // The two long captions wrap and start at the top of their two-line space.
    for (QLabel *l : {Label33, Label31}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Buttons of the page.
    MyButton7 = creerBouton(p, "MyButton7", QStringLiteral("Enregistrer les Modifications"),
                            QStringLiteral("Modification des Paramètres:"),
                            QStringLiteral("Cliquez ici pour Confirmer vos Modifications sur les Paramètres des "
                                           "Avertissements Sonores..."),
                            240, 6705, 2130, 720);
    MyButton8 = creerBouton(p, "MyButton8", QStringLiteral("Paramètres Korbal par défaut"),
                            QStringLiteral("Paramètres du Programme:"),
                            QStringLiteral("Cliquez ici pour Mettre les Paramètres par Défaut du Programme..."), 2508,
                            6705, 2130, 720);
    MyButton16 = creerBouton(p, "MyButton16", QStringLiteral("Paramètres Personnels"), QStringLiteral("Paramètres:"),
                             QStringLiteral("Cliquez ICI pour Régler avec mes Derniers Paramètres Personnels "
                                            "Enregistrés..."),
                             4776, 6705, 2130, 720);
    MyButton13 = creerBouton(p, "MyButton13", QStringLiteral("Régler Volume"), QStringLiteral("Volume du Son:"),
                             QStringLiteral("Cliquez ici pour Régler le Volume Général du Son de votre Ordinateur..."),
                             7044, 6705, 2130, 720);
    MyButton6 = creerBouton(p, "MyButton6", QStringLiteral("Fermer la Page des Paramètres"), QStringLiteral("Quitter:"),
                            QStringLiteral("Fermer cette Fenêtre des Paramètres (Sons)..."), 9312, 6705, 2130, 720);

    // The design state, before any file is read.
    for (QCheckBox *c : {Check1, Check2, Check4, Check9, Check10, Check12, Check13})
        c->setChecked(true);

    // Check12 has no slot of its own; Combo5_Click reads it.
    connect(Check1, &QCheckBox::toggled, this, &Korbal::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &Korbal::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Korbal::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &Korbal::Check4_Click);
    connect(Check5, &QCheckBox::toggled, this, &Korbal::Check5_Click);
    connect(Check6, &QCheckBox::toggled, this, &Korbal::Check6_Click);
    connect(Check7, &QCheckBox::toggled, this, &Korbal::Check7_Click);
    connect(Check8, &QCheckBox::toggled, this, &Korbal::Check8_Click);
    connect(Check9, &QCheckBox::toggled, this, &Korbal::Check9_Click);
    connect(Check10, &QCheckBox::toggled, this, &Korbal::Check10_Click);
    connect(Check11, &QCheckBox::toggled, this, &Korbal::Check11_Click);
    connect(Check13, &QCheckBox::toggled, this, &Korbal::Check13_Click);
    connect(MyButton6, &MyButton::Click, this, &Korbal::MyButton6_Click);
    connect(MyButton7, &MyButton::Click, this, &Korbal::MyButton7_Click);
    connect(MyButton8, &MyButton::Click, this, &Korbal::MyButton8_Click);
    connect(MyButton10, &MyButton::Click, this, &Korbal::MyButton10_Click);
    connect(MyButton16, &MyButton::Click, this, &Korbal::MyButton16_Click);
    // A choice of the rider's, also of the entry already chosen; code chooses
    // through choisirCombo5.
    connect(Combo5, &QComboBox::activated, this, &Korbal::Combo5_Click);

    Picture1->hide();
}

void Korbal::construirePanneauAide()
{
    // Tall enough for its help text, which lies below the list, and ending
    // above the row of buttons (top 6840), which it must not cover.
    Picture3 = creerPanneau(this, "Picture3", 3000, 3240, 5775, 3540);
    Picture3->setBackColor(QColor(255, 255, 255));
    Picture3->setBorderColor(kMarine);
    Picture3->setCornerRadius(8);
    Picture3->setPicture(imageKorbal(QStringLiteral("video"), QSize(56, 56)), QRect(32, 14, 56, 56));
    // A tinted, bordered box 120 twips around Combo6, drawn behind it.
    Image15 = creerImage(Picture3, "Image15", QString(), 1920, 480, 3135, 615);
    Image15->setStyleSheet(QStringLiteral("background: rgb(232,240,251); border: 1px solid rgb(138,166,210);"
                                          "border-radius: 6px;"));
    Combo6 = creerListe(Picture3, "Combo6", 2040, 600, 2895, 375);
    MyButton12 = creerBouton(Picture3, "MyButton12", QStringLiteral("X"), QStringLiteral("Fermer l'Info:"),
                             QStringLiteral("Cliquez pour Quitter l'Info..."), 5400, 840, 300, 300);

    // The lower info block starts at 1320 twips and fills the rest of the panel's 3540 twip
    // height.
    Picture5 = creerPanneau(Picture3, "Picture5", 0, 1320, 5775, 2220);
    Picture5->setBackColor(kFondClair);
    Picture5->setCornerRadius(8);
    Image14 = creerImage(Picture5, "Image14", QStringLiteral("info"), 120, 120, 480, 480);
    Label35 = creerLabel(Picture5, "Label35",
                         QStringLiteral("une Ligne en (Rouge) indique qu'elle n'est pas Terminée, parce que certaines "
                                        "de ses cellules restent encore Vides...Elle ne sera pas prise en Compte lors "
                                        "du Lancement de la Séance d'Entrainement."),
                         720, 120, 4500, 1980, Qt::AlignLeft | Qt::AlignTop);
    Label35->setWordWrap(true);
    MyButton11 = creerBouton(Picture5, "MyButton11", QStringLiteral("X"), QStringLiteral("Fermer l'Info:"),
                             QStringLiteral("Cliquez pour Quitter l'Info..."), 5400, 120, 300, 300);
    Picture3->hide();
}

void Korbal::construirePanneauAdresse()
{
    Picture12 = creerPanneau(this, "Picture12", 3480, 3000, 4815, 2655);
    Picture12->setBackColor(QColor(255, 255, 255));
    Picture12->setBorderColor(kMarine);
    Picture12->setCornerRadius(8);
    Picture12->setPicture(imageKorbal(QStringLiteral("courrier"), QSize(40, 40)), QRect(12, 12, 40, 40));
    adresseAuteur = creerLabel(Picture12, "adresseAuteur", QStringLiteral("contact@korbalin.example"), 240, 960,
                               4335, 480, Qt::AlignCenter, policeSans(11, true));
    // The text can be selected with the mouse, so that it can be copied.
    adresseAuteur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MyButton20 = creerBouton(Picture12, "MyButton20", QStringLiteral("Quitter"), QString(), QString(), 1560, 1920,
                             1695, 495);
    Picture12->hide();
}

void Korbal::construirePageAccueil()
{
    // Slightly larger than the window (11700 × 7725 twips), so the welcome page covers it
    // completely.
    Picture2 = creerPanneau(this, "Picture2", 0, 0, 11700, 7725);
    Picture2->setToolTip(QStringLiteral("Cliquer pour Continuer..."));
    MyFrame3 = creerCadre(Picture2, "MyFrame3", QStringLiteral("Korbalin"), 0, 0, 11685, 7695);
    MyFrame3->setBackColor(kFondPage);
    auto *p = MyFrame3;

    Image1 = creerImage(p, "Image1", QString(), 2040, 480, 7455, 2160);
    // Created with no picture so that the rounded version is drawn at the label's placed size.
    Image1->setPixmap(imageKorbalArrondie(QStringLiteral("banniere"), Image1->size(), 14));
    Image3 = creerImage(p, "Image3", QStringLiteral("chrono"), 240, 2760, 1680, 1680);
    Image5 = creerImage(p, "Image5", QStringLiteral("coeur"), 240, 4575, 1680, 1680);
    Image10 = creerImage(p, "Image10", QStringLiteral("musique"), 9765, 2760, 1680, 1680);
    Image11 = creerImage(p, "Image11", QStringLiteral("micro"), 9765, 4575, 1680, 1680);
    Image12 = creerImage(p, "Image12", QString(), 240, 6420, 11205, 1080);
    Image12->setPixmap(imageKorbalArrondie(QStringLiteral("route"), Image12->size(), 12));
    for (QLabel *im : {Image1, Image3, Image5, Image10, Image11, Image12})
        im->setToolTip(QStringLiteral("Cliquer pour Continuer..."));

    Frame5 = creerCadre(p, "Frame5", QString(), 2040, 2760, 7455, 3495);
    Frame5->setHeaderVisible(false);
    Frame5->setCornerRadius(14);
    Frame5->setBackColor(QColor(255, 255, 255));
    Frame5->setBorderColor(kBord);
    Label37 = creerLabel(Frame5, "Label37", QStringLiteral("Volume Sonore Actuel"), 240, 150, 6975, 420,
                         Qt::AlignCenter, policeSans(13, true));
    Label37->setStyleSheet(QStringLiteral("color: rgb(30,70,140);"));
    Image17 = creerImage(Frame5, "Image17", QStringLiteral("hautparleur"), 360, 780, 960, 960);
    Image17->setToolTip(
        QStringLiteral("Le Volume Joue Uniquement sur ce que vous Entendez, et non sur le Micro..."));
    // Image17 and Image18 share one spot in the volume box; both start hidden.
    Image18 = creerImage(Frame5, "Image18", QStringLiteral("muet"), 360, 780, 960, 960);
    Image17->hide();
    Image18->hide();
    Label38 = creerLabel(Frame5, "Label38", QStringLiteral("Volume Actuel ()"), 1560, 720, 5655, 360,
                         Qt::AlignLeft | Qt::AlignVCenter, policeSans(11, true));
    Label36 = creerLabel(Frame5, "Label36", QStringLiteral("Le Volume de votre (Son) semble insuffisant...()"), 1560,
                         1110, 5655, 600, Qt::AlignLeft | Qt::AlignVCenter, policeSans(9));
    Label36->setWordWrap(true);
    Label34 = creerLabel(Frame5, "Label34", QStringLiteral("Le (Son) est Activé."), 1560, 1740, 5655, 360,
                         Qt::AlignLeft | Qt::AlignVCenter, policeSans(9, true));
    MyButton14 = creerBouton(Frame5, "MyButton14", QStringLiteral("Régler Volume"), QStringLiteral("Volume du Son:"),
                             QStringLiteral("Cliquez ici pour Régler le Volume Général du Son de votre Ordinateur..."),
                             360, 2460, 2520, 720);
    MyButton14->setPicture(imageKorbal(QStringLiteral("hautparleur"), QSize(28, 28)));
    MyButton15 = creerBouton(Frame5, "MyButton15", QStringLiteral("Quitter cette Page et Démarrer"),
                             QStringLiteral("Fermer Réglage Son:"),
                             QStringLiteral("Cliquez pour Sortir si le Réglage du Volume Général vous convient..."),
                             3060, 2460, 4035, 720);
    MyButton15->setPicture(imageKorbal(QStringLiteral("pret"), QSize(28, 28)));
}

void Korbal::construireMinuteries()
{
    // The sequence clock keeps whole seconds from the engine's return, even
    // when a cue or a wait held a tick back.
    Timer1 = new VbTimer(this, 1000);
    Timer1->setGrille(true);
    Timer2 = new VbTimer(this, 1000);
    Timer3 = new VbTimer(this, 1000, true);
    Timer4 = new VbTimer(this, 100);
    Timer6 = new VbTimer(this, 100);
    Timer7 = new VbTimer(this, 10000);
    Timer8 = new VbTimer(this, 100);
    Timer9 = new VbTimer(this, 6000);
    Timer10 = new VbTimer(this, 1000);
    // Each timer gets its object name; Timer8 is the only one connected here.
    const std::pair<VbTimer *, const char *> noms[] = {{Timer1, "Timer1"}, {Timer2, "Timer2"}, {Timer3, "Timer3"},
                                                       {Timer4, "Timer4"}, {Timer6, "Timer6"}, {Timer7, "Timer7"},
                                                       {Timer8, "Timer8"}, {Timer9, "Timer9"}, {Timer10, "Timer10"}};
    for (const auto &[t, nom] : noms)
        t->setObjectName(QLatin1String(nom));
    connect(Timer8, &VbTimer::Timer, this, &Korbal::Timer8_Timer);
}

void Korbal::construireMenus()
{
    // One separator between two consecutive visible items: separators around
    // hidden items collapse.
    mnMenuKorb = nommer(new QMenu(QStringLiteral("Menu"), this), "mnMenuKorb");
    mnMenuKorb->setStyleSheet(styleMenus());
    mnMenuKorb->setSeparatorsCollapsible(true);
    QMenu *m = mnMenuKorb;
    mnEnvoyer = creerAction(m, "mnEnvoyer", QStringLiteral("Envoyer un Message à l'Auteur (plus disponible)..."),
                            QStringLiteral("courrier"));
    m->addSeparator();
    mnVisitSite = creerAction(m, "mnVisitSite", QStringLiteral("Visiter le Site de l'Auteur"), QStringLiteral("web"));
    m->addSeparator();
    mnMenuKorbal = creerAction(m, "mnMenuKorbal",
                               QStringLiteral("En Savoir plus (Présentation de Korbal Version 1) sur Site"),
                               QStringLiteral("web"));
    m->addSeparator();
    mnPartenaire = creerAction(m, "mnPartenaire", QStringLiteral("Site d'un Partenaire Actif et Amoureux du Cycle..."),
                               QStringLiteral("web"));
    m->addSeparator();
    mnVerAct = creerSousMenu(m, "mnVerAct", QStringLiteral("Version Actuelle"), QStringLiteral("version"));
    mnMAJ = creerAction(mnVerAct, "mnMAJ", QStringLiteral("Désormais ce Logiciel est Gratuit et sans Mise à Jour..."),
                        QStringLiteral("info"));
    m->addSeparator();
    mnSyst = creerSousMenu(m, "mnSyst", QStringLiteral("Système"), QString());
    mnDesisntal = creerAction(mnSyst, "mnDesisntal", QStringLiteral("Désinstaller Korbal"), QString());
    // Hidden through the entry that opens it; mnSauvegarde is hidden the same way and mnExport,
    // mnSortir as items.
    mnSyst->menuAction()->setVisible(false);
    m->addSeparator();
    mnSauvegarde = creerSousMenu(m, "mnSauvegarde", QStringLiteral("Sauvegarde"), QString());
    mnImport = creerAction(mnSauvegarde, "mnImport",
                           QStringLiteral("Importer une Sauvegarde de Séance d'Entraînement"), QString());
    mnExport = creerAction(mnSauvegarde, "mnExport",
                           QStringLiteral("Exporter cette Sauvegarde de Séance d'Entraînement"), QString());
    mnExport->setVisible(false);
    mnSauvegarde->menuAction()->setVisible(false);
    m->addSeparator();
    mnCreat = creerAction(m, "mnCreat", QStringLiteral("Création ou Liste de (Séances d'Entraînement)"),
                          QStringLiteral("liste"));
    m->addSeparator();
    mnsons = creerAction(m, "mnsons", QStringLiteral("Réglage Paramètres des Avertissements Sonores"),
                         QStringLiteral("reglages"));
    m->addSeparator();
    mnSortir = creerAction(m, "mnSortir", QStringLiteral("Sortir du Menu"), QString());
    mnSortir->setVisible(false);
    m->addSeparator();
    mnAnnVocabl = creerSousMenu(m, "mnAnnVocabl", QStringLiteral("Annonces Vocales et Ambiance Musicale"),
                                QStringLiteral("micro"));
    mnEnrAnnVocale = creerAction(mnAnnVocabl, "mnEnrAnnVocale", QStringLiteral("Enregistrer une Annonce Vocale"),
                                 QStringLiteral("micro"));
    mnAnnVocabl->addSeparator();
    mnAjusterAudio = creerAction(mnAnnVocabl, "mnAjusterAudio", QStringLiteral("Ajuster les Propriétés Audio"),
                                 QStringLiteral("reglages"));
    mnAnnVocabl->addSeparator();
    mnVolume = creerAction(mnAnnVocabl, "mnVolume", QStringLiteral("Régler le Volume Général du Son"),
                           QStringLiteral("hautparleur"));
    mnAnnVocabl->addSeparator();
    mnambiance = creerAction(mnAnnVocabl, "mnambiance",
                             QStringLiteral("Mettre une Ambiance Musicale pendant la (Séance d'Entraînement)"),
                             QStringLiteral("musique"));
    m->addSeparator();
    mnAideVideo = creerAction(m, "mnAideVideo", QStringLiteral("Aide en Vidéo"), QStringLiteral("video"));

    mnMenu1 = nommer(new QMenu(this), "mnMenu1");
    mnMenu1->setStyleSheet(styleMenus());
    mnAjustAudio = creerAction(mnMenu1, "mnAjustAudio", QStringLiteral("Ajuster les Propriétés Audio"),
                               QStringLiteral("reglages"));
    mnMenu1->addSeparator();
    mnRGS = creerAction(mnMenu1, "mnRGS", QStringLiteral("Régler le Volume Général du Son"),
                        QStringLiteral("hautparleur"));
    mnMenu1->addSeparator();
    mnSelctMusiqPrefere = creerAction(mnMenu1, "mnSelctMusiqPrefere",
                                      QStringLiteral("Sélectionner mes Musiques Préférées..."),
                                      QStringLiteral("musique"));

    mnMenu2 = nommer(new QMenu(this), "mnMenu2");
    mnMenu2->setStyleSheet(styleMenus());
    mnRGS2 = creerAction(mnMenu2, "mnRGS2", QStringLiteral("Régler le Volume Général du Son"),
                         QStringLiteral("hautparleur"));
    mnMenu2->addSeparator();
    mnAjustAudio2 = creerAction(mnMenu2, "mnAjustAudio2", QStringLiteral("Ajuster les Propriétés Audio"),
                                QStringLiteral("reglages"));

    // Of all the menu entries, only mnsons is connected here.
    connect(mnsons, &QAction::triggered, this, &Korbal::mnsons_Click);

}

// ---- Start-up ------------------------------------------------------------

void Korbal::Form_Load()
{
    // While this is set, ecrireParametres shows no second write failure once one has been
    // reported; if creerDossiers could not create the folders, for example, a failed write of the
    // default settings below stays silent.
    m_demarrageEnCours = true;
    m_echecEcritureSignale = false;
    auto &G = g();

    // A second copy of the program has already been turned away by the
    // program's entry, before any window exists.

    // The sound output opens now, so that the first cue is heard without delay.
    traceDemarrage("chargement");
    prechaufferSons();
    traceDemarrage("sortie-son-ouverte");

    // Size.
    setFixedSize(twipsVersPixels(11685), MyFrame1->height());
    // Address and help panels.
    deplacerTwips(Picture12, 3480, 3000);
    deplacerTwips(Picture3, 3000, 3240);
    // The data folder: the program's own in a portable copy, the rider's
    // per-user one when installed (common/dossiers.h).
    G.RepApp = dossierDonnees();
    // Data folders.
    creerDossiers();
    // Hours, minutes and seconds.
    for (int i = 0; i <= 23; ++i)
        Combo1->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    for (QComboBox *c : {Combo2, Combo3})
        for (int i = 0; i <= 59; ++i)
            c->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    // The three lists start with no entry chosen.
    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->setCurrentIndex(-1);
    // Caption.
    MyFrame1->setCaption(QStringLiteral("Korbalin"));
    // The clocks' start and step.
    G.DureeSequence = Duree();
    G.UneSeconde = Duree(1);
    // Opened lists 300 pixels tall.
    for (QComboBox *c : {Combo1, Combo2, Combo3, Combo4})
        hauteurListeOuverte(c, 300);
    // Countdown lengths; selecting "16" runs the list's click.
    {
        // Combo5's signals are blocked while it is filled; choisirCombo5 then runs its click
        // directly.
        const QSignalBlocker bloque(Combo5);
        for (int i = 1; i <= 60; ++i)
            Combo5->addItem(QString::number(i));
        Combo5->setCurrentIndex(-1);
    }
    choisirCombo5(QStringLiteral("16"));
    // Panels.
    deplacerTwips(MyFrame1, 0, 0);
    deplacerTwips(MyFrame2, 0, 360);
    deplacerTwips(Picture2, 0, 0);
    deplacerTwips(Picture1, 0, 0);
    // The workout editor, loaded and hidden.
    form<CreerCycle>().hide();
    // The countdown's picture, the main panel's.
    const QPixmap grande = Image7->pixmap();
    // The main page's picture, scaled to Image19's size in device pixels with its proportions
    // kept; a null picture is passed on as it is.
    Image19->setPixmap(grande.isNull() ? grande
                                       : grande.scaled(Image19->size() * grande.devicePixelRatio(),
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Settings: defaults when the file is missing, else read them.
    const QFileInfo par(G.RepApp + QStringLiteral("/par.tq3"));
    // A dangling link does not exist but is a link, so it counts as present and goes to
    // LireParametres, whose failed read shows its message and writes the defaults.
    if (!par.exists() && !par.isSymLink())
        MyButton8_Click();
    else
        LireParametres();
    traceDemarrage("parametres");
    // The program's version.
    const FileInfo info = GetFileInfo(fichierProgramme(G.RepApp));
    // The version appears in the menu title only when the program file is found.
    if (info.ExistFile)
        mnVerAct->setTitle(QStringLiteral("Version Actuelle du Logiciel (") + info.FileVersion + QLatin1Char(')'));
    // Start cue.
    {
        QElapsedTimer chrono;
        chrono.start();
        traceDemarrage("son-demarrage");
        // The cue follows Check2 as just loaded from the file or set to its default; its playing
        // time is kept in m_dureeSonDemarrage in milliseconds.
        direSon(QString::fromUtf8(valeur(Check2) ? "annvocalActiv.wav" : "annvocalDesactiv.wav"));
        m_dureeSonDemarrage = chrono.elapsed();
        traceDemarrage("son-demarrage-fini");
    }
    // Master volume, loaded and hidden.
    form<VolumeGeneral>().hide();
    traceDemarrage("volume-general");
    // Announcements, shown and hidden at once.
    {
        auto &e = form<EnrUneAnnonce>();
        e.show();
        e.hide();
    }
    traceDemarrage("annonces");
    // Media player, shown and hidden at once.
    {
        auto &l = form<LectMCI>();
        l.show();
        l.hide();
    }
    traceDemarrage("lecteur");
    // Brought back on top after the other forms were shown, so the welcome page is what the rider
    // sees first.
    Picture2->raise();
    // From here on, every failed write shows its message.
    m_demarrageEnCours = false;
}

void Korbal::creerDossiers()
{
    auto &G = g();
    QStringList manquants;
    // Five folders directly under RepApp; QDir::mkdir creates only the last level, so RepApp
    // itself must already exist.
    const char *noms[] = {"chronodat", "annonces", "pourMAJ", "ambiances", "Vid"};
    for (const char *nom : noms) {
        const QString chemin = G.RepApp + QLatin1Char('/') + QLatin1String(nom);
        const QFileInfo fi(chemin);
        // Any entry of that name counts as present, a plain file too.
        if (!fi.exists() && !fi.isSymLink() && !QDir().mkdir(chemin))
            manquants << QLatin1String(nom);
        // The workout and announcement paths are set even when their folder could not be created.
        if (qstrcmp(nom, "chronodat") == 0)
            G.RepSeances = G.RepApp + QStringLiteral("/chronodat/");
        else if (qstrcmp(nom, "annonces") == 0)
            G.RepAnnonces = G.RepApp + QStringLiteral("/annonces/");
    }
    if (manquants.isEmpty())
        return;
    // Marks the failure as reported, so the start-up write of the settings does not report it
    // again.
    m_echecEcritureSignale = true;
    MsgBox(QStringLiteral("Impossible de Créer les Dossiers de Données (") + manquants.join(QStringLiteral(", ")) +
               QStringLiteral(") dans le Dossier :") + kCRLF + G.RepApp + kCRLF +
               QStringLiteral("Le Programme continue, mais vos Séances, Annonces et Musiques ne pourront pas y être "
                              "Enregistrées..."),
           vbExclamation, QStringLiteral("Dossier de Données Inaccessible..."));
}

// ---- Quit ----------------------------------------------------------------

namespace {
// How long Quit waits, after its one-second wait, for the session to have the
// screen saver back (a service that answers takes a few milliseconds). One
// that does not answer in time loses nothing: the session lets go of what a
// program held when it leaves the bus. Quit then adds at most a tenth of a
// second to its wait.
constexpr int kAttenteEcranVeilleMs = 40;
} // namespace

void Korbal::closeEvent(QCloseEvent *e)
{
    // Closed from the desktop (its close button, Alt+F4, the session's end):
    // the program ends as "Quitter" ends it.
    e->ignore();
    Command4_Click();
}

void Korbal::Command4_Click()
{
    // A second request while Quit waits: the first one ends the program.
    if (m_quitterEnCours)
        return;
    m_quitterEnCours = true;
    traceDemarrage("quitter");
    // The run stops at the click: no tick, countdown step or engine step
    // runs in Quit's wait, whatever waited on the run drops what it had left
    // to do, and no cue is heard any more.
    for (VbTimer *t : {Timer1, Timer2, Timer4, Timer6, Timer9, Timer10})
        t->setEnabled(false);
    ++m_generation;
    couperLesSons();
    // An import of music under way is abandoned: its copying thread removes
    // the partial copy during the wait below.
    if (formLoaded<EnrUneAnnonce>())
        form<EnrUneAnnonce>().AbandonnerImportation();
    // LectMCI's Timer3 is switched on before the one-second wait below.
    form<LectMCI>().Timer3->setEnabled(true);
    // The import's copying thread has this one second to remove its partial copy.
    pause(1);
    traceDemarrage("quitter-attente-finie");
    // The screen saver is let go, and the session has it before the
    // process ends (a short wait, bounded).
    if (g().EcranVeilleCoupe == QLatin1String("oui")) {
        ecranVeille().retablir();
        ecranVeille().attendreReponses(kAttenteEcranVeilleMs);
    }
    // The program ends at once: a partial copy that the import's thread has
    // not removed yet (held by a slow source) goes now, or it would stay.
    if (formLoaded<EnrUneAnnonce>())
        form<EnrUneAnnonce>().EffacerCopieAbandonnee();
    // Whatever waited further up (a wait, a chain of cues) stops here.
    signalerFermeture();
    traceDemarrage("quitter-fin");
    terminerProgramme(0);
    // Only a test's stand-in for the ending comes back here.
    m_quitterEnCours = false;
}

// ---- Sound-warning settings ----------------------------------------------

QList<QCheckBox *> Korbal::casesOptions() const
{
    // The eight option boxes that Check2 switches together.
    return {Check3, Check4, Check5, Check6, Check7, Check8, Check9, Check13};
}

QList<QCheckBox *> Korbal::casesParametres() const
{
    // The thirteen boxes in the order of the settings record: index 0 is Check1 and index 1 is
    // Check2. ParametresSons::kNbCases is used to index this list, so it must not exceed thirteen.
    return {Check1, Check2, Check3, Check4, Check5, Check6, Check7,
            Check8, Check9, Check10, Check11, Check12, Check13};
}

void Korbal::Check1_Click()
{
    // Ticking Check1 clears Check2, whose rule then clears every option and plays the deactivation
    // cue; clearing Check1 ticks Check2 and all options again.
    fixer(Check2, valeur(Check1) ? 0 : 1);
}

void Korbal::Check2_Click()
{
    const int v = valeur(Check2);
    for (QCheckBox *c : casesOptions())
        fixer(c, v);
    direSon(QString::fromUtf8(v ? "annvocalActiv.wav" : "annvocalDesactiv.wav"));
}

// Ticking one of the eight option boxes switches the cues on.
#define KORBALIN_CASE_OPTION(n)                                                                                        \
    void Korbal::Check##n##_Click()                                                                                    \
    {                                                                                                                  \
        if (valeur(Check##n))                                                                                          \
            fixer(Check2, 1);                                                                                          \
    }
KORBALIN_CASE_OPTION(3)
KORBALIN_CASE_OPTION(4)
KORBALIN_CASE_OPTION(5)
KORBALIN_CASE_OPTION(6)
KORBALIN_CASE_OPTION(7)
KORBALIN_CASE_OPTION(8)
KORBALIN_CASE_OPTION(9)
KORBALIN_CASE_OPTION(13)
#undef KORBALIN_CASE_OPTION

void Korbal::Check10_Click()
{
    // Check10 and Check11 stay opposite: ticking one clears the other, whose rule then tries to
    // tick the first again, which is already ticked, so the chain ends. Clearing one ticks the
    // other. Either one ticked also switches the cues on.
    if (valeur(Check10)) {
        if (!valeur(Check2))
            fixer(Check2, 1);
        fixer(Check11, 0);
    } else {
        fixer(Check11, 1);
    }
}

void Korbal::Check11_Click()
{
    if (valeur(Check11)) {
        if (!valeur(Check2))
            fixer(Check2, 1);
        fixer(Check10, 0);
    } else {
        fixer(Check10, 1);
    }
}

bool Korbal::ParametresParDefaut()
{
    // Setting Check2 runs its rule, which ticks all the options and plays the activation cue,
    // before the two-second pause.
    fixer(Check1, 0);
    fixer(Check2, 1);
    pause(2);
    const ParametresSons defauts = ParametresSons::parDefaut();
    const QList<QCheckBox *> cases = casesParametres();
    // Starts at index 2: Check1 and Check2 were set just above, and the remaining boxes take their
    // default values after Check2's rule has run.
    for (int i = 2; i < ParametresSons::kNbCases; ++i)
        fixer(cases[i], defauts.cases[i]);
    return ecrireParametres(defauts.enregistrement());
}

bool Korbal::ecrireParametres(const QByteArray &enregistrement)
{
    const QString chemin = g().RepApp + QStringLiteral("/par.tq3");
    // The record is written over the start of the file; whatever follows it
    // stays as it was.
    QString raison;
    // Record 1 of par.tq3 holds the whole record; the reason given by RecordFile goes into the
    // message.
    if (RecordFile(chemin, ParametresSons::kLongueur).write(1, enregistrement, &raison))
        return true;
    // Silent only during start-up after a failure was already reported; at any other time each
    // failure shows the message.
    if (!(m_demarrageEnCours && m_echecEcritureSignale)) {
        m_echecEcritureSignale = true;
        MsgBox(QStringLiteral("Les Paramètres des Avertissements Sonores n'ont pas pu être Enregistrés dans le "
                              "Fichier :") +
                   kCRLF + QDir::toNativeSeparators(chemin) + kCRLF + raisonSysteme(raison) + kCRLF +
                   QStringLiteral("L'Ancien Fichier est Conservé tel quel; vérifiez que ce Dossier est Accessible en "
                                  "Écriture, puis Recommencez..."),
               vbExclamation, QStringLiteral("Enregistrement Impossible..."));
    }
    // The caller neither updates state nor plays a confirmation when this returns false.
    return false;
}

void Korbal::LireParametres()
{
    const RecordFile fichier(g().RepApp + QStringLiteral("/par.tq3"), ParametresSons::kLongueur);
    const std::optional<QByteArray> enr = fichier.read(1);
    const std::optional<LectureParametresSons> lu = enr ? lireParametresSons(*enr) : std::nullopt;
    // A missing file, a short record or one that does not parse all lead here, to the message and
    // a rewrite of the defaults.
    if (!lu) {
        MsgBox(QStringLiteral("Le Fichier de Données des Paramètres des Avertissement Sonores, a Subit des "
                              "Modifications Néfastes au Bon Fonctionnement du Programme...") +
                   kCRLF +
                   QStringLiteral("je vais donc Réinitialiser ses Données par (Défaut), si ces Paramètres ne vous "
                                  "conviennent pas, vous pourez les Changer par le Menu (Paramètres des Annonces "
                                  "Sonores)..."),
               vbSystemModal + vbCritical + vbOKOnly, QStringLiteral("Fichier Paramètres à Réinitialiser..."));
        ParametresParDefaut();
        return;
    }
    const QList<QCheckBox *> cases = casesParametres();
    // Boxes are set in record order, and each change can run rules: setting Check2 ticks all
    // options, then the stored option values replace that. A stored option that is ticked while
    // Check2 is not ticks Check2 again through its rule.
    for (int i = 0; i < ParametresSons::kNbCases; ++i)
        fixer(cases[i], lu->cases[i]);
    // The length is chosen in the list (its click runs, against the length
    // stored until now), then becomes the stored one.
    const QString duree = QString::number(lu->chrono == 0 ? 16 : lu->chrono);
    choisirCombo5(duree);
    g().DureeChronoDepart = duree;
}

void Korbal::MyButton7_Click()
{
    ParametresSons p;
    const QList<QCheckBox *> cases = casesParametres();
    for (int i = 0; i < ParametresSons::kNbCases; ++i)
        p.cases[i] = valeur(cases[i]);
    // The length saved is the text of the list's current entry.
    p.chrono = Combo5->currentText();
    // A save that did not reach the disk is not announced as done.
    if (!ecrireParametres(p.enregistrement()))
        return;
    // The saved length becomes the stored one, so MyButton10 stays disabled until another length
    // is chosen.
    g().DureeChronoDepart = Combo5->currentText();
    MyButton10->setEnabled(false);
    direSon("parPersoenr.wav");
}

void Korbal::MyButton8_Click()
{
    // The confirmation cue plays only when the defaults reached the disk.
    if (ParametresParDefaut())
        direSon("parametrespardefautenr.wav");
}

void Korbal::MyButton10_Click()
{
    // Saving the length saves the whole record, every box included.
    MyButton7_Click();
}

void Korbal::MyButton16_Click()
{
    // Puts back the boxes and length from the file, or the defaults when it cannot be read.
    LireParametres();
}

void Korbal::MyButton6_Click()
{
    Picture1->hide();
}

void Korbal::mnsons_Click()
{
    // Combo1 to Combo3 are hidden before the settings page is shown.
    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->hide();
    Picture1->show();
}

void Korbal::Timer8_Timer()
{
    // Runs once: the timer switches itself off before it opens the settings page.
    Timer8->setEnabled(false);
    mnsons_Click();
}

void Korbal::choisirCombo5(const QString &texte)
{
    // Choosing an entry from code runs the list's click, as the user's choice
    // does, also when that entry was already chosen.
    Combo5->setCurrentIndex(Combo5->findText(texte));
    Combo5_Click();
}

void Korbal::Combo5_Click()
{
    // With Check12 cleared, the button keeps the state it had. With it ticked, choosing 20 while
    // 16 is stored enables it, and choosing 16 again disables it.
    if (valeur(Check12))
        MyButton10->setEnabled(Combo5->currentText() != g().DureeChronoDepart);
    Label9->setText(Combo5->currentText());
}

} // namespace korbalin
