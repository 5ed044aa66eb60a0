// The number a text starts with, read as Visual Basic's Val reads it, since
// pack lists written by older tools were read that way: blanks, tabs and line
// breaks anywhere are skipped; then a decimal number with optional sign,
// fraction and exponent ("E" or "D"), or "&H" hex or "&O" octal digits; the
// first character that does not fit ends it. "257abc" gives 257, "abc" 0.
#pragma once

#include <QStringView>

#include <optional>

namespace LeadingNumber {

double Value(QStringView text);
// Rounded half to even, as Visual Basic rounds to a whole number; empty when
// the number does not fit in 64 bits.
std::optional<qint64> Whole(QStringView text);

} // namespace LeadingNumber
