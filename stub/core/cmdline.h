// The stub's command line, in the spellings users know from other
// installers: "/" or "-", any case.
#pragma once
#include "elevation.h"

#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

enum class UiMode { Full, Silent /* progress only */, VerySilent /* no window */ };

struct CmdLine {
    bool ok = true;
    std::string error;          // why the line was refused (exit code 3)
    UiMode ui = UiMode::Full;
    bool has_dir = false;
    std::string dir;
    std::string log;
    bool verify = false, list = false, help = false, norun = false, uninstall = false;
    ScopeChoice scope = ScopeChoice::Default;   // /ALLUSERS, /CURRENTUSER
    // Internal: this process is the elevated copy that a per-machine
    // install started, so it must not start another (elevation.h).
    bool elevated = false;
    // Internal: the uninstaller's copy in the temporary folder gets the
    // handles through which it reports to the original (see main.cpp).
    std::string handoff;
};

// Splits a Windows command line: blanks separate, '"' toggles quoting
// anywhere in a token; backslashes are always literal so that
// /DIR="C:\Apps\" keeps its trailing backslash. `starts` gets each token's
// offset in `line`.
std::vector<std::string> split_command_line(std::string_view line, std::vector<size_t>* starts = nullptr);

// `line` is the whole command line including the program name.
CmdLine parse_command_line(std::string_view line);

}  // namespace qsfx
