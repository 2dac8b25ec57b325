// The next-sequence engine: passes, the end of training, the sequence's
// captions and heart-rate line, its spoken cues in their fixed order with the
// music paused and resumed around them, the rider's announcement, the clock.
#include "korbal.h"

#include "common/globales.h"
#include "media/lectmci.h"
#include "runner/annonces.h"
#include "runner/demandemusique.h"
#include "runner/outilsderoulement.h"
#include "runner/panneau.h"
#include "runner/sonsequence.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace korbalin {

using namespace deroulement;

void Korbal::SequenceSuivante()
{
    if (g().NbSequences == 0)
        return;
    {
        // A tick of the clock that falls meanwhile is held back.
        const Occupation occupe(*this);
        chargerSequenceSuivante();
    }
    // The sequence counts from here: its first tick comes one second after
    // the engine's return, and nothing held back before it is owed.
    if (Timer1->Enabled())
        Timer1->recaler();
}

void Korbal::chargerSequenceSuivante()
{
    auto &G = g();
    const auto &S = G.SequencesSeance;
    const int nbFois = std::max(1, G.NbFois);

    // Passes.
    if (nbFois > 1 && (G.NumSequence == 0 || G.NumSequence == G.NbSequences)) {
        ++G.NumPassage;
        G.NumSequence = 0;
        G.SonPassage = sonPassage(G.NumPassage);
    } else if (nbFois == 1) {
        G.NumPassage = 1;
        G.SonPassage = sonPassage(1);
    }
    if (G.NumPassage > nbFois || (nbFois == 1 && G.NumSequence == G.NbSequences)) {
        finEntrainement();
        return;
    }

    // What the window shows of the run.
    Label17->setText(nbFois > 1 ? QStringLiteral("%1/%2").arg(G.NumPassage).arg(nbFois)
                                : QStringLiteral("1/%1").arg(nbFois));
    for (QLabel *l : {Label1, Label2, Label3})
        l->show();
    if (!Picture1->isHidden())
        for (QComboBox *c : {Combo1, Combo2, Combo3})
            c->hide();
    // The counter goes with its sequence's other captions (below): until
    // then it shows the sequence that is ending. Only a new run's first
    // sequence has none to show, and what the run before left is cleared.
    if (G.NumSequence == 0 && G.NumPassage == 1)
        Label16->clear();
    for (QLabel *l : {Label10, Label11, Label15, Label20, Label16, Label17, Label28, Label29})
        l->show();
    for (QLabel *l : {Label12, Label39, Label18, Image2, Image4})
        l->hide();

    // The next sequence.
    G.TempsEcoule = Duree();
    const int i = ++G.NumSequence;
    const QString compteur = QStringLiteral("%1/%2").arg(i).arg(G.NbSequences);

    // The pass number, at the first sequence of a pass; the music pauses and
    // resumes at every sequence.
    if (Check2->isChecked() && Check3->isChecked() && !G.SonPassage.isEmpty()) {
        if (!couperMusique())
            return;
        if (i == 1)
            direSon(G.SonPassage);
        reprendreMusique();
    }

    const QString duree = element(S.DureeSeq, i);
    Combo1->setCurrentText(duree.mid(0, 2));
    Combo2->setCurrentText(duree.mid(3, 2));
    Combo3->setCurrentText(duree.mid(6, 2));

    const QString type = element(S.TypeSeq, i);
    if (type == kAnnonceVocale) {
        for (QLabel *l : {Label10, Label15, Label20})
            l->clear();
        Label11->setText(type);
        Label16->setText(compteur);
    } else {
        const QString plateau = element(S.PlateauSeq, i);
        const QString braquet = element(S.BraquetSeq, i);
        Label10->setText(element(S.CadenceSeq, i));
        Label11->setText(type);
        Label15->setText(braquet);
        Label20->setText(plateau);
        Label16->setText(compteur);
        const bool mots = braquet == QLatin1String("Grand Braquet") || braquet == QLatin1String("Petit Braquet") ||
                          plateau == QLatin1String("Grand Plateau") || plateau == QLatin1String("Petit Plateau");
        Label39->setText(mots ? plateau + QStringLiteral(" * ") + braquet
                              : QStringLiteral("Braquet de (") + plateau + QStringLiteral(" x ") + braquet +
                                    QLatin1Char(')'));
    }
    if (!attendre(1))
        return;

    // The cues, from what the labels show.
    const QString sonType = sonTypeSequence(Label11->text());
    const QString sonCad = sonCadence(Label10->text());
    const QString sonBraq = sonBraquet(Label15->text());
    const QString sonPlat = sonPlateau(Label20->text());

    // The heart-rate line: a note when no heart rate is set, else the clock
    // writes it from its next tick on.
    Label44->clear();
    if (sansFrequence(element(S.FCSeq, i))) {
        Label44->hide();
        placerLabel44(18, 120);
        Label44->setText(QStringLiteral("\r\nFréquence de Travail NON Définie"));
        G.AlternanceFC = 0;
    } else {
        placerLabel44(80, -180);
        Label44->hide();
        G.AlternanceFC = 1;
    }
    Label44->show();

    Label12->setText(element(S.LibelleSeq, i));
    G.DureeSequence = Duree::fromText(duree);

    // The rider's own announcement.
    if (type == kAnnonceVocale) {
        if (!couperMusique())
            return;
        if (Check9->isChecked())
            jouerAnnonce(element(S.AnnonceSeq, i));
    }

    const QString sonSeq = sonSequence(i);
    if (Check4->isChecked() && !sonSeq.isEmpty() && Label11->text() != kAnnonceVocale) {
        NomSon = ValeurSon(sonSeq);
        NumeroSon();
        if (!couperMusique())
            return;
        JouerSon();
        reprendreMusique();
    }

    // The clock starts, unless the rider paused meanwhile: resuming starts it.
    if (Command7->Caption() != kReprendre)
        Timer1->setEnabled(true);
    Label16->setText(compteur);

    if (Check2->isChecked()) {
        // The kind of effort: the cadence option opens this step too, and the
        // music pauses for it even when the kind is not to be spoken.
        if ((Check5->isChecked() || Check13->isChecked()) && Label11->text() != kAnnonceVocale &&
            !sonType.isEmpty()) {
            NomSon = ValeurSon(sonType);
            NumeroSon();
            if (!couperMusique())
                return;
            if (Check13->isChecked())
                JouerSon();
        }
        if (Check5->isChecked() && !sonCad.isEmpty())
            direSon(sonCad);
        if (Check6->isChecked() && !sonPlat.isEmpty()) {
            // Tooth counts (and "Petit Plateau") show on one line.
            const bool uneLigne = sonPlat.startsWith(QLatin1Char('P'));
            Label15->setVisible(!uneLigne);
            Label20->setVisible(!uneLigne);
            Label39->setVisible(uneLigne);
            direSon(sonPlat);
        }
        if (!attendre(1))
            return;
    }
    if (Label11->text() != kAnnonceVocale)
        reprendreMusique();
    if (Check7->isChecked() && !sonBraq.isEmpty())
        direSon(sonBraq);
    if (Check2->isChecked() && !form<LectMCI>().Text1->text().isEmpty() &&
        (Check10->isChecked() || Check11->isChecked()))
        demanderMusique(QStringLiteral("oui"));
}

void Korbal::finEntrainement()
{
    auto &G = g();
    if (!Check2->isChecked()) {
        Picture6->hide();
        G.FinEntrainement = QStringLiteral("terminer");
        MyButton4_Click();
        MyButton1_Click();
        return;
    }
    G.NumSequence = 0;
    if (!couperMusique())
        return;
    Label44->hide();
    placerLabel44(18, 120);
    Label44->setText(QStringLiteral("Séance d'Entraînement Terminée"));
    Label44->show();
    // The bottom band holds that line: it stays shown while the closing
    // cues are spoken, and the reset below hides it.
    Picture6->show();
    if (!attendre(1))
        return;
    direSon(QStringLiteral("finentrainement.wav"));
    direSon(QStringLiteral("pensezIdrater.wav"));
    Image7->show();
    for (QLabel *l : {Label4, Label5, Label6})
        l->hide();
    Label43->clear();
    reprendreMusique();
    MyButton4_Click();
    MyButton1_Click();
}

} // namespace korbalin
