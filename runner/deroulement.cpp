// The workout run on the main window: Start/Stop, the countdown, pause and
// resume, cancel and reset, the one-shot requests, the screen-saver guard, the
// time band, and the sequence clock.
#include "korbal.h"

#include "common/attente.h"
#include "common/globales.h"
#include "common/twips.h"
#include "common/vbval.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "platform/ecranveille.h"
#include "runner/demandemusique.h"
#include "runner/outilsderoulement.h"
#include "runner/panneau.h"
#include "runner/sons.h"
#include "widgets/bandetraversable.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"
#include "widgets/souris.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace korbalin {

using namespace deroulement;

namespace {

// Selects `texte` in a list and runs the list's click rule, as a choice does.
void choisir(QComboBox *c, const QString &texte, void (Korbal::*clic)(), Korbal *k)
{
    const int i = c->findText(texte);
    if (i < 0)
        return;
    c->setCurrentIndex(i);
    (k->*clic)();
}

} // namespace

Korbal::Occupation::Occupation(Korbal &k)
    : m_k(k)
{
    ++m_k.m_occupation;
    m_k.Timer1->retenir();
}

Korbal::Occupation::~Occupation()
{
    --m_k.m_occupation;
    m_k.Timer1->relacher();
}

void Korbal::brancherDeroulement()
{
    connect(Timer1, &VbTimer::Timer, this, &Korbal::Timer1_Timer);
    connect(Timer2, &VbTimer::Timer, this, &Korbal::Timer2_Timer);
    connect(Timer3, &VbTimer::Timer, this, &Korbal::Timer3_Timer);
    connect(Timer4, &VbTimer::Timer, this, &Korbal::Timer4_Timer);
    connect(Timer6, &VbTimer::Timer, this, &Korbal::Timer6_Timer);
    connect(Timer9, &VbTimer::Timer, this, &Korbal::Timer9_Timer);
    // The guard's first tick can then tell whether there is a screen saver.
    connect(Timer9, &VbTimer::EnabledChanged, this, [](bool on) {
        if (on)
            ecranVeille().preparer();
    });
    connect(Timer10, &VbTimer::Timer, this, &Korbal::Timer10_Timer);

    connect(MyButton1, &MyButton::Click, this, &Korbal::MyButton1_Click);
    connect(MyButton3, &MyButton::Click, this, &Korbal::MyButton3_Click);
    connect(MyButton2, &MyButton::Click, this, &Korbal::MyButton2_Click);
    connect(Command7, &MyButton::Click, this, &Korbal::Command7_Click);
    connect(MyButton4, &MyButton::Click, this, &Korbal::MyButton4_Click);
    // The rider's choice only: setting a list's text from code runs no rule.
    connect(Combo1, &QComboBox::activated, this, &Korbal::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &Korbal::Combo2_Click);
    connect(Combo3, &QComboBox::activated, this, &Korbal::Combo3_Click);

    connect(souris(Picture6), &MouseNotifier::MouseMove, this, &Korbal::Picture6_MouseMove);
    connect(souris(Label40), &MouseNotifier::MouseMove, this, &Korbal::Label40_MouseMove);
    connect(souris(Label44), &MouseNotifier::MouseMove, this, &Korbal::Label44_MouseMove);
    // A press on the band uncovers the button beneath and reaches it, even
    // when the pointer did not move over the band first.
    rendreTraversable(Picture6, [this] { Picture6_MouseMove(0, 0, 0, 0); });
    connect(Command7, &MyButton::MouseMove, this, &Korbal::Command7_MouseMove);
    connect(MyButton4, &MyButton::MouseMove, this, &Korbal::MyButton4_MouseMove);
}

// ---- Helpers -------------------------------------------------------------

bool Korbal::musiqueInterrompue()
{
    return Check10->isChecked() && !form<LectMCI>().Text1->text().isEmpty();
}

bool Korbal::attendre(int secondes)
{
    const int generation = m_generation;
    pause(secondes);
    return generation == m_generation;
}

bool Korbal::couperMusique()
{
    if (!musiqueInterrompue())
        return true;
    demanderMusique(QStringLiteral("non"));
    return attendre(1);
}

void Korbal::reprendreMusique()
{
    if (musiqueInterrompue())
        demanderMusique(QStringLiteral("oui"));
}

void Korbal::montrerBoutonMusique()
{
    // One of the two, in the same place: "Arrêter la Musique" while music is
    // open in the engine, else "Jouer ma Musique" when the library has some.
    const bool musique = form<LectMCI>().MediaOuvert;
    MyButton21->setVisible(musique);
    MyButton19->setVisible(!musique && form<EnrUneAnnonce>().File1->count() > 0);
}

void Korbal::placerLabel44(double points, double hautTwips)
{
    QFont f = Label44->font();
    f.setPointSizeF(points);
    Label44->setFont(f);
    Label44->move(Label44->x(), twipsVersPixels(hautTwips));
}

// ---- Start/Stop and the countdown ----------------------------------------

void Korbal::MyButton1_Click()
{
    MyButton4_Click();
    if (g().NbSequences == 0) {
        Timer2->setEnabled(true);
        return;
    }
    const QString caption = MyButton1->Caption();
    if (caption == QLatin1String("Start")) {
        MyButton1->setCaption(QStringLiteral("Stop"));
        for (QComboBox *c : {Combo1, Combo2, Combo3, Combo4})
            c->hide();
        montrerBoutonMusique();
        MyFrame2->show();
        MyButton3->setEnabled(true);
    } else if (caption == QLatin1String("Stop")) {
        MyButton3->setCaption(QStringLiteral("Démarrer Chrono"));
        couperMusique();
        MyButton1->setCaption(QStringLiteral("Start"));
        Timer1->setEnabled(false);
    }
}

void Korbal::MyButton3_Click()
{
    // A training that ended with the voice cues off leaves "terminer"; the new
    // run starts without it, so that its pause and cancel work as they should.
    g().FinEntrainement.clear();
    Command7->setCaption(kPause);
    Label9->setText(Combo5->currentText());
    Timer2->setEnabled(true);
    MyButton3->setEnabled(false);
    Image7->hide();
    for (QLabel *l : {Label4, Label5, Label6})
        l->show();
    if (Check2->isChecked()) {
        demanderMusique(QStringLiteral("non"));
        Label44->hide();
        placerLabel44(18, 120);
        Label44->setText(QStringLiteral("Démarrage Séance d'Entraînement"));
        Label44->show();
        Image7->hide();
        direSon(QStringLiteral("topdepartentrainement.wav"));
    }
}

void Korbal::Timer2_Timer()
{
    auto &G = g();
    Label9->hide();
    Label9->setText(QString::number(Val(Label9->text()) - 1, 'f', 0));
    Label9->show();
    if (G.NbSequences != 0) {
        if (Label9->text() != QLatin1String("0"))
            return;
        MyFrame2->hide();
        for (QComboBox *c : {Combo1, Combo2, Combo3, Combo4})
            c->hide();
        if (Check2->isChecked()) {
            Label18->setText(QStringLiteral("Séance en Cours"));
            direSon(QStringLiteral("dementrainement.wav"));
            form<EnrUneAnnonce>().Timer12->setEnabled(true);
        }
    }
    MyFrame2->hide();
    Timer2->setEnabled(false);
    Label40->setText(G.DureeRestanteSeance.text());
    Picture6->show();
    if (G.NbSequences != 0)
        SequenceSuivante();
    else
        Timer1->setEnabled(true);
}

void Korbal::MyButton2_Click()
{
    MyButton4_Click();
    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->hide();
    direSon(QStringLiteral("seanceAnnule.wav"));
    MyFrame2->hide();
}

// ---- Pause, resume, cancel -----------------------------------------------

void Korbal::Command7_Click()
{
    const QString caption = Command7->Caption();
    if (caption == kPause) {
        Timer1->setEnabled(false);
        Timer2->setEnabled(false);
        if (Check2->isChecked())
            direSon(QStringLiteral("pausedemande.wav"));
        Command7->setCaption(kReprendre);
    } else if (caption == kReprendre) {
        direSon(QStringLiteral("repriseentrainement.wav"));
        Timer1->setEnabled(true);
        Timer2->setEnabled(false);
        Timer10->setEnabled(true);
        Command7->setCaption(kPause);
    }
}

void Korbal::MyButton4_Click()
{
    auto &G = g();
    // Whatever waited on the run that ends here drops what it had left to do.
    ++m_generation;
    Picture6->hide();
    Timer10->setEnabled(false);
    if (G.FinEntrainement != QLatin1String("terminer")) {
        if (G.NumSequence > 0) {
            Image7->show();
            for (QLabel *l : {Label4, Label5, Label6})
                l->hide();
            direSon(QStringLiteral("seanceAnnule.wav"));
        }
        Command7->setCaption(kPause);
    }
    Image7->show();
    for (QLabel *l : {Label4, Label5, Label6})
        l->hide();
    Label18->setText(QStringLiteral("Prêt pour une Nouvelle Séance d'Entraînement"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, Label3, Combo1, Combo2, Combo3, Label10,
                                                       Label11, Label12, Label15, Label16, Label17, Label20, Label39,
                                                       Label28, Label29})
        w->hide();
    Label18->show();
    Image2->hide();
    Image4->show();
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    G.TempsEcoule = Duree();
    G.CompteurEditeur = 0;
    G.NumSequence = 0;
    G.DureeSequence = Duree();
    for (QLabel *l : {Label4, Label5, Label6})
        l->setText(QStringLiteral("00"));
    for (QLabel *l : {Label10, Label11, Label12, Label15, Label20})
        l->clear();
    const QString zero = QStringLiteral("00");
    choisir(Combo1, zero, &Korbal::Combo1_Click, this);
    choisir(Combo2, zero, &Korbal::Combo2_Click, this);
    choisir(Combo3, zero, &Korbal::Combo3_Click, this);
    if (G.EcranVeilleCoupe == QLatin1String("oui"))
        ecranVeille().retablir();
}

// ---- Free chronometer lists ----------------------------------------------

void Korbal::Combo1_Click()
{
    Label4->setText(Combo1->currentText());
    Combo3_Click();
}

void Korbal::Combo2_Click()
{
    Label5->setText(Combo2->currentText());
    Combo3_Click();
}

void Korbal::Combo3_Click()
{
    auto &G = g();
    Label6->setText(Combo3->currentText());
    G.DureeSequence = Duree::fromText(Label4->text() + QLatin1Char(':') + Label5->text() + QLatin1Char(':') +
                                      Label6->text());
    G.TempsEcoule = Duree();
}

// ---- Timers --------------------------------------------------------------

void Korbal::Timer3_Timer()
{
    const bool actif = g().DureeSequence != Duree();
    for (MyButton *b : {MyButton1, MyButton4, Command7})
        b->setEnabled(actif);
    bool aucune = true;
    for (QCheckBox *c : casesOptions())
        aucune = aucune && !c->isChecked();
    if (aucune)
        Check2->setChecked(false);
}

void Korbal::Timer4_Timer()
{
    Timer4->setEnabled(false);
    MyButton1_Click();
}

void Korbal::Timer6_Timer()
{
    Timer6->setEnabled(false);
    MyButton4_Click();
}

void Korbal::Timer9_Timer()
{
    auto &G = g();
    EcranVeille &ecran = ecranVeille();
    if (ecran.estActif()) {
        G.EcranVeilleCoupe = QStringLiteral("oui");
        ecran.couper();
    } else if (G.EcranVeilleCoupe != QLatin1String("oui")) {
        G.EcranVeilleCoupe = QStringLiteral("non");
    }
}

void Korbal::Timer10_Timer()
{
    Timer10->setEnabled(false);
    // The band stays away while the workout is paused ("REPRENDRE" and
    // "Annuler" are the way on), and while the pointer is over its place,
    // where it would cover the button under the pointer.
    if (Command7->Caption() == kReprendre)
        return;
    if (pointeurSur(Picture6)) {
        Timer10->setEnabled(true);
        return;
    }
    if (Picture6->isHidden())
        Picture6->show();
}

// ---- Hover ---------------------------------------------------------------

void Korbal::Picture6_MouseMove(int, int, float, float)
{
    Picture6->hide();
    Timer10->setEnabled(true);
}

void Korbal::Label40_MouseMove(int b, int s, float x, float y)
{
    Picture6_MouseMove(b, s, x, y);
}

void Korbal::Label44_MouseMove(int b, int s, float x, float y)
{
    Picture6_MouseMove(b, s, x, y);
}

void Korbal::Command7_MouseMove(int, int, float, float)
{
    Label35->setText(QStringLiteral("en Cliquant sur cette Commande, vous pourez faire une (Pause) ou (Reprendre) la "
                                    "Séance d'Entrainement en cours..."));
}

void Korbal::MyButton4_MouseMove(int, int, float, float)
{
    Label35->setText(QStringLiteral("Cliquez sur cette Commande et vous Annulerez Immédiatement la Séances "
                                    "d'Entrainement en cours..."));
}

// ---- Sequence clock ------------------------------------------------------

void Korbal::Timer1_Timer()
{
    // One step a tick. The clock holds back a tick that falls while a tick
    // or the engine runs and runs it once they have returned (see
    // Occupation); one called in their midst all the same does nothing.
    if (m_occupation > 0)
        return;
    const Occupation occupe(*this);
    secondeHorloge();
}

void Korbal::secondeHorloge()
{
    auto &G = g();
    const auto &S = G.SequencesSeance;
    const int i = G.NumSequence;
    // The free chronometer has no sequence to read.
    const bool sequence = G.NbSequences != 0 && i >= 1 && i <= G.NbSequences;

    if (sequence) {
        // Heart-rate line. A text too short to hold a percentage (no heart
        // rate set) leaves the line as it is.
        const QString fc = element(S.FCSeq, i);
        const auto afficherPourcentage = [&] {
            if (G.AlternanceFC != 0 && !pourcentage(fc).isEmpty())
                Label44->setText(pourcentage(fc));
        };
        switch (int(Val(G.ModeAffichageFC))) {
        case 1:
            Label44->setText(battements(fc));
            break;
        case 2:
            afficherPourcentage();
            break;
        case 3:
            if (G.AlternanceFC == 1) {
                G.AlternanceFC = 2;
                Label44->setText(battements(fc));
            } else if (G.AlternanceFC != 0) {
                G.AlternanceFC = 1;
                afficherPourcentage();
            }
            break;
        default:
            break;
        }
        // Time left in the workout; an announcement row does not count.
        if (element(S.TypeSeq, i) != kAnnonceVocale)
            Label40->setText(G.DureeRestanteSeance.minusClamped(G.UneSeconde).text());
        G.DureeRestanteSeance = Duree::fromText(Label40->text());
    }

    // Nothing to count (an announcement row): the sequence is over.
    if (G.DureeSequence != Duree()) {
        // The sequence's number, then one second more gone: the time left
        // in the sequence, and the mid-sequence warning when it is due.
        Label16->setText(QStringLiteral("%1/%2").arg(i).arg(G.NbSequences));
        G.TempsEcoule = G.TempsEcoule + G.UneSeconde;
        G.TempsRestant = G.DureeSequence.minusClamped(G.TempsEcoule).seconds();
        const QString reste = Duree(G.TempsRestant).text();
        Label4->setText(reste.mid(0, 2));
        Label5->setText(reste.mid(3, 2));
        Label6->setText(reste.mid(6, 2));
        G.MoitieSequence = Duree((G.DureeSequence.seconds() + 1) / 2).text();
        if (G.MoitieSequence == reste && Check8->isChecked()) {
            NomSon = ValeurSon(QStringLiteral("miparcours.wav"));
            NumeroSon();
            if (!couperMusique())
                return;
            JouerSon();
            reprendreMusique();
        }
        // At 00:00:00 the last second is shown for one second before the
        // next sequence comes.
        if (Val(Label4->text()) != 0 || Val(Label5->text()) != 0 || Val(Label6->text()) != 0)
            return;
        Label6->setText(QStringLiteral("00"));
        if (!attendre(1))
            return;
    }

    // End of the sequence.
    Timer1->setEnabled(false);
    for (QComboBox *c : {Combo1, Combo2, Combo3})
        c->setCurrentText(QStringLiteral("00"));
    if (G.NbSequences != 0) {
        Label18->hide();
        Image4->hide();
        SequenceSuivante();
    }
}

} // namespace korbalin
