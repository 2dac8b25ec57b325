#pragma once
#include "common/forms.h"
#include "common/vbtimer.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korbalin {

class MyButton;
class MyFrame;

// The print window of the workout list. Its grid Grid, never seen, is a copy
// of the editor's grid (the "Nom de Cycle" column left out, headings of its
// own); "Ok pour Imprimer" prints it, after the print dialog, in pages of 35
// rows under the heading row, in colour or in grey, with a line at the top
// of each page telling when it was printed and which page it is. A print
// that fails is told and the window stays open; a print that succeeds
// closes it. Every close unloads the window: the next opening starts afresh.
class ImprimerKR1 : public Form
{
    Q_OBJECT
public:
    ImprimerKR1();
    ~ImprimerKR1() override;

    static constexpr int kLignesParPage = 35;

    MyFrame *MyFrame1;         // the whole window; its caption tells the pages
    QRadioButton *Option1;     // colour (chosen at first)
    QLabel *Label1;            // "Imprimer en Couleur"
    QRadioButton *Option2;     // "Imprimer en Monochrome"
    QProgressBar *ProgressBar1;
    MyButton *MyButton1;       // "Ok pour Imprimer"
    MyButton *MyButton2;       // "Annuler Impression"
    MyButton *Command34;       // "X"
    QTableWidget *Grid;        // the copy of the list (off the window)
    QPushButton *Command1;     // "Imprimer"
    QPushButton *Command2;     // "Charger Liste"
    QPushButton *Command3;     // "end"
    VbTimer *Timer1;           // one-shot, 10 ms: fills the grid

    void Timer1_Timer();
    // Fills Grid from the editor's grid and tells how many pages it makes.
    void Command2_Click();
    // Prints Grid; false when nothing was printed (dialog cancelled, empty
    // grid, failure: the failure told).
    bool Command1_Click();
    void Command3_Click(); // closes and unloads the window
    void MyButton1_Click();
    void MyButton2_Click();
    void Command34_Click() { MyButton2_Click(); }
    void Option1_Click();
    void Option2_Click();

    // Pages of `lignes` rows of the editor's grid (its header row counted).
    static int pages(int lignes);
    // The line at the top of page p of n.
    static QString lignePage(int p, int n, const QDateTime &quand);

    // The print dialog: sets up the printer the user chose (or a file) and
    // says whether to print. Tests answer it; an empty function puts the
    // real dialog back. Returns the previous one.
    using DialogueImpression = std::function<bool(QPrinter &)>;
    static DialogueImpression setDialogueImpression(DialogueImpression d);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void peindrePage(class QPainter &p, const QRect &zone, int premiere, int derniere, const QString &entete);

    QPrinter *m_imprimante = nullptr; // while a print runs
    bool m_fermee = false;
    bool m_centree = false;
};

} // namespace korbalin
