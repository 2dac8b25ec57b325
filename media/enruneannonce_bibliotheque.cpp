// The music library of the announcements window: the copies of the rider's
// music in the ambiances folder, the selection list where the pieces to play
// are ticked, its popup menus, listening to one piece and deleting pieces.
// The playlist that plays the ticked rows is in enruneannonce_playlist.cpp.
#include "enruneannonce.h"

#include "common/dialoguefichier.h"
#include "common/etiquette.h"
#include "common/fichierstemporaires.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/polices.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "media/lectmci.h"
#include "runner/korbal.h"
#include "widgets/deplacement.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace korbalin {

namespace {

// Shown in Label6 while nothing from the library plays, and restored after each deletion.
const QString kAucuneMusique = QStringLiteral("Actuellement Aucune Ambiance Musicale Choisie");

// The library's three-state box: a click gives 1 from 0 and 0 from 1 or 2 (grey);
// only code sets it grey.
class CaseTroisEtats : public QCheckBox
{
public:
    explicit CaseTroisEtats(QWidget *parent)
        : QCheckBox(parent)
    {
        // Lets the box hold the grey state that ListView1_ItemCheck gives Check1 when only some
        // rows are ticked.
        setTristate(true);
    }

protected:
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

// Creates a named label with `texte` and places it from twips.
QLabel *etiquette(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h)
{
    auto *e = nommer(etiquetteTexte(parent, texte), nom);
    placerTwips(e, l, t, w, h);
    return e;
}

// A library entry's name as the folder listing gives it: a plain name,
// never a path, so that nothing outside the library folder is reached.
bool nomSimple(const QString &nom)
{
    // For example, "../x.mp3" and "a/b.mp3" are rejected for their '/', while "Piece.mp3" passes.
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..")
        && !nom.contains(QLatin1Char('/')) && !nom.contains(QChar(u'\0'));
}

// Copies `source` to `cible`, which does not exist: the bytes go into a
// temporary file of the library folder (see fichierstemporaires.h), which
// takes the final name only once it is whole and on the disk, so that an
// interrupted or failed copy leaves no piece under that name. Never replaces
// an existing file. `commencee` is told the temporary file's path once it
// exists; `avance` the bytes copied after each block, false from it
// abandons the copy.
bool copierDansBibliotheque(const QString &source, const QString &cible,
                            const std::function<void(const QString &)> &commencee,
                            const std::function<bool(qint64)> &avance)
{
    // A plain file only: a device or a pipe named like a piece would never end.
    if (!QFileInfo(source).isFile())
        return false;
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        return false;
    // The temporary file sits in the target's own folder, so the final rename stays within one
    // file system; QTemporaryFile replaces the XXXXXX with a unique suffix.
    QTemporaryFile copie(QFileInfo(cible).absolutePath() + QLatin1Char('/') + kPrefixeCopieBibliotheque
                         + QStringLiteral("XXXXXX"));
    if (!copie.open())
        return false;
    // The path is reported before the first byte is written, so an abandon can find the partial
    // file at any point.
    commencee(copie.fileName());
    qint64 total = 0;
    for (;;) {
        // Reads 64 KiB at a time. An empty block means end of file or a read error; the test after
        // the loop tells them apart.
        const QByteArray bloc = entree.read(1 << 16);
        if (bloc.isEmpty())
            break;
        // On any early return, copie still has auto-removal on, so its destructor deletes the
        // partial file.
        if (!ecrireTout(copie, bloc))
            return false;
        total += bloc.size();
        if (!avance(total))
            return false;
    }
    // A size that differs from the bytes copied means the source changed during the copy, and the
    // copy is refused.
    if (entree.error() != QFileDevice::NoError || total != entree.size() || !pousserSurDisque(copie))
        return false;
    // A QTemporaryFile is created readable by its owner only. The piece gets owner read-write plus
    // read for group and others.
    copie.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther);
    copie.close();
    // QFile::rename fails when `cible` already exists, which is how an existing piece is never
    // replaced.
    if (!QFile::rename(copie.fileName(), cible))
        return false;
    // Once renamed, the file must outlive `copie`, so auto-removal is turned off.
    copie.setAutoRemove(false);
    return true;
}

} // namespace

// An import's copies, made one after another on a thread of their own, and
// what the window reads of them. The thread keeps it alive as long as it
// runs: a window unloaded meanwhile abandons it, and the copy under way
// leaves no file behind.
struct EnrUneAnnonce::Importation
{
    // Guards every field below except `abandon`, which is atomic so the window can set it without
    // taking the lock.
    std::mutex m;
    QString nom;          // the file being copied
    qint64 fait = 0;      // its bytes copied
    qint64 taille = 0;    // its size
    QStringList echecs;   // the names that could not be copied
    QString temporaire;   // the partial copy being written ("" none)
    // Set last, under the lock, once the thread has gone through its list or stopped on abandon;
    // SuivreImportation waits for it.
    bool fini = false;
    std::atomic<bool> abandon{false};
};

// When non-empty, called on the copy thread after each block, before progress is recorded. It is
// handed to the thread at launch, so changing it later does not affect an import already running.
std::function<void()> EnrUneAnnonce::attenteCopieEssais;

namespace {

// Runs on the detached thread. Its own copy of `imp` keeps the shared state alive after the window
// drops its pointer.
void copierImportation(std::shared_ptr<EnrUneAnnonce::Importation> imp, QList<std::pair<QString, QString>> copies,
                       std::function<void()> attente)
{
    for (const auto &[source, cible] : copies) {
        const QString nom = QFileInfo(cible).fileName();
        {
            std::lock_guard v(imp->m);
            imp->nom = nom;
            imp->fait = 0;
            // Reset for each file, so the window's percentage restarts at each piece.
            imp->taille = QFileInfo(source).size();
        }
        const bool ok = copierDansBibliotheque(
            source, cible,
            [&](const QString &temporaire) {
                std::lock_guard v(imp->m);
                imp->temporaire = temporaire;
            },
            [&](qint64 fait) {
                if (attente)
                    attente();
                std::lock_guard v(imp->m);
                imp->fait = fait;
                // False from here ends copierDansBibliotheque, whose temporary file is then
                // removed.
                return !imp->abandon.load();
            });
        {
            // Renamed into place or removed by now.
            std::lock_guard v(imp->m);
            imp->temporaire.clear();
        }
        // Tested before failures are recorded, so an abandoned copy is never reported as failed.
        if (imp->abandon.load())
            break;
        if (!ok) {
            std::lock_guard v(imp->m);
            imp->echecs << nom;
        }
    }
    std::lock_guard v(imp->m);
    imp->fini = true;
}

} // namespace

// Ends with '/', so callers append a plain name directly.
QString EnrUneAnnonce::dossierAmbiances()
{
    return g().RepApp + QStringLiteral("/ambiances/");
}

// Maps the box to 0 (clear), 1 (ticked) or 2 (grey); fixerCase is its inverse.
int EnrUneAnnonce::valeurCase(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Any value other than 1 or 2 clears the box.
void EnrUneAnnonce::fixerCase(QCheckBox *c, int v)
{
    // A change runs the box's click operation, as a click does.
    c->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Builds the library panel in MyFrame1 and the selection panel in MyFrame5, with its two popup
// menus, and connects everything. Label5, Label7, Command12, MyFrame1, MyFrame5 and Timer12–14
// must already exist, because they are only placed or connected here.
void EnrUneAnnonce::construireBibliotheque()
{
    QWidget *b = MyFrame1;
    const QFont sans = policeSans(8.25);
    Label20 = etiquette(b, "Label20", QStringLiteral("Actuellement 0 Musiques d'Ambiances dans votre Bibliothèque Musicale"),
                        2280, 720, 4320, 1035);
    Label20->setFont(policeSans(9.75, true));
    Label20->setAlignment(Qt::AlignCenter);
    Label20->setWordWrap(true);
    Label6 = etiquette(b, "Label6", kAucuneMusique, 840, 2280, 7185, 645);
    Label6->setFont(policeTimes(14));
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setToolTip(QStringLiteral("Musique en Cours de Lecture Active..."));
    // Measures a title's width at a given size; never shown.
    Label26 = nommer(etiquetteTexte(b), "Label26");
    Label26->setFont(policeTimes(14));
    Label26->hide();

    Label28 = etiquette(b, "Label28", QStringLiteral("  Etat de la Lecture ="), 2280, 3120, 2340, 255);
    Label27 = etiquette(b, "Label27", QStringLiteral("Durée de cette Musique ="), 2280, 3480, 2340, 255);
    for (QLabel *l : {Label28, Label27}) {
        l->setFont(sans);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    placerTwips(Label5, 4680, 3120, 2160, 255);
    placerTwips(Label7, 4680, 3480, 2160, 255);
    for (QLabel *l : {Label5, Label7}) {
        l->setFont(policeSans(8.25, true));
        l->setText(QStringLiteral("Aucune"));
    }

    // The player row, in Times New Roman 12.
    Command10 = EnrUneAnnonce::creerBouton(b, "Command10", QStringLiteral("Play"), QString(), QString(), 2280, 3960, 1095, 300);
    Command9 = EnrUneAnnonce::creerBouton(b, "Command9", QStringLiteral("Pause"), QString(), QString(), 3600, 3960, 735, 300);
    Command11 = EnrUneAnnonce::creerBouton(b, "Command11", QStringLiteral("Stop"), QString(), QString(), 4560, 3960, 735, 300);
    Command13 = EnrUneAnnonce::creerBouton(b, "Command13", QStringLiteral("Suivant->"), QString(), QString(), 5520, 3960, 1095, 300);
    placerTwips(Command12, 2400, 6000, 1095, 300);
    for (MyButton *c : {Command10, Command9, Command11, Command13, Command12})
        c->setFont(policeTimes(12));

    Command8 = EnrUneAnnonce::creerBouton(b, "Command8", QStringLiteral("Choix de vos Musiques de Fond pour votre Séance d'Entrainement"),
                           QStringLiteral("Choix dans la Bibliothèque Musicale:"),
                           QStringLiteral("Cliquez pour voir votre (Liste de Musiques Sélectionnées) ou pour "
                                          "Sélectionner vos Musiques d'Ambiances..."),
                           1800, 4800, 2535, 1215);
    MyButton4 = EnrUneAnnonce::creerBouton(b, "MyButton4", QStringLiteral("Importer une Musique dans votre Bibliothèque Musicale"),
                            QStringLiteral("Enrichir sa Bibliothèque Musicale:"),
                            QStringLiteral("Cliquez pour Ajouter des Musiques d'Ambiances à Votre Bibliothèque..."),
                            4560, 4800, 2535, 1215);
    MyButton9 = EnrUneAnnonce::creerBouton(b, "MyButton9", QStringLiteral("Quitter"), QStringLiteral("Bibliothèque:"),
                            QStringLiteral("Fermer la Bibliothèque..."), 7440, 5100, 1335, 495);

    // ---- The selection panel (hidden until the list is opened) ----
    MyFrame5->setCornerRadius(30);
    // Its round corners show the library's background, not the buttons
    // beneath.
    MyFrame5->setAutoFillBackground(true);
    {
        QPalette p = MyFrame5->palette();
        p.setColor(QPalette::Window, QColor(248, 250, 253));
        MyFrame5->setPalette(p);
    }
    MyFrame5->hide();
    QWidget *s = MyFrame5;
    Label22 = etiquette(s, "Label22", QStringLiteral("(0) Musique d'Ambiance"), 480, 60, 6765, 405);
    Label22->setFont(policeTimes(15.75));
    ListView1 = nommer(new QTreeWidget(s), "ListView1");
    placerTwips(ListView1, 240, 480, 7005, 3015);
    ListView1->setFont(policeTimes(12));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    // No columns until OuvrirListeMusiques sets two. Until then ListView1_MouseDown returns early
    // and no menu opens.
    ListView1->setColumnCount(0);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setToolTip(QStringLiteral("Click-Droit pour Afficher un (sous-menu)..."));
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    // Presses on the rows go through eventFilter to ListView1_MouseDown.
    ListView1->viewport()->installEventFilter(this);
    Label23 = etiquette(s, "Label23", QString(), 120, 3540, 7185, 420);
    Label23->setFont(policeTimes(14));
    Label23->setAlignment(Qt::AlignCenter);
    Label23->setToolTip(QStringLiteral("c'est la Musique que vous écoutez en ce moment..."));
    Label23->hide();

    Check1 = nommer(new CaseTroisEtats(s), "Check1");
    placerTwips(Check1, 240, 4020, 255, 255);
    Label21 = etiquette(s, "Label21", QStringLiteral(" Tout Sélectionner "), 510, 3990, 1800, 315);
    Check2 = nommer(new CaseTroisEtats(s), "Check2");
    placerTwips(Check2, 2400, 4020, 255, 255);
    Label25 = etiquette(s, "Label25", QStringLiteral("Répéter la Sélection"), 2670, 3990, 2400, 315);
    for (QLabel *l : {Label21, Label25}) {
        l->setFont(sans);
        // The caption is part of its box: a click on it clicks the box.
        l->installEventFilter(this);
    }

    MyButton13 = EnrUneAnnonce::creerBouton(s, "MyButton13", QStringLiteral("Vider la Liste de Lecture"),
                             QStringLiteral("Vider la Liste de Lecture:"),
                             QStringLiteral("Cliquez pour Vider Totalement la Liste des Musiques à Sélectionner pour "
                                            "vos ambiances Musicales..."),
                             240, 4440, 2055, 855);
    MyButton12 = EnrUneAnnonce::creerBouton(s, "MyButton12", QStringLiteral("Aucune Musique Sélectionnée"),
                             QStringLiteral("Liste des Musiques d'Ambiances::"),
                             QStringLiteral("Exécuter la Lecture de votre Sélection Musicale..."), 2400, 4440, 2775, 855);
    // Stays disabled until boutonDemarrer counts at least one ticked row.
    MyButton12->setEnabled(false);
    MyButton11 = EnrUneAnnonce::creerBouton(s, "MyButton11", QStringLiteral("Retour"), QStringLiteral("Fermer la Bibliothèque:"),
                             QStringLiteral("Cliquez pour Quitter la Bibliothèque sans Intérompre la Lecture en cours..."),
                             5640, 4620, 1335, 495);

    // ---- Popup menus ----
    mnEcout = nommer(new QMenu(QStringLiteral("Ecouter la Musique"), this), "mnEcout");
    mnEcouter = nommer(mnEcout->addAction(QStringLiteral("Ecouter cette Musique")), "mnEcouter");
    mnEcout->addSeparator();
    mnsupDef = nommer(mnEcout->addAction(QStringLiteral("Supprimer Uniquement cette Musique Définitivement de ma "
                                                        "Bibliothèque")),
                      "mnsupDef");
    mnEcout->addSeparator();
    mnSupTotBiblioth = nommer(mnEcout->addAction(QStringLiteral("Supprimer Définitivement Toutes les Musiques de ma "
                                                                "Bibliothèque")),
                              "mnSupTotBiblioth");
    mnsupress = nommer(new QMenu(QStringLiteral("Suppression"), this), "mnsupress");
    mnSupprim = nommer(mnsupress->addAction(QStringLiteral("Supprimer cette Musique de ma Liste Uniquement")),
                       "mnSupprim");
    mnsupress->addSeparator();
    mnViderListe = nommer(mnsupress->addAction(QStringLiteral("Vider la Liste et Remettre à jour")), "mnViderListe");
    for (QMenu *m : {mnEcout, mnsupress})
        m->setFont(sans);
    mnEcouter->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    mnsupDef->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    mnSupTotBiblioth->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    mnSupprim->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));

    // Drives SurveillerFinMusique once EcouterMusique enables it.
    Timer4 = nommer(new VbTimer(this, 1000, true), "Timer4");

    // The library's count and its two panels move the window.
    for (QWidget *w : std::initializer_list<QWidget *>{Label20, MyFrame1, MyFrame5})
        rendreDeplacable(w, *this);

    connect(MyButton4, &MyButton::Click, this, &EnrUneAnnonce::ImporterMusiques);
    connect(Command8, &MyButton::Click, this, &EnrUneAnnonce::OuvrirListeMusiques);
    connect(MyButton9, &MyButton::Click, this, &EnrUneAnnonce::MyButton9_Click);
    connect(Check1, &QCheckBox::stateChanged, this, &EnrUneAnnonce::Check1_Click);
    connect(Check2, &QCheckBox::stateChanged, this, &EnrUneAnnonce::Check2_Click);
    // itemChanged fires for any change to a row. Only column 0, which holds the check box, counts.
    // m_cochesParCode is raised while code fills, clears or ticks rows, so those changes do not
    // trigger a recount for each row.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int colonne) {
        if (colonne == 0 && !m_cochesParCode)
            ListView1_ItemCheck();
    });
    connect(mnEcouter, &QAction::triggered, this, &EnrUneAnnonce::EcouterMusique);
    connect(mnsupDef, &QAction::triggered, this, &EnrUneAnnonce::SupprimerMusique);
    connect(mnSupTotBiblioth, &QAction::triggered, this, &EnrUneAnnonce::SupprimerBibliotheque);
    connect(mnSupprim, &QAction::triggered, this, &EnrUneAnnonce::RetirerDeLaListe);
    connect(mnViderListe, &QAction::triggered, this, &EnrUneAnnonce::mnViderListe_Click);
    connect(MyButton13, &MyButton::Click, this, &EnrUneAnnonce::ViderListeMusiques);
    connect(MyButton11, &MyButton::Click, this, &EnrUneAnnonce::FermerListe);

    connect(MyButton12, &MyButton::Click, this, [this] {
        // The rider's own start plays at once, whatever the run's cues held.
        form<LectMCI>().libererMusique();
        DemarrerListeMusique();
    });
    connect(Command10, &MyButton::Click, this, &EnrUneAnnonce::Command10_Click);
    connect(Command9, &MyButton::Click, this, &EnrUneAnnonce::Command9_Click);
    connect(Command11, &MyButton::Click, this, &EnrUneAnnonce::Command11_Click);
    connect(Command12, &MyButton::Click, this, &EnrUneAnnonce::Command12_Click);
    connect(Command13, &MyButton::Click, this, &EnrUneAnnonce::Command13_Click);
    connect(Timer4, &VbTimer::Timer, this, &EnrUneAnnonce::SurveillerFinMusique);
    connect(Timer12, &VbTimer::Timer, this, &EnrUneAnnonce::Timer12_Timer);
    connect(Timer13, &VbTimer::Timer, this, &EnrUneAnnonce::Timer13_Timer);
    connect(Timer14, &VbTimer::Timer, this, &EnrUneAnnonce::Timer14_Timer);
}

// File1 is pointed at the library before ecrireLabel20 reads its count, so the order of these two
// lines matters.
void EnrUneAnnonce::ChargerBibliotheque()
{
    // The import dialog is set up at each use (several files at once).
    File1->setPath(dossierAmbiances());
    ecrireLabel20();
    // The library panel at the window's left edge, over the recorder.
    deplacerTwips(MyFrame1, 0, 0);
    MyFrame1->raise();
    MyFrame1->show();
    // The engine plays from the library's files too.
    form<LectMCI>().File1->setPath(dossierAmbiances());
}

// For a press on the rows, the row under the pointer becomes current, then ListView1_MouseDown
// chooses a menu from the press's x. A right press is consumed so the view does not act on it as
// well. A left release on a caption clicks its box when the box is enabled.
bool EnrUneAnnonce::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // A press on a row selects it before the menu opens.
        if (QTreeWidgetItem *it = ListView1->itemAt(m->position().toPoint()))
            ListView1->setCurrentItem(it);
        ListView1_MouseDown(m->button(), m->position().toPoint().x());
        if (m->button() == Qt::RightButton)
            return true;
    } else if ((o == Label21 || o == Label25) && e->type() == QEvent::MouseButtonRelease) {
        QCheckBox *c = o == Label21 ? Check1 : Check2;
        if (c->isEnabled() && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            c->click();
    }
    return Form::eventFilter(o, e);
}

// ---- Count and captions ----------------------------------------------------

void EnrUneAnnonce::ecrireLabel20()
{
    // The count is File1's number of entries, so 3 gives "Actuellement (3) Musiques…".
    Label20->setText(QStringLiteral("Actuellement (") + QString::number(File1->count())
                     + QStringLiteral(") Musiques d'Ambiances dans votre Bibliothèque Musicale"));
}

void EnrUneAnnonce::ecrireLabel22()
{
    const int n = ListView1->topLevelItemCount();
    if (n == 0)
        Label22->setText(QStringLiteral("(0) Musique d'Ambiance"));
    else if (n == 1)
        Label22->setText(QStringLiteral("(1) Musique d'Ambiance"));
    else
        Label22->setText(QStringLiteral("(") + QString::number(n)
                         + QStringLiteral(") Musiques d'Ambiances Sélectionnables"));
}

// Keeps MyButton12 and the global flag in step with NbMusiquesCochees. SelectionMusique "ok" is
// what makes OuvrirListeMusiques show the list as it stands rather than rebuild it.
void EnrUneAnnonce::boutonDemarrer()
{
    auto &G = g();
    if (G.NbMusiquesCochees == 0) {
        MyButton12->setEnabled(false);
        MyButton12->setCaption(QStringLiteral("Aucune Musique Sélectionnée"));
        G.SelectionMusique.clear();
    } else {
        MyButton12->setEnabled(true);
        MyButton12->setCaption(QStringLiteral("Démarrer la Liste des (") + QString::number(G.NbMusiquesCochees)
                               + QStringLiteral(") Musiques Sélectionnées"));
        G.SelectionMusique = QStringLiteral("ok");
    }
}

// The current row can exist without being selected. Menu actions then get null and do nothing.
QTreeWidgetItem *EnrUneAnnonce::ligneChoisie() const
{
    QTreeWidgetItem *it = ListView1->currentItem();
    return it && it->isSelected() ? it : nullptr;
}

// ---- Import ------------------------------------------------------------------

void EnrUneAnnonce::ImporterMusiques()
{
    // Emptying the list also clears SelectionMusique, through FermerListe, so FinImportation's
    // RafraichirListe rebuilds it with the new pieces.
    ViderListeMusiques();
    DemandeFichier d;
    d.mode = DemandeFichier::OuvrirPlusieurs;
    // The rider's documents folder; the home folder when there is none.
    d.dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.dossier.isEmpty() || !QFileInfo(d.dossier).isDir())
        d.dossier = QDir::homePath();
    d.filtre = QStringLiteral("Fichiers (Musiques) mp3 (*.mp3 *.MP3);;Musiques wma (*.wma *.WMA)");
    const QString reponse = DialogueFichier(d);
    // The dialog joins several chosen paths with NUL characters. A cancel gives an empty string,
    // and SkipEmptyParts turns that into an empty list.
    const QStringList chemins = reponse.split(QChar(u'\0'), Qt::SkipEmptyParts);
    if (chemins.isEmpty())
        return;
    const QString dossier = dossierAmbiances();
    QList<std::pair<QString, QString>> copies;
    QSet<QString> cibles;
    for (const QString &chemin : chemins) {
        const QString nom = QFileInfo(chemin).fileName();
        if (!nomSimple(nom))
            continue;
        const QFileInfo cible(dossier + nom);
        // isSymLink catches a dangling link, which exists() reports as absent. `cibles` catches
        // two chosen files with the same name from different folders: the first is kept and the
        // second is refused.
        if (cible.exists() || cible.isSymLink() || cibles.contains(nom)) {
            MsgBox(QStringLiteral("Cette Musique (") + nom + QStringLiteral(") est déjà présente dans votre Bibliothèque..."),
                   vbInformation | vbSystemModal, QStringLiteral("Impossible de copier..."));
            continue;
        }
        cibles.insert(nom);
        copies.append({chemin, cible.filePath()});
    }
    // Even with nothing to copy the list is rebuilt, because it was emptied above.
    if (copies.isEmpty()) {
        FinImportation();
        return;
    }
    // The copies go on a thread of their own (a large file takes seconds):
    // the window keeps answering, shows the progress, and its list is
    // brought up to date when they are done.
    m_importation = std::make_shared<Importation>();
    // Disabled until SuivreImportation sees the thread finish, so only one import runs at a time.
    MyButton4->setEnabled(false);
    std::thread(copierImportation, m_importation, copies, attenteCopieEssais).detach();
    if (!m_suiviImportation) {
        // Created once and reused by later imports.
        m_suiviImportation = new QTimer(this);
        m_suiviImportation->setInterval(100);
        connect(m_suiviImportation, &QTimer::timeout, this, &EnrUneAnnonce::SuivreImportation);
    }
    m_suiviImportation->start();
    // Called once at once, so the progress text appears without waiting 100 ms.
    SuivreImportation();
}

bool EnrUneAnnonce::importationEnCours() const
{
    return m_importation != nullptr;
}

// Copies the shared fields under the lock, then updates the window without it, so the copy thread
// is never held up by a message box.
void EnrUneAnnonce::SuivreImportation()
{
    if (!m_importation)
        return;
    QString nom;
    qint64 fait = 0, taille = 0;
    bool fini = false;
    QStringList echecs;
    {
        std::lock_guard v(m_importation->m);
        nom = m_importation->nom;
        fait = m_importation->fait;
        taille = m_importation->taille;
        fini = m_importation->fini;
        echecs = m_importation->echecs;
    }
    if (!fini) {
        if (!nom.isEmpty()) {
            // For example, 3,000,000 of 12,000,000 bytes gives 25 %. A zero size gives 0, and a
            // source that grew is clamped at 100.
            const int pourcent = taille > 0 ? int(std::clamp<qint64>(fait * 100 / taille, 0, 100)) : 0;
            Label20->setText(QStringLiteral("Copie de (") + nom + QStringLiteral(") dans votre Bibliothèque... ")
                             + QString::number(pourcent) + QStringLiteral(" %"));
        }
        return;
    }
    // Once `fini` is seen, the thread has nothing more to write; failures are reported one box per
    // name before the list is rebuilt.
    m_suiviImportation->stop();
    m_importation.reset();
    MyButton4->setEnabled(true);
    for (const QString &n : std::as_const(echecs))
        MsgBox(QStringLiteral("Cette Musique (") + n
                   + QStringLiteral(") n'a pas pu être Copiée dans votre Bibliothèque..."),
               vbExclamation | vbSystemModal, QStringLiteral("Impossible de copier..."));
    FinImportation();
}

// Brings the selection list, File1 and the count up to date after an import.
void EnrUneAnnonce::FinImportation()
{
    RafraichirListe();
    File1->Refresh();
    ecrireLabel20();
}

// Moved to m_abandonnee rather than dropped, so EffacerCopieAbandonnee can still read the partial
// file's name. MyButton4 is left as it is.
void EnrUneAnnonce::AbandonnerImportation()
{
    if (m_importation) {
        m_importation->abandon = true;
        m_abandonnee = std::move(m_importation);
    }
    m_importation.reset();
    if (m_suiviImportation)
        m_suiviImportation->stop();
}

void EnrUneAnnonce::EffacerCopieAbandonnee()
{
    if (!m_abandonnee)
        return;
    // The thread holds the lock while it records or clears the name: the
    // name read here is the file it is still writing, if any. Whatever it
    // writes next goes to no name and is dropped with the program.
    std::lock_guard v(m_abandonnee->m);
    if (!m_abandonnee->temporaire.isEmpty())
        QFile::remove(m_abandonnee->temporaire);
}

// ---- The selection list ------------------------------------------------------

void EnrUneAnnonce::OuvrirListeMusiques()
{
    auto &G = g();
    if (G.SelectionMusique == QLatin1String("ok")) {
        MyFrame5->raise();
        MyFrame5->show();
        return;
    }
    File1->Refresh();
    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        ListView1->clear();
    }
    // Clearing Check1 runs Check1_Click through stateChanged, which also clears Check2 and updates
    // MyButton12.
    fixerCase(Check1, 0);
    G.NbMusiquesCochees = 0;
    boutonDemarrer();

    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        ListView1->clear();
        ListView1->setColumnCount(2);
        ListView1->setHeaderLabels({QStringLiteral("Musiques d'Ambiances pour mes Séances d'Entrainement"),
                                    QStringLiteral("X")});
        ListView1->header()->resizeSection(0, twipsVersPixels(6000));
        ListView1->header()->resizeSection(1, twipsVersPixels(500));
        for (int c = 0; c < 2; ++c)
            ListView1->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        // Each row shows a library file name in column 0. Column 1 holds "x", where a right click
        // opens the removal menu.
        for (int i = 0; i < File1->count(); ++i) {
            auto *it = new QTreeWidgetItem({File1->List(i), QStringLiteral("x")});
            // A title wider than its column is shown whole under the pointer
            // (the check box takes about 30 pixels of the column).
            if (QFontMetrics(ListView1->font()).horizontalAdvance(File1->List(i)) + 30 > twipsVersPixels(6000))
                it->setToolTip(0, File1->List(i));
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
            ListView1->addTopLevelItem(it);
        }
    }

    const int n = ListView1->topLevelItemCount();
    // With no rows, "Tout Sélectionner" has nothing to tick and is disabled.
    if (n == 0) {
        Check1->setEnabled(false);
        boutonDemarrer();
    } else {
        Check1->setEnabled(true);
    }
    ecrireLabel22();
    MyFrame5->raise();
    MyFrame5->show();
}

// Clearing the flag makes OuvrirListeMusiques rebuild instead of just showing.
void EnrUneAnnonce::RafraichirListe()
{
    g().SelectionMusique.clear();
    OuvrirListeMusiques();
}

// Grey (2) is ignored, since it only reflects a partial tick set by ListView1_ItemCheck. Ticking
// it with 5 rows ticks all 5, sets NbMusiquesCochees to 5, and makes MyButton12 read "Démarrer la
// Liste des (5)…".
void EnrUneAnnonce::Check1_Click()
{
    auto &G = g();
    const int v = valeurCase(Check1);
    if (v == 2)
        return;
    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            ListView1->topLevelItem(i)->setCheckState(0, v == 1 ? Qt::Checked : Qt::Unchecked);
    }
    if (v == 0) {
        G.NbMusiquesCochees = 0;
        // With nothing ticked, Répéter la Sélection is cleared as well.
        fixerCase(Check2, 0);
    } else {
        G.NbMusiquesCochees = ListView1->topLevelItemCount();
    }
    boutonDemarrer();
}

// Recounts the ticks and sets Check1 from the result. For example, with 5 rows, 2 ticked gives
// grey, 5 gives ticked and 0 gives clear. The resulting Check1_Click then leaves the rows as they
// are, or only confirms them.
void EnrUneAnnonce::ListView1_ItemCheck()
{
    auto &G = g();
    G.NbMusiquesCochees = 0;
    const int n = ListView1->topLevelItemCount();
    // An empty list leaves the count at 0 without touching MyButton12 or Check1.
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++G.NbMusiquesCochees;
    boutonDemarrer();
    fixerCase(Check1, G.NbMusiquesCochees == 0 ? 0 : G.NbMusiquesCochees < n ? 2 : 1);
}

// `x` is in viewport coordinates. A right press over column 0 opens the listen/delete menu when
// there is at least one row; over column 1 it opens the removal menu.
void EnrUneAnnonce::ListView1_MouseDown(Qt::MouseButton bouton, int x)
{
    QHeaderView *h = ListView1->header();
    if (h->count() < 2)
        return;
    const int gauche2 = h->sectionViewportPosition(1);
    if (x < gauche2 && x < h->sectionSize(0)) {
        if (ListView1->topLevelItemCount() >= 1 && bouton == Qt::RightButton) {
            mnEcout->menuAction()->setEnabled(true);
            mnEcout->popup(QCursor::pos());
        } else {
            mnEcout->menuAction()->setEnabled(false);
        }
    } else if (x > gauche2 && x < gauche2 + h->sectionSize(1)) {
        if (bouton == Qt::RightButton) {
            mnsupress->menuAction()->setEnabled(true);
            mnsupress->popup(QCursor::pos());
        } else {
            mnsupress->menuAction()->setEnabled(false);
        }
    }
}

// ---- Listening -----------------------------------------------------------------

void EnrUneAnnonce::EcouterMusique()
{
    QTreeWidgetItem *it = ligneChoisie();
    if (!it)
        return;
    auto &G = g();
    // Cleared before a single piece is played from the list.
    G.ModeListeMusique.clear();
    const QString titre = it->text(0);
    const QString chemin = dossierAmbiances() + titre;
    const QFileInfo fi(chemin);
    // nomSimple keeps a row's text from reaching outside the library folder.
    if (!nomSimple(titre) || !fi.exists()) {
        MsgBox(QStringLiteral("Cette Musique a été Supprimée..."), vbInformation, QStringLiteral("Musique Introuvable..."));
        return;
    }
    auto &l = form<LectMCI>();
    // The rider's own choice plays at once, whatever the run's cues held.
    l.libererMusique();
    // The engine receives the path in Text1, and its Timer2 is enabled to act on it.
    l.Text1->setText(chemin);
    l.Timer2->setEnabled(true);
    Label6->setText(titre);
    Label26->setText(titre);
    AjusterEtiquette();
    Label23->setText(Label26->text());
    Label23->show();
    Label6->setText(Label26->text());
    // Timer4 then watches, each tick, for the piece's end.
    Timer4->setEnabled(true);
}

// Sizing happens on the hidden Label26, then the size is copied to Label23 and Label6, each of
// which keeps its own font family. For example, a title 540 pixels wide at 14 points against
// labels 480 wide steps down to 13, 12… until it fits.
void EnrUneAnnonce::AjusterEtiquette()
{
    // The largest whole size from 14 points down at which the title fits the
    // labels' width; 1 point at the least, so that a title too long for any
    // size still ends.
    QFont f = Label26->font();
    f.setPointSize(14);
    const int largeur = twipsVersPixels(7185);
    while (QFontMetrics(f).horizontalAdvance(Label26->text()) > largeur && f.pointSize() > 1)
        f.setPointSize(f.pointSize() - 1);
    Label26->setFont(f);
    for (QLabel *l : {Label23, Label6}) {
        QFont taille = l->font();
        taille.setPointSize(f.pointSize());
        l->setFont(taille);
    }
}

// ---- Removing and deleting -------------------------------------------------------

void EnrUneAnnonce::RetirerDeLaListe()
{
    QTreeWidgetItem *it = ligneChoisie();
    if (!it)
        return;
    auto &G = g();
    const bool cochee = it->checkState(0) == Qt::Checked;
    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        // Deleting the item takes it out of the tree; the guard keeps that change from triggering
        // a recount.
        delete it;
    }
    File1->Refresh();
    ecrireLabel20();
    // Only a ticked row lowers the count, and the count never goes below 0.
    if (cochee && G.NbMusiquesCochees > 0)
        --G.NbMusiquesCochees;
    ecrireLabel22();
    boutonDemarrer();
}

// Asks first, with No as the default. The library player and the engine then both release the file
// before it is deleted.
void EnrUneAnnonce::SupprimerMusique()
{
    QTreeWidgetItem *it = ligneChoisie();
    if (!it)
        return;
    const QString titre = it->text(0);
    if (MsgBox(QStringLiteral("Voulez-vous vraiment Supprimer Définitivement cette Musique (") + titre
                   + QStringLiteral(") de votre Bibliothèque ?"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Supprimer une Musique..."))
        != vbYes)
        return;
    Label6->setText(kAucuneMusique);
    Command11_Click();
    // The engine lets go of the file before it is deleted.
    form<LectMCI>().Command2_Click();
    // The row is taken out of the list before the file goes, and `titre` was copied beforehand.
    RetirerDeLaListe();
    File1->Refresh();
    if (!nomSimple(titre))
        return;
    const QString chemin = dossierAmbiances() + titre;
    const QFileInfo fi(chemin);
    // Only a file or a link is removed; removing a link deletes the link, not what it points to. A
    // directory of that name is left alone.
    if (!fi.isSymLink() && !fi.isFile())
        return;
    if (!QFile::remove(chemin))
        MsgBox(QStringLiteral("Cette Musique (") + titre
                   + QStringLiteral(") n'a pas pu être Supprimée de votre Bibliothèque..."),
               vbExclamation, QStringLiteral("Suppression impossible..."));
    File1->Refresh();
    ecrireLabel20();
}

// Deletes every entry File1 lists in the library folder. The failures are gathered and shown in
// one box after the list is closed; names that fail nomSimple are skipped without a report.
void EnrUneAnnonce::SupprimerBibliotheque()
{
    if (MsgBox(QStringLiteral("Voulez-vous vraiment Supprimer Définitivement Toutes les Musiques (mp3) de votre "
                              "Bibliothèque ?"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Supprimer toute la Bibliothèque..."))
        != vbYes)
        return;
    Label6->setText(kAucuneMusique);
    // The engine lets go of the library's file it may be playing.
    form<LectMCI>().Command2_Click();
    File1->Refresh();
    QStringList echecs;
    const QString dossier = dossierAmbiances();
    for (int i = 0; i < File1->count(); ++i) {
        const QString nom = File1->List(i);
        if (nomSimple(nom) && !QFile::remove(dossier + nom))
            echecs << nom;
    }
    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        ListView1->clear();
    }
    File1->Refresh();
    ecrireLabel20();
    FermerListe();
    if (!echecs.isEmpty())
        MsgBox(QStringLiteral("Ces Musiques n'ont pas pu être Supprimées de votre Bibliothèque :\r\n")
                   + echecs.join(QStringLiteral("\r\n")),
               vbExclamation, QStringLiteral("Suppression impossible..."));
}

void EnrUneAnnonce::mnViderListe_Click()
{
    // Emptied, then built again from the library and shown.
    ViderListeMusiques();
    RafraichirListe();
}

// With no rows left, FermerListe clears SelectionMusique, so the next opening rebuilds the list.
void EnrUneAnnonce::ViderListeMusiques()
{
    {
        const QScopedValueRollback garde(m_cochesParCode, true);
        ListView1->clear();
    }
    FermerListe();
}

void EnrUneAnnonce::FermerListe()
{
    MyFrame5->hide();
    MyButton9->show();
    // "ok" while rows remain, so reopening shows the same rows with their ticks.
    g().SelectionMusique = ListView1->topLevelItemCount() > 0 ? QStringLiteral("ok") : QString();
}

// The main window is shown either way. With an empty list this window is unloaded; otherwise it is
// only hidden, which keeps the list and its ticks.
void EnrUneAnnonce::MyButton9_Click()
{
    auto &k = form<Korbal>();
    if (ListView1->topLevelItemCount() == 0) {
        k.show();
        Unload();
    } else {
        hide();
        k.show();
    }
}

} // namespace korbalin
