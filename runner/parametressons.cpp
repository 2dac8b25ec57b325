#include "parametressons.h"

#include "common/recordfile.h"
#include "common/vbval.h"

#include <cmath>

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

    // The countdown: the number its characters spell from the left, blanks
    // skipped ("5x" is 5, "1." is 1); none spelled, or 0, reads as 0 (the
    // caller's 16). A length Combo5 cannot hold (above 60, below 0, a
    // fraction) is a damaged file.
    QString c = depuisCp1252(r.mid(kOctetChrono, kLargeurChrono));
    c.removeIf([](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; });
    const double v = Val(c);
    if (v > 60 || v < 0 || v != std::floor(v))
        return std::nullopt;
    const int n = int(v);
    l.chrono = n;
    return l;
}

} // namespace korbalin
