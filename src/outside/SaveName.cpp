#include "SaveName.h"

namespace SaveName {

namespace {

bool HasExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (name[i].isLetter())
            return true;
    }
    return false;
}

}  // namespace

QString WithExtension(const QString& path, const QString& extension)
{
    if (extension.isEmpty())
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    QString name = path.mid(slash + 1);
    if (HasExtension(name))
        return path;
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
        name.chop(1);
    // Nothing but dots and blanks: not a name to build on.
    if (name.isEmpty())
        return path;
    return folder + name + u'.' + extension;
}

}  // namespace SaveName
