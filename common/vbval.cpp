#include "vbval.h"

namespace korbalin {

// Reads a number from the start of a text by hand: blanks (space, tab, newline, return) are
// skipped, then a sign, ASCII digits and a fraction after '.' are read; no exponent is read.
double Val(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (i < n && blank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    double value = 0;
    // isDigit alone would accept other scripts' digits, so the test below 128 keeps ASCII ones; "
    // -12.5x" gives -12.5.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            value += scale * (text[i].unicode() - u'0');
            scale /= 10;
            ++i;
        }
    }
    return negative ? -value : value;
}

} // namespace korbalin
