// How the file list shows sizes and dates. Both are compared as plain text
// (sorting, the freshness check), so their exact, fixed-width form matters.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <climits>

namespace FileRowFormat {

// Width of the size column's text: a text sort of right-aligned numbers
// orders them by value.
constexpr int SizeWidth = 12;

// "#,##0" with "," between thousands, right-aligned in SizeWidth characters;
// a longer text is kept whole. 64-bit, so files of 2 GiB and more show their
// true size.
QString SizeText(qint64 bytes);

// A date-time in local time as the number whose decimal digits read
// yyyymmddhhnnss: numbers order as the texts they stand for do, so rows keep
// a number, not a text, and make the text only when it is shown. 0 for an
// invalid time; years outside 1 to 9999 are held at those ends.
qint64 Stamp(const QDateTime& when);

// "yyyy/MM/dd hh:mm:ss" of a stamp, zero-padded; empty for 0.
QString StampText(qint64 stamp);

// Stamps of times given as seconds since 1970 UTC, as Stamp gives them. The
// time zone's rules are asked for each hour met once, and for a time in an
// hour the zone's offset changes in, so a list of files from a few hours
// costs a few questions, not one per file.
class LocalStamps {
public:
    qint64 Of(qint64 utcSeconds);

private:
    QHash<qint64, int> offsets_;  // by hour since 1970; Changing when it changes inside
    static constexpr int Changing = INT_MIN;
};

// "yyyy/MM/dd hh:mm:ss" in local time, 24-hour clock, zero-padded; empty for
// an invalid time.
QString DateText(const QDateTime& when);

}  // namespace FileRowFormat
