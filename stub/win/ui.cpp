#include "ui.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <vector>

#include "control.h"
#include "text.h"
#include "wstr.h"

namespace qsfx {

namespace {

enum { kIdFolder = 101, kIdBrowse, kIdProgress, kIdStatus, kIdTelop, kIdHeading, kIdLabel };
constexpr UINT_PTR kTelopTimer = 1;
constexpr int kTelopMs = 40;   // one pixel per tick: a calm scroll

// A child and its place in 96-dpi units, laid out again when the window
// moves to a monitor of another DPI.
struct Placed {
    HWND h;
    short x, y, w, hgt;
};

struct State {
    Placed kids[12];
    int nkids = 0;
    HWND wnd = nullptr, telop = nullptr, folder = nullptr, progress = nullptr, status = nullptr;
    HFONT font = nullptr, bold = nullptr;
    std::vector<WStr> lines;
    int offset = 0, line_h = 18;
    int dpi = 96;          // layout is in 96-dpi units, scaled by scale()
    int result = 0;        // 0 running, IDOK, IDCANCEL
    bool installing = false, cancel = false;
} g;

int scale(int v) { return MulDiv(v, g.dpi, 96); }

// The first installed face that has Japanese glyphs; wine's default UI
// font does not.
int CALLBACK font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

HFONT make_font(int height, int weight) {
    static const wchar_t* const faces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"Noto Sans CJK JP",
                                           L"Noto Sans JP", L"IPAGothic", L"VL Gothic"};
    HDC dc = GetDC(nullptr);
    const wchar_t* face = nullptr;
    for (const wchar_t* f : faces) {
        LOGFONTW lf = {};
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, f, LF_FACESIZE);
        bool found = false;
        EnumFontFamiliesExW(dc, &lf, font_found, reinterpret_cast<LPARAM>(&found), 0);
        if (found) { face = f; break; }
    }
    ReleaseDC(nullptr, dc);
    return CreateFontW(scale(height), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face ? face : L"MS Shell Dlg 2");
}

// The notice box: the lines of "!" move up through it and come round again.
LRESULT CALLBACK telop_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: {
        RECT rc;
        GetClientRect(h, &rc);
        int total = int(g.lines.size()) * g.line_h + (rc.bottom - rc.top);
        if (++g.offset > total) g.offset = 0;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        // Drawn off screen first so the scroll does not flicker.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
        HGDIOBJ old_bmp = SelectObject(mem, bmp);
        FillRect(mem, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ old_font = SelectObject(mem, g.font);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, RGB(0x20, 0x30, 0x60));
        int y = rc.bottom - g.offset;
        for (const WStr& l : g.lines) {
            if (y > -g.line_h && y < rc.bottom) {
                RECT lr = {8, y, rc.right - 8, y + g.line_h};
                DrawTextW(mem, l.c_str(), int(l.size()), &lr, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
            y += g.line_h;
        }
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old_font);
        SelectObject(mem, old_bmp);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}

WStr trw(Text id) { return W(tr(id)); }

void browse() {
    BROWSEINFOW bi = {};
    bi.hwndOwner = g.wnd;
    WStr title = trw(Text::ChooseFolder);
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The new-style dialog needs COM on this thread.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    PIDLIST_ABSOLUTE id = SHBrowseForFolderW(&bi);
    if (id) {
        wchar_t path[MAX_PATH];
        if (SHGetPathFromIDListW(id, path)) SetWindowTextW(g.folder, path);
        CoTaskMemFree(id);
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

LRESULT CALLBACK main_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: if (!g.installing) g.result = IDOK; return 0;
        case IDCANCEL:
            if (g.installing) g.cancel = true;
            else g.result = IDCANCEL;
            return 0;
        case kIdBrowse: browse(); return 0;
        }
        break;
    case WM_CLOSE:
        if (g.installing) g.cancel = true;
        else g.result = IDCANCEL;
        return 0;
    case WM_DPICHANGED: {
        g.dpi = HIWORD(wp);
        HFONT old_font = g.font, old_bold = g.bold;
        g.font = make_font(-15, FW_NORMAL);
        g.bold = make_font(-20, FW_BOLD);
        g.line_h = scale(20);
        for (int i = 0; i < g.nkids; ++i) {
            const Placed& p = g.kids[i];
            SetWindowPos(p.h, nullptr, scale(p.x), scale(p.y), scale(p.w), scale(p.hgt), SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(p.h, WM_SETFONT, reinterpret_cast<WPARAM>(GetDlgCtrlID(p.h) == kIdHeading ? g.bold : g.font), TRUE);
        }
        DeleteObject(old_font);
        DeleteObject(old_bold);
        const RECT* r = reinterpret_cast<const RECT*>(lp);   // the size Windows suggests for the new DPI
        SetWindowPos(h, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(h, msg, wp, lp);
}

HWND child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int hgt, int id,
           DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, scale(x), scale(y), scale(w), scale(hgt), g.wnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(id == kIdHeading ? g.bold : g.font), TRUE);
    if (c && g.nkids < int(sizeof g.kids / sizeof g.kids[0]))
        g.kids[g.nkids++] = {c, short(x), short(y), short(w), short(hgt)};
    return c;
}

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(g.wnd, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

}  // namespace

bool InstallerWindow::create(const WindowTexts& t, bool ask) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = main_proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"QuorinSfxWindow";
    RegisterClassW(&wc);
    wc.lpfnWndProc = telop_proc;
    wc.hIcon = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = L"QuorinSfxTelop";
    RegisterClassW(&wc);

    HDC screen = GetDC(nullptr);
    g.dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    g.font = make_font(-15, FW_NORMAL);
    g.bold = make_font(-20, FW_BOLD);
    g.line_h = scale(20);
    for (std::string_view l : text_lines(t.notice)) g.lines.push_back(W(l));

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rc = {0, 0, scale(496), scale(ask ? 356 : 120)};
    AdjustWindowRectEx(&rc, style, FALSE, 0);
    WStr caption = t.caption.empty() ? trw(Text::InstallCaption) : W(t.caption);
    g.wnd = CreateWindowExW(0, L"QuorinSfxWindow", caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, inst, nullptr);
    if (!g.wnd) return false;
    hwnd_ = g.wnd;
    int y = 12;
    child(L"STATIC", W(t.heading).c_str(), SS_LEFT | SS_NOPREFIX, 16, y, 464, 30, kIdHeading);
    y += 40;
    if (ask) {
        g.telop = child(L"QuorinSfxTelop", L"", 0, 16, y, 464, 160, kIdTelop, WS_EX_CLIENTEDGE);
        SetTimer(g.telop, kTelopTimer, kTelopMs, nullptr);
        y += 172;
        child(L"STATIC", trw(Text::FolderLabel).c_str(), SS_LEFT, 16, y, 464, 20, kIdLabel);
        y += 22;
        g.folder = child(L"EDIT", W(t.folder).c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 16, y, 372, 26, kIdFolder,
                         WS_EX_CLIENTEDGE);
        child(L"BUTTON", trw(Text::Browse).c_str(), WS_TABSTOP | BS_PUSHBUTTON, 396, y - 1, 84, 28, kIdBrowse);
        y += 38;
    }
    g.progress = child(PROGRESS_CLASSW, L"", 0, 16, y, 464, 18, kIdProgress);
    SendMessageW(g.progress, PBM_SETRANGE32, 0, 1000);
    y += 24;
    g.status = child(L"STATIC", ask ? trw(Text::PressOk).c_str() : L"", SS_LEFT | SS_NOPREFIX,
                     16, y, 280, 22, kIdStatus);
    if (ask) {
        child(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 304, y - 2, 84, 30, IDOK);
        child(L"BUTTON", trw(Text::Cancel).c_str(), WS_TABSTOP | BS_PUSHBUTTON, 396, y - 2, 84, 30, IDCANCEL);
    }
    ShowWindow(g.wnd, SW_SHOWNORMAL);
    UpdateWindow(g.wnd);
    return true;
}

bool InstallerWindow::run_until_ok(std::string& folder) {
    g.result = 0;
    MSG m;
    while (!g.result && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(g.wnd, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    if (g.result != IDOK) return false;
    int n = GetWindowTextLengthW(g.folder);
    WStr w(size_t(n) + 1, L'\0');
    GetWindowTextW(g.folder, w.data(), n + 1);
    w.resize(size_t(n));
    folder = U(w);
    EnableWindow(g.folder, FALSE);
    EnableWindow(GetDlgItem(g.wnd, kIdBrowse), FALSE);
    EnableWindow(GetDlgItem(g.wnd, IDOK), FALSE);
    g.installing = true;
    return true;
}

void InstallerWindow::set_status(const char* text) {
    SetWindowTextW(g.status, W(text).c_str());
    pump();
}

bool InstallerWindow::progress(uint64_t done, uint64_t total) {
    g.installing = true;
    int pos = total ? int(done * 1000 / total) : 1000;
    SendMessageW(g.progress, PBM_SETPOS, WPARAM(pos), 0);
    pump();
    return !g.cancel;
}

namespace {

// MessageBox places itself on the screen's centre; a CBT hook moves it over
// its owner as it is activated.
HWND g_box_owner = nullptr;
HHOOK g_box_hook = nullptr;

LRESULT CALLBACK centre_box(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && g_box_owner) {
        HWND box = reinterpret_cast<HWND>(wp);
        RECT o, b;
        if (GetWindowRect(g_box_owner, &o) && GetWindowRect(box, &b)) {
            int w = b.right - b.left, h = b.bottom - b.top;
            SetWindowPos(box, nullptr, o.left + ((o.right - o.left) - w) / 2, o.top + ((o.bottom - o.top) - h) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        UnhookWindowsHookEx(g_box_hook);
        g_box_hook = nullptr;
        return 0;
    }
    return CallNextHookEx(g_box_hook, code, wp, lp);
}

int message_box(void* owner, const char* text, const char* caption, UINT flags) {
    HWND o = static_cast<HWND>(owner);
    if (o && IsWindow(o)) {
        g_box_owner = o;
        g_box_hook = SetWindowsHookExW(WH_CBT, centre_box, nullptr, GetCurrentThreadId());
    }
    int r = MessageBoxW(o, W(text).c_str(), W(caption).c_str(), flags);
    if (g_box_hook) UnhookWindowsHookEx(g_box_hook);
    g_box_hook = nullptr;
    g_box_owner = nullptr;
    return r;
}

}  // namespace

Answer InstallerWindow::ask_overwrite(const std::string& path) {
    switch (message_box(g.wnd, fill_text(tr(Text::AskOverwrite), path).c_str(), tr(Text::OverwriteCaption),
                        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    default: return Answer::Cancel;
    }
}

Answer InstallerWindow::ask_in_use(const std::string& path, const std::string& holders) {
    return ask_retry(g.wnd, in_use_text(ui_lang(), path, holders).c_str(), tr(Text::InUseCaption)) ? Answer::Yes : Answer::Cancel;
}

void InstallerWindow::close() {
    if (g.telop) KillTimer(g.telop, kTelopTimer);
    if (g.wnd) DestroyWindow(g.wnd);
    g.wnd = nullptr;
}

Lang ui_lang() { return lang_for(GetUserDefaultUILanguage()); }

const char* tr(Text id) { return ui_text(id, ui_lang()); }

void show_error(void* owner, const char* text) {
    message_box(owner, text, tr(Text::FailedCaption), MB_OK | MB_ICONERROR);
}

void show_warning(void* owner, const char* text, const char* caption) {
    message_box(owner, text, caption, MB_OK | MB_ICONWARNING);
}

void show_info(void* owner, const char* text, const char* caption) {
    message_box(owner, text, caption, MB_OK | MB_ICONINFORMATION);
}

bool ask_yes_no(void* owner, const char* text, const char* caption) {
    return message_box(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool ask_retry(void* owner, const char* text, const char* caption) {
    return message_box(owner, text, caption, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

}  // namespace qsfx
