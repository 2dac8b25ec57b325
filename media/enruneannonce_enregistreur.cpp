// The voice-announcement recorder: the upper half of the panel MyFrame3. It
// drives the recorder's device (alias "capture") through the media commands.

#include "enruneannonce.h"

#include "common/attente.h"
#include "common/dialoguefichier.h"
#include "common/etiquette.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "editor/fichierseance.h"
#include "media/commandesmci.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace korbalin {

namespace {

const QString kEnregistrerLaVoix = QStringLiteral("Enregistrer la Voix");
const QString kEnregistrementEnCours = QStringLiteral("Enregistrement en Cours");
const QString kStopperEnregistrement = QStringLiteral("Stopper l'Enregistrement en Cours");
const QString kEnregistrementStoppe = QStringLiteral("Enregistrement Stoppé");
const QString kEcouterAnnonce = QStringLiteral("Ecouter l'Annonce Enregistrée");
const QString kArretLecture = QStringLiteral("Arrêt Lecture de l'Annonce Enregistrée");
const QString kPret = QStringLiteral("Prêt pour Enregistrer une Annonce");
const QString kAucunSon = QStringLiteral("Aucun Son n'a été Enregistré : Vérifiez votre Micro...");

// The file the device saves into, in the announcement folder, before the copy
// under the announcement's name; it stays there.
const QString kFichierTemporaire = QStringLiteral("juv");

QLabel *etiquette(QWidget *parent, const char *nom, const QString &texte, double l, double t, double w, double h)
{
    auto *e = nommer(etiquetteTexte(parent, texte), nom);
    placerTwips(e, l, t, w, h);
    return e;
}

// Copies `source` over `cible` so that `cible` is either the whole copy or
// left as it was; the system's reason of a failure in `raison`.
bool copierEntier(const QString &source, const QString &cible, QString *raison)
{
    QFile s(source);
    if (!s.open(QIODevice::ReadOnly)) {
        *raison = s.errorString();
        return false;
    }
    const QByteArray octets = s.readAll();
    if (s.error() != QFileDevice::NoError) {
        *raison = s.errorString();
        return false;
    }
    return remplacerFichier(cible, octets, raison);
}

// "(" name ")Enregistrée" in `etiquette`, within its width: a name too long
// for it loses its middle.
void annoncerEnregistree(QLabel *etiquette, const QString &nom)
{
    const QString debut = QStringLiteral("(");
    const QString fin = QStringLiteral(")Enregistrée");
    const QFontMetrics m(etiquette->font());
    const int place = etiquette->contentsRect().width() - m.horizontalAdvance(debut + fin);
    etiquette->setText(debut + m.elidedText(nom, Qt::ElideMiddle, std::max(place, 0)) + fin);
}

} // namespace

void EnrUneAnnonce::construireEnregistreur()
{
    MyFrame3 = nommer(new MyFrame(this, QStringLiteral("Enregistrement d'une Annonce Vocale")), "MyFrame3");
    placerTwips(MyFrame3, 0, 0, 7575, 6255);

    Label2 = etiquette(MyFrame3, "Label2", QStringLiteral("Enregistrer une Annonce"), 1320, 600, 6000, 315);
    {
        QFont f = Label2->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.15);
        Label2->setFont(f);
        Label2->setAlignment(Qt::AlignCenter);
    }
    // The status line: written by the recorder and by the music engine.
    Label1->setParent(MyFrame3);
    Label1->setText(kPret);
    Label1->setAlignment(Qt::AlignCenter);
    placerTwips(Label1, 1320, 960, 6000, 285);
    Label1->show();
    Label14 = etiquette(MyFrame3, "Label14", QString(), 1320, 1290, 6000, 285);
    Label14->setAlignment(Qt::AlignCenter);
    {
        QPalette p = Label14->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        Label14->setPalette(p);
    }

    Command2 = EnrUneAnnonce::creerBouton(MyFrame3, "Command2", kEnregistrerLaVoix, QStringLiteral("Enregistrer une Annonce:"),
                                  QStringLiteral("Démarrer l'Enregistrement d'une Nouvelle Annonce Vocale..."), 240,
                                  1800, 3495, 495);
    Command3->setParent(MyFrame3);
    Command3->setToolTipTitle(QStringLiteral("Arrêt Enregistrment:"));
    Command3->setToolTipText(
        QStringLiteral("Cliquez dès que vous n'avez plus rien à dire dans votre Annonce..."));
    placerTwips(Command3, 3840, 1800, 3495, 495);
    Command3->show();
    Command4 = EnrUneAnnonce::creerBouton(MyFrame3, "Command4", kEcouterAnnonce, QStringLiteral("Ecouter l'Enregistrement:"),
                                  QStringLiteral("écoutez l'Annonce que vous venez d'Enregistrer..."), 240, 2400,
                                  3495, 495);
    Command4->setEnabled(false);
    Command1 = EnrUneAnnonce::creerBouton(
        MyFrame3, "Command1", QStringLiteral("Enregistrer l'Annonce"), QStringLiteral("Confirmer l'Enregistrement:"),
        QStringLiteral("Cliquez pour Enregistrer l'Annonce que vous venez de Vérifier et d'Enregistrer..."), 3840,
        2400, 3495, 495);
    Command1->setEnabled(false);
    MyButton10 = EnrUneAnnonce::creerBouton(MyFrame3, "MyButton10", QStringLiteral("Enregistrer Ambiance et Voix"), QString(),
                                    QString(), 240, 3000, 3495, 495);
    MyButton10->hide();
    connect(MyButton10, &MyButton::Click, this, &EnrUneAnnonce::MyButton10_Click);
    Command5 = nommer(new QPushButton(QStringLiteral("Statistics"), MyFrame3), "Command5");
    Command5->hide();
    Label3 = nommer(etiquetteTexte(MyFrame3), "Label3");
    Label3->hide();
    Label8 = nommer(etiquetteTexte(MyFrame3), "Label8");
    Label8->hide();

    Timer1 = nommer(new VbTimer(this, 500), "Timer1");
    Timer3 = nommer(new VbTimer(this, 1000), "Timer3");
    Timer7 = nommer(new VbTimer(this, 1000), "Timer7");
    Timer8 = nommer(new VbTimer(this, 1000), "Timer8");

    connect(Command2, &MyButton::Click, this, &EnrUneAnnonce::Command2_Click);
    connect(Command3, &MyButton::Click, this, &EnrUneAnnonce::ArreterEnregistrement);
    connect(Command4, &MyButton::Click, this, &EnrUneAnnonce::EcouterEnregistrement);
    connect(Command1, &MyButton::Click, this, &EnrUneAnnonce::EnregistrerAnnonce);
    connect(Command5, &QPushButton::clicked, this, &EnrUneAnnonce::StatistiquesCapture);
    connect(Timer1, &VbTimer::Timer, this, &EnrUneAnnonce::SurveillerCapture);
    connect(Timer3, &VbTimer::Timer, this, &EnrUneAnnonce::Timer3_Timer);
    connect(Timer7, &VbTimer::Timer, this, &EnrUneAnnonce::Timer7_Timer);
    connect(Timer8, &VbTimer::Timer, this, &EnrUneAnnonce::Timer8_Timer);
}

QString EnrUneAnnonce::nomAnnonceParDefaut(const QDateTime &quand)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("Annonce du ") + c.toString(quand.date(), QStringLiteral("dd MM yy")) + QStringLiteral(" à ")
           + c.toString(quand.time(), QStringLiteral("HH mm ss"));
}

void EnrUneAnnonce::MyButton10_Click()
{
    // Records the voice over the ambiance music, both panels side by side.
    centrerEnLargeur(13410);
    MyButton10->setEnabled(false);
    if (Label6->text() != QLatin1String("Actuellement Aucune Ambiance Musicale Choisie")) {
        DemarrerEnregistrement();
        Command10_Click();
    }
}

void EnrUneAnnonce::Command2_Click()
{
    if (Command2->Caption() == kEnregistrerLaVoix)
        Command2->setCaption(kEnregistrementEnCours);
    else if (Command2->Caption() == kEnregistrementEnCours)
        Command2->setCaption(kEnregistrerLaVoix);
    SecondesEnregistrees = 0;
    Timer7->setEnabled(true);
    MyButton10->setEnabled(false);
    setWidthTwips(9100);
    Command3->setCaption(kStopperEnregistrement);
    Command3->setEnabled(true);
    DemarrerEnregistrement();
}

void EnrUneAnnonce::DemarrerEnregistrement()
{
    Timer1->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(true);
    Command4->setEnabled(false);
    Command1->setEnabled(false);
    Timer3->setEnabled(true);
    HeureDebutEnregistrement.start();
    auto &m = mci();
    // "close all" also ends the music and the announcement player.
    m.envoyer(QStringLiteral("close all"));
    m.envoyer(QStringLiteral("open new type waveaudio alias capture"));
    m.envoyer(QStringLiteral("seek capture to start"));
    m.envoyer(QStringLiteral("set capture samplespersec 11025"));
    m.envoyer(QStringLiteral("set capture bitspersample 8"));
    m.envoyer(QStringLiteral("set capture channels 1"));
    m.envoyer(QStringLiteral("record capture"));
    NouvelEnregistrement = QStringLiteral("oui");
    Command3->setEnabled(true);
    Command4->setEnabled(false);
    Command1->setEnabled(false);
}

void EnrUneAnnonce::ArreterEnregistrement()
{
    const int sortie = m_sorties;
    Command2->setCaption(kEnregistrerLaVoix);
    Timer7->setEnabled(false);
    mci().envoyer(QStringLiteral("stop capture"));
    Timer3->setEnabled(false);
    // Other handlers run during the waits (the status poll stops the
    // recording again from inside this one); the caption test below lets only
    // the first stop of a recording replay it.
    pause(1);
    if (sortie != m_sorties)
        return; // the window was left meanwhile
    Label1->setText(kPret);
    Command1->setEnabled(true);
    Command4->setEnabled(true);
    MyButton10->setEnabled(true);
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    if (enregistrementVide()) {
        // Nothing came from the microphone (no capture source, or the sound
        // server refused it): nothing to hear or to save, and the rider is
        // told so in place of a replay.
        Command4->setEnabled(false);
        Command1->setEnabled(false);
        NouvelEnregistrement.clear();
        Command3->setCaption(kEnregistrementStoppe);
        Label14->setText(kAucunSon);
        return;
    }
    if (Command3->Caption() == kStopperEnregistrement) {
        Command3->setCaption(kEnregistrementStoppe);
        ecouterApresPause(sortie);
    }
}

bool EnrUneAnnonce::enregistrementVide()
{
    // The device's own count of what it holds; a device that gives no count
    // is not taken for an empty one.
    auto &m = mci();
    QString octets;
    m.envoyer(QStringLiteral("set capture time format bytes"));
    if (m.envoyer(QStringLiteral("status capture length"), &octets) != MciOk)
        return false;
    bool ok = false;
    return octets.trimmed().toLongLong(&ok) == 0 && ok;
}

void EnrUneAnnonce::ecouterApresPause(int sortie)
{
    pause(1);
    if (sortie != m_sorties)
        return; // the window was left meanwhile
    if (NouvelEnregistrement == QLatin1String("oui")) {
        EcouterEnregistrement();
        NouvelEnregistrement.clear();
    }
}

void EnrUneAnnonce::EcouterEnregistrement()
{
    Command1->setEnabled(true);
    if (Command4->Caption() == kEcouterAnnonce) {
        Command4->setCaption(kArretLecture);
        mci().envoyer(QStringLiteral("play capture from 0"));
        Timer8->setEnabled(true);
        Command2->setEnabled(false);
        MyButton10->setEnabled(false);
    } else if (Command4->Caption() == kArretLecture) {
        Command4->setCaption(kEcouterAnnonce);
        Label14->setText(QStringLiteral("Lecture Stoppée"));
        SecondesEcoutees = 0;
        Timer8->setEnabled(false);
        ArreterEnregistrement();
    }
}

void EnrUneAnnonce::Timer7_Timer()
{
    ++SecondesEnregistrees;
}

void EnrUneAnnonce::Timer8_Timer()
{
    ++SecondesEcoutees;
    Label14->setText(QStringLiteral("en Lecture (") + QString::number(SecondesEnregistrees - SecondesEcoutees + 1)
                     + QStringLiteral(") s"));
    if (SecondesEcoutees >= SecondesEnregistrees + 1) {
        Label14->setText(QStringLiteral("Lecture Terminée"));
        EcouterEnregistrement();
        SecondesEcoutees = 0;
        Timer8->setEnabled(false);
    }
}

void EnrUneAnnonce::Timer3_Timer()
{
    // Whole seconds since the start, on the monotonic clock and in the
    // program's time scale.
    const auto secondes = [this] {
        return HeureDebutEnregistrement.isValid()
                   ? qint64(std::floor(HeureDebutEnregistrement.elapsed() / (1000.0 * echelleTemps())))
                   : 0;
    };
    const qint64 d = secondes();
    Label14->setText(QStringLiteral("Durée de l'Annonce (") + (d == 0 ? QString() : QString::number(d))
                     + QStringLiteral(" secondes)"));
    if (secondes() >= 30) {
        Label14->setText(QStringLiteral("30 secondes au Maximum pour chaque Annonce."));
        const int sortie = m_sorties;
        ArreterEnregistrement();
        ecouterApresPause(sortie);
    }
}

void EnrUneAnnonce::SurveillerCapture()
{
    QString reponse;
    mci().envoyer(QStringLiteral("status capture mode"), &reponse);
    QString statut = reponse;
    if (reponse.startsWith(QLatin1String("playing")))
        statut = QStringLiteral("Lecture en Cours");
    else if (reponse.startsWith(QLatin1String("stopped")))
        statut = QStringLiteral("Enregistrement Terminé");
    else if (reponse.startsWith(QLatin1String("recording")))
        statut = kEnregistrementEnCours;
    Label1->setText(QLatin1Char(' ') + statut);
    if (statut == QStringLiteral("Enregistrement Terminé")) {
        ArreterEnregistrement();
        Timer1->setEnabled(false);
    }
    StatistiquesCapture();
}

void EnrUneAnnonce::StatistiquesCapture()
{
    auto &m = mci();
    QString ms, octets, canaux, bits, parSeconde;
    m.envoyer(QStringLiteral("set capture time format ms"));
    m.envoyer(QStringLiteral("status capture length"), &ms);
    m.envoyer(QStringLiteral("set capture time format bytes"));
    m.envoyer(QStringLiteral("status capture length"), &octets);
    m.envoyer(QStringLiteral("status capture channels"), &canaux);
    m.envoyer(QStringLiteral("status capture bitspersample"), &bits);
    m.envoyer(QStringLiteral("status capture bytespersec"), &parSeconde);
    const QString taille = QLocale().toString(octets.toLongLong() / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" Mo");
    Label8->setText(taille);
    QStringList lignes;
    lignes << QStringLiteral("Milliseconds = ") + ms << QStringLiteral("Mo = ") + taille;
    if (canaux == QLatin1String("1"))
        lignes << QStringLiteral("Channels = 1 (mono)");
    else if (canaux == QLatin1String("2"))
        lignes << QStringLiteral("Cannaux = 2 (stereo)");
    lignes << QStringLiteral("Bits per sample = ") + bits << QStringLiteral("Bytes per second = ") + parSeconde;
    Label3->setText(lignes.join(QStringLiteral("\r\n")));
}

void EnrUneAnnonce::EnregistrerAnnonce()
{
    // A recording without a sound is no announcement: nothing is asked and
    // nothing written under the rider's name.
    if (enregistrementVide()) {
        Command1->setEnabled(false);
        Label14->setText(kAucunSon);
        MsgBox(QStringLiteral("L'Enregistrement ne contient Aucun Son : rien n'a été Enregistré.\r\n"
                              "Vérifiez votre Micro, puis Enregistrez à Nouveau votre Annonce..."),
               vbExclamation | vbSystemModal);
        return;
    }
    DemandeFichier demande;
    demande.mode = DemandeFichier::Enregistrer;
    demande.dossier = g().RepAnnonces;
    demande.filtre = QStringLiteral("Fichiers wav (*.wav)");
    // Proposed with its extension, so that accepting it as it stands saves it.
    demande.nom = nomAnnonceParDefaut(QDateTime::currentDateTime()) + QStringLiteral(".wav");
    QString fichier;
    QString nom;
    // Until a name that a workout can keep is chosen, or the dialog is
    // cancelled; the recording stays in the recorder meanwhile.
    for (;;) {
        const QString retour = DialogueFichier(demande);
        if (retour.isEmpty())
            return;
        NomDialogue = retour;
        fichier = QFileInfo(retour).fileName();
        // Only ".wav" files are announcements: a name typed without it gets
        // it, as a workout's name gets ".tq2".
        if (!fichier.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            fichier += QStringLiteral(".wav");
        nom = fichier.section(QLatin1Char('.'), 0, 0);
        if (nom.isEmpty()) {
            MsgBox(QStringLiteral("Donnez un Nom à l'Annonce avant son Extension .wav..."),
                   vbExclamation | vbSystemModal);
            return;
        }
        const QString defaut = defautNomAnnonce(nom + QStringLiteral(".wav"));
        if (defaut.isEmpty())
            break;
        MsgBox(QStringLiteral("L'Annonce ne peut pas être Enregistrée sous le Nom (") + nom
                   + QStringLiteral(".wav)...!\r\n") + defaut
                   + QStringLiteral("\r\nVotre Enregistrement est Conservé : Choisissez un Autre Nom..."),
               vbExclamation | vbSystemModal, QStringLiteral("Nom d'Annonce Refusé..."));
        demande.nom = fichier;
    }
    const QDir dossier(g().RepAnnonces);
    const QString cible = dossier.filePath(nom + QStringLiteral(".wav"));
    // The dialog asks nothing: the question is asked here, for the file that
    // will really be replaced (the name stops at its first ".").
    if (QFileInfo::exists(cible)
        && MsgBox(QStringLiteral("L'Annonce (") + nom + QStringLiteral(") existe déjà.\r\nVoulez-vous la Remplacer ?"),
                  vbYesNo | vbExclamation | vbDefaultButton2)
               != vbYes)
        return;
    NomAnnonce = nom;
    // The device saves into the announcement folder, then the copy takes its
    // file: the earlier one goes first, so that a failed save never hands on
    // an earlier recording.
    const QString temporaire = dossier.filePath(kFichierTemporaire);
    QFile::remove(temporaire);
    QString raison;
    const bool sauve = mci().envoyer(QStringLiteral("save capture juv")) == MciOk
                       && QFileInfo(temporaire).isFile() && copierEntier(temporaire, cible, &raison);
    if (!sauve) {
        // The recording stays in the recorder, and an announcement that was
        // there stays whole: the rider may free some room and save again.
        MsgBox(QStringLiteral("L'Annonce (") + nom + QStringLiteral(") n'a pas pu être Enregistrée...\r\n")
                   + raisonSysteme(raison),
               vbExclamation | vbSystemModal);
        return;
    }
    Command2->setEnabled(true);
    MyButton10->setEnabled(true);
    Command3->setEnabled(false);
    Command4->setEnabled(true);
    Command1->setEnabled(false);
    Label1->setText(kPret);
    annoncerEnregistree(Label14, fichier.left(fichier.size() - 4));
}

} // namespace korbalin
