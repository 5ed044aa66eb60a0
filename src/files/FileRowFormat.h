// How the file list shows sizes and dates. Both are compared as plain text
// (sorting, the freshness check), so their exact, fixed-width form matters.
#pragma once

#include <QDateTime>
#include <QString>

namespace FileRowFormat {

// Width of the size column's text: a text sort of right-aligned numbers
// orders them by value.
constexpr int SizeWidth = 12;

// "#,##0" with "," between thousands, right-aligned in SizeWidth characters;
// a longer text is kept whole. 64-bit, so files of 2 GiB and more show their
// true size.
QString SizeText(qint64 bytes);

// "yyyy/MM/dd hh:mm:ss" in local time, 24-hour clock, zero-padded; empty for
// an invalid time.
QString DateText(const QDateTime& when);

}  // namespace FileRowFormat
