#pragma once
#include "common/duree.h"

#include <QString>
#include <QStringList>

namespace korbalin {

// The workout handed to the runner: one list per column the runner reads,
// elements 1 to NbSequences (element 0 unused).
struct SequencesSeanceT
{
    QStringList TypeSeq;
    QStringList CadenceSeq;
    QStringList PlateauSeq;
    QStringList BraquetSeq;
    QStringList DureeSeq;
    QStringList AnnonceSeq;
    QStringList FCSeq;
    QStringList LibelleSeq;

    // Sizes every list to hold elements 0 to n, all empty.
    void dimensionner(int n);
};

// Program-wide state of the main program.
struct Globales
{
    // Folders: the program folder, the workout folder and the announcement
    // folder (the last two with a trailing separator).
    QString RepApp;
    QString RepSeances;
    QString RepAnnonces;

    // The run.
    SequencesSeanceT SequencesSeance;
    int NbSequences = 0;
    int NbFois = 1;
    int NumSequence = 0;
    int NumPassage = 0;
    QString SonPassage;
    Duree DureeSequence;
    Duree DureeRestanteSeance;
    Duree TempsEcoule;
    int TempsRestant = 0;
    QString MoitieSequence;
    Duree UneSeconde = Duree(1);
    int AlternanceFC = 0;
    QString FinEntrainement;
    QString EcranVeilleCoupe;
    QString DureeChronoDepart;

    // The music pause request the music engine polls: "non" pause, "oui"
    // resume, "" nothing pending.
    QString CommandeLectureMusique;
    // Music: "oui" while the ambiance playlist runs, else ""; the length text
    // of the media the engine opened last; the path last handed to the
    // engine's open; how many pieces the playlist has ticked.
    QString ModeListeMusique;
    QString DureeMusique;
    QString CheminMediaCourant;
    int NbMusiquesCochees = 0;
    // The ambiance playlist: "ok" while the selection list is kept as it is
    // (else the next opening rebuilds it); where the search for the next
    // ticked row starts (from 1); the row started last; the pieces started
    // since the playlist was started.
    QString SelectionMusique;
    int DebutRecherche = 1;
    int RangMusique = 0;
    int NbMusiquesJouees = 0;

    // Editor.
    int CompteurEditeur = 0;
    QString NomSeanceCourante;
    QString ChargementEnCours;
    // The last grid row's main cells, as LireDerniereLigne last copied them.
    QString DerniereSequence;
    QString DerniereCadence;
    QString DernierPlateau;
    QString DernierBraquet;
    QString DerniereDuree;

    // Heart rate.
    QString ModeAffichageFC;
    int CodeFormuleFC = -1; // 0 to 5; -1 until a formula is chosen
    QString AgePerso;
    QString SexePerso;
    QString FCMaxiPerso;
    QString FCReposPerso;
    QString FormulePerso;

    // The master volume as its window last read it: the mute box's value (1
    // muted, 0 not) and the volume in percent as decimal digits.
    int EtatMuet = 0;
    QString VolumeActuel;

    // Connection test.
    QString MessageConnexion;
};

Globales &g();

} // namespace korbalin
