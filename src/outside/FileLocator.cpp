#include "FileLocator.h"

#include "InstallPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The installed plugin folder, then the library path (for a tree laid out
// by hand). No system library folder: the library is the program's own.
QStringList LibraryPath()
{
    QStringList dirs;
    const QString plugins = InstallPlaces::PluginDir();
    if (!plugins.isEmpty())
        dirs << plugins;
    for (const QString& d : qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d;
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
