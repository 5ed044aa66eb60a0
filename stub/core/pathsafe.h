// Member paths must stay inside the install folder and name exactly the file
// Windows will make: the one home of these rules, shared by the installer,
// the archiver's `s` command and the build's pre-check.
#pragma once
#include <string>
#include <string_view>

namespace qsfx {

enum class PathVerdict {
    Ok, Empty, Absolute, DriveOrStream, ParentClimb, BadComponent, ReservedName, BadChar,
    TrailingDotOrBlank,   // Windows strips them: "a." and "a " become "a"
};

const char* verdict_text(PathVerdict v);      // English, for the archiver's reports and logs
const char* verdict_text_ja(PathVerdict v);   // Japanese, for what the user sees

// Checks a member path ('/' or '\' separated). On Ok, `out` is the relative
// Windows path with backslashes and no empty or "." parts.
PathVerdict check_member_path(std::string_view path, std::string& out);

}  // namespace qsfx
