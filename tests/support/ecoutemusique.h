#pragma once
// The background music as the monitor heard it: the test pieces are pure
// tones (440 Hz, a piece may open with a 1000 Hz mark), the cues are speech,
// so that each 40 ms of a monitor recording tells whether music was heard.
#include "testsupport.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cmath>

namespace korbalin::test {

// The amplitude (0..1 of full scale) of the `frequence` Hz component of a
// monitor recording from `debutMs` to `finMs` (Goertzel).
inline double amplitudeTon(const QByteArray &u8, int debutMs, int finMs, double frequence)
{
    const int taux = EnregistreurMoniteur::kTaux;
    const qint64 a = std::max<qint64>(0, qint64(debutMs) * taux / 1000);
    const qint64 b = std::min<qint64>(u8.size(), qint64(finMs) * taux / 1000);
    if (b - a < 16)
        return 0;
    const double k = 2 * std::cos(2 * M_PI * frequence / taux);
    double s1 = 0, s2 = 0;
    for (qint64 i = a; i < b; ++i) {
        const double s = (int(uchar(u8[i])) - 128) / 128.0 + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double puissance = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, puissance)) / double(b - a);
}

// Where the music is heard on a monitor recording: the 40 ms windows whose
// tone (440 Hz, or the 1000 Hz mark) stands above `seuil` (the music alone
// reads about 0.47 there, the cues' speech at most about 0.15).
struct Ecoute
{
    QByteArray son;
    double seuil = 0.25;
    static constexpr int kFenetreMs = 40;

    bool musique(int debutMs) const
    {
        return amplitudeTon(son, debutMs, debutMs + kFenetreMs, 440) > seuil || repere(debutMs);
    }
    bool repere(int debutMs) const { return amplitudeTon(son, debutMs, debutMs + kFenetreMs, 1000) > seuil; }
    int dureeMs() const { return int(son.size() * 1000 / EnregistreurMoniteur::kTaux); }
    // The first window from `depuisMs` on where `test` holds; -1: none.
    template <class F>
    int premier(int depuisMs, F &&test) const
    {
        for (int t = std::max(0, depuisMs); t + kFenetreMs <= dureeMs(); t += kFenetreMs / 2)
            if (test(t))
                return t;
        return -1;
    }
    // The end of the last window where music is heard; -1: none.
    int finMusique() const
    {
        for (int t = dureeMs() - kFenetreMs; t >= 0; t -= kFenetreMs / 2)
            if (musique(t))
                return t + kFenetreMs;
        return -1;
    }
    // The windows inside `s` (its edges left out by `bordMs`) where music
    // is heard, in ms from the recording's start.
    QList<int> musiqueDans(const Span &s, int bordMs = 60) const
    {
        QList<int> r;
        for (int t = s.debutMs + bordMs; t + kFenetreMs <= s.finMs - bordMs; t += kFenetreMs)
            if (musique(t))
                r << t;
        return r;
    }
    // How much music was heard from `debutMs` to `finMs` (the end of the
    // recording when negative), in whole windows.
    int musiqueEntendueMs(int debutMs, int finMs = -1) const
    {
        const int fin = finMs < 0 ? dureeMs() : std::min(finMs, dureeMs());
        int total = 0;
        for (int t = std::max(0, debutMs); t + kFenetreMs <= fin; t += kFenetreMs)
            total += musique(t) ? kFenetreMs : 0;
        return total;
    }
    // The longest stretch without music from `debutMs` to `finMs` (the end
    // of the recording when negative), its edges counted as music.
    Span plusLongSilence(int debutMs, int finMs = -1) const
    {
        const int fin = finMs < 0 ? dureeMs() : std::min(finMs, dureeMs());
        Span plus{debutMs, debutMs};
        int dernier = debutMs;
        for (int t = std::max(0, debutMs); t + kFenetreMs <= fin; t += kFenetreMs / 2) {
            if (!musique(t))
                continue;
            if (t - dernier > plus.finMs - plus.debutMs)
                plus = {dernier, t};
            dernier = t + kFenetreMs;
        }
        if (fin - dernier > plus.finMs - plus.debutMs)
            plus = {dernier, fin};
        return plus;
    }
};

} // namespace korbalin::test
