// Per-user or per-machine, and the elevated relaunch that a per-machine
// install needs.
//
// The stub starts as the invoking user (asInvoker). A per-user install
// writes HKCU and the user's Start menu; a per-machine one writes HKLM and
// the all-users Start menu, which needs administrator rights. /ALLUSERS and
// /CURRENTUSER choose; without either the folder decides: one the user can
// write to stays per-user, one he cannot (Program Files on a real Windows)
// is per-machine. The elevation of the process itself is not asked: wine and
// a Windows without UAC run every program elevated, and installs there stay
// what they were.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

struct CmdLine;

enum class ScopeChoice { Default, AllUsers, CurrentUser };
enum class InstallScope { PerUser, PerMachine };

struct ScopeFacts {
    ScopeChoice choice = ScopeChoice::Default;
    bool folder_writable = true;   // by this process, as it runs now
    bool elevated = false;         // this process holds administrator rights
    bool relaunched = false;       // this process is the elevated copy (/ELEVATED)
};

enum class ScopeStep {
    Install,            // go on in this process
    RelaunchElevated,   // start the elevated copy (relaunch_arguments), wait, pass on its exit code
    Refuse,             // the elevated copy is still not elevated: fail, do not loop
};

struct ScopeDecision {
    InstallScope scope = InstallScope::PerUser;
    ScopeStep step = ScopeStep::Install;
};

ScopeDecision decide_scope(const ScopeFacts& facts);

// The options for the elevated copy: the caller's own (UI mode, /LOG,
// /NORUN, /UNINSTALL), the folder chosen so far as /DIR=, then /ALLUSERS and
// /ELEVATED. Each is one argument, unquoted; join_arguments quotes them.
std::vector<std::string> relaunch_arguments(const CmdLine& cl, std::string_view dir);

// One argument quoted so that CommandLineToArgvW (and the C runtime) give it
// back unchanged: as it is when it has no blank, tab or '"' and is not empty;
// else in double quotes, with backslashes doubled only where a '"' follows.
// Trailing backslashes stand after the closing quote ("C:\My Apps"\), so the
// stub's own splitter, which keeps backslashes literal, reads an argument
// without '"' the same (paths and the stub's options never hold one).
std::string quote_argument(std::string_view arg);

// The arguments quoted and joined by blanks: ShellExecuteEx's lpParameters.
std::string join_arguments(const std::vector<std::string>& args);

// A whole command line for CreateProcessW: the program in quotes (a program
// name is not unescaped, so it is quoted only), then the arguments.
std::string command_line(std::string_view program, const std::vector<std::string>& args);

}  // namespace qsfx
