#include "SourceDate.h"

#include <QFileInfo>

#include <algorithm>

namespace Build {

qint64 ControlFileTime(const QStringList& sourceFiles)
{
    bool ok = false;
    const qint64 fromEnv = qEnvironmentVariable("SOURCE_DATE_EPOCH").trimmed().toLongLong(&ok);
    if (ok && fromEnv >= 0)
        return fromEnv;

    qint64 newest = -1;
    for (const QString& path : sourceFiles) {
        const QFileInfo info(path);
        if (info.isFile())
            newest = std::max(newest, info.lastModified().toSecsSinceEpoch());
    }
    return std::max(newest, FixedEpoch);
}

}  // namespace Build
