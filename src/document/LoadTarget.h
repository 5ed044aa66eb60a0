// The path a load is asked for: the command line and the recent-file items
// may give it in double quotes, and only a plain file can be loaded.
#pragma once

#include <QString>

namespace LoadTarget {

// Drops a double quote at the start, then one at the end, each on its own.
QString Unquoted(QString path);
// A file that exists and is neither a folder nor hidden.
bool IsPlainFile(const QString& path);

} // namespace LoadTarget
