#pragma once
#include "common/recordfile.h"

#include <QString>

namespace korbalin {

// The rider's personal heart-rate parameters, "ParPerso.kr1" in the program
// folder: one record of 40 bytes of fixed-width Windows-1252 text, each field
// padded with blanks: age 3, sex 8, maximum heart rate 3, resting heart rate 3,
// formula code 1 ("0" to "5"), display mode 1 ("1", "2" or "3"), 21 spare.
// The editor reads it when it loads; the heart-rate panel writes it and
// reads it back.
struct ParamPerso
{
    // Fields trimmed of blanks.
    QString age;
    QString sexe;
    QString fcMaxi;
    QString fcRepos;
    QString formule;
    // The display-mode byte as it stands ("1", "2", "3", " ", NUL); empty
    // when it held a character the panel does not offer.
    QString modeAffichage;
};

class FichierParamPerso
{
public:
    enum class Etat {
        Enregistrement,     // record 1 read
        SansEnregistrement, // a new or empty file (or a never-written record)
        Illisible,          // the file exists but cannot be read
        Endommage,          // record 1 is cut short or holds what no save writes
    };
    struct Lecture
    {
        Etat etat = Etat::SansEnregistrement;
        ParamPerso valeurs; // meaningful with Etat::Enregistrement only
        // The stored values that their panel list does not hold (a
        // hand-edited file), each as "Age (999)": read as blank. A display
        // mode the panel does not offer is named "ModeAffichage (7)".
        QStringList ignorees;
        bool aUnEnregistrement() const { return etat == Etat::Enregistrement; }
    };

    static constexpr int kLongueur = 40;
    static const RecordLayout &disposition();
    static QString chemin(const QString &repApp);

    // Opens the file as the editor's load does: a missing file is created
    // empty (a folder where it cannot be created reads as a file without a
    // record); then record 1 is read and checked. Writes nothing else.
    static Lecture lire(const QString &repApp);
    // The checks of lire() on the bytes of one stored record. An age, sex,
    // maximum or resting rate that the panel's list does not offer reads as
    // blank and is named in `ignorees`, and so is a display mode that the
    // panel's boxes do not offer (read as none).
    static Lecture analyser(const QByteArray &enregistrement);

    // The 40 bytes of a record holding these values as they are (a blank
    // entry gives blanks), the spare field blank.
    static QByteArray enregistrement(const ParamPerso &valeurs);
    // Writes record 1 with these values. The file is replaced as a whole
    // (whatever follows record 1 is kept), so that a save that fails half-way
    // leaves the old file as it was: false then, and nothing has changed,
    // with the system's reason in `raison` when given.
    static bool ecrire(const QString &repApp, const ParamPerso &valeurs, QString *raison = nullptr);
};

} // namespace korbalin
