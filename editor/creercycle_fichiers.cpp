// The list commands under the grid: saving the workout to a workout file,
// emptying the list, appending a saved workout (converting an older file),
// and the print button of this version.
#include "creercycle.h"

#include "common/attente.h"
#include "common/dialoguefichier.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/recordfile.h"
#include "editor/fichierseance.h"
#include "widgets/listefichiers.h"
#include "runner/korbal.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTime>

#include <optional>

namespace korbalin {

namespace {

const QString kVide = QStringLiteral(" ");
const QString kTirets = QStringLiteral("-----");
const QString kZero = QStringLiteral("00:00:00");
const QString kAnnonceVocale = QStringLiteral("Annonce Vocale");
const QString kCRLF = QStringLiteral("\r\n");
const QString kFiltre = QStringLiteral("Fichiers (Séances) (*.tq2)");
constexpr int kAlerte = vbSystemModal | vbExclamation | vbOKOnly;

void alerter(const QString &titre, const QStringList &lignes)
{
    MsgBox(lignes.join(kCRLF), kAlerte, titre);
}

// Why a workout file cannot be appended, told to the rider; the grid and the
// file stay as they are.
void refuserLecture(const QString &chemin, LectureSeance::Etat etat)
{
    if (etat == LectureSeance::Vide)
        alerter(QStringLiteral("Fichier Illisible..."),
                {QStringLiteral("Ce Fichier de Séance (") + chemin + QStringLiteral(") est Vide...!"),
                 QStringLiteral("Il ne contient aucune Séquence et ne peut pas être Chargé...")});
    else
        alerter(QStringLiteral("Fichier Illisible..."),
                {QStringLiteral("Ce Fichier de Séance (") + chemin + QStringLiteral(") est Incomplet ou Endommagé...!"),
                 QStringLiteral("Il ne peut pas être Chargé, la Liste Actuelle n'a pas été Modifiée...")});
}

// The whole file, or nothing with the rider told why.
std::optional<QByteArray> lireFichierSeance(const QString &chemin)
{
    const QFileInfo fi(chemin);
    if (!fi.exists()) {
        alerter(QStringLiteral("Fichier Introuvable..."),
                {QStringLiteral("Cette Séance (") + chemin + QStringLiteral(") n'existe pas...!"),
                 QStringLiteral("Choisissez une Séance déjà Enregistrée dans la Liste des Séances...")});
        return std::nullopt;
    }
    QFile f(chemin);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) {
        alerter(QStringLiteral("Lecture Impossible..."),
                {QStringLiteral("Le Fichier (") + chemin + QStringLiteral(") ne peut pas être Lu...!"),
                 QStringLiteral("Vérifiez que c'est bien une Séance et que vous avez le Droit de la Lire...")});
        return std::nullopt;
    }
    return f.readAll();
}

} // namespace

bool CreerCycle::annonceRefusee(const QString &nom)
{
    const QString defaut = defautNomAnnonce(nom);
    if (defaut.isEmpty())
        return false;
    alerter(QStringLiteral("Annonce Inutilisable..."),
            {QStringLiteral("Cette Annonce (") + nom + QStringLiteral(") ne peut pas être Gardée dans une Séance...!"),
             defaut,
             QStringLiteral("Renommez son Fichier dans le Dossier des Annonces, ou Enregistrez-la à Nouveau sous un "
                            "Autre Nom...")});
    return true;
}

// ---------------------------------------------------------------------------
// Save

void CreerCycle::Command6_Click()
{
    auto &G = g();
    PrologueEditeur();
    if (ListView1->nombreLignes() == 0)
        return;
    LireDerniereLigne();
    if (G.DerniereSequence == kVide || G.DerniereDuree == kZero) {
        MsgBox(QStringLiteral("Vous voulez (Enregistrer), mais une Ligne n'est pas Terminée...!"), kAlerte,
               QStringLiteral("Données Manquantes..."));
        return;
    }

    QString chemin;
    for (;;) {
        DemandeFichier d;
        d.mode = DemandeFichier::Enregistrer;
        d.dossier = G.RepSeances;
        d.filtre = kFiltre;
        d.nom = QStringLiteral("Séance ") + QTime::currentTime().toString(QStringLiteral("hh mm ss"));
        chemin = DialogueFichier(d);
        if (chemin.isEmpty())
            return;
        // A hidden file would never be offered for loading: the dialog
        // refuses such a name, and so does the save whatever path it got.
        if (const QString refus = refusNomFichier(QFileInfo(chemin).fileName()); !refus.isEmpty()) {
            MsgBox(refus, kAlerte, QStringLiteral("Nom de Fichier Refusé..."));
            continue;
        }
        // Only ".tq2" files are offered for loading: a name typed without it
        // gets it, and the question below is about that name.
        if (!chemin.endsWith(QStringLiteral(".tq2"), Qt::CaseInsensitive))
            chemin += QStringLiteral(".tq2");
        if (!QFileInfo::exists(chemin))
            break;
        const int r = MsgBox(QStringLiteral("Ce Nom de Séance (") + chemin + QStringLiteral(") éxiste Déjà...!") + kCRLF
                                 + QStringLiteral("Confirmez son Remplacement en Cliquant sur (OK)") + kCRLF
                                 + QStringLiteral("ou, Changer le Répertoire de Destination...") + kCRLF
                                 + QStringLiteral("ou, Rebaptisez-le en Cliquant sur (Annuler)...!"),
                             vbSystemModal | vbExclamation | vbOKCancel, QStringLiteral("Contrôle Existance Fichier..."));
        if (r == vbOK)
            break;
    }

    // Every row with a kind, in grid order, cells as they stand; repeat
    // separators are the loader's, made again from "Fois" when loaded.
    QList<SequenceFichier> sequences;
    const int n = ListView1->nombreLignes();
    for (int i = 2; i <= n; ++i) {
        const QTreeWidgetItem *l = ListView1->ligne(i);
        const QString genre = cellule(l, ColSequence);
        if (genre == kVide || estSeparateur(l))
            continue;
        sequences << SequenceFichier{genre,
                                     cellule(l, ColCadence),
                                     cellule(l, ColPlateau),
                                     cellule(l, ColBraquet),
                                     cellule(l, ColDuree),
                                     cellule(l, ColAnnonces),
                                     cellule(l, ColFrequence)};
    }
    const QTreeWidgetItem *entete = ListView1->ligne(1);
    const QByteArray octets = ecrireSeance(cellule(entete, ColRepeter), cellule(entete, ColFois), sequences);

    // The new file takes the old one's place only once it is whole: a failed
    // save keeps both the old file and the list.
    QString raison;
    if (!remplacerFichier(chemin, octets, &raison)) {
        alerter(QStringLiteral("Enregistrement Impossible..."),
                {QStringLiteral("La Séance n'a pas pu être Enregistrée dans (") + chemin + QStringLiteral(")...!"),
                 raisonSysteme(raison),
                 QStringLiteral("Aucun Fichier n'a été Modifié, et votre Liste reste Affichée...")});
        return;
    }
    File2->Refresh();
    CreerSeance();
}

// ---------------------------------------------------------------------------
// Empty the list, append a saved workout, print

void CreerCycle::Command4_Click()
{
    auto &G = g();
    PrologueEditeur();
    form<Korbal>().Timer6->setEnabled(true);
    G.NomSeanceCourante.clear();
    ListView1->viderLignes();
    CreerSeance();
}

void CreerCycle::Command5_Click()
{
    PrologueEditeur();
    Picture2->hide();
    Combo1->hide();
    Timer3->setEnabled(false);
    Timer1->setEnabled(false);
    AjouterSeanceEnregistree();
}

void CreerCycle::Command35_Click()
{
    MsgBox(QStringLiteral("Désolé...La Fonction Imprimante n'est pas Disponible dans cette Version..."),
           vbInformation | vbOKOnly, QStringLiteral("Imprimante Demandé..."));
    Command35->setEnabled(false);
    PrologueEditeur();
}

void CreerCycle::AjouterSeanceEnregistree()
{
    auto &G = g();
    PrologueEditeur();
    DisposerColonnes();
    Label7->setText(kZero);
    // Once cycle mode has been left, the button adds a row instead.
    if (MyButton4->Caption() != QStringLiteral("Ajouter une Séance")) {
        AjouterLigneCycle();
        return;
    }

    DemandeFichier d;
    d.mode = DemandeFichier::Ouvrir;
    d.dossier = G.RepSeances;
    d.filtre = kFiltre;
    const QString chemin = DialogueFichier(d);
    if (chemin.isEmpty())
        return;

    // The file is read whole and checked before anything changes; nothing is
    // ever created by reading.
    const std::optional<QByteArray> octets = lireFichierSeance(chemin);
    if (!octets)
        return;
    LectureSeance lecture = lireSeance(*octets);
    const bool ancien = lecture.etat == LectureSeance::AncienFormat;
    QByteArray converti;
    if (ancien) {
        // An older file is converted in memory and checked as a current one
        // before the rider is asked anything.
        converti = convertirAncienneSeance(*octets);
        lecture = converti.isEmpty() ? LectureSeance{LectureSeance::Tronque, {}, 0, 0, {}} : lireSeance(converti);
    }
    if (lecture.etat != LectureSeance::Ok) {
        refuserLecture(chemin, lecture.etat);
        return;
    }

    // The workout's name: the file's name up to its first point.
    const QString fichier = QFileInfo(chemin).fileName();
    const qsizetype point = fichier.indexOf(QLatin1Char('.'));
    const QString base = point < 0 ? fichier : fichier.left(point);
    G.NomSeanceCourante = base;
    Label8->setText(QStringLiteral("Dernière Séance Ajoutée (") + base + QLatin1Char(')'));
    form<Korbal>().MyFrame1->setCaption(QStringLiteral("Korbalin avec (") + base + QStringLiteral(") ")
                                        + QStringLiteral("(Durée : ") + G.DureeRestanteSeance.text()
                                        + QLatin1Char(')'));

    QString nonReecrit; // why a converted file could not be written back
    if (ancien) {
        Timer4->setEnabled(false);
        const int r = MsgBox(
            QStringLiteral("Ce fichier est d'une Version Antérieure, il n'est plus compatible avec la Version "
                           "Actuelle du Logiciel...")
                + kCRLF + kCRLF
                + QStringLiteral("Je peux éssayer de le Convertir, mais il ne pourra plus être Utilisé par une "
                                 "Ancienne Version du Programme...")
                + kCRLF + kCRLF
                + QStringLiteral("Toutefois il serait préférable de le Convertir puisque le Logiciel Actuel Dispose "
                                 "de Fonctionnalités Supplémentaires...")
                + kCRLF + kCRLF + QStringLiteral("Acceptez-vous la Conversion Oui/Non ?"),
            vbSystemModal | vbExclamation | vbOKCancel, QStringLiteral("Fichier non compatible avec cette Version..."));
        if (r != vbOK)
            return;
        // The converted file replaces the chosen one under its own name, in
        // one step: until it is whole, the old file stays untouched. A file
        // that cannot be rewritten (read-only, on a read-only disk) is still
        // loaded, as converted in memory.
        QString raison;
        if (!remplacerFichier(chemin, converti, &raison))
            nonReecrit = raisonSysteme(raison);
    }

    // A header that counts more sequences than the file holds: the whole
    // ones are loaded, and the rider is told that some are missing.
    const qint64 annoncees = lecture.compte - 1;
    if (lecture.sequences.size() < annoncees)
        alerter(QStringLiteral("Fichier Incomplet..."),
                {QStringLiteral("Ce Fichier de Séance (") + chemin + QStringLiteral(") est Incomplet : ")
                     + QString::number(lecture.sequences.size()) + QStringLiteral(" Séquence(s) Chargée(s) sur ")
                     + QString::number(annoncees) + QStringLiteral("...!"),
                 QStringLiteral("Les Séquences qui Manquent ne sont pas dans le Fichier : Vérifiez la Liste avant "
                                "de la Lancer ou de l'Enregistrer...")});

    // An unfinished last row (the first row of a new workout) gives way; the
    // header row never does.
    if (ListView1->nombreLignes() > 1) {
        LireDerniereLigne();
        if (G.DerniereSequence == kVide || G.DerniereDuree == kZero)
            ListView1->supprimerLigne(ListView1->nombreLignes());
    }

    // F = 0 gives one copy, F = 1 and F = 2 two, F = n more n; a separator
    // row follows each copy as soon as there is more than one.
    const int avant = ListView1->nombreLignes();
    int p = lecture.fois;
    if (p > 1)
        p -= 1;
    const QString nombre = QString::number(lecture.sequences.size());
    int k = 0;
    for (int repetition = 0; repetition <= p; ++repetition) {
        G.CompteurEditeur = 0;
        for (const SequenceFichier &s : std::as_const(lecture.sequences)) {
            // An announcement is kept only as a plain file name of the
            // announcement folder; otherwise it is still to be chosen.
            QString annonce = kTirets;
            if (s.type == kAnnonceVocale)
                annonce = nomAnnonceSimple(s.annonceBrute) ? s.annonceBrute : kVide;
            ListView1->ajouterLigne({QString::number(ListView1->nombreLignes() + 1), kTirets,
                                     base + QStringLiteral(" (") + QString::number(G.CompteurEditeur + 1)
                                         + QLatin1Char('/') + nombre + QLatin1Char(')'),
                                     s.type, s.cadence, s.plateau, s.braquet, kTirets, kTirets, s.duree, annonce,
                                     QStringLiteral("x"), s.frequence});
            G.CompteurEditeur += 1;
        }
        if (p > 0) {
            ++k;
            const QString nom = k <= p ? QStringLiteral("-----Répète--(") + QString::number(k + 1) + QLatin1Char(')')
                                       : QStringLiteral("----------------");
            ListView1->ajouterLigne({QString::number(ListView1->nombreLignes() + 1), kTirets, nom, kTirets, kTirets,
                                     kTirets, kTirets, kTirets, kTirets, kTirets, kTirets, QStringLiteral("x"),
                                     QStringLiteral("000")});
        }
    }

    if (!nonReecrit.isEmpty())
        alerter(QStringLiteral("Conversion Impossible..."),
                {QStringLiteral("Le Fichier (") + chemin
                     + QStringLiteral(") n'a pas pu être Réécrit dans la Version Actuelle...!"),
                 nonReecrit,
                 QStringLiteral("Sa Séance a été Convertie et Ajoutée à la Liste, mais le Fichier est resté tel "
                                "quel, dans son Ancienne Version..."),
                 QStringLiteral("Enregistrez la Liste pour en Garder une Copie dans la Version Actuelle...")});

    // The total follows the new rows during a one-second wait.
    CalculerDureeTotale();
    Timer4->setEnabled(true);
    pause(1);
    DisposerColonnes();
    Timer4->setEnabled(false);
    // The rows added in view, from the first one on: as many as the list
    // can show, the first one always.
    ListView1->montrerLigne(ListView1->ligne(ListView1->nombreLignes()));
    ListView1->montrerLigne(ListView1->ligne(avant + 1));
}

} // namespace korbalin
