#include "FileRowFormat.h"

namespace FileRowFormat {

QString SizeText(qint64 bytes)
{
    // Grouped by hand: the locale's separator is not always "," and the
    // column must read the same on every system.
    const bool negative = bytes < 0;
    QString digits = QString::number(bytes).remove(u'-');
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    if (negative)
        digits.prepend(u'-');
    return digits.rightJustified(SizeWidth, u' ');
}

qint64 Stamp(const QDateTime& when)
{
    if (!when.isValid())
        return 0;
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (d.year() < 1)
        return 10101000000;  // 0001/01/01 00:00:00
    if (d.year() > 9999)
        return 99991231235959;
    return ((((qint64(d.year()) * 100 + d.month()) * 100 + d.day()) * 100 + t.hour()) * 100 + t.minute()) * 100 +
           t.second();
}

QString StampText(qint64 stamp)
{
    if (stamp <= 0)
        return {};
    // yyyy/MM/dd hh:mm:ss: the digits from the right, two by two, the year last.
    char16_t text[19];
    qint64 rest = stamp;
    for (int at : {17, 14, 11, 8, 5}) {
        text[at + 1] = char16_t(u'0' + rest % 10);
        text[at] = char16_t(u'0' + rest / 10 % 10);
        rest /= 100;
    }
    for (int at = 3; at >= 0; --at, rest /= 10)
        text[at] = char16_t(u'0' + rest % 10);
    text[4] = text[7] = u'/';
    text[10] = u' ';
    text[13] = text[16] = u':';
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QString DateText(const QDateTime& when) { return StampText(Stamp(when)); }

namespace {

int OffsetAt(qint64 utcSeconds) { return QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc(); }

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The stamp of a count of seconds on the local clock since 1970/01/01
// 00:00:00: the civil date of a day count (proleptic Gregorian).
qint64 StampOfLocalSeconds(qint64 local)
{
    const qint64 days = FloorDiv(local, 86400);
    const qint64 inDay = local - days * 86400;
    const qint64 z = days + 719468;
    const qint64 era = FloorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 day = doy - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1)
        return 10101000000;
    if (year > 9999)
        return 99991231235959;
    return ((((year * 100 + month) * 100 + day) * 100 + inDay / 3600) * 100 + inDay / 60 % 60) * 100 + inDay % 60;
}

}  // namespace

qint64 LocalStamps::Of(qint64 utcSeconds)
{
    const qint64 hour = FloorDiv(utcSeconds, 3600);
    auto known = offsets_.constFind(hour);
    if (known == offsets_.cend()) {
        const int first = OffsetAt(hour * 3600);
        known = offsets_.insert(hour, first == OffsetAt(hour * 3600 + 3599) ? first : Changing);
    }
    const int offset = known.value() == Changing ? OffsetAt(utcSeconds) : known.value();
    return StampOfLocalSeconds(utcSeconds + offset);
}

}  // namespace FileRowFormat
