#include "document/LoadTarget.h"

#include <QFileInfo>

namespace LoadTarget {

QString Unquoted(QString path)
{
    if (path.startsWith(u'"'))
        path.remove(0, 1);
    if (path.endsWith(u'"'))
        path.chop(1);
    return path;
}

bool IsPlainFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace LoadTarget
