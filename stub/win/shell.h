// Per-user or per-machine integration: Start-menu shortcuts, file associations, the
// install record and the uninstall entry, and taking them back.
#pragma once
#include <stdint.h>
#include <string>

#include "control.h"
#include "exit_codes.h"
#include "log.h"
#include "manifest.h"

namespace qsfx {

std::string known_folder(int csidl);            // SHGetFolderPathW, UTF-8
// The Start menu's Programs folder of the scope chosen (set_machine_scope).
std::string programs_folder();
// The folder an earlier install of `title` recorded, per-user first, or
// per-machine first with `machine_first`; "" if none.
std::string previous_install(const std::string& title, bool machine_first);

// Resolves a field relative to the install folder unless it is absolute.
std::string resolve_in(const std::string& dir, const std::string& path);

// Each records what it made in `m`; false (with log.last_error set) on the
// first failure. The names were checked before (check_control_names).
bool make_shortcuts(const Control& c, const std::string& dir, Manifest& m, Log& log);
bool register_classes(const Control& c, const std::string& dir, Manifest& m, Log& log);
// Writes the uninstaller (the running installer up to its archive: the
// stub and its own signature, if any; `image_size` bytes), the
// install record and the uninstall entry (its size: `installed_bytes` and
// the uninstaller), then the manifest (`m` merged with an earlier one in
// the folder). Records what it made in `m`.
bool write_install_record(const Control& c, const std::string& dir, uint64_t image_size, uint64_t installed_bytes,
                          Manifest& m, Log& log);

// Carries out a removal: files (except `keep`, the running uninstaller),
// folders, shortcuts, registry values and keys. False when a file or folder
// that should go stays.
bool remove_listed(const Removal& r, const std::string& keep, Log& log);
// Then the install folder and the folders made above it, when empty.
void remove_folders(const std::string& dir, const Removal& r);

// /UNINSTALL: removes what the manifest beside `dir` lists. `keep` is a
// file left for the caller (the original uninstaller, still running);
// `done` gets the removal so the caller can finish with remove_folders().
ExitCode uninstall(const std::string& dir, bool silent, const std::string& keep, Removal& done, Log& log);

}  // namespace qsfx
