#include "WindowIcon.h"

#include "outside/InstallPlaces.h"

namespace WindowIcon {

QIcon Load()
{
    const QString file = InstallPlaces::IconFile();
    if (!file.isEmpty()) {
        const QIcon icon(file);
        if (!icon.isNull())
            return icon;
    }
    return QIcon::fromTheme(QStringLiteral("quorin"));
}

}  // namespace WindowIcon
