// The editor window's controls around the grid, its layout in its two states
// and its own mouse handling.
#include "creercycle.h"

#include "common/etiquette.h"
#include "common/polices.h"
#include "common/twips.h"
#include "widgets/listefichiers.h"
#include "runner/images.h"
#include "widgets/deplacement.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

namespace korbalin {

namespace {

// Builds the editor window's controls around its grid, places them in twips and keeps them
// arranged in its two states. The construire methods create the title line, the two rows of
// command buttons, the header buttons over the grid's columns, a movable help panel, a first-start
// panel and a heart-rate panel, store each widget in the window's members and connect its signals
// to the window's handlers. brancherDeplacements then makes parts of the window draggable. Resize
// and state-change events run Form_Resize, which places the grid and the button rows for the
// normal or maximised state and calls DisposerColonnes. The window's bare surface handles its own
// presses to drag the window or switch its state.
const QColor kMarine(0, 0, 128);
// Text colour of the header buttons, except the heart-rate one, and of the heart-rate panel's
// close button.
const QColor kEntete(0, 60, 116);

QFont times(double points, bool gras = false)
{
    // Not bold unless asked, so each call names only its size in points.
    return policeTimes(points, gras);
}

// A word of another label's text shown in this label's colour, laid exactly
// over it: the other label's whole text is drawn here as that label draws
// it, from the same origin, so that each glyph falls on the same fractional
// place, in the same face, at any scale; in that label's colour around the
// word (where this label's background covers the text), in this label's
// colour within the word's exact span. It shows only while the other label
// holds `phrase`, the text it was made for: asked to show over any other
// text, it stays hidden, and shown, it draws nothing once that text has
// gone. It takes its place as it shows, and again each time the other
// label changes size, place or face while it is shown (the changes made
// while it is hidden are taken at its next showing), so it never stands
// anywhere but over its word.
class MotEnCouleur : public QLabel
{
public:
    // Over the characters of `phrase` from `debut`, as many as this label's
    // own text `mot`, where `texte` lays `phrase` out; both labels have the
    // same parent.
    MotEnCouleur(const QString &mot, QLabel *texte, const QString &phrase, qsizetype debut)
        : QLabel(mot, texte->parentWidget())
        , m_texte(texte)
        , m_suivi(texte)
        , m_phrase(phrase)
        , m_debut(debut)
    {
        // Its own text is never drawn by QLabel: paintEvent draws the other label's text instead,
        // and placer uses this text only for its length.
        setTextFormat(Qt::PlainText);
        // Resize, move and font changes of the other label reach eventFilter through this filter.
        texte->installEventFilter(this);
        // First placement; if the other label's size is not final yet, its later resize events
        // place this one again while it is shown.
        placer();
    }

    // Hiding always passes; showing passes only while the other label still holds the phrase, so
    // setVisible(true) after that label's text has changed leaves this one hidden.
    void setVisible(bool visible) override { QLabel::setVisible(visible && tientSonMot()); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Told by its address alone: the label is no longer one while its
        // window takes it down.
        const bool change =
            e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::FontChange;
        // Only while shown: changes made while hidden are taken by showEvent, which places the
        // label again before it appears.
        if (change && o == m_suivi && isVisible())
            placer();
        // The base result is passed on, so the other label still receives each of these events.
        return QLabel::eventFilter(o, e);
    }

    void showEvent(QShowEvent *e) override
    {
        // Placed before the base showing, so the first frame already stands over the word.
        placer();
        QLabel::showEvent(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        // The other label is gone or holds another text: the span measured for the phrase would no
        // longer match any glyph.
        if (!tientSonMot())
            return;
        QPainter p(this);
        // Own background, the panel's colour, hides the glyphs of the other label that lie under
        // this one.
        p.fillRect(rect(), palette().brush(backgroundRole()));
        // The painter's origin becomes the other label's origin: with that label at (24, 40) and
        // this one at (100, 70), everything is drawn shifted by (-76, -30), so each glyph lands
        // where that label draws it.
        p.translate(m_texte->pos() - pos());
        p.setFont(m_texte->font());
        // As QLabel draws plain text.
        const int m = m_texte->margin();
        // The same rectangle QLabel lays plain text in: contents less the margin on every side.
        const QRect place = m_texte->contentsRect().adjusted(m, m, -m, -m);
        // Forced left to right and wrapped as the label is, so the line breaks match those placer
        // computed.
        int drapeaux = int(m_texte->alignment()) | Qt::TextForceLeftToRight;
        if (m_texte->wordWrap())
            drapeaux |= Qt::TextWordWrap;
        // First pass, in the other label's palette and role: the strip the aligned rectangle adds
        // around the word shows the same colour as the text beneath.
        m_texte->style()->drawItemText(&p, place, drapeaux, m_texte->palette(), m_texte->isEnabled(), m_texte->text(),
                                       m_texte->foregroundRole());
        // m_mot is in the other label's coordinates, which the translation above makes this
        // painter's coordinates too.
        p.setClipRect(m_mot);
        // Background again inside the word, over the first pass, before the word is drawn in this
        // label's colour.
        p.fillRect(m_mot, palette().brush(backgroundRole()));
        // Second pass in this label's palette and foreground role: only the clipped span, the
        // word, comes out in its colour.
        m_texte->style()->drawItemText(&p, place, drapeaux, palette(), m_texte->isEnabled(), m_texte->text(),
                                       foregroundRole());
    }

private:
    // False once the other label is destroyed, since the QPointer then reads null, or once its
    // text differs from the phrase.
    bool tientSonMot() const { return m_texte && m_texte->text() == m_phrase; }

    // The word's span in the other label's coordinates, laid out as that
    // label draws its text: lines wrapped at words, each centred by its
    // advance, each on a whole pixel.
    void placer()
    {
        // Other label gone: the last place is kept, and paintEvent draws nothing.
        if (!m_texte)
            return;
        const QRect zone = m_texte->contentsRect();
        // The phrase this word belongs to, not the label's current text, which may have changed.
        QTextLayout mise(m_phrase, m_texte->font());
        // Laid out from the left: each line's centring is added below, as the
        // label's drawing adds it.
        QTextOption o(Qt::AlignLeft);
        o.setWrapMode(QTextOption::WordWrap);
        mise.setTextOption(o);
        // The font's leading is added before each line, as the line spacing the label uses.
        const qreal interligne = QFontMetricsF(m_texte->font()).leading();
        mise.beginLayout();
        qreal y = 0;
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLineWidth(zone.width());
            y = std::ceil(y + interligne);
            ligne.setPosition(QPointF(0, y));
            y += ligne.height();
        }
        mise.endLayout();
        for (int i = 0; i < mise.lineCount(); ++i) {
            const QTextLine ligne = mise.lineAt(i);
            // Only the line holding the word's first character gives its place; the others are
            // skipped.
            if (m_debut < ligne.textStart() || m_debut >= ligne.textStart() + ligne.textLength())
                continue;
            const qreal decalage = (zone.width() - ligne.horizontalAdvance()) / 2;
            // Cursor positions at the word's first character and just after its last, as many
            // characters as this label's own text holds.
            const qreal x1 = ligne.cursorToX(int(m_debut));
            const qreal x2 = ligne.cursorToX(int(m_debut + text().size()));
            const QPointF coin = QPointF(zone.topLeft()) + QPointF(decalage + x1, ligne.y());
            // Kept at its fractional size for paintEvent's clip; the widget itself gets the
            // rounded rectangle below.
            m_mot = QRectF(coin, QSizeF(x2 - x1, ligne.height()));
            // toAlignedRect rounds outward, so the widget covers the whole fractional span plus at
            // most a pixel's edge around it.
            setGeometry(m_mot.translated(m_texte->pos()).toAlignedRect());
            // The new span needs a repaint even when the rounded geometry did not change.
            update();
            return;
        }
    }

    // Reads null once the other label is destroyed; every use of it goes through this pointer.
    QPointer<QLabel> m_texte;
    // The same label's address, held only to compare against the watched object in eventFilter.
    const QObject *m_suivi;
    // The text the word was measured in; the colour is drawn only while the other label holds
    // exactly this.
    QString m_phrase;
    // Index in the phrase of the word's first character.
    qsizetype m_debut;
    // The word's span in the other label's coordinates, set by placer and used as paintEvent's
    // clip.
    QRectF m_mot;
};

QLabel *etiquette(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h,
                  const QFont &f, const QColor &couleur = kMarine, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Navy text, left and vertically centred, unless the caller asks otherwise; the colour goes
    // through the palette's WindowText role.
    auto *lb = nommer(etiquetteTexte(parent, texte), nom);
    lb->setFont(f);
    lb->setAlignment(a);
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, couleur);
    lb->setPalette(p);
    // Place and size in twips, converted to pixels by placerTwips.
    placerTwips(lb, l, t, w, h);
    return lb;
}

QLabel *image(QWidget *parent, const char *nom, const QString &dessin, double l, double t, double w, double h)
{
    // Placed before the picture is loaded, so the picture is drawn at the label's pixel size.
    auto *im = nommer(new QLabel(parent), nom);
    placerTwips(im, l, t, w, h);
    im->setAlignment(Qt::AlignCenter);
    // An empty drawing name leaves the label without a picture.
    if (!dessin.isEmpty())
        im->setPixmap(imageKorbal(dessin, im->size()));
    return im;
}

MyButton *bouton(QWidget *parent, const char *nom, const QString &caption, const QString &titre, const QString &texte,
                 double l, double t, double w, double h)
{
    // Times 14.25 in navy by default; callers change the face or colour afterwards where a button
    // differs.
    auto *b = nommer(new MyButton(parent, caption), nom);
    b->setFont(times(14.25));
    b->setForeColor(kMarine);
    b->setToolTipTitle(titre);
    b->setToolTipText(texte);
    placerTwips(b, l, t, w, h);
    return b;
}

QComboBox *liste(QWidget *parent, const char *nom, double l, double t, double w, double h = 315)
{
    // Entries are never cut, closed or open.
    auto *c = nommer(new ListeDeroulante(parent), nom);
    c->setEditable(false);
    placerTwips(c, l, t, w, h);
    return c;
}

QFrame *cadreSimple(QWidget *parent, const char *nom, double l, double t, double w, double h, const QColor &bord)
{
    // The ID selector keeps the rule on this frame: QLabel derives from QFrame, so a bare QFrame
    // rule would reach labels too.
    auto *f = nommer(new QFrame(parent), nom);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; background: transparent; }")
                         .arg(QLatin1String(nom), bord.name()));
    placerTwips(f, l, t, w, h);
    return f;
}

// Labels, pictures and panels inside a panel keep their mouse to themselves,
// as separate controls do: a press on a label is no press on its panel.
void garderSouris(QWidget *conteneur)
{
    // findChildren searches recursively, so buttons and labels at any depth are covered, but only
    // those created before the call.
    for (QWidget *w : conteneur->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_NoMousePropagation);
}

// Twips helpers: sizes and places read and written in twips, converted through pixelsVersTwips and
// twipsVersPixels.
float largeurT(const QWidget *w) { return pixelsVersTwips(w->width()); }
float hauteurT(const QWidget *w) { return pixelsVersTwips(w->height()); }
void setGaucheT(QWidget *w, float t) { w->move(twipsVersPixels(t), w->y()); }
void setHautT(QWidget *w, float t) { w->move(w->x(), twipsVersPixels(t)); }
// A negative width becomes zero, so a computed width that goes below zero leaves a zero-wide
// widget.
void setLargeurT(QWidget *w, float t) { w->resize(std::max(0, twipsVersPixels(t)), w->height()); }
void setHauteurT(QWidget *w, float t) { w->resize(w->width(), std::max(0, twipsVersPixels(t))); }

// Header buttons: the left offset of each over its column, and its hover title.
struct BoutonEntete
{
    // Object name given to the button.
    const char *nom;
    // Twips added to the column's left edge when the button is placed over it.
    float decalage;
    // Hover title, UTF-8.
    const char *titre;
};
// Order matches boutonsEntete and construireBoutons' member table: entry i describes the same
// button in each, and entry 10 is the heart-rate button.
constexpr BoutonEntete kBoutonsEntete[11] = {
    {"MyButton14", 50, "Les Séances d'Entraînement"},
    {"MyButton15", 50, "Type de Séquences"},
    {"MyButton16", 40, "La Cadence"},
    {"MyButton17", 40, "Type de Plateau"},
    {"MyButton18", 50, "Choix du Braquet"},
    {"MyButton19", 50, "Répéter une Séance d'Entraînement"},
    {"MyButton20", 50, "Nombre de Répétitions"},
    {"MyButton21", 40, "Réglages des Durées"},
    {"MyButton22", 40, "Les Annonces Vocales"},
    {"MyButton23", 30, "La Suppression ou l'Ajout d'une Séquence"},
    {"MyButton25", 30, "La Fréquence Cardiaque:"},
};

} // namespace

// Shared by Label23, which shows it, and by the coloured word, which shows only while Label23
// holds this exact text.
const QString CreerCycle::kTexteLignesRouges = QStringLiteral(
    "une Ligne en (Rouge) indique qu'elle n'est pas Terminée, parce que certaines de ses cellules restent encore "
    "Vides...Elle ne sera pas prise en Compte lors du Lancement de la Séance d'Entrainement.");

// ---------------------------------------------------------------------------
// Construction

void CreerCycle::construireCadre()
{
    // The frame behind the whole editor, 14895 by 6930 twips as designed; its double-click is
    // connected in brancherDeplacements.
    MyFrame2 = nommer(new MyFrame(this), "MyFrame2");
    MyFrame2->setCaptionFont(times(8, true));
    MyFrame2->setBackColor(QColor(236, 242, 252));
    MyFrame2->setToolTip(QStringLiteral("Double Clickez pour Agrandir ou Diminuer la Liste en plein écran..."));
    placerTwips(MyFrame2, 0, 0, 14895, 6930);

    // The title line's first label, white on the frame's caption band.
    Label8 = etiquette(this, "Label8", QStringLiteral("Korbalin"), 360, 30, 14175, 285, times(9.75, true), Qt::white);
    Label9 = etiquette(this, "Label9", QStringLiteral("Création d'une Séance d'Entraînement"), 840, 420, 12240, 540,
                       times(20.25, true), kMarine, Qt::AlignCenter);
    // Help picture; its click is connected in construirePanneauAide.
    Image2 = image(this, "Image2", QStringLiteral("aide"), 0, 390, 720, 720);
    Image2->setToolTip(QStringLiteral("Afficher l'Aide..."));
    Image2->setCursor(Qt::PointingHandCursor);
    Image3 = image(this, "Image3", QStringLiteral("velo"), 13200, 420, 720, 615);
    // Video help picture; its click is connected in construirePanneauAide too.
    Image6 = image(this, "Image6", QStringLiteral("video"), 14040, 360, 720, 720);
    Image6->setToolTip(QStringLiteral("Cliquez pour Afficher l'Aide en Vidéo..."));
    Image6->setCursor(Qt::PointingHandCursor);
}

void CreerCycle::construireBoutons()
{
    // Header buttons over the grid's column headers.
    MyButton **entete[11] = {&MyButton14, &MyButton15, &MyButton16, &MyButton17, &MyButton18, &MyButton19,
                             &MyButton20, &MyButton21, &MyButton22, &MyButton23, &MyButton25};
    // Member i receives the button built from kBoutonsEntete[i]; boutonsEntete returns them in the
    // same order.
    for (int i = 0; i < 11; ++i) {
        const BoutonEntete &b = kBoutonsEntete[i];
        // colonneBoutonEntete gives a one-based column number, so one is taken off to index
        // Colonnes().
        auto *m = nommer(new MyButton(this, Colonnes().at(colonneBoutonEntete(i) - 1)), b.nom);
        // Entry 10, the heart-rate button, differs in face, colour, title and focus.
        const bool fc = i == 10;
        m->setFont(fc ? policeSans(8.25) : times(12));
        m->setForeColor(fc ? kMarine : kEntete);
        m->setBackColor(QColor(182, 209, 245));
        m->setBackColorHover(QColor(255, 244, 204));
        m->setToolTipTitle(fc ? QString::fromUtf8(b.titre) : QString::fromUtf8(b.titre) + QString(20, QLatin1Char(' ')));
        // Provisional place in twips: disposerColonnes moves and sizes each button over its column
        // once the grid has all its columns.
        placerTwips(m, 120 + b.decalage, 1100, 1000, 375);
        // The buttons over columns 3 to 12 only name their column: Tab goes
        // from the grid to the buttons that do something.
        if (!fc)
            m->setFocusPolicy(Qt::NoFocus);
        *entete[i] = m;
    }
    // disposerColonnes later sets every header button's caption from the grid's column header,
    // this one included.
    MyButton25->setCaption(QStringLiteral("Fréquence Cardiaque"));
    MyButton25->setPicture(imageKorbal(QStringLiteral("coeur"), QSize(16, 16)));

    // Command buttons.
    MyButton2 = bouton(this, "MyButton2", QStringLiteral("Créer une Séance"), QStringLiteral("Créer une Séance:"),
                       QStringLiteral("Cliquez ici pour Créer une Séance composée de Séquence(s)..."), 240, 5400, 2775,
                       615);
    // No hover title: only its text shows.
    MyButton4 = bouton(this, "MyButton4", QStringLiteral("Ajouter une Séance"), QString(),
                       QStringLiteral("Cliquez ici pour Ajouter une (Séance Enregistrée) dans la Séance en Cours de "
                                      "Création..."),
                       3120, 5400, 2775, 615);
    Command4 = bouton(this, "Command4", QStringLiteral("Vider la Liste"), QStringLiteral("Supprimer Liste:"),
                      QStringLiteral("Cliquez ici pour Vider Totalement la Liste Actuelle..."), 6000, 5400, 2775, 615);
    MyButton6 = bouton(this, "MyButton6", QStringLiteral("Quitter/Retour"), QStringLiteral("Retour :"),
                       QStringLiteral("Retour Page Principale..."), 8880, 5400, 2775, 615);
    Command6 = bouton(this, "Command6", QStringLiteral("Enregistrer la Liste"), QStringLiteral("Enregistrement:"),
                      QStringLiteral("Cliquez ici pour Enregistrer votre travail..."), 11760, 6120, 2775, 615);
    MyButton11 = bouton(this, "MyButton11", QStringLiteral("   Séquence(s) en (Rouge) non Terminée(s)..."),
                        QStringLiteral("Afficher Aide:"),
                        QStringLiteral("Afficher Info ou voir une Vidéo d'une Création de Séance d'Entrainement..."),
                        240, 6120, 2775, 615);
    // Bold red on a pale background, unlike the other command buttons; it starts hidden.
    MyButton11->setFont(times(9.75, true));
    MyButton11->setForeColor(QColor(255, 0, 0));
    MyButton11->setBackColor(QColor(255, 255, 246));
    MyButton11->hide();
    // Starts hidden, under the first row of command buttons.
    MyButton3 = bouton(this, "MyButton3", QStringLiteral("Créer un Cycle"), QStringLiteral("Créer ou Annuler un Cycle:"),
                       QStringLiteral("Cliquez ici pour Créer un Cycle composé de Séance(s)......"), 240, 4920, 2775,
                       615);
    MyButton3->hide();
    MyButton1 = bouton(this, "MyButton1", QStringLiteral("Ajouter une Séquence"),
                       QStringLiteral("Ajouter une Séquence:"),
                       QStringLiteral("Cliquez ici pour Ajouter une Séquence dans la Séance en cours de Création..."),
                       3120, 6120, 2775, 615);
    Command5 = bouton(this, "Command5", QStringLiteral("Liste des Séances"), QStringLiteral("Importer une Séance:"),
                      QStringLiteral("Cliquez ici pour Importer et Ajouter une Séance dans la Liste Actuelle..."), 6000,
                      6120, 2775, 615);
    MyButton5 = bouton(this, "MyButton5", QStringLiteral("Start"), QStringLiteral("Démarrer la Séance:"),
                       QStringLiteral("Lancer la Séance en Cours d'affichage..."), 8880, 6120, 2775, 615);
    Command35 = bouton(this, "Command35", QStringLiteral("Imprimer la Liste"), QStringLiteral("Impression :"),
                       QStringLiteral("Cliquez ici pour Imprimer la Liste Actuellement Affichée..."), 11760, 5400, 2775,
                       615);

    // A bar 135 twips high under the grid; Form_Resize places it and changes its hover text by
    // state.
    MyButton7 = bouton(this, "MyButton7", QString(), QStringLiteral("Affichage :"), QString(), 4680, 5160, 5415, 135);
    MyButton7->setBackColor(QColor(150, 175, 215));

    connect(MyButton1, &MyButton::Click, this, &CreerCycle::MyButton1_Click);
    connect(MyButton2, &MyButton::Click, this, &CreerCycle::MyButton2_Click);
    connect(MyButton6, &MyButton::Click, this, &CreerCycle::MyButton6_Click);
    connect(MyButton7, &MyButton::Click, this, &CreerCycle::MyButton7_Click);
    connect(MyButton11, &MyButton::Click, this, &CreerCycle::MyButton11_Click);
    connect(MyButton4, &MyButton::Click, this, &CreerCycle::MyButton4_Click);
    connect(MyButton3, &MyButton::Click, this, &CreerCycle::MyButton3_Click);
    connect(MyButton5, &MyButton::Click, this, &CreerCycle::MyButton5_Click);
    connect(Command4, &MyButton::Click, this, &CreerCycle::Command4_Click);
    connect(Command5, &MyButton::Click, this, &CreerCycle::Command5_Click);
    connect(Command6, &MyButton::Click, this, &CreerCycle::Command6_Click);
    connect(Command35, &MyButton::Click, this, &CreerCycle::Command35_Click);
    connect(MyButton25, &MyButton::Click, this, &CreerCycle::MyButton25_Click);
    // Hover handlers, each called without arguments whenever its button reports a mouse move.
    const std::pair<MyButton *, void (CreerCycle::*)()> survols[] = {
        {MyButton1, &CreerCycle::MyButton1_MouseMove}, {MyButton2, &CreerCycle::MyButton2_MouseMove},
        {MyButton4, &CreerCycle::MyButton4_MouseMove}, {MyButton5, &CreerCycle::MyButton5_MouseMove},
        {MyButton6, &CreerCycle::MyButton6_MouseMove}, {MyButton7, &CreerCycle::MyButton7_MouseMove},
        {MyButton11, &CreerCycle::MyButton11_MouseMove}, {Command4, &CreerCycle::Command4_MouseMove},
        {Command5, &CreerCycle::Command5_MouseMove}, {Command6, &CreerCycle::Command6_MouseMove},
        {Command35, &CreerCycle::Command35_MouseMove}};
    for (const auto &[b, f] : survols)
        connect(b, &MyButton::MouseMove, this, [this, f = f] { (this->*f)(); });
}

void CreerCycle::construirePanneauAide()
{
    // Help panel, hidden until a handler shows it; the ID selector keeps its border and gradient
    // off its child labels, which are QFrames too.
    Picture3 = nommer(new QFrame(this), "Picture3");
    Picture3->setStyleSheet(QStringLiteral(
        "QFrame#Picture3 { border: 1px solid rgb(0,0,128);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(214,228,250), stop:1 rgb(246,249,253)); }"));
    // Designed place; Form_Resize sets it to 8500, 1200 in the normal state.
    placerTwips(Picture3, 8520, 1440, 5535, 3615);

    // Positions inside the panel from here on are relative to the panel.
    Image5 = image(Picture3, "Image5", QStringLiteral("video"), 120, 120, 720, 720);
    Image5->setToolTip(QStringLiteral("Cliquez ou Choisissez pour Afficher l'Aide en Vidéo..."));
    // The panel's drag handle, made draggable in brancherDeplacements.
    Label25 = etiquette(Picture3, "Label25", QStringLiteral("Déplacez-moi..."), 1920, 120, 1800, 255, times(8.25));
    Label25->setToolTip(QStringLiteral("Restez Cliqué-Gauche, et Déplacez-moi..."));
    Label25->setCursor(Qt::SizeAllCursor);
    // No picture: a zone under and around Combo6 whose mouse moves run Image1_MouseMove.
    Image1 = nommer(new QLabel(Picture3), "Image1");
    placerTwips(Image1, 1200, 480, 3855, 615);
    Combo6 = nommer(new ListeDeroulante(Picture3), "Combo6");
    placerTwips(Combo6, 1440, 600, 3375, 315);
    // The main window's video list's face; the panel's style sheet would
    // otherwise give it the system's default face.
    Combo6->setFont(policeSans(9));
    Combo6->setStyleSheet(QStringLiteral(
        "QComboBox#Combo6 { background: rgb(0,0,128); color: white; }"
        " QComboBox#Combo6 QAbstractItemView { background: rgb(0,0,128); color: white; }"));

    Picture5 = nommer(new QFrame(Picture3), "Picture5");
    Picture5->setStyleSheet(QStringLiteral("QFrame#Picture5 { background: rgb(255,255,235); border: none; }"));
    // Lower part of the help panel, same width, holding the picture and the text about red lines.
    placerTwips(Picture5, 0, 1200, 5535, 2415);
    Image8 = image(Picture5, "Image8", QStringLiteral("info"), 120, 120, 360, 360);
    // Times New Roman 14.25 as designed is 22 pixels a line; the serif face
    // found here draws taller lines, 13.5 points give the same.
    Label23 = etiquette(Picture5, "Label23", kTexteLignesRouges, 360, 600, 4935, 1815, times(13.5), kMarine,
                        Qt::AlignHCenter | Qt::AlignTop);
    // placer always lays out with word wrap; this makes the label draw with the same wrapping.
    Label23->setWordWrap(true);
    // The index of "(Rouge)" plus one is the index of the R, the first character of the word this
    // label colours.
    Label24 = nommer(new MotEnCouleur(QStringLiteral("Rouge"), Label23, kTexteLignesRouges,
                                      kTexteLignesRouges.indexOf(QStringLiteral("(Rouge)")) + 1),
                     "Label24");
    Label24->setFont(times(13.5));
    {
        // Red word on the Window colour of Picture5's background, so the fill in paintEvent hides
        // the glyphs beneath.
        QPalette p = Label24->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        p.setColor(QPalette::Window, QColor(255, 255, 235));
        Label24->setPalette(p);
    }
    // Presses pass through to Label23 below, which drags the help panel.
    Label24->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Close button near the panel's top right, over Picture5's area.
    MyButton12 = bouton(Picture3, "MyButton12", QStringLiteral("X"), QStringLiteral("Fermer l'Info:"),
                        QStringLiteral("Cliquez pour Quitter l'Info..."), 5160, 1440, 255, 255);
    MyButton12->setFont(times(8.25, true));
    // Kept above Picture5, which covers the same area of the panel.
    MyButton12->raise();

    // After all of the panel's children exist, so every one of them is covered.
    garderSouris(Picture3);
    Picture3->hide();

    connect(MyButton12, &MyButton::Click, this, &CreerCycle::MyButton12_Click);
    connect(Combo6, &QComboBox::activated, this, [this] { Combo6_Click(); });
    // souris gives the notifier that reports this label's mouse events.
    connect(souris(Image1), &MouseNotifier::MouseMove, this, [this] { Image1_MouseMove(); });
    connect(souris(Image2), &MouseNotifier::Click, this, [this] { Image2_Click(); });
    connect(souris(Image6), &MouseNotifier::Click, this, [this] { Image6_Click(); });
}

void CreerCycle::construirePremierDemarrage()
{
    // First-start panel, which Form_Resize sizes to the whole window, covering the editor.
    MyFrame4 = nommer(new MyFrame(this, QStringLiteral("Premier Démarrage...")), "MyFrame4");
    MyFrame4->setCaptionFont(times(9.75, true));
    placerTwips(MyFrame4, 0, 6840, 14895, 6930);

    Picture6 = nommer(new QFrame(MyFrame4), "Picture6");
    Picture6->setStyleSheet(QStringLiteral(
        "QFrame#Picture6 { border: none;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgb(246,249,253), stop:1 rgb(214,228,250)); }"));
    // Inner panel with a diagonal gradient; every control below goes inside it.
    placerTwips(Picture6, 120, 420, 14655, 6360);
    QWidget *p = Picture6;

    Label27 = etiquette(p, "Label27",
                        QStringLiteral("Une Séance d'Entrainement est composée de (une ou plusieurs Séquences) "
                                       "représentant chacune des Paramètres bien Précis et Définis par vous-même en "
                                       "fonction de votre Niveau..."),
                        360, 240, 9240, 900, times(12), kMarine, Qt::AlignLeft | Qt::AlignTop);
    Label26 = etiquette(p, "Label26",
                        QStringLiteral("Une Séance peut être Répétée Autant de fois que vous le Désirez..."), 360, 1200,
                        9240, 360, times(12), kMarine, Qt::AlignLeft | Qt::AlignTop);
    Label19 = etiquette(p, "Label19",
                        QStringLiteral("Si Lors du Démarrage du Programme, vous n'avez pas entendu que les (Annonces "
                                       "Vocales) étaient Activées c'est que votre (Volume du Son) est Désactivé ou pas "
                                       "assez élevé..."),
                        360, 1800, 9240, 900, times(12, true), QColor(255, 0, 0), Qt::AlignLeft | Qt::AlignTop);
    // Each of these texts takes two or more lines of its 9240-twip width.
    for (QLabel *l : {Label27, Label26, Label19})
        l->setWordWrap(true);

    // Picture place with no picture set here.
    Image4 = nommer(new QLabel(p), "Image4");
    Image4->setAlignment(Qt::AlignCenter);
    placerTwips(Image4, 360, 2880, 615, 615);
    MyButton8 = bouton(p, "MyButton8", QStringLiteral("Tester le Niveau Sonore"), QStringLiteral("Test Volume:"),
                       QStringLiteral("Cliquez pour écoutez le Volume Sonore Actuel..."), 1200, 2880, 3615, 615);
    MyButton13 = bouton(p, "MyButton13", QStringLiteral("Régler Volume"), QStringLiteral("Volume du Son:"),
                        QStringLiteral("Cliquez ici pour Régler le Volume Général du Son de votre Ordinateur..."), 5040,
                        2880, 3615, 615);
    MyButton24 = bouton(p, "MyButton24", QStringLiteral("Voir les Paramètres Sonores"),
                        QStringLiteral("Les Paramètres:"),
                        QStringLiteral("Cliquez ici pour Voir ou Modifier les Paramètres Sonores..."), 1200, 3660, 3615,
                        615);
    MyButton10 = bouton(p, "MyButton10", QStringLiteral("Afficher les Propriétés Audio"),
                        QStringLiteral("Propriétes Audio:"),
                        QStringLiteral("Cliquez ici pour Afficher les Propriétes Audio..."), 5040, 3660, 3615, 615);
    for (MyButton *b : {MyButton8, MyButton13, MyButton24, MyButton10})
        b->setFont(times(12));

    // Clickable text beside the video picture; its click is connected below.
    Label20 = etiquette(p, "Label20", QStringLiteral("Cliquez ICI >>"), 10200, 1320, 1800, 330, times(12),
                        QColor(255, 0, 0));
    Label20->setCursor(Qt::PointingHandCursor);
    Image7 = image(p, "Image7", QStringLiteral("video"), 11640, 1080, 1440, 1080);
    Image7->setToolTip(QStringLiteral("Cliquez pour Afficher l'Aide en Vidéo..."));
    Image7->setCursor(Qt::PointingHandCursor);

    MyButton9 = bouton(p, "MyButton9", QStringLiteral("Créer ou Charger une Séance d'Entrainement"),
                       QStringLiteral("Créer une Séance:"),
                       QStringLiteral("Cliquez ici pour Créer une Séance composée de Séquence(s)..."), 4200, 4800, 6255,
                       1095);
    // Bold and larger than the other buttons in this panel.
    MyButton9->setFont(times(15.75, true));

    // Covers MyFrame4's children at any depth, Picture6 and its controls included.
    garderSouris(MyFrame4);

    connect(MyButton8, &MyButton::Click, this, &CreerCycle::MyButton8_Click);
    connect(MyButton9, &MyButton::Click, this, &CreerCycle::MyButton9_Click);
    connect(MyButton10, &MyButton::Click, this, &CreerCycle::MyButton10_Click);
    connect(MyButton13, &MyButton::Click, this, &CreerCycle::MyButton13_Click);
    connect(MyButton24, &MyButton::Click, this, &CreerCycle::MyButton24_Click);
    connect(souris(Image7), &MouseNotifier::Click, this, [this] { Image7_Click(); });
    connect(souris(Label20), &MouseNotifier::Click, this, [this] { Label20_Click(); });
}

// The panel lies 360 twips below the top of a window 6855 twips high: its
// bottom row of buttons is raised and made a little lower (from 6120, 495
// high) so that it shows whole. The rows of the zone table are as high as
// their spacing, so that none covers the next.
constexpr double kHautBoutonsFC = 6060;
constexpr double kHauteurBoutonsFC = 420;
constexpr double kHauteurLigneZones = 240;

void CreerCycle::construirePanneauFC()
{
    // Heart-rate panel, hidden until its button is clicked; Form_Resize centres it when maximised
    // and sets it to 0, 360 otherwise.
    Picture8 = nommer(new QFrame(this), "Picture8");
    Picture8->setStyleSheet(QStringLiteral("QFrame#Picture8 { background: rgb(192,192,255); border: none; }"));
    placerTwips(Picture8, 0, 6600, 14895, 6975);
    QWidget *p = Picture8;
    const QColor bleu(0, 0, 255);
    const QFont texte = times(9.75, true);

    // Created first so it lies beneath every later sibling; its mouse moves run Image10_MouseMove
    // and it drags the window.
    Image10 = nommer(new QLabel(p), "Image10");
    placerTwips(Image10, 0, 0, 14895, 6915);
    Label30 = etiquette(p, "Label30",
                        QStringLiteral("Paramétrages ou Calculs Intéractifs pour les Fréquences Cardiaques"), 1200, 120,
                        12750, 540, times(20.25, true), kMarine, Qt::AlignCenter);
    // Border round the profile choices.
    Shape3 = cadreSimple(p, "Shape3", 360, 840, 14175, 1215, kMarine);
    Label31 = etiquette(p, "Label31", QStringLiteral("Sexe"), 1800, 960, 900, 315, texte);
    Combo10 = liste(p, "Combo10", 2760, 960, 1095);
    Label33 = etiquette(p, "Label33", QStringLiteral("Mon Age"), 1800, 1320, 900, 315, texte);
    Combo7 = liste(p, "Combo7", 2760, 1320, 1095);
    Label58 = etiquette(p, "Label58", QStringLiteral("%age"), 4200, 960, 600, 315, texte);
    Combo9 = liste(p, "Combo9", 4800, 960, 1095);
    Label35 = etiquette(p, "Label35", QStringLiteral("Ma Fréquence Cardiaque Maximale (FCMax) est de   ="), 6480, 960,
                        5200, 315, texte);
    Combo11 = liste(p, "Combo11", 12120, 960, 975);
    Label37 = etiquette(p, "Label37", QStringLiteral("Ma Fréquence Cardiaque de Repos (FCRepos) est de ="), 6480,
                        1320, 5200, 315, texte);
    Combo12 = liste(p, "Combo12", 12120, 1320, 975);
    Label62 = etiquette(p, "Label62", QStringLiteral("L' Age sert Uniquement pour les 4 Premières Méthodes"), 675,
                        1680, 5040, 285, times(9.75), bleu);
    Label42 = etiquette(p, "Label42", QStringLiteral("Méthode ou Formule Choisie ="), 6480, 1680, 2900, 315, texte);
    Combo8 = liste(p, "Combo8", 9840, 1680, 3255);
    // Same hover text and navy entries for every list of the panel.
    for (QComboBox *c : {Combo7, Combo8, Combo9, Combo10, Combo11, Combo12}) {
        c->setToolTip(QStringLiteral("Faites votre Choix..."));
        c->setStyleSheet(QStringLiteral("QComboBox { color: rgb(0,0,128); }"));
    }
    // The percentage list and its label start hidden.
    Label58->hide();
    Combo9->hide();

    // Zone table.
    Label43 = etiquette(p, "Label43", QStringLiteral("Marges et Fréquences Cardiaques (bpm)"), 1200, 2280, 5400, 315,
                        times(12, true));
    // Border round the zone table.
    Shape1 = cadreSimple(p, "Shape1", 240, 2640, 7215, 1935, kMarine);
    // These arrays run in parallel: entry i of each gives the legend, value label, info button and
    // member pointers of table row i.
    const char *legendes[7] = {"Ma Fréquence Cardiaque de (Sécurité) est de", "Ma Zone d' (Intensité Légère) est de",
                               "Ma Zone d'Intensité (Légère à Modérée) est de", "Ma Zone d'Intensité (Modérée) est de",
                               "Ma Zone d'Intensité (Forte) est de", "Ma Fréquence Cardiaque de (Réserve) est de =",
                               "Ma Fréquence Cardiaque de (Travail) est de ="};
    const char *nomsLegendes[7] = {"Label38", "Label39", "Label40", "Label46", "Label41", "Label45", "Label48"};
    const char *nomsValeurs[7] = {"Label50", "Label52", "Label53", "Label54", "Label55", "Label56", "Label57"};
    const char *nomsInfos[7] = {"MyButton28", "MyButton31", "MyButton32", "MyButton35",
                                "MyButton33", "MyButton34", "MyButton36"};
    QLabel **cLegendes[7] = {&Label38, &Label39, &Label40, &Label46, &Label41, &Label45, &Label48};
    QLabel **cValeurs[7] = {&Label50, &Label52, &Label53, &Label54, &Label55, &Label56, &Label57};
    MyButton **cInfos[7] = {&MyButton28, &MyButton31, &MyButton32, &MyButton35, &MyButton33, &MyButton34, &MyButton36};
    // White value box; setAutoFillBackground is needed for the Window colour to be painted.
    auto valeur = [&](const char *nom, double l, double t) {
        QLabel *v = etiquette(p, nom, QString(), l, t, 1455, kHauteurLigneZones, times(9.75, true), kMarine,
                              Qt::AlignCenter);
        v->setAutoFillBackground(true);
        QPalette pal = v->palette();
        pal.setColor(QPalette::Window, Qt::white);
        v->setPalette(pal);
        return v;
    };
    // A 255-twip square button showing only the info picture.
    auto info = [&](const char *nom, double l, double t) {
        MyButton *b = bouton(p, nom, QString(), QString(), QString(), l, t, 255, 255);
        b->setPicture(imageKorbal(QStringLiteral("info"), QSize(14, 14)));
        return b;
    };
    for (int i = 0; i < 7; ++i) {
        // Row tops 240 twips apart, from 2760 for row 0 to 4200 for row 6, whose bottom at 4440
        // stays inside the border ending at 4575.
        const double t = 2760 + 240 * i;
        *cLegendes[i] = etiquette(p, nomsLegendes[i], QString::fromUtf8(legendes[i]), 480, t, 4740,
                                   kHauteurLigneZones, texte);
        *cInfos[i] = info(nomsInfos[i], 5280, t);
        *cValeurs[i] = valeur(nomsValeurs[i], 5640, t);
    }
    Label36 = etiquette(p, "Label36", QStringLiteral("Ma Fréquence Cardiaque de (Récupération) est de ="), 7920, 4800,
                        4500, 255, texte);
    MyButton27 = info("MyButton27", 12480, 4800);
    Label49 = valeur("Label49", 12840, 4800);
    Label34 = etiquette(p, "Label34", QStringLiteral("Ma Fréquence Cardiaque (Moyenne) est de ="), 7920, 5040, 4500,
                        255, texte);
    MyButton29 = info("MyButton29", 12480, 5040);
    Label51 = valeur("Label51", 12840, 5040);
    // Recovery and average rows start hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{Label36, MyButton27, Label49, Label34, MyButton29, Label51})
        w->hide();

    // Display modes.
    Shape4 = cadreSimple(p, "Shape4", 240, 4680, 7215, 1335, kMarine);
    const char *textesModes[3] = {"Afficher ma Fréquence Cardiaque Seulement en (Battements/Minutes)",
                                  "Afficher ma Fréquence Cardiaque Seulement en (%) Pourcentage",
                                  "Afficher les (2 Modes) d'Affichages Alternativement"};
    const char *nomsCases[3] = {"Check1", "Check2", "Check3"};
    const char *nomsTextes[3] = {"Label59", "Label60", "Label61"};
    QCheckBox **cases[3] = {&Check1, &Check2, &Check3};
    QLabel **textes[3] = {&Label59, &Label60, &Label61};
    for (int i = 0; i < 3; ++i) {
        *cases[i] = nommer(new QCheckBox(p), nomsCases[i]);
        // Rows 360 twips apart: 4800, 5160 and 5520.
        placerTwips(*cases[i], 720, 4800 + 360 * i, 300, 255);
        *textes[i] = etiquette(p, nomsTextes[i], QString::fromUtf8(textesModes[i]), 1080, 4800 + 360 * i, 5900, 255,
                               texte);
    }
    // Set before the toggled signals are connected, so Check3_Click does not run during
    // construction.
    Check3->setChecked(true);
    MyButton42 = info("MyButton42", 7080, 5640);

    // Info area.
    Label47 = etiquette(p, "Label47", QStringLiteral("Infos"), 10800, 2280, 1200, 375, times(15.75, true));
    // The info title and its border start hidden.
    Label47->hide();
    Shape2 = cadreSimple(p, "Shape2", 7680, 2640, 6975, 3375, kMarine);
    Shape2->hide();
    // Info text area, laid over the same place as Image11.
    Label44 = etiquette(p, "Label44", QStringLiteral("Je suis une Femme"), 7800, 2760, 6735, 3285, times(12), bleu,
                        Qt::AlignHCenter | Qt::AlignTop);
    Label44->setWordWrap(true);
    Image11 = nommer(new QLabel(p), "Image11");
    Image11->setAlignment(Qt::AlignCenter);
    placerTwips(Image11, 9240, 2280, 3840, 3840);
    Image11->hide();
    // A text left in the info area when the picture comes back stays
    // readable over it.
    Label44->raise();
    // Info buttons beside the panel's title and the profile choices.
    MyButton39 = info("MyButton39", 720, 240);
    MyButton26 = info("MyButton26", 11760, 960);
    MyButton30 = info("MyButton30", 11760, 1320);
    MyButton37 = info("MyButton37", 9480, 1680);

    MyButton38 = bouton(p, "MyButton38", QStringLiteral("Calculer les Fréquences"),
                        QStringLiteral("Les Fréquences Cardiaques:"),
                        QStringLiteral("Cliquez pour Afficher les Fréquences Cardiaques en Fonction de vos Paramètres..."),
                        12480, 3120, 2175, 975);
    // Starts hidden.
    MyButton38->hide();
    // Bottom row of the panel at the raised top and reduced height defined above.
    MyButton41 = bouton(p, "MyButton41", QStringLiteral("Voir Mes Paramètres Persos"), QString(), QString(), 2640,
                        kHautBoutonsFC, 3135, kHauteurBoutonsFC);
    Command2 = bouton(p, "Command2", QStringLiteral("Fermer Infos"),
                      QStringLiteral("Sortir du Module de Calculs des Fréquences Cardiaques..."),
                      QStringLiteral("Cliquez ici pour Sortir et Fermer ce Module..."), 6480, kHautBoutonsFC, 2175,
                      kHauteurBoutonsFC);
    Command2->setForeColor(kEntete);
    MyButton40 = bouton(p, "MyButton40", QStringLiteral("Enregistrer Mes Nouveaux Paramètres Persos"), QString(),
                        QString(), 9360, kHautBoutonsFC, 4335, kHauteurBoutonsFC);
    MyButton41->setFont(times(12));
    MyButton40->setFont(times(11));

    garderSouris(Picture8);
    // Hidden after garderSouris so every child built above is already covered.
    Picture8->hide();

    connect(MyButton41, &MyButton::Click, this, &CreerCycle::MyButton41_Click);
    connect(MyButton40, &MyButton::Click, this, &CreerCycle::MyButton40_Click);
    connect(MyButton38, &MyButton::Click, this, &CreerCycle::MyButton38_Click);
    connect(Command2, &MyButton::Click, this, &CreerCycle::Command2_Click);
    connect(Timer10, &VbTimer::Timer, this, [this] { Timer10_Timer(); });
    // The lists' handlers run on every choice of the rider's, the same entry
    // chosen again included; choices made from code call them themselves.
    connect(Combo8, &QComboBox::activated, this, [this] { Combo8_Click(); });
    connect(Combo13, &QComboBox::activated, this, [this] { Combo13_Click(); });
    connect(Combo7, &QComboBox::activated, this, [this] { Combo7_Click(); });
    connect(Combo11, &QComboBox::activated, this, [this] { Combo11_Click(); });
    connect(Combo12, &QComboBox::activated, this, [this] { Combo12_Click(); });
    // Info buttons, each connected straight to its click handler.
    const std::pair<MyButton *, void (CreerCycle::*)()> infos[] = {
        {MyButton26, &CreerCycle::MyButton26_Click}, {MyButton28, &CreerCycle::MyButton28_Click},
        {MyButton30, &CreerCycle::MyButton30_Click}, {MyButton31, &CreerCycle::MyButton31_Click},
        {MyButton32, &CreerCycle::MyButton32_Click}, {MyButton33, &CreerCycle::MyButton33_Click},
        {MyButton34, &CreerCycle::MyButton34_Click}, {MyButton35, &CreerCycle::MyButton35_Click},
        {MyButton36, &CreerCycle::MyButton36_Click}, {MyButton37, &CreerCycle::MyButton37_Click},
        {MyButton39, &CreerCycle::MyButton39_Click}, {MyButton42, &CreerCycle::MyButton42_Click}};
    for (const auto &[b, h] : infos)
        connect(b, &MyButton::Click, this, h);
    connect(MyButton27, &MyButton::MouseMove, this, [this] { MyButton27_MouseMove(); });
    connect(MyButton29, &MyButton::MouseMove, this, [this] { MyButton29_MouseMove(); });
    // Before the drag step that the window's drag family adds later.
    connect(souris(Image10), &MouseNotifier::MouseMove, this, [this] { Image10_MouseMove(); });
    // toggled fires for changes made from code as well as by the rider, unlike activated.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
}

// Gardee drags the window but not while it is maximised, as the comment above says.
void CreerCycle::brancherDeplacements()
{
    // The window: its surface (see the mouse events below), the frame, the
    // titles and the heart-rate panel's pictures, not while maximised.
    for (QWidget *w : std::initializer_list<QWidget *>{MyFrame2, Label8, Label9, Image3, Image10, Image11, Label30,
                                                        Label44, Picture8})
        rendreDeplacable(w, *this, FormeDeplacement::Gardee);
    // The first-start panel drags the window with the default form.
    rendreDeplacable(MyFrame4, *this);
    // The help panel, inside the window.
    for (QWidget *w : std::initializer_list<QWidget *>{Label23, Label25, Picture3, Picture5})
        rendreDeplacable(w, *this, FormeDeplacement::Panneau, Picture3);

    // MyFrame2 gives its own notifier through notes().
    connect(MyFrame2->notes(), &MouseNotifier::DblClick, this, [this] { MyFrame2_DblClick(); });
    connect(souris(Label9), &MouseNotifier::DblClick, this, [this] { Label9_DblClick(); });
    connect(souris(Label25), &MouseNotifier::MouseMove, this, [this] { Label25_MouseMove(); });
    connect(souris(Picture3), &MouseNotifier::MouseMove, this, [this] { Picture3_MouseMove(); });
    connect(souris(Picture5), &MouseNotifier::MouseMove, this, [this] { Picture5_MouseMove(); });
    // The title lines keep their presses: none of them reaches the window.
    for (QWidget *w : std::initializer_list<QWidget *>{Label8, Label9, Image2, Image3, Image6})
        w->setAttribute(Qt::WA_NoMousePropagation);
}

QList<MyButton *> CreerCycle::boutonsEntete() const
{
    // Same order as kBoutonsEntete: disposerColonnes reads entry i of that table for element i of
    // this list.
    return {MyButton14, MyButton15, MyButton16, MyButton17, MyButton18, MyButton19,
            MyButton20, MyButton21, MyButton22, MyButton23, MyButton25};
}

QList<MyButton *> CreerCycle::boutonsRangee1() const
{
    // First row of command buttons, placed together by Form_Resize.
    return {MyButton2, MyButton4, Command4, MyButton6, Command6};
}

QList<MyButton *> CreerCycle::boutonsRangee2() const
{
    // Second row, 720 twips below the first when maximised.
    return {MyButton11, MyButton3, MyButton1, Command5, MyButton5, Command35};
}

QList<MyButton *> CreerCycle::boutonsInfo() const
{
    // Every small info button of the heart-rate panel.
    return {MyButton26, MyButton27, MyButton28, MyButton29, MyButton30, MyButton31, MyButton32,
            MyButton33, MyButton34, MyButton35, MyButton36, MyButton37, MyButton39, MyButton42};
}

QList<QLabel *> CreerCycle::valeursZones() const
{
    // Every value box of the heart-rate panel.
    return {Label49, Label50, Label51, Label52, Label53, Label54, Label55, Label56, Label57};
}

// ---------------------------------------------------------------------------
// Layout

bool CreerCycle::estMinimisee() const
{
    // Tests the flag alone, so a window both minimised and maximised counts as minimised.
    return windowState() & Qt::WindowMinimized;
}

void CreerCycle::Form_Resize()
{
    // Minimised, the window's sizes would give the controls no usable layout.
    if (estMinimisee())
        return;
    // Moving and sizing controls here raises no second layout.
    if (m_dispositionEnCours)
        return;
    // Set before any control moves and cleared at the end, with no return in between, so a layout
    // started from inside this one returns at once.
    m_dispositionEnCours = true;
    // Window size in twips, the unit every placement below uses.
    const float W = Width();
    const float H = Height();
    // The frame and the first-start panel, which covers the editor, both
    // take the window's size: the panel as designed is 75 twips taller than
    // the window and would lose its bottom edge.
    MyFrame4->resize(width(), height());
    // Maximised: the grid widens and lengthens with the window and the rows below it follow the
    // grid's bottom.
    if (estMaximisee()) {
        MyFrame2->resize(width(), height());
        // Heart-rate panel centred in the window.
        setGaucheT(Picture8, (W - largeurT(Picture8)) / 2);
        setHautT(Picture8, (H - hauteurT(Picture8)) / 2);
        // All of the extra width goes to the session column.
        setLargeurT(ListView1, 14565 + ecartLargeur());
        ListView1->setLargeurColonne(ColSeance, 2400 + ecartLargeur());
        // The grid takes the window's height less 3000 twips left for the rows below it.
        setHauteurT(ListView1, H - 3000);
        DisposerColonnes();
        // With a grid starting at 1500 and 6000 high, row one goes to 7845, row two to 8565 and
        // the bar to 7605.
        const float rangee1 = hautGrille() + hauteurGrille() + 345;
        for (MyButton *b : boutonsRangee1())
            setHautT(b, rangee1);
        for (MyButton *b : boutonsRangee2())
            setHautT(b, rangee1 + 720);
        setHautT(MyButton7, hautGrille() + hauteurGrille() + 105);
        MyButton7->setToolTipText(QStringLiteral("Double-Cliquez ici pour Diminuer la Zone de Liste..."));
    } else {
        // Normal state: help panel, heart-rate panel, grid and rows go back to fixed places.
        setHautT(Picture3, 1200);
        setGaucheT(Picture3, 8500);
        setGaucheT(Picture8, 0);
        setHautT(Picture8, 360);
        MyFrame2->resize(width(), height());
        setLargeurT(ListView1, 14565);
        ListView1->setLargeurColonne(ColSeance, 2400);
        // Fixed grid height of the normal state.
        setHauteurT(ListView1, 4090);
        DisposerColonnes();
        for (MyButton *b : boutonsRangee1())
            setHautT(b, 5400);
        for (MyButton *b : boutonsRangee2())
            setHautT(b, 6120);
        // The bar sits 60 twips under the grid here, against 105 when maximised.
        setHautT(MyButton7, hautGrille() + hauteurGrille() + 60);
        MyButton7->setToolTipText(QStringLiteral("Double-Cliquez ici pour Agrandir la Zone de Liste..."));
    }
    m_dispositionEnCours = false;
}

float CreerCycle::ecartLargeur() const
{
    // Maximised and wider than the normal width: the grid gets the whole difference, so a window
    // 3000 twips wider widens the grid and session column by 3000.
    if (estMaximisee() && Width() > kLargeurNormale)
        return Width() - kLargeurNormale;
    // Otherwise a stored screen-dependent gap is used.
    return EcartLargeurEcran;
}

void CreerCycle::disposerColonnes(bool depuisPression)
{
    // The cycle column shows only in cycle mode; width zero hides it.
    ListView1->setLargeurColonne(ColCycle, modeCycle() ? 1700 : 0);
    if (estMaximisee()) {
        setLargeurT(ListView1, 14565 + ecartLargeur());
        ListView1->setLargeurColonne(ColSeance, 2400 + ecartLargeur());
    } else {
        setLargeurT(ListView1, 14565);
        ListView1->setLargeurColonne(ColSeance, 2400);
    }
    // Nine fixed widths in twips, one per column from ColSequence through ColSupprimer, in order.
    static constexpr std::array<float, 9> largeurs{1250, 1200, 1300, 1300, 1100, 800, 1835, 1400, 600};
    for (int k = ColSequence; k <= ColSupprimer; ++k)
        ListView1->setLargeurColonne(k, largeurs[k - ColSequence]);

    // Left edges of all columns, one-based, as the grid reports them after the widths above.
    for (int k = 1; k <= NbColonnes; ++k)
        BordGaucheColonne[k] = ListView1->gaucheColonne(k);

    // After a press, the column under OrigineX is found from the edges: with edges 0, 1700 and
    // 4100, a press at 2000 gives column 2.
    if (depuisPression) {
        for (int k = 1; k <= NbColonnes - 1; ++k)
            if (BordGaucheColonne[k] <= OrigineX && OrigineX < BordGaucheColonne[k + 1])
                ColonneCliquee = k;
        // Past the last column's left edge means the last column; a press left of the first edge
        // leaves ColonneCliquee as it was.
        if (OrigineX >= BordGaucheColonne[NbColonnes])
            ColonneCliquee = NbColonnes;
    }

    // For the announcements and delete columns, near the right side, Picture1 is moved 1000 twips
    // to the left; it is placed 700 twips below the press and stays hidden.
    setGaucheT(Picture1, (ColonneCliquee == ColAnnonces || ColonneCliquee == ColSupprimer) ? OrigineX - 1000 : OrigineX);
    setHautT(Picture1, OrigineY + 700);
    Picture1->hide();

    // Picture2 follows the duration column, 180 twips inside its left edge.
    setGaucheT(Picture2, BordGaucheColonne[ColDuree] + 180);

    // 1250 twips when there are more than 11 rows, 1320 otherwise: 12 rows give 1250.
    ListView1->setLargeurColonne(ColFrequence, ListView1->nombreLignes() > 11 ? 1250 : 1320);

    // Header buttons over their columns, as the grid reports them now.
    if (ListView1->nombreColonnes() < NbColonnes)
        return;
    const QList<MyButton *> entete = boutonsEntete();
    for (int i = 0; i < entete.size(); ++i) {
        MyButton *b = entete.at(i);
        const int k = colonneBoutonEntete(i);
        b->setCaption(ListView1->enteteColonne(k));
        setHautT(b, hautGrille() + 20);
        // Left edge of the grid, plus the button's offset from the table, plus its column's left
        // edge.
        setGaucheT(b, gaucheGrille() + kBoutonsEntete[i].decalage + ListView1->gaucheColonne(k));
        float w = ListView1->largeurColonne(k);
        if (b == MyButton25)
            w = (largeurGrille() + 10) - (ListView1->gaucheColonne(NbColonnes) + 70);
        // A column pushed beyond the grid's right edge (cycle mode) leaves its
        // button no room: it is hidden until it has some again.
        setLargeurT(b, w);
        b->setVisible(twipsVersPixels(w) > 0);
    }
}

void CreerCycle::agrandir()
{
    // The normal geometry saved before maximising lets verifierEtat tell whether the window system
    // applied the change.
    m_geometrieNormale = geometry();
    showMaximized();
    // 300 ms leaves the window system time to apply the new state before it is checked.
    QTimer::singleShot(300, this, &CreerCycle::verifierEtat);
}

void CreerCycle::retablir()
{
    // Checked after the same delay as maximising.
    showNormal();
    QTimer::singleShot(300, this, &CreerCycle::verifierEtat);
}

void CreerCycle::verifierEtat()
{
    // A window manager sizes the window as its state says; without one the
    // window keeps its size, and takes the working area (or its normal place)
    // itself, keeping its state.
    const QScreen *s = screen();
    // Without a saved normal geometry there is nothing to compare against.
    if (estMinimisee() || !s || !m_geometrieNormale.isValid())
        return;
    const QRect zone = s->availableGeometry();
    if (estMaximisee()) {
        // Maximised but still at its normal size: the window takes the screen's working area
        // itself, unless its normal size already equals that area.
        if (size() == m_geometrieNormale.size() && size() != zone.size()) {
            setGeometry(zone);
            // The maximised flag is set again after the geometry, so the window still reads as
            // maximised.
            setWindowState(windowState() | Qt::WindowMaximized);
        }
    } else if (size() == zone.size() && size() != m_geometrieNormale.size()) {
        setGeometry(m_geometrieNormale);
    }
}

void CreerCycle::BasculerPleinEcran()
{
    if (estMinimisee())
        return;
    if (!estMaximisee()) {
        // The frame's hover text names the change its next double-click would make.
        MyFrame2->setToolTip(QStringLiteral("Double-Cliquez ICI pour Diminuer la Liste en Mode Normal..."));
        agrandir();
    } else {
        MyFrame2->setToolTip(QStringLiteral("Double-Cliquez ICI pour Agrandir la Liste en Plein Ecran..."));
        retablir();
    }
    // Runs at once with the state as it stands now; the resize and state-change events that follow
    // run it again.
    Form_Resize();
}

void CreerCycle::Form_DblClick()
{
    if (estMinimisee())
        return;
    if (!estMaximisee())
        agrandir();
    else
        retablir();
    Form_Resize();
}

// ---------------------------------------------------------------------------
// Window events

void CreerCycle::resizeEvent(QResizeEvent *e)
{
    // Base handling first, then the layout for the new size.
    Form::resizeEvent(e);
    Form_Resize();
}

void CreerCycle::changeEvent(QEvent *e)
{
    Form::changeEvent(e);
    // Maximising or restoring also lays the controls out again, even before the resize arrives.
    if (e->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void CreerCycle::showEvent(QShowEvent *e)
{
    // Centred on the screen when first shown.
    if (!m_dejaMontree) {
        m_dejaMontree = true;
        if (!estMaximisee())
            centrerSurEcran();
    }
    // Pointer tracking resumes on each showing, the first included.
    Timer9->setSuspendu(false);
    Form::showEvent(e);
}

void CreerCycle::hideEvent(QHideEvent *e)
{
    // The pointer cannot be over a hidden grid: its 10 ms tracking rests
    // until the window shows again, and then catches up at its first tick.
    Timer9->setSuspendu(true);
    Form::hideEvent(e);
}

// The window's own surface (where no control lies) drags the window, except
// while it is maximised, and its double-click switches the state.
void CreerCycle::mousePressEvent(QMouseEvent *e)
{
    // Only a press on no control; presses on controls are theirs.
    if (!childAt(e->position().toPoint())) {
        const QPointF p = e->position();
        // Press point in twips, relative to the window.
        deplacementMouseDown(*this, FormeDeplacement::Gardee, pixelsVersTwips(p.x()), pixelsVersTwips(p.y()));
    }
    Form::mousePressEvent(e);
}

void CreerCycle::mouseMoveEvent(QMouseEvent *e)
{
    // Only while a drag started on the surface is running, and only over the surface.
    if (drag.DeplacementEnCours && !childAt(e->position().toPoint())) {
        // Against where the window stands now, so a move not yet applied by
        // the window system makes no jump.
        const QPointF p = e->globalPosition() - QPointF(mapToGlobal(QPoint(0, 0)));
        deplacementMouseMove(*this, this, pixelsVersTwips(p.x()), pixelsVersTwips(p.y()));
    }
    Form::mouseMoveEvent(e);
}

void CreerCycle::mouseReleaseEvent(QMouseEvent *e)
{
    // Released over the surface ends the drag.
    if (!childAt(e->position().toPoint()))
        deplacementMouseUp(*this);
    Form::mouseReleaseEvent(e);
}

void CreerCycle::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double-click on the surface switches the state, as the frame's does.
    if (!childAt(e->position().toPoint()))
        Form_DblClick();
    Form::mouseDoubleClickEvent(e);
}

} // namespace korbalin
