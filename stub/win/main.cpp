// Quorin installer stub: a Windows program that carries an LHA archive
// behind itself and installs it.
//
// File layout of an installer:
//   [PE image of this stub][LHA archive][0x00 end marker][anything]
// The archive starts at the end of the PE image (the overlay), possibly
// after some padding; it is found by a bounded scan whose hit must pass the
// header checksum/CRC. Anything after the end marker (an Authenticode
// certificate table, for instance) is ignored. The members "$" (settings)
// and "!" (notice text) at the archive's root steer the install and are not
// installed. Every member's CRC is checked before the first file is written.
//
// Exit codes: 0 success, 1 cancelled by the user, 2 failure (the reason is
// in the log), 3 bad command line.
#include <windows.h>
#include <shlobj.h>

#include "cmdline.h"
#include "control.h"
#include "install.h"
#include "manifest.h"
#include "pathvars.h"
#include "payload.h"
#include "shell.h"
#include "text.h"
#include "ui.h"
#include "winfs.h"
#include "wstr.h"

using namespace qsfx;

namespace {

enum Exit { kOk = 0, kCancelled = 1, kFailed = 2, kBadCommandLine = 3 };

HANDLE g_out = nullptr;

// GUI programs have no console; borrow the parent's when there is one.
void console_write(const std::string& s) {
    static bool tried = false;
    if (!tried) {
        tried = true;
        g_out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (!g_out || g_out == INVALID_HANDLE_VALUE) {
            if (AttachConsole(ATTACH_PARENT_PROCESS))
                g_out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        }
    }
    if (!g_out || g_out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, n = 0;
    if (GetConsoleMode(g_out, &mode)) {
        std::wstring w = W(s);
        WriteConsoleW(g_out, w.c_str(), DWORD(w.size()), &n, nullptr);
    } else {
        WriteFile(g_out, s.data(), DWORD(s.size()), &n, nullptr);
    }
}

std::string self_path() {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
    return U(std::wstring_view(buf, n));
}

std::string ansi_name(std::string_view raw, uint32_t codepage) {
    UINT cp = codepage ? codepage : 932;   // LHA names without a code page are usually Shift_JIS
    int n = MultiByteToWideChar(cp, 0, raw.data(), int(raw.size()), nullptr, 0);
    if (n <= 0) return std::string(raw);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(cp, 0, raw.data(), int(raw.size()), w.data(), n);
    return U(w);
}

struct App {
    CmdLine cl;
    Log log;
    InstallerWindow win;
    bool window = false;
    const char* reason = "ファイルを書き込めませんでした。";   // for the user; the log has the details

    int finish(int code) {
        if (code == kFailed && !log.last_error.empty() && cl.ui == UiMode::Full && !cl.list && !cl.verify)
            show_error(window ? win.hwnd() : nullptr, cat({reason, "\r\n\r\n", log.last_error}));
        log.add(code == kOk ? "result: success" : code == kCancelled ? "result: cancelled" : "result: failed");
        if (!cl.log.empty()) write_whole_file(W(cl.log), log.text());
        if (window) win.close();
        return code;
    }
    int fail(const char* user_reason, const std::string& why) {
        reason = user_reason;
        log.last_error = why;
        log.add("error: ", why);
        return finish(kFailed);
    }
};

PathVars system_vars() {
    PathVars v;
    wchar_t buf[MAX_PATH];
    if (GetWindowsDirectoryW(buf, MAX_PATH)) v.win_dir = U(buf);
    if (GetSystemDirectoryW(buf, MAX_PATH)) v.system_dir = U(buf);
    v.win_root = v.win_dir.size() >= 2 ? cat({std::string_view(v.win_dir).substr(0, 2), "\\"}) : std::string("C:\\");
    v.program_files = known_folder(CSIDL_PROGRAM_FILES);
    return v;
}

// Starts $Command without a shell. A relative program is looked up in the
// install folder, then in the system folders only: never in the folder the
// installer was downloaded to, where anyone may have put a "notepad.exe".
bool run_command(const std::string& command, const std::string& dir, const PathVars& vars, Log& log) {
    std::vector<size_t> starts;
    std::vector<std::string> toks = split_command_line(command, &starts);
    if (toks.empty()) return true;
    std::string program = toks[0];
    if (!is_absolute_win(program)) {
        std::wstring where = W(cat({dir, ";", vars.system_dir, ";", vars.win_dir}));
        wchar_t found[MAX_PATH * 2];
        DWORD n = SearchPathW(where.c_str(), W(to_backslashes(program)).c_str(), L".exe", MAX_PATH * 2, found, nullptr);
        if (n == 0 || n >= MAX_PATH * 2) {
            log.add("error: program not found: ", program);
            return false;
        }
        program = U(found);
    }
    size_t rest = toks.size() > 1 ? starts[1] : command.size();
    std::wstring line = W(cat({"\"", program, "\" ", std::string_view(command).substr(rest)}));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    bool ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, W(dir).c_str(), &si, &pi);
    log.add(ok ? "started: " : "error: cannot start ", U(line));
    if (ok) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return ok;
}

Answer silent_ask(void*, const std::string&) { return Answer::Yes; }
bool silent_progress(void*, uint64_t, uint64_t) { return true; }
Answer window_ask(void* ctx, const std::string& p) { return static_cast<InstallerWindow*>(ctx)->ask_overwrite(p); }
bool window_progress(void* ctx, uint64_t d, uint64_t t) { return static_cast<InstallerWindow*>(ctx)->progress(d, t); }

// An uninstaller cannot delete itself while it runs: it hands over to a
// copy in the temporary folder, which retries the deletion until the
// original has ended.
int start_uninstall(App& app) {
    std::string self = self_path();
    std::string dir = app.cl.has_dir ? app.cl.dir : std::string(parent_path(self));
    if (!app.cl.has_dir) {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        char name[48];
        wsprintfA(name, "quorin-uninstall-%lu.exe", GetCurrentProcessId());
        std::string copy = join_path(U(tmp), name);
        if (CopyFileW(W(self).c_str(), W(copy).c_str(), FALSE)) {
            std::wstring line = W(cat({"\"", copy, "\" /UNINSTALL /DIR=\"", dir, "\""}));
            if (app.cl.ui != UiMode::Full) line += L" /S";
            if (!app.cl.log.empty()) line += W(cat({" /LOG=\"", app.cl.log, "\""}));
            STARTUPINFOW si = {};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi = {};
            if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, tmp, &si, &pi)) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
                return kOk;
            }
        }
        app.log.add("note: uninstalling in place");
    }
    app.reason = "アンインストールできませんでした。";
    int code = uninstall(dir, app.cl.ui != UiMode::Full, app.log);
    if (app.cl.has_dir) MoveFileExW(W(self).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return app.finish(code);
}

int run(App& app) {
    app.cl = parse_command_line(U(GetCommandLineW()));
    CmdLine& cl = app.cl;
    if (!cl.ok) {
        std::string text = cat({cl.error, "\r\n", usage_text()});
        console_write(text);
        if (cl.ui == UiMode::Full) show_error(nullptr, cat({"コマンドラインが正しくありません。\r\n\r\n", text}));
        return kBadCommandLine;
    }
    if (cl.help) {
        console_write(usage_text());
        if (cl.ui == UiMode::Full && (!g_out || g_out == INVALID_HANDLE_VALUE))
            MessageBoxW(nullptr, W(usage_text()).c_str(), L"使い方", MB_OK | MB_ICONINFORMATION);
        return kOk;
    }
    if (cl.uninstall) return start_uninstall(app);

    std::string self = self_path();
    FileSource src(W(self));
    if (!src.ok()) return app.fail("インストーラーを読み込めません。", cat({"cannot read ", self}));
    Payload payload;
    std::string err;
    if (open_payload(src, ansi_name, payload, err) != lha::Status::Ok) return app.fail("インストールするデータが見つからないか、壊れています。", err);
    Control ctl = parse_control(payload.dollar);
    for (const std::string& w : ctl.warnings) app.log.add("warning: ", w);
    Options opt = resolve_flags(ctl.flag);
    app.log.add("archive at offset ", std::to_string(payload.archive_offset));

    PathVars vars = system_vars();
    std::string fallback = join_path(known_folder(CSIDL_LOCAL_APPDATA),
                                     cat({"Programs\\", ctl.install_title.empty() ? std::string_view("Quorin") : std::string_view(ctl.install_title)}));
    vars.search = previous_install(ctl.install_title);
    if (vars.search.empty()) vars.search = fallback;
    vars.work = {};
    std::string dir = cl.has_dir ? cl.dir : ctl.install_dir.empty() ? fallback : expand_vars(ctl.install_dir, vars);
    dir = to_backslashes(dir);
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();

    if (cl.verify) {
        std::string failed;
        lha::Status s = verify_payload(src, payload, failed);
        std::string msg = s == lha::Status::Ok
                              ? cat({"OK: ", std::to_string(payload.entries.size()), " members verified"})
                              : cat({"FAILED: ", failed, ": ", lha::status_text(s)});
        console_write(cat({msg, "\r\n"}));
        app.log.add(msg);
        if (s != lha::Status::Ok) app.log.last_error = msg;
        return app.finish(s == lha::Status::Ok ? kOk : kFailed);
    }
    if (cl.list) {
        Plan plan = make_plan(payload, dir);
        std::string out;
        for (const PlanItem& i : plan.dirs) out += cat({i.entry->name, "\t", i.target, "\\\r\n"});
        for (const PlanItem& i : plan.files) out += cat({i.entry->name, "\t", i.target, "\r\n"});
        for (const std::string& r : plan.refused) out += cat({"REFUSED\t", r, "\r\n"});
        console_write(out);
        app.log.add(out);
        return app.finish(kOk);
    }

    UiHooks hooks{silent_ask, silent_progress, nullptr};
    if (cl.ui != UiMode::VerySilent) {
        WindowTexts t{ctl.window_title.empty() ? ctl.install_title : ctl.window_title, ctl.install_title,
                      payload.notice, dir};
        app.window = app.win.create(t, cl.ui == UiMode::Full);
        // Progress is a courtesy: without a desktop /SILENT goes on unseen.
        if (!app.window && cl.ui == UiMode::Full) return app.fail("ウィンドウを作れません。", "cannot create the window");
        if (!app.window) app.log.add("note: no window, installing without progress display");
        if (app.window && cl.ui == UiMode::Full) {
            if (!app.win.run_until_ok(dir)) return app.finish(kCancelled);
            dir = to_backslashes(dir);
            while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
            hooks = {window_ask, window_progress, &app.win};
        } else if (app.window) {
            hooks.progress = window_progress;
            hooks.ctx = &app.win;
        }
    }
    if (is_absolute_win(dir)) dir = full_path(dir);   // resolves "..", "." and "/"
    if (dir.empty() || !is_absolute_win(dir)) return app.fail("インストール先はドライブ名から始まるフルパスで指定してください。",
                        cat({"install folder must be a full path: ", dir}));
    vars.work = dir;
    app.log.add("install folder: ", dir);

    // Every CRC before the first byte is written.
    if (app.window) app.win.set_status("確認中...");
    std::string failed;
    lha::Status vs = verify_payload(src, payload, failed, app.window ? window_progress : nullptr, &app.win);
    if (vs == lha::Status::WriteError) return app.finish(kCancelled);
    if (vs != lha::Status::Ok) return app.fail("インストールするデータが壊れています。何も書き込んでいません。",
                        cat({"damaged archive: ", failed, ": ", lha::status_text(vs)}));

    Plan plan = make_plan(payload, dir);
    for (const std::string& r : plan.refused) app.log.add("refused: ", r);
    if (!plan.refused.empty()) return app.fail("インストール先の外に書き込もうとするファイルが含まれているため、中止しました。",
                        cat({"unsafe path in archive: ", plan.refused.front()}));

    if (app.window) app.win.set_status("インストール中...");
    WinPlatform fs(hooks);
    InstallResult res = run_plan(src, plan, dir, opt, fs, app.log);
    if (res.code != kOk) return app.finish(res.code);

    Manifest m;
    m.files = std::move(res.files);
    m.dirs = std::move(res.dirs);
    // Entries' fields may use the variables too.
    Control& c2 = ctl;   // expanded in place; ctl is not needed unexpanded any more
    for (GroupEntry& g : c2.groups) {
        g.file = expand_vars(g.file, vars);
        g.icon = expand_vars(g.icon, vars);
    }
    for (ClassEntry& e : c2.classes) e.file = expand_vars(e.file, vars);
    bool integrate = true;
    if (!make_shortcuts(c2, dir, m, app.log)) integrate = false;
    if (!c2.classes.empty()) {
        bool yes = true;
        if (c2.ask_regist && cl.ui == UiMode::Full) {
            std::string q = c2.class_title.empty() ? std::string("ファイルの関連付けを登録しますか?") : c2.class_title;
            yes = ask_yes_no(app.win.hwnd(), q, ctl.install_title);
        }
        if (yes && !register_classes(c2, dir, m, app.log)) integrate = false;
    }
    if (!write_install_record(ctl, dir, pe_overlay_start(src), m, app.log)) integrate = false;
    if (!integrate) app.log.add("warning: some shortcuts or registry entries could not be made");

    if (!ctl.command.empty()) {
        if (cl.norun) app.log.add("not started (/NORUN): ", ctl.command);
        else if (!opt.run_command) app.log.add("not started ($Flag): ", ctl.command);
        else run_command(expand_vars(ctl.command, vars), dir, vars, app.log);
    }
    if (app.window && cl.ui == UiMode::Full) {
        app.win.set_status("完了しました");
        MessageBoxW(static_cast<HWND>(app.win.hwnd()), L"インストールが完了しました。", W(ctl.install_title).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }
    return app.finish(kOk);
}

}  // namespace

// Our own entry point instead of the C runtime's start-up code, which would
// cost several KiB; nothing here needs constructors run before main.
extern "C" __attribute__((externally_visible)) void qsfx_entry() {
    // Load system DLLs only from System32, never from the download folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    int code;
    {
        App app;
        code = run(app);
    }
    ExitProcess(UINT(code));
}
