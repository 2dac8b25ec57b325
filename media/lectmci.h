#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"
#include "media/infosmedia.h"

#include <QColor>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace korbalin {

class BarreProgression;
class BarreVolume;
class ListeFichiers;
class MyFrame;

// The media player window. Loaded at start-up and never shown, it is the
// program's music engine: other windows write a path into Text1 and switch on
// one of its one-shot timers (Timer2 play Text1, Timer3 stop and close,
// Timer4 play/pause, Timer5 previous, Timer6 next); the runner pauses and
// resumes it around its cues through CommandeLectureMusique, which Timer9
// reads every 10 ms. Its player controls work as a complete player that the
// rider does not see. All media commands go through mci().
class LectMCI : public Form
{
    Q_OBJECT
public:
    LectMCI();
    ~LectMCI() override;

    // ---- Engine state
    QString AliasMci;
    bool MediaOuvert = false;
    bool EnPause = false;
    qint32 DureeMedia = 0;
    InfosMedia Media; // LargeurMedia, HauteurMedia, CodecMedia
    qint32 LargeurAffichage = 0;
    qint32 HauteurAffichage = 0;
    bool AjusterAffichage = false;
    bool GarderProportion = true;
    quint32 CouleurDebut = 0xFFFFFF;
    quint32 CouleurFin = 0xFFFF;
    bool GlissementEnCours = false;
    QList<EntreeFourCC> TableFourCC;
    // The last open failed (the layer refused the file), and how many opens
    // failed in a row while the playlist ran.
    bool OuvertureEchouee = false;
    int EchecsListe = 0;
    // What is open is an announcement heard from the editor (jouerApercu),
    // not music: at its end the engine goes on to no other file.
    bool ApercuEnCours = false;
    // The runner's cues hold the music: a pause request ("non") was handled
    // and no resume ("oui") since. A piece that starts meanwhile by itself
    // (the next of a playlist or of the file list, the playlist the run
    // starts) waits paused at its start and goes on with the resume.
    // Anything the rider asks of the music ends the hold (liberer).
    bool MusiqueRetenue = false;
    void libererMusique() { MusiqueRetenue = false; }

    // ---- Controls
    MyFrame *MyFrame1;
    ListeFichiers *File1;
    QPushButton *Command1; // "Changer de dossier"
    QPushButton *Command2; // "STOP"
    QCheckBox *Check1;     // "Son off"
    QCheckBox *Check2;     // "On top"
    QCheckBox *Check3;     // "Resize"
    QCheckBox *Check4;     // "Proportion"
    QPushButton *Command6; // "Capture fichier"
    QPushButton *Command7; // "Capture presse papier"
    QPushButton *Command3; // "<"
    QPushButton *Command5; // "||" / "|>"
    QPushButton *Command4; // ">"
    QPushButton *CMspeed[3];
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    BarreProgression *PicProgress;
    QScrollBar *HScroll1;
    BarreVolume *PicVolume;
    QScrollBar *VScroll1; // 100 at the top, 0 at the bottom
    QLineEdit *Text1;
    QPushButton *Command8;  // "Lire"
    QPushButton *Command9;  // "play"
    QPushButton *Command10; // "pause"
    QWidget *Picture1;      // the video area
    QLabel *AffBMP;         // a picture file shown in the video area

    VbTimer *Timer1; // 250 ms: position and end of the media
    VbTimer *Timer2; // one-shot requests: play Text1,
    VbTimer *Timer3; //   stop and close,
    VbTimer *Timer4; //   play/pause,
    VbTimer *Timer5; //   previous,
    VbTimer *Timer6; //   next,
    VbTimer *Timer7; //   resume,
    VbTimer *Timer8; //   pause
    VbTimer *Timer9; // 10 ms: the runner's pause and resume requests

    // ---- Engine operations
    void Form_Load();
    void Command8_Click(); // play Text1
    void Command2_Click(); // stop and close
    void Command5_Click(); // toggle
    void Command3_Click(); // previous
    void Command4_Click(); // next
    void File1_DblClick(); // file-list play
    void OuvrirEtJouer(const QString &chemin);
    void AllerA(qint64 position);
    void AppliquerSon();
    static QString CheminCourt(const QString &chemin);
    static QString FormatTemps(qint64 ms);

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer7_Timer();
    void Timer8_Timer();
    void Timer9_Timer();
    // A request was written into CommandeLectureMusique: the poll reads it.
    void reveillerDemandes();
    // Plays the file `chemin` as Text1's file is played (through Timer2), as
    // a hearing of an announcement: it is not music the rider chose, so
    // Text1 gets back what it held once the file is opened, and nothing
    // follows it.
    void jouerApercu(const QString &chemin);

    // ---- Player operations
    static bool ItIsAPic(const QString &chemin);
    void BMPresize();
    void PlacerVideo();
    void PreparerProgression();
    void EffacerProgression();
    void DessinerProgression(double position);
    QColor MelangerCouleurs(double f) const;
    void DessinerVolumePlein();
    void DessinerVolume(double y);
    void LireInfosMedia(const QString &chemin);

    void Command1_Click();
    void Command6_Click();
    void Command7_Click();
    void Command9_Click();
    void Command10_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void CMspeed_Click(int index);
    void VScroll1_Change();
    void PicProgress_MouseDown(Qt::MouseButton bouton, double x);
    void PicProgress_MouseMove(Qt::MouseButtons boutons, double x);
    void PicProgress_MouseUp(Qt::MouseButton bouton, double x);
    void PicVolume_MouseDown(double y);
    void PicVolume_MouseMove(Qt::MouseButtons boutons, double y);
    void PicVolume_MouseUp(double y);
    void Picture1_MouseUp(Qt::MouseButton bouton);
    void File1_KeyUp(int touche);
    void Label1_DblClick();
    void Form_Resize();

    // The last captures (file and clipboard).
    QImage CaptureFichier;
    QImage CapturePressePapier;

protected:
    void Load() override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construire();
    bool m_apercuDemande = false;
    QString m_texteAvantApercu;
    void envoyer(const QString &commande, QString *reponse = nullptr);
    void pauseMedia();
    void repriseMedia();
    void lectureListe();
    void publierPosition(const QString &texte);
    void placerPicture1(double largeurTwips, double hauteurTwips);

    double m_largeurPicture1 = 6975; // twips
    double m_hauteurPicture1 = 4680;
    int m_largeurNotee = -1;
};

} // namespace korbalin
