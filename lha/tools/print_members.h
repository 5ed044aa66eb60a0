// p: the members' bytes to standard output, one after the other.
#pragma once

#include "commands/report.h"

#include <string>
#include <vector>

namespace lha {

// Writes the members matching `patterns` (all when empty; folders have no
// bytes) of `archive` to descriptor 1 in archive order. Errors go to
// `report`, and with `verbose` each member's name and size too.
int print_members(const std::string& archive, const std::vector<std::string>& patterns, bool verbose,
                  Report& report);

}  // namespace lha
