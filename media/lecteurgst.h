#pragma once
#include <QString>

#include <memory>

namespace korbalin {

// Plays one sound file through GStreamer (playbin, sound only, to the sound
// server) on a thread of its own. A GStreamer state change waits on the sound
// server with no time limit (a server stopped by SIGSTOP holds it for as long
// as it stays stopped): every call here only records what is wanted and
// returns at once; the thread brings the pipeline there when it can, the
// latest wish winning, and publishes where the sound stands.
//
// The file is opened and made ready (paused at its start) as soon as the
// object exists; a "play" given meanwhile starts it once ready, from its
// start. When the sound output fails (the server killed, or not there yet)
// the piece waits where it stood and goes on from there once it is to play
// and the output takes it again; only a file that cannot be played ends it.
// A piece paused and played again is heard at once from where it stood,
// whatever it did before the pause.
//
// A GStreamer pipeline paused once the file's end has reached the sound
// server's sink (its last moments), once set playing again, now and then
// plays nothing more, reads position 0 and never ends, its stream held on the
// sound server: the music would stop for good. So a pause asked in the last
// kFinProcheMs of the file (suspendre) lets it play out to its end.
class LecteurGst
{
public:
    static constexpr qint64 kFinProcheMs = 500;

    // `longueurMs`: the file's length when known (from its frames); else
    // the pipeline's own, once it tells it.
    explicit LecteurGst(const QString &chemin, qint64 longueurMs = 0);
    // Asks the thread to stop and release the pipeline; never waits for it.
    ~LecteurGst();
    LecteurGst(const LecteurGst &) = delete;
    LecteurGst &operator=(const LecteurGst &) = delete;

    // Plays, or pauses wherever the piece stands.
    void jouer(bool oui);
    // Pauses, but in the file's last kFinProcheMs: the piece then plays out
    // to its end (which comes as usual), and another suspendre() leaves it
    // so; jouer(false) or a move stops it where it stands. Where it stands
    // is read by the thread when it takes the wish, not from a position
    // published earlier.
    void suspendre();
    // Goes to `ms`; returns the number of this move: the position published
    // for it carries that number.
    quint64 placer(qint64 ms);
    void definirVitesse(double facteur);
    void definirVolume(double gain); // 0..1, linear

    struct Etat
    {
        qint64 positionMs = 0;
        quint64 deplacement = 0; // the move the position follows
        bool aPosition = false;  // a position was published for that move
        bool fin = false;        // played to its end (or unplayable) since that move
    };
    Etat etat() const;

    // Tests: the positions published while a piece plays are those it stood
    // at `ms` earlier, as from a thread kept off the processor that long (0:
    // at once, the default). Where a pause falls is not affected.
    static void definirRetardPositions(int ms);

    // Loads GStreamer and the plugins a player uses, on a thread of its
    // own, so that the first file played does not wait for it.
    static void preparer();

    // The end of a program, everything saved: when such a thread is still
    // running (a player held by a stopped sound server, or the plugins
    // still loading at a first start), the process ends here with `code`,
    // without the libraries' destructors. Once the C library has run a
    // library's destructor it counts that library as not started: a plugin
    // GStreamer loads meanwhile would start GLib's type system a second
    // time, and GLib aborts. Returns when no such thread is left.
    static void finirProcessus(int code);

    struct Partage;

private:
    std::shared_ptr<Partage> m_p;
};

} // namespace korbalin
