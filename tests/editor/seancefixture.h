// Workout files built byte by byte from the record layouts: 150-byte records
// of eleven fields of widths 15 15 15 13 13 3 2 8 50 11 5, and 84-byte
// records of the first eight fields for the older format. Accents are written
// as their Windows-1252 bytes by hand.
#pragma once
#include <QByteArray>
#include <QList>

namespace korbalin::test {

// A field: the bytes given, padded with blanks to its width.
inline QByteArray champ(const QByteArray &octets, int largeur)
{
    Q_ASSERT(octets.size() <= largeur);
    return octets + QByteArray(largeur - octets.size(), ' ');
}

// A 150-byte record (an 84-byte one with `ancien`) from its fields' bytes.
inline QByteArray enreg(const QList<QByteArray> &champs, bool ancien = false)
{
    static constexpr int largeurs[] = {15, 15, 15, 13, 13, 3, 2, 8, 50, 11, 5};
    const int n = ancien ? 8 : 11;
    QByteArray r;
    for (int i = 0; i < n; ++i)
        r += champ(i < champs.size() ? champs[i] : QByteArray(), largeurs[i]);
    return r;
}

inline QByteArray entete(const QByteArray &compte, const QByteArray &repeter, const QByteArray &fois,
                         bool ancien = false)
{
    return enreg({compte, {}, {}, {}, {}, repeter, fois, {}, ancien ? QByteArray() : QByteArray("ver2")}, ancien);
}

// A sequence record from its kind, cadence, chainring, gear, duration,
// announcement and heart rate.
inline QByteArray sequence(const QByteArray &genre, const QByteArray &cadence, const QByteArray &plateau,
                           const QByteArray &braquet, const QByteArray &duree, const QByteArray &annonce = "-----",
                           const QByteArray &fc = "000")
{
    return enreg({{}, genre, cadence, plateau, braquet, {}, {}, duree, annonce, fc});
}

inline QByteArray ancienneSequence(const QByteArray &genre, const QByteArray &duree)
{
    return enreg({{}, genre, "90", "Petit Plateau", "17", {}, {}, duree}, true);
}

// "Récupération", "10 à 20": é is 0xE9 and à 0xE0 in Windows-1252.
inline const QByteArray kRecup("R\xE9" "cup\xE9" "ration");
inline const QByteArray kDixAVingt("10 \xE0 20");

inline QByteArray sequenceA()
{
    return sequence("Echauffement", "90 \xE0 100", "Petit Plateau", "Grand Braquet", "00:10:00", "-----", "140-70 %");
}
inline QByteArray sequenceB() { return sequence(kRecup, kDixAVingt, "39", "17", "00:05:30"); }
inline QByteArray sequenceC()
{
    return sequence("Annonce Vocale", "-----", "-----", "-----", "-----", "Annonce du jour.wav", "-----");
}

// The current file of three sequences: A, B and the announcement C.
inline QByteArray fichierCourant(const QByteArray &fois = "3", const QByteArray &repeter = "Oui")
{
    return entete("4", repeter, fois) + sequenceA() + sequenceB() + sequenceC();
}

// An older file of two sequences.
inline QByteArray fichierAncien()
{
    return entete("3", "Non", "0", true) + ancienneSequence(kRecup, "00:02:00")
         + ancienneSequence("Sprint", "00:00:30");
}

} // namespace korbalin::test
