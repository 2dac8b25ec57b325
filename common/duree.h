#pragma once
#include <QString>
#include <optional>

namespace korbalin {

// A time of day in whole seconds, 00:00:00 to 23:59:59, as the clocks and the
// duration cells hold it. Text form: two-digit hours, minutes and seconds
// joined by colons ("00:01:30").
class Duree
{
public:
    static constexpr int kJour = 86400;

    constexpr Duree() = default;
    constexpr explicit Duree(int seconds) : m_s(((seconds % kJour) + kJour) % kJour) {}
    static constexpr Duree hms(int h, int m, int s) { return Duree(h * 3600 + m * 60 + s); }

    // "h:m:s" with one or two digits each; nullopt when the text is not a time.
    static std::optional<Duree> parse(QStringView text);
    // As parse, 00:00:00 when the text is not a time.
    static Duree fromText(QStringView text) { return parse(text).value_or(Duree()); }

    constexpr int seconds() const { return m_s; }
    QString text() const;

    // Sums wrap at midnight as time-of-day values do.
    constexpr Duree operator+(Duree o) const { return Duree(m_s + o.m_s); }
    // Differences never go below 00:00:00.
    constexpr Duree minusClamped(Duree o) const { return Duree(m_s > o.m_s ? m_s - o.m_s : 0); }
    constexpr auto operator<=>(const Duree&) const = default;

private:
    int m_s = 0;
};

// Seconds to "hh:nn:ss" (hours taken modulo 24) and back.
QString secondesVersDuree(int seconds);
int dureeVersSecondes(QStringView text);

} // namespace korbalin
