// Where the intermediate LHA file of a build goes: beside the executable,
// named like it with every ".exe" of the name (any case) turned into ".lzh".
#pragma once

#include <QString>

namespace Build {
// Only the name is rewritten; a folder called "x.exe" stays as it is.
QString LhaPathOf(const QString& exePath);
}
