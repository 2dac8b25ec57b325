// The length of an mp3 read from its frames, as the media player reads it
// when it opens a file: from memory and from the file, the same answer, and
// the numbers within what the bytes can hold.
#include "cible.h"

#include "media/tramesmpeg.h"

namespace korbalin::fuzz {

namespace {

// One frame of MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo (417 bytes),
// or MPEG-2 layer III, 64 kbit/s, 22050 Hz, mono (208 bytes); `contenu`
// fills the body.
QByteArray trame(bool mpeg2 = false, char contenu = 0)
{
    QByteArray t = mpeg2 ? QByteArray::fromHex("fff380c4") : QByteArray::fromHex("fffb9064");
    t += QByteArray((mpeg2 ? 208 : 417) - 4, contenu);
    return t;
}

// A Xing frame with a frame count and a LAME tag (delay 576, padding 1000).
QByteArray trameXing()
{
    QByteArray t = trame();
    t.replace(4 + 32, 4, "Xing");
    t.replace(4 + 32 + 4, 4, QByteArray::fromHex("00000001"));
    t.replace(4 + 32 + 8, 4, QByteArray::fromHex("0000000a"));
    t.replace(4 + 32 + 12, 9, "LAME3.100");
    t.replace(4 + 32 + 12 + 21, 3, QByteArray::fromHex("2403e8"));
    return t;
}

QByteArray id3v2(int taille)
{
    QByteArray t("ID3\x04\x00\x00", 6);
    t += char((taille >> 21) & 0x7F);
    t += char((taille >> 14) & 0x7F);
    t += char((taille >> 7) & 0x7F);
    t += char(taille & 0x7F);
    return t + QByteArray(taille, '\0');
}

QByteArray trames(int n, bool mpeg2 = false)
{
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t += trame(mpeg2, char(i));
    return t;
}

void verifier(const std::optional<DureeMpeg> &d, qint64 taille)
{
    if (!d)
        return;
    exiger(d->trames >= 1, "au moins une trame");
    exiger(d->canaux == 1 || d->canaux == 2, "un ou deux canaux");
    exiger(d->couche >= 1 && d->couche <= 3, "couche I, II ou III");
    static const int frequences[] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
    exiger(std::find(std::begin(frequences), std::end(frequences), d->frequence) != std::end(frequences),
           "fréquence d'une trame MPEG");
    exiger(d->debutAudio >= 0 && d->debutAudio < taille, "début dans le fichier");
    // The smallest frame is 24 bytes (MPEG-2 layer III, 8 kbit/s, 24000 Hz).
    exiger(d->trames * 24 <= taille, "trames tenant dans le fichier");
    exiger(d->echantillons > 0 && d->echantillons <= d->trames * 1152, "échantillons des trames");
    exiger(d->dureeMs() >= 0 && d->dureeMs() <= d->echantillons * 1000 / 8000 + 1, "durée des échantillons");
    exiger((d->retardEncodeur < 0) == (d->remplissage < 0), "retard et remplissage ensemble");
}

} // namespace

void lire(const QByteArray &octets)
{
    const auto *o = reinterpret_cast<const uchar *>(octets.constData());
    const auto enMemoire = lireDureeMpeg(o, octets.size());
    verifier(enMemoire, octets.size());
    const auto fichier = lireDureeMpeg(ecrireFichier(QStringLiteral("musique.mp3"), octets));
    exiger(enMemoire.has_value() == fichier.has_value(), "même réponse du fichier");
    if (enMemoire)
        exiger(enMemoire->echantillons == fichier->echantillons && enMemoire->trames == fichier->trames,
               "même durée du fichier");
}

QList<QByteArray> graines()
{
    return {
        trames(12),
        trames(12, true),
        trameXing() + trames(10),
        id3v2(300) + trameXing() + trames(10) + QByteArray("TAG") + QByteArray(125, ' '),
        id3v2(40) + trames(5) + QByteArray(200, '\x55') + trames(5),
        trames(6).left(6 * 417 - 100),
        QByteArray("RIFF") + QByteArray(8, '\0') + trames(4),
        QByteArray::fromHex("fffb9064"),
        QByteArray("ID3\x04\x00\x10\x7f\x7f\x7f\x7f", 10),
        QByteArray(),
    };
}

} // namespace korbalin::fuzz
