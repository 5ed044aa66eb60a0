#include "shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "exit_codes.h"
#include "grow.h"
#include "in_use.h"
#include "join.h"
#include "pe_certificate.h"
#include "registry.h"
#include "text.h"
#include "ui.h"
#include "winfs.h"
#include "wstr.h"

namespace qsfx {

// Our own copies of three interface ids: libuuid would add all of its 40 KiB.
static const GUID kClsidShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string known_folder(int csidl) {
    wchar_t buf[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, buf))) return {};
    return U(buf);
}

std::string programs_folder() {
    return known_folder(machine_scope() ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
}

// The folder of an earlier install of `title`: the per-user record, then
// the per-machine one (that order reversed for /ALLUSERS).
std::string previous_install(const std::string& title, bool machine_first) {
    if (title.empty()) return {};
    struct Query {
        HKEY root;
        WStr key;
    } q{machine_first ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, W(record_key(title))};
    auto read = [](const void* ctx, wchar_t* buf, DWORD cap) -> DWORD {
        auto* k = static_cast<const Query*>(ctx);
        DWORD size = cap * sizeof(wchar_t);
        LSTATUS r = RegGetValueW(k->root, k->key.c_str(), L"InstallDir", RRF_RT_REG_SZ, nullptr, buf, &size);
        if (r == ERROR_MORE_DATA) return size / sizeof(wchar_t) + 1;   // a larger buffer
        if (r != ERROR_SUCCESS || size < sizeof(wchar_t)) return 0;
        return size / sizeof(wchar_t) - 1;   // without its NUL
    };
    std::string dir = filled(read, &q);
    if (!dir.empty()) return dir;
    q.root = machine_first ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    return filled(read, &q);
}

std::string resolve_in(const std::string& dir, const std::string& path) {
    if (path.empty() || is_absolute_win(path)) return path;
    return path_in(dir, to_backslashes(path));
}

// Creates `folder` if missing, remembering it for the uninstaller.
static bool make_menu_folder(const std::string& folder, Manifest& m) {
    if (CreateDirectoryW(LW(folder).c_str(), nullptr)) {
        m.link_dirs.push_back(folder);
        return true;
    }
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

static bool save_link(const std::string& lnk, const std::string& target, const std::string& icon) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(W(target).c_str());
    link->SetWorkingDirectory(W(parent_path(target)).c_str());
    link->SetIconLocation(W(icon).c_str(), 0);
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Save(W(lnk).c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return ok;
}

bool make_shortcuts(const Control& c, const std::string& dir, Manifest& m, Log& log) {
    if (c.groups.empty()) return true;
    std::string base = programs_folder();
    if (base.empty()) return failure(log, "the Start menu folder is not known");
    if (!c.group_title.empty()) base = path_in(base, c.group_title);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = make_menu_folder(base, m);
    if (!ok) failure(log, "cannot create the Start menu folder ", base);
    for (size_t i = 0; ok && i < c.groups.size(); ++i) {
        const GroupEntry& g = c.groups[i];
        std::string folder = g.menu.empty() ? base : path_in(base, g.menu);
        if (!make_menu_folder(folder, m)) {
            ok = failure(log, "cannot create the Start menu folder ", folder);
            break;
        }
        std::string target = resolve_in(dir, g.file);
        std::string lnk = path_in(folder, join(g.title, ".lnk"));
        if (!save_link(lnk, target, g.icon.empty() ? target : resolve_in(dir, g.icon))) {
            ok = failure(log, "cannot make the shortcut ", lnk);
            break;
        }
        note(log, "shortcut: ", lnk);
        m.links.push_back(lnk);
    }
    CoUninitialize();
    return ok;
}

bool register_classes(const Control& c, const std::string& dir, Manifest& m, Log& log) {
    for (const ClassEntry& e : c.classes) {
        const char* classes = "Software\\Classes\\";
        std::string file = resolve_in(dir, e.file);
        std::string ext = join(classes, e.extension), prog = join(classes, e.regkey);
        struct { std::string key, value; } writes[] = {
            {ext, e.regkey},
            {prog, e.title},
            {join(prog, "\\DefaultIcon"), join("\"", file, "\",0")},
            {join(prog, "\\shell\\open\\command"), join("\"", file, "\" \"%1\"")},
        };
        for (const auto& w : writes)
            if (!make_class_key(w.key, m) || !set_recorded_default(w.key, w.value, m))
                return failure(log, "cannot register ", e.extension, " (", root_name(), w.key, ")");
        note(log, "association: ", e.extension, " -> ", e.regkey);
    }
    if (!c.classes.empty()) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return true;
}

// Writes `data` under a temporary name beside `path` and moves it into
// place, so a full disk leaves the earlier file as it was.
static bool write_file_safely(const std::string& path, const std::string& data) {
    std::string temp = path + ".~qsfx";
    if (!write_whole_file(LW(temp), data)) {
        delete_path(temp);
        return false;
    }
    if (MoveFileExW(LW(temp).c_str(), LW(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    delete_path(temp);
    return false;
}

static bool self_prefix(uint64_t n, std::string& data) {
    std::string self = module_path();
    if (self.empty()) return false;
    FileSource src(LW(self));
    if (!src.ok()) return false;
    data.assign(size_t(n), '\0');
    return src.read_at(0, data.data(), data.size()) == int64_t(n);
}

bool write_install_record(const Control& c, const std::string& dir, uint64_t image_size, uint64_t installed_bytes,
                          Manifest& m, Log& log) {
    std::string uninst = path_in(dir, kUninstallerName);
    // Only the program part: the uninstaller needs no payload. Its header
    // still names the installer's signature past its end; point it at the
    // stub's own signature, or at none.
    std::string image;
    bool ok = self_prefix(image_size, image);
    if (ok) settle_certificate_entry(reinterpret_cast<uint8_t*>(image.data()), image.size());
    if (!ok || !write_file_safely(uninst, image))
        return failure(log, "cannot write the uninstaller ", uninst);
    note(log, "uninstaller: ", uninst);
    m.files.push_back(kUninstallerName);

    std::string title = c.install_title.empty() ? std::string("Quorin installation") : c.install_title;
    m.title = title;
    m.install_dir = dir;
    m.per_machine = machine_scope();
    std::string rec = record_key(title), unk = uninstall_key(title);
    bool created = false;
    if (!make_own_key(rec, created)) return failure(log, "cannot write ", root_name(), rec);
    if (created) m.keys.push_back(rec);
    if (!make_own_key(unk, created)) return failure(log, "cannot write ", root_name(), unk);
    if (created) m.keys.push_back(unk);
    std::string cmd = join("\"", uninst, "\" /UNINSTALL");
    // The uninstall key is ours alone and goes whole on uninstall, so its
    // values need no record of their own.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    wsprintfA(date, "%04u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth), unsigned(now.wDay));
    const uint64_t kib = (installed_bytes + image_size + 1023) / 1024;
    ok = set_string_value(rec, L"InstallDir", dir) && set_string_value(unk, L"DisplayName", title) &&
         set_string_value(unk, L"UninstallString", cmd) &&
         set_string_value(unk, L"QuietUninstallString", join(cmd, " /S")) &&
         set_string_value(unk, L"InstallLocation", dir) && set_string_value(unk, L"DisplayIcon", join(uninst, ",0")) &&
         set_optional_value(unk, L"DisplayVersion", c.version) && set_optional_value(unk, L"Publisher", c.publisher) &&
         set_dword_value(unk, L"EstimatedSize", kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned long>(kib)) &&
         set_string_value(unk, L"InstallDate", date) && set_dword_value(unk, L"NoModify", 1) &&
         set_dword_value(unk, L"NoRepair", 1);
    if (!ok) return failure(log, "cannot write the uninstall entry ", root_name(), unk);
    log_key(log, "install record: ", unk);

    // The record lists itself; an update into the same folder keeps what
    // the earlier install made.
    Manifest all = m;
    all.files.push_back(kManifestName);
    std::string manifest = path_in(dir, kManifestName), old_text;
    Manifest old;
    // An earlier install of the other scope lives under the other root:
    // its entries would be taken back in the wrong place.
    if (read_whole_file(LW(manifest), old_text) && read_manifest(old_text, old) && old.per_machine == all.per_machine)
        merge_manifest(all, old);
    if (!write_file_safely(manifest, write_manifest(all)))
        return failure(log, "cannot write the install record ", manifest);
    m.files.push_back(kManifestName);
    return true;
}

static bool delete_file(const std::string& f) {
    WStr wf = LW(f);
    SetFileAttributesW(wf.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(wf.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool remove_listed(const Removal& r, const std::string& keep, Log& log) {
    bool all = true;
    for (const std::string& f : r.files) {
        if (!keep.empty() && iequals(f, keep)) continue;
        bool gone = delete_file(f);
        note(log, gone ? "removed: " : "error: could not remove ", f);
        all = all && gone;
    }
    for (const std::string& d : r.dirs)
        if (!remove_folder(d) && path_exists(d))
            note(log, "left folder that is not empty: ", d);
    for (const std::string& l : r.links)
        if (delete_file(l)) note(log, "removed: ", l);
    for (const std::string& d : r.link_dirs) remove_folder(d);
    for (const RegValue& v : r.values) undo_value(v, log);
    for (const std::string& k : r.keys) remove_key_if_empty(k, log);
    for (const std::string& k : r.record_keys) remove_key_tree(k, log);
    remove_key_if_empty("Software\\Quorin\\Installs", log);
    remove_key_if_empty("Software\\Quorin", log);
    if (!r.values.empty() || !r.keys.empty()) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return all;
}

void remove_folders(const std::string& dir, const Removal& r) {
    remove_folder(dir);
    for (const std::string& p : r.parents) remove_folder(p);
}

ExitCode uninstall(const std::string& dir, bool silent, const std::string& keep, Removal& done, Log& log) {
    std::string text;
    Manifest m;
    if (!read_whole_file(LW(path_in(dir, kManifestName)), text) || !read_manifest(text, m)) {
        failure(log, "no install record in ", dir);
        return kExitFailed;
    }
    if (!silent) {
        if (!ask_yes_no(nullptr, fill_text(tr(Text::AskUninstall), m.title).c_str(), tr(Text::UninstallCaption)))
            return kExitCancelled;
    }
    m.install_dir = dir;   // the folder we were started for, not a stored claim
    set_machine_scope(m.per_machine);
    done = plan_removal(m, programs_folder());
    if (done.refused)
        note(log, "warning: ignored entries of the record that point outside the install: ", decimal(done.refused));
    // A file another program holds would stay behind with its entry gone:
    // ask (or, silent, fail) before anything is removed.
    for (const std::string& f : done.files) {
        if (!keep.empty() && iequals(f, keep)) continue;   // the running uninstaller, as remove_listed skips it
        std::string holders;
        while (file_in_use(f, holders)) {
            if (holders.empty()) note(log, "in use: ", f);
            else note(log, "in use: ", f, " by ", holders);
            if (silent) {
                failure(log, "cannot remove ", f, ": in use; nothing removed");
                return kExitFailed;
            }
            if (!ask_retry(nullptr, in_use_text(ui_lang(), f, holders, true).c_str(), tr(Text::InUseCaption))) {
                note(log, "cancelled at ", f);
                return kExitCancelled;
            }
        }
    }
    if (!remove_listed(done, keep, log)) {
        failure(log, "some files could not be removed");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace qsfx
