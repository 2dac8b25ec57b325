// The editor's load.
#include "creercycle.h"

#include "common/globales.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "common/vbval.h"
#include "widgets/listefichiers.h"
#include "editor/paramperso.h"
#include "heartrate/frequencecardiaque.h"
#include "common/dossiers.h"
#include "runner/korbal.h"
#include "runner/videosaide.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace korbalin {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Fills a list without choosing anything: a later choice from code is then a
// change, which runs the list's handler.
void remplirSansChoix(QComboBox *c, const QStringList &items)
{
    const QSignalBlocker bloque(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
}

QString deuxChiffres(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

const QStringList &CreerCycle::Formules()
{
    return FormulesFC();
}

void CreerCycle::Form_Load()
{
    auto &G = g();
    auto &principale = form<Korbal>();

    // Long tooltips of the header buttons.
    const QString tips[11] = {
        QStringLiteral("Par Principe, une Séance d'entraînement doit être Composée") + kCRLF
            + QStringLiteral("de plusieurs Séquences par Ex: (Echauffement-Accélération-Repos) Etc...") + kCRLF
            + QStringLiteral("Donnez-lui un Nom pour la Différencier des Autres..."),
        QStringLiteral("Définir le Type de Séquence dans votre Parcours") + kCRLF
            + QStringLiteral("au fur et à mesure de votre Projet..."),
        QStringLiteral("Choisir votre Cadence de Pédalage en (Tours par Minute)..."),
        QStringLiteral("Choisir votre Plateau (Petit ou Grand)") + kCRLF + QStringLiteral("ou par (Nombre de Dents)..."),
        QStringLiteral("Définir le Type de Braquet") + kCRLF + QStringLiteral("Petit Braquet=Grand Pignon") + kCRLF
            + QStringLiteral("Grand Braquet=Petit Pignon") + kCRLF + QStringLiteral("ou par (Nombre de Dents)..."),
        QStringLiteral("Une Séance peut-être Répétée selon votre Souhait") + kCRLF
            + QStringLiteral("définir Répéter à (Oui/Non)..."),
        QStringLiteral("Toutes les Séances d'Entraînements") + kCRLF
            + QStringLiteral("peuvent être Répétées jusqu'à 20 Fois") + kCRLF
            + QStringLiteral("si le Mode Répéter est (OUI)..."),
        QStringLiteral("ICI vous Définissez la Durée de chaques Séquences") + kCRLF
            + QStringLiteral("Composant une Séance d'entraînement..."),
        QStringLiteral("ICI vous pouvez Insérer à un moment précis") + kCRLF
            + QStringLiteral("une Annonce Vocale Indispenssable avant une Séquence") + kCRLF
            + QStringLiteral("Rédigée par vos soins ou par votre Coach..."),
        QStringLiteral("En Cliquant sur la Croix et en Faisant Clic-Droit:") + kCRLF
            + QStringLiteral("- Vous pouvez Supprimer la Ligne Sélectionnée") + kCRLF
            + QStringLiteral("- ou Ajouter une Ligne après celle Sélectionnée"),
        QStringLiteral("ICI, vous mettez la Fréquence Cardiaque à Atteindre ou à ne pas Dépasser") + kCRLF
            + QStringLiteral("Cette Fréquence doit-être Donnée par votre Coatch") + kCRLF
            + QStringLiteral("ou bien vous devez Maitriser son Réglage en Fonction de vos Possibilités..."),
    };
    const QList<MyButton *> entete = boutonsEntete();
    for (int i = 0; i < entete.size(); ++i)
        entete.at(i)->setToolTipText(tips[i]);

    // The info buttons of the heart-rate panel show no tooltip.
    for (MyButton *b : boutonsInfo())
        b->setToolTipText(QString());

    // Heart-rate panel: the main window's picture, and its place.
    const QPixmap grande = principale.Image7->pixmap();
    Image11->setPixmap(grande.isNull() ? grande
                                       : grande.scaled(Image11->size() * grande.devicePixelRatio(),
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation));
    deplacerTwips(Picture8, 0, 360);

    // Until the end of the load, the heart-rate handlers do nothing: the
    // lists are filled and chosen from code meanwhile.
    G.ChargementEnCours = QStringLiteral("oui");

    // Lists of the heart-rate panel.
    remplirSansChoix(Combo8, Formules());
    remplirSansChoix(Combo13, Formules());
    remplirSansChoix(Combo7, entreesListeFC(ListeFC::Age));
    remplirSansChoix(Combo9, entreesListeFC(ListeFC::Pourcentage));
    remplirSansChoix(Combo10, entreesListeFC(ListeFC::Sexe));
    remplirSansChoix(Combo11, entreesListeFC(ListeFC::FCMaxi));
    remplirSansChoix(Combo12, entreesListeFC(ListeFC::FCRepos));

    // First-start panel, captions, panels.
    MyButton9->setCaption(QStringLiteral("Créer ou Charger") + kCRLF + QStringLiteral("une Séance d'Entrainement"));
    Label8->setText(QStringLiteral("Korbalin"));
    principale.MyFrame1->setCaption(QStringLiteral("Korbalin"));
    deplacerTwips(MyFrame4, 0, 0);
    deplacerTwips(Picture3, pixelsVersTwips(Picture3->x()), 1540);

    // Opened lists 300 pixels tall.
    for (ListeDeroulante *c : {Combo1, Combo2, Combo3, Combo4, Combo6})
        c->setHauteurOuverte(300);

    // The workout folder and the hidden file lists.
    G.RepSeances = QDir(G.RepApp).filePath(QStringLiteral("chronodat")) + QLatin1Char('/');
    File1->setPath(G.RepAnnonces);
    File2->setPath(G.RepSeances);
    const QStringList videos = dossiersVideos(G.RepApp);
    File3->setPath(videos.first() + QLatin1Char('/'));
    File1->setPattern(QStringLiteral("*.wav"));
    File2->setPattern(QStringLiteral("*.tq2"));
    File3->setPattern(QStringLiteral("*.avi"));

    // Help videos, in the file list's order, into both video lists; then
    // those found only beside the program (an install the rider cannot write).
    QStringList noms;
    for (int i = 0; i < File3->ListCount(); ++i)
        noms << File3->List(i);
    for (const QString &dossier : videos.mid(1)) {
        ListeFichiers autres;
        autres.setPattern(File3->Pattern());
        autres.setPath(dossier + QLatin1Char('/'));
        for (int i = 0; i < autres.ListCount(); ++i)
            if (!noms.contains(autres.List(i)))
                noms << autres.List(i);
    }
    for (const QString &nom : std::as_const(noms)) {
        Combo6->addItem(nom);
        principale.Combo6->addItem(nom);
    }

    // Duration picker: hours, minutes, seconds, each on "00".
    QStringList heures, minutes;
    for (int i = 0; i < 24; ++i)
        heures << deuxChiffres(i);
    for (int i = 0; i < 60; ++i)
        minutes << deuxChiffres(i);
    for (auto [c, items] : {std::pair{Combo2, heures}, std::pair{Combo3, minutes}, std::pair{Combo4, minutes}}) {
        const QSignalBlocker bloque(c);
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(c->findText(QStringLiteral("00")));
    }

    // An empty grid with its columns.
    PreselectionEnCours = false;
    ListView1->viderLignes();
    creerColonnes();

    // The extra width of the screen, while the window has its normal
    // width: of its working area, which the maximised window covers (a dock
    // or a side panel keeps its share of the screen).
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        EcartLargeurEcran = pixelsVersTwips(s->availableGeometry().width()) - Width();

    // Personal parameters, first reading. An unreadable or damaged file
    // gives blank values, as a new one does, and stays as it is.
    const FichierParamPerso::Lecture lu = FichierParamPerso::lire(G.RepApp);
    if (lu.etat == FichierParamPerso::Etat::Illisible || lu.etat == FichierParamPerso::Etat::Endommage)
        MsgBox(QStringLiteral("Le Fichier de vos Paramètres Persos (ParPerso.kr1) est Illisible ou Endommagé...")
                   + kCRLF + QStringLiteral("Vos Paramètres Persos restent donc Vides pour le moment.") + kCRLF
                   + QStringLiteral("Le Fichier n'est pas Modifié : il sera Remplacé lorsque vous Enregistrerez de "
                                    "Nouveaux Paramètres Persos..."),
               vbExclamation | vbOKOnly, QStringLiteral("Paramètres Persos..."));
    else if (!lu.ignorees.isEmpty())
        MsgBox(QStringLiteral("Certaines Valeurs de vos Paramètres Persos (ParPerso.kr1) ne font pas partie des "
                              "Choix Possibles : ")
                   + lu.ignorees.join(QStringLiteral(", ")) + QStringLiteral("...") + kCRLF
                   + QStringLiteral("Elles restent Vides et ne Servent à aucun Calcul.") + kCRLF
                   + QStringLiteral("Choisissez-les à Nouveau dans le Module des Fréquences Cardiaques, puis "
                                    "Enregistrez vos Paramètres Persos..."),
               vbExclamation | vbOKOnly, QStringLiteral("Paramètres Persos..."));
    const ParamPerso &v = lu.valeurs;
    G.AgePerso = QString::number(qint64(Val(v.age)));
    G.SexePerso = v.sexe;
    G.FCMaxiPerso = QString::number(qint64(Val(v.fcMaxi)));
    G.FCReposPerso = QString::number(qint64(Val(v.fcRepos)));
    G.FormulePerso = v.formule;

    // Formula lists (their handlers run, silent while loading).
    if (lu.aUnEnregistrement()) {
        const int code = int(Val(G.FormulePerso));
        choisirFormule(Combo8, code);
        choisirFormule(Combo13, code);
    } else {
        choisirFormule(Combo8, 0);
        choisirFormule(Combo13, 0);
        G.AgePerso = QStringLiteral(" ");
        G.SexePerso = QStringLiteral(" ");
        G.FCMaxiPerso = QStringLiteral(" ");
        G.FCReposPerso = QStringLiteral(" ");
        G.FormulePerso = QStringLiteral("0");
        G.ModeAffichageFC = QStringLiteral("3");
    }

    // The personal values into the heart-rate panel, then a new workout.
    ChargerParamPerso();
    CreerSeance();

    // The hover's measures: the row height and the header row it counts from.
    HauteurLigne = 300;
    LigneReference = ListView1->reference(ListView1->ligne(1));

    // A zone table computed from blank values shows nothing.
    if (Label50->text().trimmed() == QStringLiteral("à"))
        for (QLabel *l : valeursZones())
            l->setText(QString());

    // Loaded: the zones are computed once, when the age is known.
    G.ChargementEnCours.clear();
    if (!G.AgePerso.trimmed().isEmpty())
        CalculerFrequences();

    // The hover over the grid follows the pointer from now on.
    Timer9->setEnabled(true);
}

} // namespace korbalin
