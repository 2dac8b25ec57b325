// The workout file *.tq2, both formats: the reader, and the conversion of an
// older file that the editor offers before reading it.
#include "cible.h"

#include "editor/fichierseance.h"
#include "tests/editor/seancefixture.h"

#include <algorithm>

namespace korbalin::fuzz {

void lire(const QByteArray &octets)
{
    const LectureSeance l = lireSeance(octets);
    if (l.etat == LectureSeance::Ok) {
        const qint64 entiers = octets.size() / kLongueurEnregistrement;
        exiger(l.compte >= 2 && !l.sequences.isEmpty(), "en-tête comptant au moins une séquence");
        exiger(l.fois >= 0 && l.fois <= 20 && foisEcrit(QString::number(l.fois)), "un nombre de fois que l'éditeur écrit");
        exiger(l.sequences.size() == std::min(l.compte, entiers) - 1, "une séquence par enregistrement compté et présent");
        for (const SequenceFichier &s : l.sequences) {
            exiger(s.type.size() <= 15 && s.cadence.size() <= 15 && s.plateau.size() <= 15, "champs à leur largeur");
            exiger(s.braquet.size() <= 13 && s.duree.size() <= 8 && s.frequence.size() <= 11, "champs à leur largeur");
            exiger(s.annonceBrute.size() <= kLongueurAnnonce, "annonce à sa largeur");
            exiger(sequenceEcrite(s), "seules des séquences que l'éditeur écrit");
            exiger(!s.type.isEmpty() && (s.duree.size() == 8 || s.duree == QLatin1String("-----")),
                   "un genre et une durée lisibles");
            exiger((s.type == QLatin1String("Annonce Vocale")) == (s.duree == QLatin1String("-----")),
                   "une durée sur toute séquence sauf une annonce");
        }
        // What was read writes back as the same records.
        QList<SequenceFichier> relues = l.sequences;
        const LectureSeance r = lireSeance(ecrireSeance(l.repeter, QString::number(l.fois), relues));
        exiger(r.etat == LectureSeance::Ok && r.sequences.size() == l.sequences.size(), "relu après réécriture");
    } else {
        exiger(l.sequences.isEmpty(), "pas de séquence hors d'une lecture réussie");
    }

    const QByteArray converti = convertirAncienneSeance(octets);
    if (!converti.isEmpty()) {
        exiger(converti.size() % kLongueurEnregistrement == 0, "conversion en enregistrements entiers");
        const LectureSeance c = lireSeance(converti);
        // Converted whole; what it holds may still be damaged.
        exiger(c.etat == LectureSeance::Ok || c.etat == LectureSeance::Endommage || c.etat == LectureSeance::Vide,
               "fichier converti lisible");
        if (c.etat == LectureSeance::Ok)
            exiger(c.sequences.size() == converti.size() / kLongueurEnregistrement - 1,
                   "toutes les séquences converties");
    }
}

QList<QByteArray> graines()
{
    using namespace korbalin::test;
    const QByteArray courant = fichierCourant();
    return {
        courant,
        fichierCourant("0", "Non"),
        fichierAncien(),
        entete("9", "Oui", "2") + sequenceA() + sequenceB(), // a count past the records
        courant.left(courant.size() - 40),                   // cut inside a record
        courant.left(100),                                    // cut inside the header
        entete("0", "Oui", "1"),                              // no record counted
        fichierAncien().left(84 + 30),
        courant + QByteArray("reste d'un contenu plus long"),
        entete("2", "Oui", "1") + sequence(kRecup, kDixAVingt, "39", "17", "00:05:30", "../../etc/passwd"),
        QByteArray(),
        " " + courant,                                         // a byte added before the first record
        entete("3", "Non", "0") + "\r\n" + sequenceA() + "\r\n" + sequenceB() + "\r\n", // CR LF after each record
        entete("2", "Non", "0") + sequence("Sprint", "90", "39", "17", "00:00:3"),
        entete("2", "Non", "0") + sequence("Nage Libre", "90", "39", "17", "00:00:30"),
        entete("2", "Non", "0") + sequence("Sprint", QByteArray("9\0", 2), "39", "17", "00:00:30"),
        // Fields that the row's kind never holds.
        entete("2", "Non", "0") + sequence("Annonce Vocale", "-----", "-----", "-----", "00:05:00", "bip.wav", "-----"),
        entete("2", "Non", "0") + sequence("Sprint", "-----", "-----", "17", "00:00:30"),
        // Headers the editor never writes, and a workout of no sequence.
        fichierCourant("-1"),
        fichierCourant("99"),
        fichierCourant("21"),
        fichierCourant(""),
        fichierCourant(" 5"),
        fichierCourant("20"),
        entete("1", "Non", "0"),
        entete("1", "Non", "0") + sequenceA(),
        entete("3", "Oui", "2"),
        entete("2", "Oui", "99", true) + ancienneSequence("Sprint", "00:00:30"),
        entete("1", "Non", "0", true),
    };
}

} // namespace korbalin::fuzz
