// The installer's exit codes, one list for the core and the Win32 glue
// (stub/README.md documents them for callers of QuietUninstallString and
// silent installs).
#pragma once

namespace qsfx {

enum ExitCode : int {
    kExitOk = 0,
    kExitCancelled = 1,          // the user said no or pressed Cancel
    kExitFailed = 2,             // nothing (or nothing more) was left behind; the log has the reason
    kExitBadCommandLine = 3,
    kExitCommandNotStarted = 4,  // installed, but $Command could not be started
};

}  // namespace qsfx
