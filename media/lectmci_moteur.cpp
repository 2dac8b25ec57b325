// The music engine: the requests of the other windows, opening and playing,
// pausing and resuming, the file list, the position poll and the end rule.
#include "lectmci.h"

#include "commandesmci.h"
#include "common/globales.h"
#include "common/messagebox.h"
#include "common/vbval.h"
#include "enruneannonce.h"
#include "runner/tracedemarrage.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

#include <utility>

namespace korbalin {

namespace {

// The announcements window when it is loaded, else null: the engine shows its
// state there, and never loads it by doing so (its load closes every device,
// the music playing included).
EnrUneAnnonce *annonces()
{
    return formLoaded<EnrUneAnnonce>() ? &form<EnrUneAnnonce>() : nullptr;
}

} // namespace

QString LectMCI::FormatTemps(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    qint64 s = ms / 1000;
    qint64 m = s / 60;
    s -= 60 * m;
    const qint64 h = m / 60;
    m -= 60 * h;
    const qint64 f = ms - 1000 * (ms / 1000);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(f, 3, 10, QLatin1Char('0'));
}

QString LectMCI::CheminCourt(const QString &chemin)
{
    // Paths have no short form here: an existing path is its own, and one
    // that does not exist gives nothing, so that its open fails.
    return QFileInfo::exists(chemin) ? chemin : QString();
}

void LectMCI::envoyer(const QString &commande, QString *reponse)
{
    // No result is examined: a failing command only leaves an empty reply.
    mci().envoyer(commande, reponse);
}

void LectMCI::Form_Load()
{
    // Below the screen, and never shown.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(0, s->geometry().height());
    File1->Refresh();
    MediaOuvert = false;
    AjusterAffichage = false;
    GarderProportion = true;
    AliasMci = QStringLiteral("Aform") + QString::number(QRandomGenerator::global()->bounded(100));
    CouleurDebut = 0xFFFFFF;
    CouleurFin = 0xFFFF;
    publierPosition(FormatTemps(0));
    DessinerVolumePlein();
    // As at the window's first showing: the size of the video area
    // and of the progress bar.
    Form_Resize();
}

// ---- Requests -------------------------------------------------------------

void LectMCI::Timer2_Timer()
{
    Timer2->setEnabled(false);
    const bool apercu = std::exchange(m_apercuDemande, false);
    Command8_Click();
    if (apercu) {
        Text1->setText(m_texteAvantApercu);
        ApercuEnCours = MediaOuvert;
    }
}

void LectMCI::jouerApercu(const QString &chemin)
{
    libererMusique();
    if (!m_apercuDemande)
        m_texteAvantApercu = Text1->text();
    m_apercuDemande = true;
    Text1->setText(chemin);
    Timer2->setEnabled(true);
}

void LectMCI::Timer3_Timer()
{
    Timer3->setEnabled(false);
    libererMusique();
    Command2_Click();
    traceDemarrage("musique-fermee");
}

void LectMCI::Timer4_Timer()
{
    Timer4->setEnabled(false);
    Command5_Click();
}

void LectMCI::Timer5_Timer()
{
    Timer5->setEnabled(false);
    Command3_Click();
}

void LectMCI::Timer6_Timer()
{
    Timer6->setEnabled(false);
    Command4_Click();
}

void LectMCI::repriseMedia()
{
    envoyer(QStringLiteral("play ") + AliasMci);
    Command5->setText(QStringLiteral("||"));
    EnPause = false;
}

void LectMCI::pauseMedia()
{
    envoyer(QStringLiteral("stop ") + AliasMci);
    Command5->setText(QStringLiteral("|>"));
    EnPause = true;
}

void LectMCI::Timer7_Timer()
{
    Timer7->setEnabled(false);
    libererMusique();
    repriseMedia();
}

void LectMCI::Timer8_Timer()
{
    Timer8->setEnabled(false);
    libererMusique();
    pauseMedia();
}

void LectMCI::Timer9_Timer()
{
    QString &demande = g().CommandeLectureMusique;
    // Nothing pending: the poll sleeps until the next request wakes it
    // (reveillerDemandes), so that the idle program does not wake up a
    // hundred times a second for nothing.
    Timer9->setSuspendu(true);
    if (demande.isEmpty())
        return;
    // Each applies to the piece open when it is handled.
    if (demande == QLatin1String("oui")) {
        MusiqueRetenue = false;
        repriseMedia();
    } else if (demande == QLatin1String("non")) {
        MusiqueRetenue = true;
        pauseMedia();
    }
    demande.clear();
}

void LectMCI::reveillerDemandes()
{
    // The request is read at the next poll, 10 ms on, as the running poll
    // would have read it; one written over before then is lost, as it
    // would be there.
    Timer9->setSuspendu(false);
}

// ---- Operations -------------------------------------------------------------

void LectMCI::Command8_Click()
{
    Command2_Click();
    const QString texte = Text1->text();
    if (!texte.trimmed().isEmpty() && QFileInfo::exists(texte)) {
        g().CheminMediaCourant = texte;
        OuvrirEtJouer(g().CheminMediaCourant);
    } else {
        MsgBox(QStringLiteral("Aucune Musique d'Ambiance Sélectionnée..."), vbInformation);
    }
}

void LectMCI::Command2_Click()
{
    ApercuEnCours = false;
    if (MediaOuvert) {
        MediaOuvert = false;
        OuvertureEchouee = false;
        envoyer(QStringLiteral("stop ") + AliasMci);
        envoyer(QStringLiteral("close ") + AliasMci);
        EffacerProgression();
        publierPosition(FormatTemps(0));
    }
    AffBMP->hide();
    AffBMP->clear();
}

void LectMCI::Command5_Click()
{
    if (!MediaOuvert)
        return;
    libererMusique();
    if (EnPause) {
        Timer7->setEnabled(false);
        repriseMedia();
    } else {
        Timer8->setEnabled(false);
        pauseMedia();
    }
}

void LectMCI::Command3_Click()
{
    const int i = File1->currentRow();
    if (i >= 1) {
        File1->setCurrentRow(i - 1);
        lectureListe();
    }
}

void LectMCI::Command4_Click()
{
    const int n = File1->count();
    const int i = File1->currentRow();
    if (n > 0 && i < n - 1) {
        File1->setCurrentRow(i + 1);
        lectureListe();
    } else if (n > 0 && i == n - 1) {
        File1->setCurrentRow(0);
        lectureListe();
    }
}

void LectMCI::File1_DblClick()
{
    lectureListe();
}

void LectMCI::lectureListe()
{
    EnrUneAnnonce *e = annonces();
    const bool montree = e && e->isVisible();
    if (File1->currentRow() < 0) {
        if (montree)
            e->Command12->setEnabled(false);
        return;
    }
    if (montree)
        e->Command12->setEnabled(true);
    if (MediaOuvert) {
        MediaOuvert = false;
        OuvertureEchouee = false;
        envoyer(QStringLiteral("stop ") + AliasMci);
        envoyer(QStringLiteral("close ") + AliasMci);
    }
    QString dossier = File1->Path();
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    g().CheminMediaCourant = dossier + File1->currentItem()->text();
    OuvrirEtJouer(g().CheminMediaCourant);
}

void LectMCI::OuvrirEtJouer(const QString &chemin)
{
    ApercuEnCours = false;
    // The name shown while opening: the list's selected entry, else the
    // file's own name (a file played through Text1).
    const QString nom = File1->currentItem() && File1->currentRow() >= 0 ? File1->currentItem()->text()
                                                                          : QFileInfo(chemin).fileName();
    if (EnrUneAnnonce *e = annonces())
        e->Label1->setText(nom);
    Label1->setText(QStringLiteral("Chargement de ") + nom);
    QCoreApplication::processEvents();
    if (ItIsAPic(chemin)) {
        AffBMP->hide();
        AffBMP->setScaledContents(false);
        AffBMP->setPixmap(QPixmap(chemin));
        AffBMP->adjustSize();
        BMPresize();
        AffBMP->show();
        return;
    }
    AffBMP->hide();
    const int ouverture = mci().ouvrirMpegVideo(CheminCourt(chemin), AliasMci, Picture1);
    QCoreApplication::processEvents();
    LireInfosMedia(chemin);
    PlacerVideo();
    MediaOuvert = true;
    if (MusiqueRetenue) {
        // The cues hold the music (they may have done so since before this
        // open began): the piece waits at its start, paused as the runner's
        // pause leaves a piece, and the resume starts it.
        envoyer(QStringLiteral("seek ") + AliasMci + QStringLiteral(" to start"));
        Command5->setText(QStringLiteral("|>"));
        EnPause = true;
    } else {
        envoyer(QStringLiteral("play ") + AliasMci + QStringLiteral(" from 0"));
        EnPause = false;
    }
    Timer1->setSuspendu(false);
    // A file the layer could not open: the engine keeps its state as it
    // stands (open, one second long, never ending by itself), but while the
    // playlist runs it shows the piece as played to its end, so that the
    // playlist moves on to its next piece, until every ticked piece has
    // failed in a row.
    auto &G = g();
    OuvertureEchouee = ouverture != MciOk;
    if (OuvertureEchouee && G.ModeListeMusique == QLatin1String("oui"))
        ++EchecsListe;
    else if (!OuvertureEchouee)
        EchecsListe = 0;
    AppliquerSon();
    QString reponse;
    envoyer(QStringLiteral("set ") + AliasMci + QStringLiteral(" time format milliseconds"), &reponse);
    envoyer(QStringLiteral("status ") + AliasMci + QStringLiteral(" length"), &reponse);
    DureeMedia = qint32(std::clamp(Val(reponse), 0.0, 2147483647.0));
    PreparerProgression();
    Label1->setText(FormatTemps(DureeMedia));
    if (EnrUneAnnonce *e = annonces())
        e->Label7->setText(Label1->text());
    G.DureeMusique = Label1->text();
}

void LectMCI::AllerA(qint64 position)
{
    if (!MediaOuvert)
        return;
    envoyer(QStringLiteral("stop ") + AliasMci);
    QCoreApplication::processEvents();
    envoyer(QStringLiteral("play ") + AliasMci + QStringLiteral(" from ") + QString::number(position));
}

void LectMCI::AppliquerSon()
{
    const Qt::CheckState s = Check1->checkState();
    if (s == Qt::Unchecked)
        envoyer(QStringLiteral("set ") + AliasMci + QStringLiteral(" audio all on"));
    else if (s == Qt::Checked)
        envoyer(QStringLiteral("set ") + AliasMci + QStringLiteral(" audio all off"));
}

void LectMCI::publierPosition(const QString &texte)
{
    Label2->setText(texte);
    if (EnrUneAnnonce *e = annonces())
        e->Label5->setText(texte);
}

void LectMCI::Timer1_Timer()
{
    if (!MediaOuvert) {
        // Nothing open: the poll sleeps until the next open.
        Timer1->setSuspendu(true);
        return;
    }
    QString reponse;
    envoyer(QStringLiteral("status ") + AliasMci + QStringLiteral(" position notify"), &reponse);
    qint64 position = qint64(std::clamp(Val(reponse), 0.0, 2147483647.0));
    const auto &G = g();
    if (OuvertureEchouee && G.ModeListeMusique == QLatin1String("oui") && EchecsListe < std::max(1, G.NbMusiquesCochees))
        position = DureeMedia;
    publierPosition(FormatTemps(position));
    DessinerProgression(double(position));
    if (DureeMedia == position && G.ModeListeMusique.isEmpty()) {
        if (ApercuEnCours)
            Command2_Click();
        else
            Command4_Click();
    }
}

} // namespace korbalin
