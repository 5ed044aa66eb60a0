// The icon of the program's windows: the installed one, so the window
// manager shows the same picture as the menu entry.
#pragma once

#include <QIcon>

namespace WindowIcon {
// The installed scalable icon, else the icon theme's "quorin" (empty when
// neither is there, as in the build tree).
QIcon Load();
}
