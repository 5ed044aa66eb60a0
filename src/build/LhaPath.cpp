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

QString KeptLhaPathOf(const QString& exePath)
{
    const QString lha = LhaPathOf(exePath);
    return lha == exePath ? exePath + QStringLiteral(".lzh") : lha;
}

QString ArchiverExePath(const QString& lhaPath)
{
    const qsizetype slash = lhaPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = lhaPath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        return lhaPath + QStringLiteral(".exe");
    return lhaPath.left(dot) + QStringLiteral(".exe");
}

}  // namespace Build
