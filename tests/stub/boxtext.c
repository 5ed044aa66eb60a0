/* Writes the caption and text of every message box on the desktop to the
   file named on its command line (UTF-8, "caption\ntext\n" each), for the
   window tests: xdotool sees a box's title but not the text inside it. */
#include <windows.h>

static HANDLE out;

static void put(const wchar_t* s) {
    char buf[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, buf, sizeof buf, NULL, NULL);
    DWORD w;
    if (n > 1) WriteFile(out, buf, (DWORD)(n - 1), &w, NULL);
    WriteFile(out, "\n", 1, &w, NULL);
}

static BOOL CALLBACK each(HWND h, LPARAM found) {
    wchar_t cls[16], text[2048];
    if (!GetClassNameW(h, cls, 16) || lstrcmpW(cls, L"#32770")) return TRUE;
    /* A message box's text is its static control 0xFFFF. */
    if (!GetDlgItemTextW(h, 0xFFFF, text, 2048)) return TRUE;
    wchar_t caption[256];
    GetWindowTextW(h, caption, 256);
    put(caption);
    put(text);
    *(int*)found = 1;
    return TRUE;
}

int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
    (void)a; (void)b; (void)d;
    out = CreateFileA(c, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) return 1;
    int found = 0;
    EnumWindows(each, (LPARAM)&found);
    CloseHandle(out);
    return found ? 0 : 2;
}
