#include "ArchivePlace.h"

#include <QDir>
#include <QFileInfo>

namespace ArchivePlace {

namespace {

bool IsWindowsAbsolute(const QString& path)
{
    return path.startsWith(QLatin1String("\\\\")) ||
           (path.size() >= 2 && path[1] == u':' && path[0].isLetter());
}

}  // namespace

QString Folder(const QString& recorded, const QString& packListPath)
{
    const QString base = packListPath.isEmpty() ? QDir::currentPath() : QFileInfo(packListPath).absolutePath();
    if (recorded.isEmpty())
        return base;
    if (IsWindowsAbsolute(recorded) || QDir::isAbsolutePath(recorded))
        return recorded;
    return QDir::cleanPath(base + u'/' + recorded);
}

QString Shown(const QString& folder, const QString& name)
{
    const bool windows = folder.contains(u'\\') && !folder.contains(u'/');
    const QChar separator = windows ? u'\\' : u'/';
    if (folder.endsWith(separator))
        return folder + name;
    return folder + separator + name;
}

}  // namespace ArchivePlace
