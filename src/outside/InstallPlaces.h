// Folders of the installed tree, found from the program's own folder so a
// moved tree still works: the private plugin folder with the archiver
// library and the installer stub, and the icon.
#pragma once

#include <QString>

namespace InstallPlaces {
// The plugin folder (it need not exist: the build tree has none).
QString PluginDir();
// The installed scalable icon, empty text when there is none.
QString IconFile();
// The folder of the program's translations (quorin_en.qm), in the build
// tree as in an installed one.
QString TranslationsDir();
}
