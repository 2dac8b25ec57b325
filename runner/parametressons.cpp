#include "parametressons.h"

#include "common/recordfile.h"
#include "common/vbval.h"

namespace korbalin {

namespace {
// Offsets of the one-byte flag fields: Check1 to Check12, then Check13.
constexpr std::array<int, ParametresSons::kNbCases> kOctetsCases{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};
constexpr int kOctetChrono = 12;
constexpr int kLargeurChrono = 2;
} // namespace

ParametresSons ParametresSons::parDefaut()
{
    ParametresSons p;
    p.cases = {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1};
    p.chrono = QStringLiteral("2");
    return p;
}

QByteArray ParametresSons::enregistrement() const
{
    QByteArray r(kLongueur, ' ');
    for (int i = 0; i < kNbCases; ++i)
        r[kOctetsCases[i]] = cases[i] ? '1' : '0';
    const QByteArray c = versCp1252(chrono).left(kLargeurChrono);
    for (int i = 0; i < c.size(); ++i)
        r[kOctetChrono + i] = c[i];
    return r;
}

std::optional<LectureParametresSons> lireParametresSons(const QByteArray &enregistrement)
{
    QByteArray r = enregistrement.left(ParametresSons::kLongueur);
    if (r.size() < ParametresSons::kLongueur)
        r.append(QByteArray(ParametresSons::kLongueur - r.size(), ' '));

    LectureParametresSons l;
    for (int i = 0; i < ParametresSons::kNbCases; ++i) {
        const double v = Val(depuisCp1252(r.mid(kOctetsCases[i], 1)));
        if (v > 1)
            return std::nullopt;
        l.cases[i] = v >= 1 ? 1 : 0;
    }

    QByteArray c = r.mid(kOctetChrono, kLargeurChrono);
    while (c.startsWith(' '))
        c.remove(0, 1);
    while (c.endsWith(' '))
        c.chop(1);
    for (const char ch : c)
        if (ch < '0' || ch > '9')
            return std::nullopt;
    const int n = c.isEmpty() ? 0 : c.toInt();
    if (n > 60)
        return std::nullopt;
    l.chrono = n;
    return l;
}

} // namespace korbalin
