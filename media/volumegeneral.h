#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace korbalin {

class MyButton;
class MyFrame;
class clsOvMasterVolume;

// The master-volume window: a bar and a mute box over the computer's master
// output. While it is loaded, visible or not, its monitor mirrors the master
// volume and mute into the main window's volume panel, the editor's speaker
// picture and the music-volume bar of the announcements window, every 200 ms;
// what cannot be read is mirrored nowhere, and the controls follow a sound
// server that goes away and comes back.
class VolumeGeneral : public Form
{
    Q_OBJECT
public:
    VolumeGeneral();
    ~VolumeGeneral() override;

    MyFrame *MyFrame2;      // the whole window; its drag handle
    QScrollBar *VScroll1;   // master volume, 100 at the top, 0 at the bottom
    QCheckBox *Chk_Mute;
    QLabel *Label1;         // "Mute"
    QLabel *Lbl_Volume;     // "<p> %", white in the header
    QLabel *Image3;         // the current state's speaker picture
    QLabel *Image2;         // speaker icon
    MyButton *MyButton10;   // "Propriétés Audio"
    MyButton *MyButton7;    // "Quitter"
    // Beyond the window's right edge, never seen: the two picture sources
    // and the diagnostic texts the load writes.
    QLabel *Image1;         // sound on
    QLabel *Image4;         // muted
    QLabel *Lbl_OS;
    QLabel *Lbl_Class;
    QLabel *Lbl_SoundCard[2];
    QLineEdit *Txt_CardName;
    VbTimer *Tmr_Spy;       // 200 ms monitor, runs while the window is loaded

    // The master-volume object, created with the window, released when it
    // unloads.
    clsOvMasterVolume &volume() const { return *m_volume; }

    // The bar and the box set the system's volume and mute when the rider (or
    // another window's control the rider moved) changes them, never when the
    // monitor shows the system's own state in them.
    void VScroll1_Change();
    void Chk_Mute_Click();
    void MyButton10_Click();
    void MyButton7_Click();
    void Tmr_Spy_Timer();

    // Shows this window beside `appelant`, the way every window that opens it
    // does: the two side by side centred across the screen (the caller moves),
    // this one against the caller's right edge and centred on its height. A
    // maximised caller moves nothing.
    void afficherACote(Form &appelant);

    // The advice on a volume of `p` percent and its colour (&HBBGGRR).
    struct Conseil
    {
        const char *texte;
        int couleur;
    };
    static Conseil conseilVolume(int p);

protected:
    void Form_Unload() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
    // What the load shows of the controls found (the bar and the box
    // enabled, the diagnostic texts), again whenever that changes.
    void montrerCommandes();

    std::unique_ptr<clsOvMasterVolume> m_volume;
    // The controls as montrerCommandes() last showed them: the sound
    // server's way, a volume, a mute.
    struct Commandes
    {
        bool serveur = false;
        bool volume = false;
        bool muet = false;
        bool operator==(const Commandes &) const = default;
    };
    Commandes m_commandes;
    // True while the monitor mirrors the system's state into the controls.
    bool m_miroir = false;
};

// A colour given as the system's number &HBBGGRR.
QColor couleurVb(int bbggrr);

} // namespace korbalin
