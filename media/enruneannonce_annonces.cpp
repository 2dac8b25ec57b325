// The announcement player: the lower half of the panel MyFrame3. It plays a
// saved announcement (or an mp3) chosen in the open dialog, through its own
// device (alias AliasAnnonce), and can delete it.

#include "enruneannonce.h"

#include "common/dialoguefichier.h"
#include "common/etiquette.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/twips.h"
#include "media/commandesmci.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>

namespace korbalin {

namespace {

// Caption of Label9 while no announcement is chosen; MyButton8_Click puts it back after a
// deletion.
const QString kLireUneAnnonce = QStringLiteral("Lire une Annonce Enregistrée");

// Creates a named MyButton on `parent` and places it from twips.
MyButton *boutonLecteur(QWidget *parent, const char *nom, const QString &caption, double l, double t, double w,
                        double h)
{
    auto *b = nommer(new MyButton(parent, caption), nom);
    placerTwips(b, l, t, w, h);
    return b;
}

// Reads the decimal number at the start of a device reply and stops at the first non-digit: "12345
// ms" gives 12345, while an empty or non-numeric reply gives 0.
qint64 nombreEnTete(const QString &texte)
{
    qint64 n = 0;
    for (const QChar c : texte) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        // Once the value passes 2^50 it stops growing, so the next multiplication by 10 cannot
        // overflow a qint64.
        if (n > (qint64(1) << 50))
            break;
    }
    return n;
}

} // namespace

// Lays out the announcement player in MyFrame3 from twips positions and wires its buttons and
// Timer9. MyButton8 starts disabled and Command6_Click enables it. Label16 (length) and Label17
// (position) stay hidden until OuvrirAnnonce shows them.
void EnrUneAnnonce::construireAnnonces()
{
    Label9 = nommer(etiquetteTexte(MyFrame3, kLireUneAnnonce), "Label9");
    placerTwips(Label9, 240, 3480, 7095, 315);
    Label9->setAlignment(Qt::AlignCenter);
    {
        QFont f = Label9->font();
        f.setBold(true);
        Label9->setFont(f);
    }
    Command6 = boutonLecteur(MyFrame3, "Command6", QStringLiteral("Ouvrir une Annonce Enregistrée"), 240, 3900, 3495,
                             495);
    Command6->setToolTipTitle(QStringLiteral("Ecouter une Annonce:"));
    Command6->setToolTipText(QStringLiteral("Chercher une Annonce Enregistrée pour l'écouter..."));
    MyButton8 = boutonLecteur(MyFrame3, "MyButton8", QStringLiteral("Détruire cette Annonce"), 3840, 3900, 3495, 495);
    MyButton8->setToolTipTitle(QStringLiteral("Desrtuction d'Annonce:"));
    MyButton8->setToolTipText(
        QStringLiteral("Supprimer Définitivement l'Annonce que vous venez d'écouter..."));
    MyButton8->setEnabled(false);
    Command7 = boutonLecteur(MyFrame3, "Command7", QStringLiteral("Play"), 240, 4560, 1695, 495);
    Command15 = boutonLecteur(MyFrame3, "Command15", QStringLiteral("Pause"), 2040, 4560, 1695, 495);
    Command14 = boutonLecteur(MyFrame3, "Command14", QStringLiteral("Stop"), 3840, 4560, 1695, 495);
    MyButton5 = boutonLecteur(MyFrame3, "MyButton5", QStringLiteral("Rejouer"), 5640, 4560, 1695, 495);
    MyButton6 = boutonLecteur(MyFrame3, "MyButton6", QStringLiteral("Fin->"), 5640, 5160, 1695, 495);
    MyButton6->hide();

    // Never shown: its text holds the chosen path, which OuvrirAnnonce, MyButton5_Click and
    // MyButton8_Click read back.
    Label15 = nommer(etiquetteTexte(MyFrame3, QStringLiteral("Label15")), "Label15");
    Label15->hide();
    Label17 = nommer(etiquetteTexte(MyFrame3), "Label17");
    placerTwips(Label17, 240, 5220, 3495, 315);
    Label16 = nommer(etiquetteTexte(MyFrame3), "Label16");
    placerTwips(Label16, 3840, 5220, 3495, 315);
    for (QLabel *l : {Label16, Label17}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        l->setPalette(p);
        l->setAlignment(Qt::AlignCenter);
        l->hide();
    }
    // Drives SuivreLecture once OuvrirAnnonce enables it.
    Timer9 = nommer(new VbTimer(this, 100), "Timer9");

    connect(Command6, &MyButton::Click, this, &EnrUneAnnonce::Command6_Click);
    connect(Command7, &MyButton::Click, this, &EnrUneAnnonce::Command7_Click);
    connect(Command15, &MyButton::Click, this, &EnrUneAnnonce::Command15_Click);
    connect(Command14, &MyButton::Click, this, &EnrUneAnnonce::Command14_Click);
    connect(MyButton5, &MyButton::Click, this, &EnrUneAnnonce::MyButton5_Click);
    connect(MyButton8, &MyButton::Click, this, &EnrUneAnnonce::MyButton8_Click);
    connect(Timer9, &VbTimer::Timer, this, &EnrUneAnnonce::SuivreLecture);
}

// Returns the path unchanged when it names something existing, and an empty string otherwise.
QString EnrUneAnnonce::CheminCourt(const QString &chemin)
{
    return !chemin.isEmpty() && QFileInfo::exists(chemin) ? chemin : QString();
}

// Splits milliseconds into zero-padded fields. For example, 3723456 gives s=3723, m=62, h=1, then
// s=3 and m=2, so the result is "01:02:03.456".
QString EnrUneAnnonce::FormatMillisecondes(qint64 ms)
{
    qint64 s = ms / 1000;
    qint64 m = s / 60;
    const qint64 h = m / 60;
    s -= 60 * m;
    m -= 60 * h;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms - 1000 * (ms / 1000), 3, 10, QLatin1Char('0'));
}

// The dialog opens in RepAnnonces with the previous choice proposed. On cancel the empty path
// returns before anything changes. Label9 shows the name without its last four characters, so
// "Essai.wav" gives "(Essai)".
void EnrUneAnnonce::Command6_Click()
{
    DemandeFichier demande;
    demande.mode = DemandeFichier::Ouvrir;
    demande.dossier = g().RepAnnonces;
    demande.filtre = QStringLiteral("Annonces Enregistrées (*.wav);;Musiques mp3 (*.mp3)");
    demande.nom = NomDialogue;
    const QString chemin = DialogueFichier(demande);
    if (chemin.isEmpty())
        return;
    NomDialogue = chemin;
    Label15->setText(chemin);
    // The file name is empty when the chosen path ends with a separator.
    const QString fichier = QFileInfo(chemin).fileName();
    if (fichier.isEmpty())
        return;
    NomAnnonce = fichier;
    Label9->setText(QLatin1Char('(') + fichier.left(fichier.size() - 4) + QLatin1Char(')'));
    // The alias is stopped and closed first, so that OuvrirAnnonce can open it again for the new
    // file.
    if (QFileInfo::exists(chemin)) {
        mci().envoyer(QStringLiteral("stop ") + AliasAnnonce);
        mci().envoyer(QStringLiteral("close ") + AliasAnnonce);
        OuvrirAnnonce();
    }
    VScroll1->setFocus();
    // Play stays disabled because OuvrirAnnonce has already started the piece.
    Command7->setEnabled(false);
    Command14->setEnabled(true);
    MyButton8->setEnabled(true);
}

// The time format is set before the length is asked for, so the reply and every later position
// query in SuivreLecture are in milliseconds, as FormatMillisecondes expects.
void EnrUneAnnonce::OuvrirAnnonce()
{
    auto &m = mci();
    m.ouvrirMpegVideo(CheminCourt(Label15->text()), AliasAnnonce, this);
    // Lets pending events run between opening the device and playing it.
    QCoreApplication::processEvents();
    m.envoyer(QStringLiteral("play ") + AliasAnnonce + QStringLiteral(" from 0"));
    m.envoyer(QStringLiteral("set ") + AliasAnnonce + QStringLiteral(" time format milliseconds"));
    QString reponse;
    m.envoyer(QStringLiteral("status ") + AliasAnnonce + QStringLiteral(" length"), &reponse);
    Label16->show();
    Label17->show();
    Label16->setText(FormatMillisecondes(nombreEnTete(reponse)));
    Timer9->setEnabled(true);
}

// Runs on each Timer9 tick. It formats the reported position and compares it with the length as
// text.
void EnrUneAnnonce::SuivreLecture()
{
    QString reponse;
    mci().envoyer(QStringLiteral("status ") + AliasAnnonce + QStringLiteral(" position notify"), &reponse);
    Label17->setText(FormatMillisecondes(nombreEnTete(reponse)));
    // HH:MM:SS.mmm: the texts sort as the times do.
    Command14->setEnabled(Label17->text() < Label16->text());
    // A position reported past the length is shown as the length, so the equality test below can
    // end the polling.
    if (Label17->text() > Label16->text())
        Label17->setText(Label16->text());
    // At the end the polling stops and Rejouer is offered.
    if (Label17->text() == Label16->text()) {
        Timer9->setEnabled(false);
        MyButton5->setEnabled(true);
    }
}

// Resumes without "from", so play continues where Pause left off.
void EnrUneAnnonce::Command7_Click()
{
    Command7->setEnabled(false);
    Command15->setEnabled(true);
    Command14->setEnabled(true);
    MyButton5->setEnabled(true);
    MyButton6->setEnabled(true);
    mci().envoyer(QStringLiteral("play ") + AliasAnnonce);
    VScroll1->setFocus();
}

void EnrUneAnnonce::Command15_Click()
{
    mci().envoyer(QStringLiteral("pause ") + AliasAnnonce);
    Command7->setEnabled(true);
    Command14->setEnabled(true);
    MyButton5->setEnabled(true);
    MyButton6->setEnabled(true);
    Command15->setEnabled(false);
}

// Stop also closes the alias, which releases the file. Play is disabled because nothing is open
// any more; Rejouer reopens the file through OuvrirAnnonce.
void EnrUneAnnonce::Command14_Click()
{
    mci().envoyer(QStringLiteral("stop ") + AliasAnnonce);
    mci().envoyer(QStringLiteral("close ") + AliasAnnonce);
    Timer9->setEnabled(false);
    Command7->setEnabled(false);
    Command15->setEnabled(false);
    Command14->setEnabled(false);
    MyButton5->setEnabled(true);
    MyButton6->setEnabled(true);
    Label16->clear();
    Label17->clear();
}

// Replays the file held in Label15 from the start, and makes it the path the next open dialog
// proposes.
void EnrUneAnnonce::MyButton5_Click()
{
    NomDialogue = Label15->text();
    Command7->setEnabled(false);
    Command15->setEnabled(true);
    Command14->setEnabled(true);
    OuvrirAnnonce();
}

// When the file no longer exists, both checks are skipped and only the player and captions are
// reset.
void EnrUneAnnonce::MyButton8_Click()
{
    const QString chemin = Label15->text();
    const QFileInfo fi(chemin);
    const QString nom = Label9->text();
    // Only an announcement of the announcement folder is deleted, and only
    // once the rider said so.
    const QString dossier = QFileInfo(g().RepAnnonces).canonicalFilePath();
    // canonicalFilePath is empty when the folder is missing; the emptiness test keeps that case
    // from matching. A file in a subfolder of RepAnnonces has a different canonical path, so it is
    // refused.
    const bool dansAnnonces = fi.isFile() && !dossier.isEmpty() && fi.canonicalPath() == dossier;
    if (fi.exists() && !dansAnnonces) {
        MsgBox(QStringLiteral("Seules les Annonces du dossier des Annonces peuvent être Détruites..."),
               vbExclamation | vbSystemModal);
        return;
    }
    // vbDefaultButton2 makes No the default answer.
    if (fi.exists()
        && MsgBox(QStringLiteral("Voulez-vous Détruire Définitivement l'Annonce ") + nom + QStringLiteral(" ?"),
                  vbYesNo | vbExclamation | vbDefaultButton2)
               != vbYes)
        return;
    Command7->setEnabled(false);
    Command14->setEnabled(false);
    MyButton8->setEnabled(false);
    // The player lets go of the file before it goes.
    Command14_Click();
    // On failure MyButton8 is enabled again so the deletion can be retried; NomDialogue is kept.
    if (fi.exists() && !QFile::remove(chemin)) {
        MsgBox(QStringLiteral("L'Annonce ") + nom + QStringLiteral(" n'a pas pu être Détruite..."),
               vbExclamation | vbSystemModal);
        MyButton8->setEnabled(true);
        return;
    }
    // Cleared so the next open dialog does not propose the deleted file.
    NomDialogue.clear();
    MyButton5->setEnabled(false);
    Label9->setText(kLireUneAnnonce);
}

} // namespace korbalin
