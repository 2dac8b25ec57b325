#pragma once
// A short mp3 made at test time, for the media tests that play one.
#include <QFile>
#include <QString>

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

} // namespace korbalin::test
