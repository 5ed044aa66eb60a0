// Text operations on paths. They split at the last "\" or "/", so they serve
// both the pack list's backslash-separated extraction paths and this
// platform's real file paths.
#pragma once

#include <QString>

namespace PathTools {
// The text before the last separator, without it; empty when there is none.
QString FolderOf(const QString& path);
// The text after the last separator; the whole text when there is none.
QString NameOf(const QString& path);
}
