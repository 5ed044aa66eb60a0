// Where the intermediate LHA file of a build goes: beside the executable,
// named like it with every ".exe" of the name (any case) turned into ".lzh".
#pragma once

#include <QString>

namespace Build {
// Only the name is rewritten; a folder called "x.exe" stays as it is.
QString LhaPathOf(const QString& exePath);

// The LHA file a build keeps: LhaPathOf, or for a name without ".exe" (which
// LhaPathOf leaves as it is) the name with ".lzh" added, so the kept file
// never is the executable itself.
QString KeptLhaPathOf(const QString& exePath);

// Where the archiver's self-extractor command writes the executable of
// `lhaPath`: the last extension of the name replaced by ".exe", or ".exe"
// added when the name has none (or only a leading dot).
QString ArchiverExePath(const QString& lhaPath);
}
