#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

namespace korbalin {

// The length of an MPEG audio file (mp3, mp2, mp1) read from its frames, as a
// decoder plays it: every audio frame counted, whether or not a Xing, Info or
// VBRI frame at the start gives a count (that frame holds no sound and is not
// counted), and the encoder's delay and padding taken off when a LAME tag in
// that frame gives them (the decoders here then trim them).
//
// What is skipped: ID3v2 tags at the start (several, with or without a
// footer), bytes that are not a frame (a resynchronisation needs two frames in
// a row that agree with the first), and what follows the last frame (ID3v1,
// APE, Lyrics3 tags, a truncated last frame). The first frame must start
// within the first 64 KiB after the tags and be followed by one that agrees
// with it (or by the end of the file); a file that starts as another container
// (RIFF, Ogg, ASF, MPEG program stream, MP4, FLAC, MIDI, RealMedia, AIFF) is
// not read as MPEG audio even if frames show inside it. Free-format frames
// (bit rate index 0) are not recognised.
//
// Every read stays inside the bytes given: a header claiming more than is
// there ends the scan. The time taken is linear in the size.
struct DureeMpeg
{
    qint64 echantillons = 0; // per channel, as decoded
    int frequence = 0;       // Hz
    int canaux = 0;          // 1 or 2
    int couche = 0;          // 1, 2 or 3
    qint64 trames = 0;       // audio frames (the info frame not counted)
    bool trameInfo = false;  // a Xing, Info or VBRI frame leads
    qint64 debutAudio = 0;   // offset of the first frame
    int retardEncodeur = -1; // from a LAME tag, else -1
    int remplissage = -1;

    // Length in ms, rounded to the nearest.
    qint64 dureeMs() const;
};

std::optional<DureeMpeg> lireDureeMpeg(const uchar *octets, qint64 taille);
// The same for a file (mapped, not read into memory); nothing when it cannot
// be opened.
std::optional<DureeMpeg> lireDureeMpeg(const QString &chemin);

} // namespace korbalin
