/*
 * Converts between Duree and its colon text: parse takes only an in-range h:m:s, text pads each
 * part to two digits.
 */
#include "duree.h"

#include <QStringList>

namespace korbalin {

std::optional<Duree> Duree::parse(QStringView text)
{
    const auto parts = text.trimmed().split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const auto p = parts[i];
        // An empty part or a three-digit one such as "000" is refused here; "-1" passes this size
        // test but is refused below as negative.
        if (p.isEmpty() || p.size() > 2)
            return std::nullopt;
        v[i] = p.toInt(&ok);
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return std::nullopt;
    return Duree::hms(v[0], v[1], v[2]);
}

QString Duree::text() const
{
    return QStringLiteral("%1:%2:%3")
        .arg(m_s / 3600, 2, 10, QLatin1Char('0'))
        .arg(m_s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(m_s % 60, 2, 10, QLatin1Char('0'));
}

// The seconds wrap into one day first: 90000 gives "01:00:00", -30 gives "23:59:30".
QString secondesVersDuree(int seconds)
{
    return Duree(seconds).text();
}

// Text that is not a time gives 0.
int dureeVersSecondes(QStringView text)
{
    return Duree::fromText(text).seconds();
}

} // namespace korbalin
