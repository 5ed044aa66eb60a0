#include "FileLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QStringList LibraryPath()
{
    QStringList dirs;
    for (const QString& d : qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d;
    const QString app = QCoreApplication::applicationDirPath();
    if (!app.isEmpty())
        dirs << app + QStringLiteral("/../lib") << app + QStringLiteral("/../lib/x86_64-linux-gnu");
    dirs << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib/x86_64-linux-gnu")
         << QStringLiteral("/usr/lib64") << QStringLiteral("/usr/lib");
    return dirs;
}

bool IsFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

}  // namespace

namespace FileLocator {

QString PlatformName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".dll")))
        return QStringLiteral("lib") + lower.chopped(4) + QStringLiteral(".so");
    return name;
}

QStringList Candidates(const QString& name)
{
    if (name.compare(QLatin1String("UNLHA32.DLL"), Qt::CaseInsensitive) == 0) {
        const QString forced = qEnvironmentVariable("QUORIN_UNLHA_LIBRARY");
        if (!forced.isEmpty())
            return {QFileInfo(forced).absoluteFilePath()};
    }
    const QString file = PlatformName(name);
    QStringList dirs;
    const QString app = QCoreApplication::applicationDirPath();
    if (!app.isEmpty())
        dirs << app;
    dirs << LibraryPath();
    QStringList out;
    for (const QString& d : dirs) {
        const QString candidate = QDir::cleanPath(QDir(d).absoluteFilePath(file));
        if (!out.contains(candidate))
            out << candidate;
    }
    return out;
}

QString FindFile(const QString& name)
{
    for (const QString& candidate : Candidates(name)) {
        if (IsFile(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

}  // namespace FileLocator
