#include "shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "pathsafe.h"
#include "text.h"
#include "winfs.h"
#include "wstr.h"

namespace qsfx {

// Our own copies of three interface ids: libuuid would add all of its 40 KiB.
static const GUID kClsidShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

static const char kRecordRoot[] = "Software\\Quorin\\Installs\\";
static const char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string known_folder(int csidl) {
    wchar_t buf[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, buf))) return {};
    return U(buf);
}

static bool set_string(HKEY key, const wchar_t* name, const std::wstring& v) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                          DWORD((v.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

static HKEY create_key(const std::string& s) {
    std::wstring sub = W(s);
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return k;
}

std::string previous_install(const std::string& title) {
    if (title.empty()) return {};
    wchar_t buf[MAX_PATH * 2];
    DWORD size = sizeof buf;
    std::wstring sub = W(cat({kRecordRoot, title}));
    if (RegGetValueW(HKEY_CURRENT_USER, sub.c_str(), L"InstallDir", RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return {};
    return U(buf);
}

std::string resolve_in(const std::string& dir, const std::string& path) {
    if (path.empty() || is_absolute_win(path)) return path;
    return join_path(dir, to_backslashes(path));
}

// Shortcut and folder names must not smuggle separators or "..".
static bool safe_name(const std::string& s) {
    std::string out;
    return !s.empty() && check_member_path(s, out) == PathVerdict::Ok && out.find('\\') == std::string::npos;
}

bool make_shortcuts(const Control& c, const std::string& dir, Manifest& m, Log& log) {
    if (c.groups.empty()) return true;
    std::string base = known_folder(CSIDL_PROGRAMS);
    if (base.empty()) return false;
    if (!c.group_title.empty() && safe_name(c.group_title)) base = join_path(base, c.group_title);
    bool all = true;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const GroupEntry& g : c.groups) {
        std::string folder = base;
        if (!g.menu.empty()) {
            if (!safe_name(g.menu)) { log.add("skipped shortcut with bad menu name: ", g.menu); all = false; continue; }
            folder = join_path(base, g.menu);
        }
        if (!safe_name(g.title)) { log.add("skipped shortcut with bad title: ", g.title); all = false; continue; }
        // Folders: create each missing level, remembering it for the uninstaller.
        for (std::string_view p : {std::string_view(base), std::string_view(folder)}) {
            std::wstring wp = W(p);
            if (CreateDirectoryW(wp.c_str(), nullptr)) m.link_dirs.push_back(std::string(p));
        }
        std::string target = resolve_in(dir, g.file);
        std::string icon = g.icon.empty() ? target : resolve_in(dir, g.icon);
        std::string lnk = join_path(folder, cat({g.title, ".lnk"}));
        IShellLinkW* link = nullptr;
        bool ok = SUCCEEDED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                             reinterpret_cast<void**>(&link)));
        if (ok) {
            link->SetPath(W(target).c_str());
            link->SetWorkingDirectory(W(parent_path(target)).c_str());
            link->SetIconLocation(W(icon).c_str(), 0);
            IPersistFile* file = nullptr;
            ok = SUCCEEDED(link->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&file)));
            if (ok) {
                ok = SUCCEEDED(file->Save(W(lnk).c_str(), TRUE));
                file->Release();
            }
            link->Release();
        }
        log.add(ok ? "shortcut: " : "error: cannot make shortcut ", lnk);
        if (ok) m.links.push_back(lnk);
        all = all && ok;
    }
    CoUninitialize();
    return all;
}

bool register_classes(const Control& c, const std::string& dir, Manifest& m, Log& log) {
    bool all = true;
    for (const ClassEntry& e : c.classes) {
        const std::string_view classes = "Software\\Classes\\";
        std::string file = resolve_in(dir, e.file);
        std::string prog = cat({classes, e.regkey});
        HKEY k = create_key(cat({classes, e.extension}));
        bool ok = k && set_string(k, nullptr, W(e.regkey));
        if (k) RegCloseKey(k);
        if ((k = create_key(prog))) {
            ok = set_string(k, nullptr, W(e.title)) && ok;
            RegCloseKey(k);
        } else ok = false;
        if ((k = create_key(cat({prog, "\\DefaultIcon"})))) {
            ok = set_string(k, nullptr, W(cat({"\"", file, "\",0"}))) && ok;
            RegCloseKey(k);
        } else ok = false;
        if ((k = create_key(cat({prog, "\\shell\\open\\command"})))) {
            ok = set_string(k, nullptr, W(cat({"\"", file, "\" \"%1\""}))) && ok;
            RegCloseKey(k);
        } else ok = false;
        log.add(ok ? "association: " : "error: cannot register ", cat({e.extension, " -> ", e.regkey}));
        m.keys.push_back(cat({classes, e.extension}));
        m.keys.push_back(prog);
        all = all && ok;
    }
    if (!c.classes.empty()) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return all;
}

static bool copy_prefix(const std::wstring& from, const std::wstring& to, uint64_t n) {
    FileSource src(from);
    if (!src.ok()) return false;
    std::string data(size_t(n), '\0');
    if (src.read_at(0, data.data(), data.size()) != int64_t(n)) return false;
    return write_whole_file(to, data);
}

bool write_install_record(const Control& c, const std::string& dir, uint64_t image_size, Manifest& m, Log& log) {
    wchar_t self[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    std::string uninst = join_path(dir, kUninstallerName);
    // Only the program part: the uninstaller needs no payload.
    bool ok = copy_prefix(self, W(uninst), image_size);
    log.add(ok ? "uninstaller: " : "error: cannot write uninstaller ", uninst);
    std::string title = c.install_title.empty() ? std::string("Quorin installation") : c.install_title;
    m.title = title;
    m.install_dir = dir;
    std::string rec = cat({kRecordRoot, title});
    std::string unk = cat({kUninstallRoot, "Quorin.", title});
    m.keys.push_back(rec);
    m.keys.push_back(unk);
    if (HKEY k = create_key(rec)) {
        ok = set_string(k, L"InstallDir", W(dir)) && ok;
        RegCloseKey(k);
    } else ok = false;
    if (HKEY k = create_key(unk)) {
        std::wstring cmd = W(cat({"\"", uninst, "\" /UNINSTALL"}));
        ok = set_string(k, L"DisplayName", W(title)) && ok;
        ok = set_string(k, L"UninstallString", cmd) && ok;
        ok = set_string(k, L"QuietUninstallString", W(cat({"\"", uninst, "\" /UNINSTALL /S"}))) && ok;
        ok = set_string(k, L"InstallLocation", W(dir)) && ok;
        ok = set_string(k, L"DisplayIcon", W(uninst)) && ok;
        DWORD one = 1;
        RegSetValueExW(k, L"NoModify", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
        RegSetValueExW(k, L"NoRepair", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
        RegCloseKey(k);
    } else ok = false;
    log.add("install record: HKCU\\", unk);
    m.files.push_back(kUninstallerName);
    m.files.push_back(kManifestName);
    // An update into the same folder keeps what the earlier install made.
    std::string old_text;
    Manifest old;
    if (read_whole_file(W(join_path(dir, kManifestName)), old_text) && read_manifest(old_text, old))
        merge_manifest(m, old);
    ok = write_whole_file(W(join_path(dir, kManifestName)), write_manifest(m)) && ok;
    return ok;
}

int uninstall(const std::string& dir, bool silent, Log& log) {
    std::string text;
    Manifest m;
    if (!read_whole_file(W(join_path(dir, kManifestName)), text) || !read_manifest(text, m)) {
        log.last_error = cat({"no install record in ", dir});
        log.add("error: ", log.last_error);
        return 2;
    }
    if (!silent) {
        std::wstring q = W(cat({m.title, " をアンインストールしますか?"}));
        if (MessageBoxW(nullptr, q.c_str(), L"アンインストール", MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
    }
    m.install_dir = dir;   // the folder we were started for, not a stored claim
    Removal r = plan_removal(m);
    for (const std::string& f : r.files) {
        std::wstring wf = LW(f);
        SetFileAttributesW(wf.c_str(), FILE_ATTRIBUTE_NORMAL);
        // The uninstaller may still be running in its parent; retry briefly.
        bool gone = false;
        for (int i = 0; i < 50 && !gone; ++i) {
            gone = DeleteFileW(wf.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
            if (!gone) Sleep(100);
        }
        log.add(gone ? "removed: " : "could not remove: ", f);
    }
    for (const std::string& d : r.dirs) RemoveDirectoryW(LW(d).c_str());
    std::string programs = known_folder(CSIDL_PROGRAMS);
    for (const std::string& l : m.links)
        if (!programs.empty() && istarts_with(l, cat({programs, "\\"}))) {
            DeleteFileW(W(l).c_str());
            log.add("removed: ", l);
        }
    for (size_t i = m.link_dirs.size(); i-- > 0;)
        if (!programs.empty() && istarts_with(m.link_dirs[i], cat({programs, "\\"})))
            RemoveDirectoryW(W(m.link_dirs[i]).c_str());
    for (const std::string& k : m.keys) {
        if (!istarts_with(k, "Software\\Classes\\") && !istarts_with(k, "Software\\Quorin\\Installs\\") &&
            !istarts_with(k, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin."))
            continue;
        RegDeleteTreeW(HKEY_CURRENT_USER, W(k).c_str());
        log.add("removed key: HKCU\\", k);
    }
    RemoveDirectoryW(W(dir).c_str());
    return 0;
}

}  // namespace qsfx
