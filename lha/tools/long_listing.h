// l -v: the listing with each member's CRC, header level and OS.
#pragma once

#include "commands/report.h"

#include <string>
#include <vector>

namespace lha {

// Lists the members of `archive` matching `patterns` (all when empty) as l
// does, with the columns crc, lv and os added; fails on damage like l, after
// the members before it, and when a pattern matches no member.
int long_listing(const std::string& archive, const std::vector<std::string>& patterns, Report& report);

}  // namespace lha
