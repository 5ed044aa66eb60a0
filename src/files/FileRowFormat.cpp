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

QString DateText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    return when.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

}  // namespace FileRowFormat
