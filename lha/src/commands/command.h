// The command language shared by Unlha() and quorin-lha.
//
//   a ARCHIVE FILES...        add (replacing members of the same name)
//   u ARCHIVE FILES...        update: add new files, replace a member only
//                             when the file is newer (always with -c1)
//   d ARCHIVE NAMES...        delete members
//   n ARCHIVE NAME -grPATH    rename member NAME to PATH (folder\name)
//   l | v ARCHIVE [NAMES...]  list
//   t ARCHIVE [NAMES...]      test (decode and check every CRC)
//   x ARCHIVE [FOLDER/] [NAMES...]  extract with folders into FOLDER (a
//                             stored leading root is dropped; ".." refused);
//                             an existing file is replaced (read-only too)
//                             unless -k
//   e ARCHIVE [FOLDER/] [NAMES...]  extract without folders (a member that
//                             replaces one extracted before it is named)
//   s ARCHIVE                 write ARCHIVE.exe: the installer stub + archive
//
// NAMES and FILES are patterns with '*' and '?' for every command: l, v, t,
// x, e and d match them against the members (case folded), a and u against
// the files on disk (in its folder, as a shell would); a name that is a file
// is taken as it is, so a file named "a*.txt" can still be stored. A pattern
// that matches nothing fails the command.
//
// Switches (anywhere after the command letter; their table is switches.cpp):
//   -+        ignore defaults from the environment (there are none to ignore)
//   -a, -a1   store the MS-DOS attributes (read-only); -a0 do not
//   -c, -c1   replace without comparing timestamps; -c0 compare
//   -jp, -jp1 store files under their names without folders; -jp0 keep them
//   -jm0 | -jm5 | -jm6 | -jm7   method: -lh0- (store), -lh5-, -lh6-, -lh7-
//             (default -lh7-)
//   -jtN      compression threads (default: QUORIN_THREADS, else all cores)
//   -jbN      a, u: memory budget of the compression, N MiB (24 and up,
//             default 256); fewer threads when it is small, never other bytes
//   -grPATH   new path for n
//   -jw       a, u, d, n: wait for another process writing the archive to
//             finish (the default); -jw0 fail at once instead, -jwN wait at
//             most N seconds. Either way the commands take turns: two at
//             once never both start from the same old archive.
//   -jv       a, u, d, n: refuse to copy a member whose data fails its CRC
//             (without it the member is copied as it is, with a warning)
//   -k        x, e: keep existing files (without it they are replaced)
//   -gw...    s: a Windows installer (the only kind); -d  s: write it next
//             to the archive (the only place)
//   -n, -nN, -r, -rN   accepted; no progress display, folders are always
//             recursed
// Arguments may be double-quoted; "--" ends the switches.
//
// A rewrite (a, u, d, n) writes a new file beside the archive and renames it
// over the old one only when it is complete and synced to the disk; the old
// file's mode and owner carry over, and an archive named through a symbolic
// link is replaced at the link's target. A killed command leaves the old
// archive as it was and no temporary file (temp_file.h). Environment:
// QUORIN_THREADS (see -jt), QUORIN_SFX_STUB (see s).
#pragma once

#include "commands/report.h"

#include <string>
#include <string_view>
#include <vector>

namespace lha {

// Result codes.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCancelled = 3;   // the progress callback asked to stop (UNLHA_RESULT_CANCELLED)

// Splits a command line: blanks separate, double quotes group.
std::vector<std::string> split_command_line(std::string_view line);

// Runs one command; the report receives one line per member and the errors.
int run_command(const std::vector<std::string>& words, Report& report);
int run_command_line(std::string_view line, Report& report);

}  // namespace lha
