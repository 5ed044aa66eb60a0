// Path variables of the control file: %WORK%, %WinDir%, %SystemDir%,
// %WinRoot%, %ProgramFiles%, %Search% (names case-insensitive).
#pragma once
#include <string>
#include <string_view>

namespace qsfx {

struct PathVars {
    std::string work;          // the install folder
    std::string win_dir;       // C:\windows
    std::string system_dir;    // C:\windows\system32
    std::string win_root;      // C:\ (the Windows drive's root)
    std::string program_files;
    std::string search;        // earlier install folder, else the default folder
};

// Replaces each known %NAME%; unknown ones stay as written. A value that
// ends in '\' followed by a '\' in the text yields one backslash.
std::string expand_vars(std::string_view text, const PathVars& v);

}  // namespace qsfx
