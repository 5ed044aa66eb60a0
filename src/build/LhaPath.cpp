#include "LhaPath.h"

namespace Build {

QString LhaPathOf(const QString& exePath)
{
    const qsizetype slash = exePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = exePath.left(slash + 1);
    QString name = exePath.mid(slash + 1);
    name.replace(QLatin1String(".exe"), QLatin1String(".lzh"), Qt::CaseInsensitive);
    return folder + name;
}

}  // namespace Build
