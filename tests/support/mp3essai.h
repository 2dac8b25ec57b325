#pragma once
// Short mp3 files made at test time, for the media tests that play one:
// libsndfile's (always with a Xing frame and a LAME tag) and a real encoder's
// as most music comes (GStreamer's LAME encoder, without a length header
// unless asked).
#include "puitprive.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace korbalin::test {

// A 660 Hz tone of `ms` as a mono mp3 file (libsndfile's MPEG writer).
inline bool ecrireMp3(const QString &chemin, int ms)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE *f = sf_open(QFile::encodeName(chemin).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t n = sf_count_t(info.samplerate) * ms / 1000;
    std::vector<short> s(static_cast<size_t>(n));
    for (sf_count_t i = 0; i < n; ++i)
        s[size_t(i)] = short(std::lround(16000 * std::sin(2 * M_PI * 660 * double(i) / info.samplerate)));
    const bool ok = sf_writef_short(f, s.data(), n) == n;
    sf_close(f);
    return ok;
}

// What the real encoder writes: constant or variable bit rate, with or
// without a Xing/Info frame (xingmux), with or without an ID3v2 tag.
struct SorteMp3
{
    bool vbr = false;
    bool xing = false;
    bool id3 = false;
    int frequence = 44100;
    int canaux = 2;
};

// The kinds of file the music library takes, by name.
struct SorteMp3Nommee
{
    const char *nom;
    SorteMp3 sorte;
};
inline const QList<SorteMp3Nommee> &sortesMp3()
{
    static const QList<SorteMp3Nommee> sortes{
        {"CBR 44.1 kHz", {false, false, false}},
        {"VBR 48 kHz", {true, false, false, 48000}},
        {"CBR, Xing, ID3v2", {false, true, true}},
        {"VBR, Xing 44.1 kHz", {true, true, false}},
        {"VBR, ID3v2, 48 kHz", {true, false, true, 48000}},
        {"CBR, Xing, 48 kHz", {false, true, false, 48000}},
    };
    return sortes;
}

inline bool encodeurMp3Present()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty();
}

namespace detail {
inline bool gstLaunch(const QStringList &pipeline, QString *erreur)
{
    QProcess p;
    p.start(QStringLiteral("gst-launch-1.0"), QStringList{QStringLiteral("-q")} + pipeline);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erreur)
            *erreur = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return false;
    }
    return true;
}
} // namespace detail

// Encodes `ms` of sound (a whole number of 10 ms): a 1000 Hz tone for the
// first `repereMs` (a mark that tells the start is heard), then 440 Hz.
// `chemin` must hold no quote.
inline bool encoderMp3(const QString &chemin, const SorteMp3 &sorte, int ms, int repereMs = 0,
                       QString *erreur = nullptr)
{
    const int tampon = sorte.frequence / 100; // 10 ms per buffer
    const QString caps = QStringLiteral("audio/x-raw,rate=%1,channels=%2").arg(sorte.frequence).arg(sorte.canaux);
    // One segment for the encoder, whatever the sources: the Xing frame's
    // writer refuses a second one.
    QStringList p{QStringLiteral("concat"), QStringLiteral("name=c"), QStringLiteral("!"),
                  QStringLiteral("identity"), QStringLiteral("single-segment=true"), QStringLiteral("!"),
                  QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("lamemp3enc")};
    if (sorte.vbr)
        p << QStringLiteral("target=quality") << QStringLiteral("quality=2");
    else
        p << QStringLiteral("target=bitrate") << QStringLiteral("cbr=true") << QStringLiteral("bitrate=128");
    if (sorte.xing)
        p << QStringLiteral("!") << QStringLiteral("xingmux");
    if (sorte.id3)
        p << QStringLiteral("!") << QStringLiteral("taginject") << QStringLiteral("tags=\"title=Essai,artist=Korbalin\"")
          << QStringLiteral("!") << QStringLiteral("id3v2mux");
    p << QStringLiteral("!") << QStringLiteral("filesink") << QStringLiteral("location=\"%1\"").arg(chemin);
    const auto source = [&](int frequence, int duree) {
        p << QStringLiteral("audiotestsrc") << QStringLiteral("num-buffers=%1").arg(duree / 10)
          << QStringLiteral("samplesperbuffer=%1").arg(tampon) << QStringLiteral("freq=%1").arg(frequence)
          << QStringLiteral("volume=0.5") << QStringLiteral("!") << caps << QStringLiteral("!") << QStringLiteral("c.");
    };
    if (repereMs > 0)
        source(1000, repereMs);
    source(440, ms - repereMs);
    return detail::gstLaunch(p, erreur) && QFileInfo(chemin).size() > 0;
}

// How many samples (per channel) the decoders give for the whole file: it is
// decoded to a raw file beside it, which is then removed. -1 on failure.
inline qint64 echantillonsDecodes(const QString &chemin, QString *erreur = nullptr)
{
    const QString brut = chemin + QStringLiteral(".brut");
    const bool ok = detail::gstLaunch({QStringLiteral("filesrc"), QStringLiteral("location=\"%1\"").arg(chemin),
                                       QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("!"),
                                       QStringLiteral("audioconvert"), QStringLiteral("!"),
                                       QStringLiteral("audio/x-raw,format=S16LE,channels=1"), QStringLiteral("!"),
                                       QStringLiteral("filesink"), QStringLiteral("location=\"%1\"").arg(brut)},
                                      erreur);
    const qint64 n = ok ? QFileInfo(brut).size() / 2 : -1;
    QFile::remove(brut);
    return n;
}

// What a test that listens to an encoded mp3 needs: a sink of its own, made
// the default and kept busy with silence (so that its monitor tells when the
// sound comes), and the file `fichier` in a private folder.
struct EcouteMp3
{
    EcouteMp3(const QString &prefixe, const SorteMp3 &sorte, int ms, int repereMs = 0)
        : puit(prefixe)
        , fichier(dossier.filePath(QStringLiteral("m.mp3")))
    {
        if (!puit.ok()) {
            erreur = puit.erreur();
            return;
        }
        puit.rendreParDefaut();
        if (!puit.occuper())
            erreur = QStringLiteral("pacat did not start");
        else
            encoderMp3(fichier, sorte, ms, repereMs, &erreur);
    }
    bool ok() const { return erreur.isEmpty() && QFileInfo(fichier).size() > 0; }

    PuitPrive puit;
    QTemporaryDir dossier;
    QString fichier;
    QString erreur;
};

} // namespace korbalin::test
