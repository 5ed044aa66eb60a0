#include "registry.h"

#include <windows.h>

#include "join.h"
#include "text.h"
#include "wstr.h"

namespace qsfx {

namespace {

bool g_machine = false;
HKEY root() { return g_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The value as stored: type and raw bytes (UTF-16 with its NUL for REG_SZ).
bool read_raw(HKEY k, const wchar_t* name, DWORD& type, std::string& data) {
    DWORD size = 0;
    if (RegQueryValueExW(k, *name ? name : nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.assign(size, '\0');
    if (size && RegQueryValueExW(k, *name ? name : nullptr, nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

std::string sz_bytes(const std::string& utf8) {
    WStr w = W(utf8);
    return std::string(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(wchar_t));
}

bool write_raw(HKEY k, const wchar_t* name, DWORD type, const std::string& data) {
    return RegSetValueExW(k, *name ? name : nullptr, 0, type,
                          reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size())) == ERROR_SUCCESS;
}

HKEY open_key(const std::string& subkey, REGSAM access) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root(), W(subkey).c_str(), 0, access, &k) != ERROR_SUCCESS) return nullptr;
    return k;
}

HKEY create_key(const std::string& subkey, DWORD* disposition) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(root(), W(subkey).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &k,
                        disposition) != ERROR_SUCCESS)
        return nullptr;
    return k;
}

}  // namespace

void set_machine_scope(bool machine) { g_machine = machine; }
bool machine_scope() { return g_machine; }
const char* root_name() { return g_machine ? "HKLM\\" : "HKCU\\"; }

// One copy of the line's assembly, not one at every caller.
__attribute__((noinline)) void log_key(Log& log, const char* what, const std::string& key) {
    note(log, what, root_name(), key);
}

bool make_class_key(const std::string& subkey, Manifest& m) {
    static const char root[] = "Software\\Classes";
    if (!istarts_with(subkey, root) || subkey.size() <= sizeof root || subkey[sizeof root - 1] != '\\') return false;
    DWORD disp = 0;
    HKEY k = create_key(root, &disp);   // never recorded: shared by everything
    if (!k) return false;
    RegCloseKey(k);
    size_t pos = sizeof root;
    for (;;) {
        size_t sep = subkey.find('\\', pos);
        std::string level = subkey.substr(0, sep);
        if (!(k = create_key(level, &disp))) return false;
        RegCloseKey(k);
        if (disp == REG_CREATED_NEW_KEY) m.keys.push_back(level);
        if (sep == std::string::npos) return true;
        pos = sep + 1;
    }
}

bool set_recorded_default(const std::string& subkey, const std::string& data, Manifest& m) {
    HKEY k = open_key(subkey, KEY_READ | KEY_WRITE);
    if (!k) return false;
    RegValue v;
    v.key = subkey;
    v.data = data;
    DWORD type = 0;
    v.existed = read_raw(k, L"", type, v.old_data);
    v.old_type = type;
    if (!v.existed) v.old_data.clear();
    bool ok = write_raw(k, L"", REG_SZ, sz_bytes(data));
    RegCloseKey(k);
    // Recorded even when the write failed half-way: undoing is harmless.
    m.values.push_back(std::move(v));
    return ok;
}

bool make_own_key(const std::string& subkey, bool& created) {
    DWORD disp = 0;
    HKEY k = create_key(subkey, &disp);
    if (!k) return false;
    RegCloseKey(k);
    created = disp == REG_CREATED_NEW_KEY;
    return true;
}

bool set_string_value(const std::string& subkey, const wchar_t* name, const std::string& data) {
    HKEY k = open_key(subkey, KEY_WRITE);
    if (!k) return false;
    bool ok = write_raw(k, name, REG_SZ, sz_bytes(data));
    RegCloseKey(k);
    return ok;
}

bool set_optional_value(const std::string& subkey, const wchar_t* name, const std::string& data) {
    if (!data.empty()) return set_string_value(subkey, name, data);
    HKEY k = open_key(subkey, KEY_SET_VALUE);
    if (!k) return false;
    const LONG r = RegDeleteValueW(k, name);
    RegCloseKey(k);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

bool set_dword_value(const std::string& subkey, const wchar_t* name, unsigned long v) {
    HKEY k = open_key(subkey, KEY_WRITE);
    if (!k) return false;
    DWORD d = v;
    bool ok = RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

void undo_value(const RegValue& v, Log& log) {
    HKEY k = open_key(v.key, KEY_READ | KEY_WRITE);
    if (!k) return;   // gone already
    DWORD type = 0;
    std::string now;
    WStr wname = W(v.name);
    const wchar_t* name = wname.c_str();
    if (read_raw(k, name, type, now) && type == REG_SZ && now == sz_bytes(v.data)) {
        bool ok = v.existed ? write_raw(k, name, v.old_type, v.old_data)
                            : RegDeleteValueW(k, *name ? name : nullptr) == ERROR_SUCCESS;
        log_key(log,
                v.existed ? (ok ? "restored value: " : "error: cannot restore value ")
                          : (ok ? "removed value: " : "error: cannot remove value "),
                v.key);
    } else {
        log_key(log, "left value changed since the install: ", v.key);
    }
    RegCloseKey(k);
}

void remove_key_if_empty(const std::string& subkey, Log& log) {
    HKEY k = open_key(subkey, KEY_READ);
    if (!k) return;
    DWORD subkeys = 0, values = 0;
    bool empty = RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                 subkeys == 0 && values == 0;
    RegCloseKey(k);
    if (empty && RegDeleteKeyW(root(), W(subkey).c_str()) == ERROR_SUCCESS)
        log_key(log, "removed key: ", subkey);
}

void remove_key_tree(const std::string& subkey, Log& log) {
    if (RegDeleteTreeW(root(), W(subkey).c_str()) == ERROR_SUCCESS) {
        RegDeleteKeyW(root(), W(subkey).c_str());
        log_key(log, "removed key: ", subkey);
    }
}

}  // namespace qsfx
