// quorin-build's work: parse the command line, read the pack list, run the
// same engine as the window's build command, and say how it went.
//
// Exit codes (documented in --help):
//   0 built;  1 the archiver or the signing hook failed;  2 bad command line;
//   3 pack list missing or unreadable;  4 no usable output path;
//   5 source files missing;  6 a control file could not be made;
//   7 the archiver library could not be loaded;  8 rows or set-up entries
//   the installer would refuse (nothing was written);  9 warnings with
//   --warnings-as-errors (nothing was written);  130 cancelled by Ctrl+C
//   (SIGINT; nothing placed, nothing left behind).
#pragma once

#include <QStringList>

#include <cstdio>

namespace Headless {

enum Exit {
    Built = 0,
    ArchiverFailed = 1,  // also a failing --sign hook: the build step failed, nothing placed
    Usage = 2,
    PackListUnreadable = 3,
    NoOutput = 4,
    SourcesMissing = 5,
    ControlFileFailed = 6,
    LibraryFailed = 7,
    Refused = 8,
    WarningsAsErrors = 9,
    Cancelled = 130,  // 128 + SIGINT, as a shell reports a process Ctrl+C ended
};

// arguments: without the program's name.
int Run(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace Headless
