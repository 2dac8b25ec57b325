#pragma once
#include <QStringView>

namespace korbalin {

// The number reading of the data files' text fields: leading blanks are
// skipped, then an optional sign, digits and an optional decimal fraction;
// reading stops at the first other character. Nothing readable gives 0.
double Val(QStringView text);

} // namespace korbalin
