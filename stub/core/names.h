// Rules for the names that the settings "$" hand the installer, beside the
// member path rules of pathsafe.h: the install title, Start-menu names and
// the fields of a file association. Plain functions, so the build can refuse
// the same values before it makes an installer. Each returns nullptr when
// the value is safe, else the reason in Japanese.
#pragma once
#include <string>
#include <string_view>

#include "control.h"

namespace qsfx {

// $InstallTitle names the default folder, the install record and the
// uninstall entry: one name, never a path. Empty is allowed (a default).
const char* check_install_title(std::string_view title);

// $GroupTitle, a $Group menu or title: one folder or file name under the
// Start menu.
const char* check_menu_name(std::string_view name);

// $Class fields. The key names one class of its own below
// HKCU\Software\Classes, never a shared one such as CLSID.
const char* check_class_extension(std::string_view ext);   // with its leading '.'
const char* check_class_key(std::string_view key);
const char* check_class_file(std::string_view file);
const char* check_class_entry(const ClassEntry& e);

// Every name of the settings at once: "" when all are safe, else the
// field, its value and the reason.
std::string check_control_names(const Control& c);

// Below HKCU: the subkeys an install may make for its associations
// (".ext", "Key", "Key\DefaultIcon", "Key\shell", "Key\shell\open",
// "Key\shell\open\command"); the uninstaller touches nothing else.
bool is_class_subkey(std::string_view subkey);

}  // namespace qsfx
