// Member paths must stay inside the install folder.
#pragma once
#include <string>
#include <string_view>

namespace qsfx {

enum class PathVerdict { Ok, Empty, Absolute, DriveOrStream, ParentClimb, BadComponent, ReservedName, BadChar };

const char* verdict_text(PathVerdict v);

// Checks a member path ('/' or '\' separated). On Ok, `out` is the relative
// Windows path with backslashes and no empty or "." parts.
PathVerdict check_member_path(std::string_view path, std::string& out);

}  // namespace qsfx
