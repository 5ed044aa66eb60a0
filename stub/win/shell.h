// Per-user integration: Start-menu shortcuts, file associations, the
// install record and the uninstall entry.
#pragma once
#include <string>

#include "control.h"
#include "log.h"
#include "manifest.h"

namespace qsfx {

std::string known_folder(int csidl);            // SHGetFolderPathW, UTF-8
std::string previous_install(const std::string& title);   // "" if none

// Resolves a field relative to the install folder unless it is absolute.
std::string resolve_in(const std::string& dir, const std::string& path);

bool make_shortcuts(const Control& c, const std::string& dir, Manifest& m, Log& log);
bool register_classes(const Control& c, const std::string& dir, Manifest& m, Log& log);
// Writes the uninstaller, the manifest, the install record and the
// uninstall entry. `image_size` bytes of the running stub are copied.
bool write_install_record(const Control& c, const std::string& dir, uint64_t image_size, Manifest& m, Log& log);

// /UNINSTALL: removes what the manifest beside `dir` lists.
int uninstall(const std::string& dir, bool silent, Log& log);

}  // namespace qsfx
