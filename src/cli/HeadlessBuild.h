// quorin-build's work: parse the command line (CliOptions.h), read the pack
// list (PackListInput.h), run the same engine as the window's build command,
// and say how it went: on standard output in one language with LF line ends,
// and for every failure one last line on standard error that names the file
// and the reason.
//
// Exit codes (documented in --help):
//   0 built;  1 the archiver or the signing hook failed;  2 bad command line;
//   3 pack list missing, unreadable or no pack list;  4 no usable output
//   path;  5 source files missing, unreadable or not regular files;
//   6 a control file could not be made;
//   7 the archiver library could not be loaded;  8 rows or set-up entries
//   the installer would refuse (nothing was written);  9 warnings with
//   --warnings-as-errors (nothing was written);  128 + the signal when
//   cancelled: 129 SIGHUP, 130 Ctrl+C (SIGINT), 143 SIGTERM (nothing
//   placed, nothing left behind).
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
