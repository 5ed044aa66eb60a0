#include "InstallPlaces.h"

#include "install_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString FromProgramFolder(const char* relative)
{
    const QString app = QCoreApplication::applicationDirPath();
    if (app.isEmpty())
        return {};
    return QDir::cleanPath(app + QLatin1Char('/') + QString::fromUtf8(relative));
}

}  // namespace

namespace InstallPlaces {

QString PluginDir()
{
    return FromProgramFolder(QUORIN_PLUGIN_DIR_FROM_BIN);
}

QString IconFile()
{
    const QString dir = FromProgramFolder(QUORIN_ICON_DIR_FROM_BIN);
    if (dir.isEmpty())
        return {};
    const QFileInfo icon(dir + QStringLiteral("/quorin.svg"));
    return icon.isFile() ? icon.absoluteFilePath() : QString();
}

QString TranslationsDir()
{
    return FromProgramFolder(QUORIN_TRANSLATIONS_DIR_FROM_BIN);
}

}  // namespace InstallPlaces
