// The list of what an install made, kept beside the uninstaller so that
// /UNINSTALL removes exactly that and nothing else.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

constexpr const char* kManifestName = "quorin-uninstall.dat";
constexpr const char* kUninstallerName = "quorin-uninstall.exe";

struct Manifest {
    std::string title;                 // $InstallTitle
    std::string install_dir;
    std::vector<std::string> files;    // relative to install_dir
    std::vector<std::string> dirs;     // relative, parents first
    std::vector<std::string> links;    // absolute .lnk paths
    std::vector<std::string> link_dirs;// absolute Start-menu folders we made
    std::vector<std::string> keys;     // HKCU subkeys we made
};

// Adds the entries of `older` that `m` lacks (an update over an install).
void merge_manifest(Manifest& m, const Manifest& older);

std::string write_manifest(const Manifest& m);
// False if the text is not a manifest.
bool read_manifest(std::string_view text, Manifest& m);

// The actions of an uninstall, in order: files, then folders deepest first.
// Relative entries that would leave the install folder are dropped.
struct Removal {
    std::vector<std::string> files, dirs;   // absolute
};
Removal plan_removal(const Manifest& m);

}  // namespace qsfx
