#include "SourceDate.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace Build {

SourceDate ParseSourceDate(const QString& text, bool present)
{
    SourceDate date;
    if (!present)
        return date;
    // Digits only: toLongLong would take "+5", " 5" and "0x10".
    bool digits = !text.isEmpty() && text.size() <= 18;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
        date.problem = QCoreApplication::translate("Build", "SOURCE_DATE_EPOCH の値が 1970 年からの秒数(0 以上の整数)ではありません: 「%1」")
                           .arg(text);
        return date;
    }
    date.set = true;
    date.seconds = text.toLongLong();
    return date;
}

SourceDate SourceDateFromEnvironment()
{
    return ParseSourceDate(qEnvironmentVariable("SOURCE_DATE_EPOCH"), qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH"));
}

qint64 ControlFileTime(const QStringList& sourceFiles, const SourceDate& date)
{
    if (date.set)
        return date.seconds;
    qint64 newest = -1;
    for (const QString& path : sourceFiles) {
        const QFileInfo info(path);
        if (info.isFile())
            newest = std::max(newest, info.lastModified().toSecsSinceEpoch());
    }
    return std::max(newest, FixedEpoch);
}

qint64 ControlFileTime(const QStringList& sourceFiles)
{
    return ControlFileTime(sourceFiles, SourceDateFromEnvironment());
}

}  // namespace Build
