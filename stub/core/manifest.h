// The list of what an install made, kept beside the uninstaller so that
// /UNINSTALL removes exactly that and nothing else, and puts back the
// registry values the install replaced.
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

constexpr const char* kManifestName = "quorin-uninstall.dat";
constexpr const char* kUninstallerName = "quorin-uninstall.exe";
// The line of a per-machine record (a per-user one has none).
constexpr const char* kMachineScopeLine = "\r\nS\tmachine\r\n";

// A registry value the install set below HKCU (HKLM when per-machine), and what was there before.
struct RegValue {
    std::string key;            // subkey of HKCU
    std::string name;           // "" for the default value
    std::string data;           // what the install wrote (REG_SZ, UTF-8)
    bool existed = false;       // false: the uninstaller deletes the value
    uint32_t old_type = 0;      // else it writes back old_type/old_data
    std::string old_data;       // raw bytes as the registry held them
};

struct Manifest {
    std::string title;                  // $InstallTitle
    std::string install_dir;
    bool per_machine = false;           // HKLM and the all-users Start menu; records without the line are per-user
    std::vector<std::string> files;     // relative to install_dir
    std::vector<std::string> dirs;      // relative, parents first
    std::vector<std::string> parents;   // absolute folders made above install_dir, outermost first
    std::vector<std::string> links;     // absolute .lnk paths
    std::vector<std::string> link_dirs; // absolute Start-menu folders we made, parents first
    std::vector<std::string> keys;      // HKCU subkeys we made, parents first
    std::vector<RegValue> values;       // values we set in keys that may be shared
};

// Adds the entries of `older` that `m` lacks (an update over an install). A
// value both set keeps the older record of what was there first.
void merge_manifest(Manifest& m, const Manifest& older);

std::string write_manifest(const Manifest& m);
// False if the text is not a manifest.
bool read_manifest(std::string_view text, Manifest& m);

// The actions of an uninstall, each entry checked after normalising:
// files and folders inside the install folder, shortcuts and their folders
// inside `programs` (the Start menu's Programs folder), keys and values
// only where an install may make them. Anything else in the record is
// dropped and counted in `refused`.
struct Removal {
    std::vector<std::string> files, dirs;   // absolute; folders deepest first
    std::vector<std::string> parents;       // absolute, innermost first, after the install folder
    std::vector<std::string> links, link_dirs;   // link_dirs deepest first
    std::vector<RegValue> values;           // in the order to undo them
    std::vector<std::string> keys;          // deepest first; removed when empty
    std::vector<std::string> record_keys;   // the install record and uninstall entry, removed whole
    size_t refused = 0;
};
Removal plan_removal(const Manifest& m, const std::string& programs);

// The registry keys of an install record for `title`.
std::string record_key(std::string_view title);      // Software\Quorin\Installs\<title>
std::string uninstall_key(std::string_view title);   // ...\Uninstall\Quorin.<title>

}  // namespace qsfx
