// Whether a file that could not be replaced is held open by another
// program, and by which.
#pragma once
#include <string>

namespace qsfx {

// True when another process has `path` open in a way that keeps it from
// being replaced or removed (a sharing or lock violation on opening it for
// writing and deleting; for deleting only when it is read-only).
// `holders` gets the names of the programs the Restart Manager reports,
// joined by ", "; "" where it reports none (it is not on every system).
bool file_in_use(const std::string& path, std::string& holders);

}  // namespace qsfx
