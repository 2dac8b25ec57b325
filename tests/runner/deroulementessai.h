#pragma once
// Shared set-up of the workout-run tests: a loaded main window in a fresh
// folder, the run's doubles, and a workout handed over as the editor's Start
// hands it over.
#include "deroulementdouble.h"
#include "korbalessai.h"

#include "media/lectmci.h"
#include "widgets/mybutton.h"

#include <memory>
#include <QLineEdit>

namespace korbalin::test {

// For one test function: the run's doubles (cues, music requests,
// announcements, the screen saver) and a main window loaded
// in a fresh folder, unloaded at the end.
struct BancDeroulement
{
    BancDeroulement() : k(demarrerKorbal(dossierTemporaire())) { d.vider(); }
    ~BancDeroulement() { FormRegistry::instance().unloadAll(); }
    BancDeroulement(const BancDeroulement &) = delete;
    BancDeroulement &operator=(const BancDeroulement &) = delete;

    DeroulementEnregistre d;
    EcranVeilleFactice ecran;
    Korbal &k;
};

// For a test class: a fresh bench for each test function, and short names
// into it.
struct AvecBanc
{
    std::unique_ptr<BancDeroulement> banc;
    DeroulementEnregistre *d = nullptr;
    EcranVeilleFactice *ecran = nullptr;
    Korbal *k = nullptr;

    void monterBanc()
    {
        banc = std::make_unique<BancDeroulement>();
        d = &banc->d;
        ecran = &banc->ecran;
        k = &banc->k;
    }
    void demonterBanc()
    {
        banc.reset();
        d = nullptr;
        ecran = nullptr;
        k = nullptr;
    }
};

// One sequence row as the editor's hand-off copies it.
struct LigneSeance
{
    QString type;
    QString cadence;
    QString plateau;
    QString braquet;
    QString duree;
    QString annonce;
    QString fc = QStringLiteral("000");
};

// Hands `lignes` to the runner, repeated `nbFois` times, as the editor's
// Start does: the run arrays, NbSequences, NbFois, the run values set to
// their start, the whole workout's duration, the lead-in 00:00:03, Start and
// Pause captions, Timer4 and Timer9 switched on.
inline void confierSeance(Korbal &k, const QList<LigneSeance> &lignes, int nbFois = 1)
{
    auto &G = g();
    G.NbSequences = 0;
    auto &S = G.SequencesSeance;
    S.dimensionner(int(lignes.size()));
    int total = 0;
    for (int i = 1; i <= lignes.size(); ++i) {
        const LigneSeance &l = lignes[i - 1];
        S.TypeSeq[i] = l.type;
        S.CadenceSeq[i] = l.cadence;
        S.PlateauSeq[i] = l.plateau;
        S.BraquetSeq[i] = l.braquet;
        S.DureeSeq[i] = l.duree;
        S.AnnonceSeq[i] = l.annonce.trimmed();
        S.FCSeq[i] = l.fc;
        total += Duree::fromText(l.duree).seconds();
    }
    G.NbFois = nbFois > 0 ? nbFois : 1;
    G.NumSequence = 0;
    G.NumPassage = 0;
    G.SonPassage.clear();
    G.DureeRestanteSeance = Duree(total * G.NbFois);
    G.DureeSequence = Duree::hms(0, 0, 3);
    G.NbSequences = int(lignes.size());
    k.MyButton1->setCaption(QStringLiteral("Start"));
    k.Command7->setCaption(QStringLiteral("Pause"));
    k.Timer4->setEnabled(true);
    k.Timer9->setEnabled(true);
}

// An ordinary sequence of `duree`.
inline LigneSeance sequence(const QString &duree, const QString &type = QStringLiteral("Plat"))
{
    return {type, QStringLiteral("90"), QStringLiteral("50"), QStringLiteral("17"), duree, QString()};
}

// Ticks Check2 (which ticks the eight option boxes) or unticks it, and sets
// the two music boxes; what the boxes say is then forgotten.
inline void reglerAnnonces(Korbal &k, bool annonces, bool musiqueInterrompue, DeroulementEnregistre &d)
{
    k.Check2->setChecked(annonces);
    for (QCheckBox *c : k.casesOptions())
        c->setChecked(annonces);
    for (QCheckBox *c : {k.Check10, k.Check11}) {
        const QSignalBlocker bloque(c);
        c->setChecked(c == k.Check10 ? musiqueInterrompue : !musiqueInterrompue);
    }
    form<LectMCI>().Text1->setText(musiqueInterrompue ? QStringLiteral("/musique/ambiance.mp3") : QString());
    d.vider();
}

} // namespace korbalin::test
