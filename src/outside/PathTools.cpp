#include "outside/PathTools.h"

namespace {

qsizetype LastSeparator(const QString& path)
{
    return qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

} // namespace

namespace PathTools {

QString FolderOf(const QString& path)
{
    const qsizetype at = LastSeparator(path);
    return at < 0 ? QString() : path.left(at);
}

QString NameOf(const QString& path)
{
    const qsizetype at = LastSeparator(path);
    return at < 0 ? path : path.mid(at + 1);
}

} // namespace PathTools
