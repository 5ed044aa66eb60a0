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
// Exit codes: see exit_codes.h.
#include <windows.h>
#include <shlobj.h>

#include "cmdline.h"
#include "control.h"
#include "elevate.h"
#include "elevation.h"
#include "exit_codes.h"
#include "grow.h"
#include "install.h"
#include "join.h"
#include "manifest.h"
#include "names.h"
#include "pathsafe.h"
#include "pathvars.h"
#include "payload.h"
#include "registry.h"
#include "shell.h"
#include "text.h"
#include "ui.h"
#include "winfs.h"
#include "wstr.h"

using namespace qsfx;

namespace {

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
        WStr w = W(s);
        WriteConsoleW(g_out, w.c_str(), DWORD(w.size()), &n, nullptr);
    } else {
        WriteFile(g_out, s.data(), DWORD(s.size()), &n, nullptr);
    }
}

std::string ansi_name(std::string_view raw, uint32_t codepage) {
    UINT cp = codepage ? codepage : 932;   // LHA names without a code page are usually Shift_JIS
    int n = MultiByteToWideChar(cp, 0, raw.data(), int(raw.size()), nullptr, 0);
    if (n <= 0) return std::string(raw);
    WStr w(size_t(n), L'\0');
    MultiByteToWideChar(cp, 0, raw.data(), int(raw.size()), w.data(), n);
    return U(w);
}

struct App {
    CmdLine cl;
    Log log;
    InstallerWindow win;
    bool window = false;
    bool handed_over = false;   // an elevated copy did the work; its exit code is ours
    const char* reason = tr(Text::WriteFailed);   // for the user; the log has the details

    ExitCode finish(ExitCode code) {
        if (code == kExitFailed && !log.last_error.empty() && cl.ui == UiMode::Full && !cl.list && !cl.verify)
            show_error(window ? win.hwnd() : nullptr, join(reason, "\r\n\r\n", log.last_error).c_str());
        log.add(code == kExitOk                  ? "result: success"
                : code == kExitCancelled         ? "result: cancelled"
                : code == kExitCommandNotStarted ? "result: installed, command not started"
                                                 : "result: failed");
        if (!cl.log.empty()) write_whole_file(W(cl.log), log.text());
        if (window) win.close();
        return code;
    }
    // The log line and the user's reason of a failure; `why` as join() takes it.
    template <class... P> ExitCode fail(const char* user_reason, const P&... why) {
        failure(log, why...);
        return failed(user_reason);
    }
    ExitCode failed(const char* user_reason) {
        reason = user_reason;
        return finish(kExitFailed);
    }
};

PathVars system_vars() {
    PathVars v;
    // Windows itself cannot be installed past MAX_PATH.
    wchar_t buf[MAX_PATH];
    if (GetWindowsDirectoryW(buf, MAX_PATH)) v.win_dir = U(buf);
    if (GetSystemDirectoryW(buf, MAX_PATH)) v.system_dir = U(buf);
    v.win_root = v.win_dir.size() >= 2 ? join(v.win_dir.substr(0, 2), "\\") : std::string("C:\\");
    v.program_files = known_folder(CSIDL_PROGRAM_FILES);
    return v;
}

struct SearchQuery {
    WStr where, name;
};
DWORD search_path(const void* ctx, wchar_t* buf, DWORD cap) {
    auto* q = static_cast<const SearchQuery*>(ctx);
    return SearchPathW(q->where.c_str(), q->name.c_str(), L".exe", cap, buf, nullptr);
}

// Starts $Command without a shell. A name without a folder is looked up in
// the install folder, then in the system folders only: never in the folder
// the installer was downloaded to or started from, where anyone may have put
// a "notepad.exe". A relative path (".\app.exe", "bin\app.exe") is inside
// the install folder or refused.
bool run_command(const std::string& command, const std::string& dir, const PathVars& vars, Log& log) {
    std::vector<size_t> starts;
    std::vector<std::string> toks = split_command_line(command, &starts);
    if (toks.empty()) return true;
    std::string program = to_backslashes(toks[0]);
    if (!is_absolute_win(program)) {
        if (program.find('\\') != std::string::npos || program[0] == '.') {
            std::string rel;
            if (check_member_path(program, rel) != PathVerdict::Ok)
                return failure(log, "program outside the install folder: ", toks[0]);
            program = path_in(dir, rel);
            if (!path_exists(program)) program += ".exe";
            if (!path_exists(program))
                return failure(log, "program not found: ", toks[0]);
        } else {
            SearchQuery q{W(join(dir, ";", vars.system_dir, ";", vars.win_dir)), W(program)};
            program = filled(search_path, &q);
            if (program.empty()) return failure(log, "program not found: ", toks[0]);
        }
    }
    size_t rest = toks.size() > 1 ? starts[1] : command.size();
    WStr line = W(join("\"", program, "\" ", command.substr(rest)));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    bool ok = CreateProcessW(LW(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, LW(dir).c_str(),
                             &si, &pi);
    note(log, ok ? "started: " : "error: cannot start ", U(line));
    if (ok) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        log.last_error = join("cannot start ", program);
    }
    return ok;
}

Answer silent_ask(void*, const std::string&) { return Answer::Yes; }
bool silent_progress(void*, uint64_t, uint64_t) { return true; }
Answer window_ask(void* ctx, const std::string& p) { return static_cast<InstallerWindow*>(ctx)->ask_overwrite(p); }
Answer window_in_use(void* ctx, const std::string& p, const std::string& holders) {
    return static_cast<InstallerWindow*>(ctx)->ask_in_use(p, holders);
}
bool window_progress(void* ctx, uint64_t d, uint64_t t) { return static_cast<InstallerWindow*>(ctx)->progress(d, t); }

// Per-user or per-machine. A per-machine run without administrator rights
// hands over to an elevated copy of this program (UAC asks the user) and
// waits for it. False when this process must stop with `code`: the copy's
// exit code (the copy wrote the log), or a failure before anything was
// written.
bool settle_scope(App& app, const std::string& self, std::string_view dir, ScopeChoice choice, bool writable,
                  Text failed_text, ExitCode& code) {
    const bool elevated = process_elevated(app.cl.elevated);
    const ScopeDecision d = decide_scope({choice, writable, elevated, app.cl.elevated});
    if (d.step == ScopeStep::Install) {
        set_machine_scope(d.scope == InstallScope::PerMachine);
        return true;
    }
    const char* why = "still not elevated";
    if (d.step == ScopeStep::RelaunchElevated) {
        const std::string params = join_arguments(relaunch_arguments(app.cl, dir));
        note(app.log, "elevating: ", params);
        if (app.window) {
            app.win.close();
            app.window = false;
        }
        unsigned long err = 0;
        if (run_elevated(self, params, code, err)) {
            app.handed_over = true;
            return false;
        }
        why = err == ERROR_CANCELLED ? "elevation refused" : "elevation failed";
    }
    code = app.fail(tr(failed_text), why);
    return false;
}

// An uninstaller cannot delete itself while it runs, so it hands over to a
// copy in the temporary folder and waits for it. The copy removes
// everything but the original, reports its exit code through an inherited
// pipe (so QuietUninstallString callers see failures), waits for the
// original to end, and then removes it and the install folder.
// False when no copy could be started; `result` is the copy's exit code.
bool hand_over_uninstall(App& app, const std::string& self, const std::string& dir, ExitCode& result) {
    std::string tmp = filled([](const void*, wchar_t* b, DWORD cap) { return GetTempPathW(cap, b); });
    if (tmp.empty()) return false;
    char name[48];
    wsprintfA(name, "quorin-uninstall-%lu.exe", GetCurrentProcessId());
    std::string copy = path_in(tmp, name);
    if (!CopyFileW(LW(self).c_str(), LW(copy).c_str(), FALSE)) return false;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr, me = nullptr;
    if (!CreatePipe(&rd, &wr, &sa, 0)) return false;
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &me, SYNCHRONIZE, TRUE, 0);
    char handles[48];
    wsprintfA(handles, "%lu,%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(wr)),
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(me)));
    std::vector<std::string> args = {"/UNINSTALL", join("/DIR=", dir), join("/HANDOFF=", handles)};
    if (app.cl.ui != UiMode::Full) args.push_back("/S");
    if (!app.cl.log.empty()) args.push_back(join("/LOG=", app.cl.log));
    WStr wline = W(command_line(copy, args));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    bool started = CreateProcessW(nullptr, wline.data(), nullptr, nullptr, TRUE, 0, nullptr, LW(tmp).c_str(), &si, &pi);
    CloseHandle(wr);
    if (me) CloseHandle(me);
    if (!started) {
        CloseHandle(rd);
        delete_path(copy);
        return false;
    }
    CloseHandle(pi.hThread);
    // The copy writes one byte, its exit code; if it dies first the pipe
    // breaks and its own exit code is the answer.
    unsigned char code = kExitFailed;
    DWORD got = 0;
    if (!ReadFile(rd, &code, 1, &got, nullptr) || got != 1) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD ec = kExitFailed;
        GetExitCodeProcess(pi.hProcess, &ec);
        code = static_cast<unsigned char>(ec);
    }
    CloseHandle(rd);
    CloseHandle(pi.hProcess);
    result = ExitCode(code);
    return true;
}

ExitCode start_uninstall(App& app) {
    std::string self = module_path();
    app.reason = tr(Text::UninstallFailed);
    const std::string dir = app.cl.has_dir ? app.cl.dir : std::string(parent_path(self));
    // A per-machine install is taken back elevated too; the copy in the
    // temporary folder was started by an elevated original already. The
    // record's scope line is enough here: uninstall() reads it whole.
    std::string text;
    ExitCode code;
    if (app.cl.handoff.empty() && read_whole_file(LW(path_in(dir, kManifestName)), text) &&
        text.find(kMachineScopeLine) != std::string::npos &&
        !settle_scope(app, self, app.cl.has_dir ? std::string_view(dir) : std::string_view(), ScopeChoice::AllUsers,
                      true, Text::UninstallElevationFailed, code))
        return code;
    if (!app.cl.has_dir) {
        if (hand_over_uninstall(app, self, dir, code)) return code;   // the copy wrote the log
        app.log.add("note: uninstalling in place");
    }
    HANDLE report = nullptr, original = nullptr;
    if (!app.cl.handoff.empty()) {
        auto parts = split(app.cl.handoff, ',');
        auto num = [](std::string_view v) {
            uintptr_t n = 0;
            for (char c : v) n = n * 10 + uintptr_t(c >= '0' && c <= '9' ? c - '0' : 0);
            return reinterpret_cast<HANDLE>(n);
        };
        // Only what the original handed over: a pipe, and a process.
        if (parts.size() == 2 && GetFileType(num(parts[0])) == FILE_TYPE_PIPE) {
            report = num(parts[0]);
            original = num(parts[1]);
        }
    }
    std::string original_exe = report ? path_in(dir, kUninstallerName) : std::string();
    // In place, the running program cannot delete itself: it is left for
    // the next restart and does not count as a failure.
    bool in_place = !report && !app.cl.has_dir;
    Removal removal;
    code = uninstall(dir, app.cl.ui != UiMode::Full, in_place ? self : original_exe, removal, app.log);
    if (code == kExitOk && app.cl.ui == UiMode::Full)
        show_info(nullptr, tr(Text::UninstallDone), tr(Text::UninstallCaption));
    code = app.finish(code);
    if (report) {
        unsigned char b = static_cast<unsigned char>(code);
        DWORD w = 0;
        WriteFile(report, &b, 1, &w, nullptr);
        CloseHandle(report);
    }
    if (code == kExitOk) {
        if (original) WaitForSingleObject(original, 30000);
        for (int i = 0; !original_exe.empty() && i < 50; ++i) {
            if (delete_path(original_exe) || GetLastError() == ERROR_FILE_NOT_FOUND) break;
            Sleep(100);
        }
        remove_folders(dir, removal);
    }
    if (original) CloseHandle(original);
    if (app.cl.has_dir || in_place) MoveFileExW(LW(self).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return code;
}

// expand_vars for a setting: one pointer where a view is two words in memory.
std::string expanded(const std::string& text, const PathVars& vars) { return expand_vars(text, vars); }

// The folder given on the command line, typed in the window or made from
// the settings: backslashes, no trailing one, no "\\?\" prefix (added back
// where a path needs it).
std::string clean_folder(std::string dir) {
    dir = to_backslashes(strip_long_prefix(dir));
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    return dir;
}

ExitCode verify_only(App& app, lha::ByteSource& src, const Payload& payload, const Control& ctl, const std::string& dir) {
    std::string failed;
    lha::Status s = verify_payload(src, payload, failed);
    std::string msg;
    if (s != lha::Status::Ok) msg = join("FAILED: ", failed, ": ", lha::status_text(s));
    std::string bad = check_control_names(ctl);
    Plan plan = make_plan(payload, dir);
    if (msg.empty() && !bad.empty()) msg = join("FAILED: ", bad);
    if (msg.empty() && !plan.refused.empty()) msg = join("FAILED: ", plan.refused.front());
    if (msg.empty()) msg = join("OK: ", decimal(payload.entries.size()), " members verified");
    console_write(join(msg, "\r\n"));
    app.log.add(msg);
    bool ok = msg[0] == 'O';
    if (!ok) app.log.last_error = msg;
    return app.finish(ok ? kExitOk : kExitFailed);
}

ExitCode list_only(App& app, const Payload& payload, const std::string& dir) {
    Plan plan = make_plan(payload, dir);
    std::string out;
    for (const PlanItem& i : plan.dirs) out += join(i.entry->name, "\t", i.target, "\\\r\n");
    for (const PlanItem& i : plan.files) out += join(i.entry->name, "\t", i.target, "\r\n");
    for (const std::string& r : plan.refused) out += join("REFUSED\t", r, "\r\n");
    console_write(out);
    app.log.add(out);
    return app.finish(kExitOk);
}

// Takes back what this run made after its files were in place: values it
// replaced get their old data, keys and shortcuts it made go, files it
// created go (files it replaced stay replaced), then its folders.
void roll_back(const InstallResult& res, const Manifest& made, const std::string& dir, bool uninst_existed,
               bool record_existed, Log& log) {
    Manifest undo = made;
    undo.install_dir = dir;
    undo.files = res.fresh;
    if (!uninst_existed) undo.files.push_back(kUninstallerName);
    if (!record_existed) undo.files.push_back(kManifestName);
    Removal r = plan_removal(undo, programs_folder());
    remove_listed(r, std::string(), log);
    if (res.made_root) remove_folders(dir, r);
    log.add("rolled back everything this install made");
}

// What every mode reads first: the archive behind the program, its
// settings and the folder they or the command line name.
struct Setup {
    Payload payload;
    Control ctl;
    Options opt;
    PathVars vars;
    std::string bad_name;   // the first unsafe name in the settings, "" if none
    std::string dir;
};

ExitCode read_setup(App& app, FileSource& src, const std::string& self, Setup& s) {
    if (!src.ok()) return app.fail(tr(Text::CannotReadSelf), "cannot read ", self);
    std::string err;
    if (open_payload(src, ansi_name, s.payload, err) != lha::Status::Ok)
        return app.fail(tr(Text::PayloadMissing), err);
    s.ctl = parse_control(s.payload.dollar);
    for (const std::string& w : s.ctl.warnings) note(app.log, "warning: ", w);
    s.opt = resolve_flags(s.ctl.flag);
    note(app.log, "archive at offset ", decimal(s.payload.archive_offset));
    // The title names a folder and registry keys: a title that is a path
    // must not reach expand or join below.
    s.bad_name = check_control_names(s.ctl);
    std::string title = s.bad_name.empty() && !s.ctl.install_title.empty() ? s.ctl.install_title : std::string("Quorin");

    s.vars = system_vars();
    std::string fallback = path_in(known_folder(CSIDL_LOCAL_APPDATA), join("Programs\\", title));
    s.vars.search = s.bad_name.empty() ? previous_install(s.ctl.install_title, app.cl.scope == ScopeChoice::AllUsers)
                                       : std::string();
    if (s.vars.search.empty()) s.vars.search = fallback;
    s.vars.work = {};
    const CmdLine& cl = app.cl;
    s.dir = clean_folder(cl.has_dir ? cl.dir : s.ctl.install_dir.empty() ? fallback : expanded(s.ctl.install_dir, s.vars));
    return kExitOk;
}

// The window (or none), the folder the user confirms, and every CRC before
// the first byte is written.
ExitCode confirm(App& app, FileSource& src, Setup& s, UiHooks& hooks) {
    const CmdLine& cl = app.cl;
    std::string& dir = s.dir;
    hooks = UiHooks{silent_ask, nullptr, silent_progress, nullptr};
    if (cl.ui != UiMode::VerySilent) {
        const Control& ctl = s.ctl;
        WindowTexts t{ctl.window_title.empty() ? ctl.install_title : ctl.window_title, ctl.install_title,
                      s.payload.notice, dir};
        app.window = app.win.create(t, cl.ui == UiMode::Full);
        // Progress is a courtesy: without a desktop /SILENT goes on unseen.
        if (!app.window && cl.ui == UiMode::Full) return app.fail(tr(Text::NoWindow), "cannot create the window");
        if (!app.window) app.log.add("note: no window, installing without progress display");
        if (app.window && cl.ui == UiMode::Full) {
            if (!app.win.run_until_ok(dir)) return app.finish(kExitCancelled);
            dir = clean_folder(dir);
            hooks = {window_ask, window_in_use, window_progress, &app.win};
        } else if (app.window) {
            hooks.progress = window_progress;
            hooks.ctx = &app.win;
        }
    }
    if (is_absolute_win(dir)) dir = full_path(dir);   // resolves "..", "." and "/"
    if (dir.empty() || !is_absolute_win(dir))
        return app.fail(tr(Text::DirNotAbsolute), "install folder must be a full path: ", dir);
    s.vars.work = dir;
    note(app.log, "install folder: ", dir);
    ExitCode code;
    if (!settle_scope(app, module_path(), dir, cl.scope, folder_writable(dir), Text::ElevationFailed, code)) return code;

    if (app.window) app.win.set_status(tr(Text::Checking));
    std::string failed;
    lha::Status vs = verify_payload(src, s.payload, failed, app.window ? window_progress : nullptr, &app.win);
    if (vs == lha::Status::WriteError) return app.finish(kExitCancelled);
    if (vs != lha::Status::Ok)
        return app.fail(tr(Text::PayloadDamaged), "damaged archive: ", failed, ": ", lha::status_text(vs));
    return kExitOk;
}

// The files, then the shortcuts, associations and install record; a failure
// in the second half takes the whole install back.
ExitCode install(App& app, FileSource& src, Setup& s, const UiHooks& hooks) {
    const CmdLine& cl = app.cl;
    Control& ctl = s.ctl;
    const std::string& dir = s.dir;
    Plan plan = make_plan(s.payload, dir);
    for (const std::string& r : plan.refused) note(app.log, "refused: ", r);
    if (!plan.refused.empty())
        return app.fail(tr(Text::UnsafeMembers), "unsafe path in archive: ", plan.refused.front());

    if (app.window) app.win.set_status(tr(Text::Installing));
    bool uninst_existed = path_exists(path_in(dir, kUninstallerName));
    bool record_existed = path_exists(path_in(dir, kManifestName));
    WinPlatform fs(hooks);
    InstallResult res = run_plan(src, plan, dir, s.opt, fs, app.log);
    if (res.code != kExitOk) return app.finish(res.code);

    Manifest m;
    m.files = res.files;
    m.dirs = res.dirs;
    m.parents = res.parents;
    // Entries' fields may use the variables too.
    for (GroupEntry& g : ctl.groups) {
        g.file = expanded(g.file, s.vars);
        g.icon = expanded(g.icon, s.vars);
    }
    for (ClassEntry& e : ctl.classes) e.file = expanded(e.file, s.vars);
    bool ok = make_shortcuts(ctl, dir, m, app.log);
    if (ok && !ctl.classes.empty()) {
        bool yes = true;
        if (ctl.ask_regist && cl.ui == UiMode::Full) {
            const char* q = ctl.class_title.empty() ? tr(Text::AskAssociate) : ctl.class_title.c_str();
            yes = ask_yes_no(app.win.hwnd(), q, ctl.install_title.c_str());
        }
        if (yes) ok = register_classes(ctl, dir, m, app.log);
    }
    if (ok) ok = write_install_record(ctl, dir, s.payload.archive_offset, s.payload.total_bytes, m, app.log);
    if (!ok) {
        roll_back(res, m, dir, uninst_existed, record_existed, app.log);
        return app.fail(tr(Text::RolledBack), app.log.last_error);
    }

    ExitCode code = kExitOk;
    if (!ctl.command.empty()) {
        if (cl.norun) note(app.log, "not started (/NORUN): ", ctl.command);
        else if (!s.opt.run_command) note(app.log, "not started ($Flag): ", ctl.command);
        else if (!run_command(expanded(ctl.command, s.vars), dir, s.vars, app.log)) code = kExitCommandNotStarted;
    }
    if (app.window && cl.ui == UiMode::Full) {
        app.win.set_status(tr(Text::Finished));
        if (code == kExitOk)
            show_info(app.win.hwnd(), tr(Text::InstallDone), ctl.install_title.c_str());
        else
            show_warning(app.win.hwnd(), join(tr(Text::CommandFailed), "\r\n\r\n", app.log.last_error).c_str(),
                         ctl.install_title.c_str());
    }
    return app.finish(code);
}

ExitCode run(App& app) {
    app.cl = parse_command_line(U(GetCommandLineW()));
    CmdLine& cl = app.cl;
    if (!cl.ok) {
        std::string text = join(cl.error, "\r\n", tr(Text::Usage));
        console_write(text);
        if (cl.ui == UiMode::Full) show_error(nullptr, join(tr(Text::BadCommandLine), "\r\n\r\n", text).c_str());
        return kExitBadCommandLine;
    }
    if (cl.help) {
        console_write(tr(Text::Usage));
        if (cl.ui == UiMode::Full && (!g_out || g_out == INVALID_HANDLE_VALUE))
            show_info(nullptr, tr(Text::Usage), tr(Text::UsageCaption));
        return kExitOk;
    }
    if (cl.elevated) note(app.log, "elevated: ", U(GetCommandLineW()));
    if (cl.uninstall) return start_uninstall(app);

    std::string self = module_path();
    FileSource src(LW(self));
    Setup s;
    if (ExitCode code = read_setup(app, src, self, s); code != kExitOk) return code;
    if (cl.verify) return verify_only(app, src, s.payload, s.ctl, s.dir);
    if (cl.list) return list_only(app, s.payload, s.dir);
    if (!s.bad_name.empty())
        return app.fail(tr(Text::UnsafeSettings), "unsafe name in the settings: ", s.bad_name);
    UiHooks hooks;
    if (ExitCode code = confirm(app, src, s, hooks); code != kExitOk || app.handed_over) return code;
    return install(app, src, s, hooks);
}

}  // namespace

// Our own entry point instead of the C runtime's start-up code, which would
// cost several KiB; nothing here needs constructors run before main.
extern "C" __attribute__((externally_visible)) void qsfx_entry() {
    // Load system DLLs only from System32, never from the download folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ExitCode code;
    {
        App app;
        code = run(app);
    }
    ExitProcess(UINT(code));
}
