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
class LecteurGst
{
public:
    explicit LecteurGst(const QString &chemin);
    // Asks the thread to stop and release the pipeline; never waits for it.
    ~LecteurGst();
    LecteurGst(const LecteurGst &) = delete;
    LecteurGst &operator=(const LecteurGst &) = delete;

    void jouer(bool oui);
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
