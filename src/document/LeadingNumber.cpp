#include "document/LeadingNumber.h"

#include <QByteArray>

#include <cmath>

namespace LeadingNumber {

namespace {

bool IsSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The text without skipped characters, as ASCII; anything else ends it.
QByteArray Squeezed(QStringView text)
{
    QByteArray out;
    for (QChar c : text) {
        if (IsSkipped(c))
            continue;
        if (c.unicode() > 0x7E)
            break;
        out += char(c.unicode());
    }
    return out;
}

double Radix(const QByteArray& digits, int base)
{
    double value = 0;
    for (char c : digits) {
        const int v = DigitValue(c);
        if (v >= base)
            break;
        value = value * base + v;
    }
    return value;
}

} // namespace

double Value(QStringView text)
{
    const QByteArray s = Squeezed(text);
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = char(s[1] | 0x20);
        if (kind == 'h')
            return Radix(s.mid(2), 16);
        if (kind == 'o')
            return Radix(s.mid(2), 8);
        return Radix(s.mid(1), 8);
    }
    qsizetype i = 0;
    auto digitsAt = [&s](qsizetype at) {
        qsizetype n = 0;
        while (at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9')
            ++n;
        return n;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype mantissa = digitsAt(i);
    i += mantissa;
    if (i < s.size() && s[i] == '.') {
        const qsizetype fraction = digitsAt(i + 1);
        mantissa += fraction;
        i += 1 + fraction;
    }
    if (mantissa == 0)
        return 0;
    qsizetype end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const qsizetype exponent = digitsAt(j);
        if (exponent > 0)
            end = j + exponent;
    }
    QByteArray number = s.left(end);
    for (char& c : number) {
        if (c == 'd' || c == 'D')
            c = 'e';
    }
    // QByteArray reads with "." whatever the process's locale is. It fails
    // only when the exponent is out of range: too small is 0, too large is
    // an overflow that no whole number holds.
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok)
        return value;
    if (number.contains("e-"))
        return 0;
    return number.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
}

std::optional<qint64> Whole(QStringView text)
{
    const double rounded = std::nearbyint(Value(text));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(rounded) || rounded >= kLimit || rounded < -kLimit)
        return std::nullopt;
    return qint64(rounded);
}

} // namespace LeadingNumber
