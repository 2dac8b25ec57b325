#pragma once
#include "common/forms.h"

#include <QString>

class QLabel;

namespace korbalin {

class MyButton;
class MyFrame;

// The help-video window: eight buttons, each opening one video of the
// program folder's "Vid" folder with the desktop's program for it. A tool
// window with a small title bar, white, centred on the screen when first
// shown, moved by dragging its frame.
class AideKR : public Form
{
    Q_OBJECT
public:
    AideKR();

    MyFrame *MyFrame3;    // the whole window; its drag handle
    MyButton *MyButton1;  // "Création d'une Séance"
    MyButton *MyButton2;  // "Ajouter et Liste Séances"
    MyButton *MyButton3;  // "Enregistrer Une Séance"
    MyButton *MyButton4;  // "Supprimer Une Ligne"
    MyButton *MyButton5;  // "Compte à Rebours"
    MyButton *MyButton6;  // "Affichage Infos et Vidéos"
    MyButton *MyButton7;  // "Ambiance Musicale"
    MyButton *MyButton8;  // "Enregistrer Une Annonce Vocale"
    MyButton *MyButton9;  // "Fermer cette Page"
    QLabel *Image1;
    QLabel *Image5;       // hidden
    QLabel *Image6;

    void MyButton1_Click();
    void MyButton2_Click();
    void MyButton3_Click();
    void MyButton4_Click();
    void MyButton5_Click();
    void MyButton6_Click();
    void MyButton7_Click();
    void MyButton8_Click();
    void MyButton9_Click();

    // The video file of video button `n` (1 to 8), inside "Vid".
    static QString fichierVideo(int n);
    // The eight video buttons in order.
    QList<MyButton *> boutonsVideo() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ouvrirVideo(int n);
    bool m_centree = false;
};

} // namespace korbalin
