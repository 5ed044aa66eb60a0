// The per-user registry as an install changes it: every key it makes and
// every value it replaces goes into the manifest, so that the uninstaller
// (and a failed install) takes back exactly that and puts the user's
// previous values back.
#pragma once
#include <string>

#include "log.h"
#include "manifest.h"

namespace qsfx {

// Every function below works in HKCU, or in HKLM once a per-machine
// install or uninstall has chosen it.
void set_machine_scope(bool machine);
bool machine_scope();
const char* root_name();   // "HKCU\\" or "HKLM\\", for the log
void log_key(Log& log, const char* what, const std::string& key);   // what + root + key

// Creates `subkey` of the root (below Software\Classes) level by level and
// records each level it made in m.keys.
bool make_class_key(const std::string& subkey, Manifest& m);
// Sets the default value of `subkey` (REG_SZ), recording what was there.
bool set_recorded_default(const std::string& subkey, const std::string& data, Manifest& m);

// Creates a key that belongs to this install alone; `created` tells
// whether it was new.
bool make_own_key(const std::string& subkey, bool& created);
bool set_string_value(const std::string& subkey, const wchar_t* name, const std::string& data);
// Sets `name` to `data`, or deletes it when `data` is empty (an update
// without the setting leaves no earlier value behind).
bool set_optional_value(const std::string& subkey, const wchar_t* name, const std::string& data);
bool set_dword_value(const std::string& subkey, const wchar_t* name, unsigned long v);

// Undoing, in the order plan_removal() gives: a value still holding what
// the install wrote is deleted or gets its old data back; one changed since
// is left alone. Keys go only when empty; the record keys go whole.
void undo_value(const RegValue& v, Log& log);
void remove_key_if_empty(const std::string& subkey, Log& log);
void remove_key_tree(const std::string& subkey, Log& log);

}  // namespace qsfx
