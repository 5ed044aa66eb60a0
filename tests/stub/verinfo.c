/* Reads a file's version resource the way Windows' own readers do
   (GetFileVersionInfoW, VerQueryValueW through the block's translation) and
   writes what it finds, UTF-8, one "Key=Value" a line, to OUT.
   usage: verinfo.exe FILE OUT */
#include <windows.h>
#include <shellapi.h>

/* Looks up five named strings under the block's first translation, then the fixed numeric version,
   and writes each value found through put. A name the block lacks simply gives no line. The exit
   code is 3 for wrong arguments, 2 when the version data or its translation cannot be had, 1 when
   OUT cannot be created, and 0 otherwise. */
static const wchar_t* const keys[] = {L"CompanyName", L"FileDescription", L"FileVersion", L"ProductName",
                                      L"ProductVersion"};

static void put(HANDLE out, const wchar_t* key, const wchar_t* value) {
    char line[2048];
    int n = WideCharToMultiByte(CP_UTF8, 0, key, -1, line, 512, NULL, NULL);
    if (n <= 0) return;
    line[n - 1] = '=';
    int m = WideCharToMultiByte(CP_UTF8, 0, value, -1, line + n, (int)sizeof line - n - 2, NULL, NULL);
    if (m <= 0) return;
    line[n + m - 1] = '\n';
    DWORD done = 0;
    WriteFile(out, line, (DWORD)(n + m), &done, NULL);
}

int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
    (void)a; (void)b; (void)c; (void)d;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 3;
    DWORD ignored = 0, size = GetFileVersionInfoSizeW(argv[1], &ignored);
    if (!size) return 2;
    void* block = HeapAlloc(GetProcessHeap(), 0, size);
    if (!block || !GetFileVersionInfoW(argv[1], 0, size, block)) return 2;
    HANDLE out = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) return 1;
    WORD* tr = NULL;
    UINT len = 0;
    /* One translation is two WORDs, language and code page, hence at least 4 bytes. */
    if (!VerQueryValueW(block, L"\\VarFileInfo\\Translation", (void**)&tr, &len) || len < 4) return 2;
    for (int i = 0; i < 5; ++i) {
        wchar_t path[96];
        wsprintfW(path, L"\\StringFileInfo\\%04x%04x\\%s", tr[0], tr[1], keys[i]);
        wchar_t* value = NULL;
        if (VerQueryValueW(block, path, (void**)&value, &len)) put(out, keys[i], value);
    }
    VS_FIXEDFILEINFO* f = NULL;
    if (VerQueryValueW(block, L"\\", (void**)&f, &len) && len >= sizeof *f) {
        wchar_t v[64];
        wsprintfW(v, L"%u.%u.%u.%u", HIWORD(f->dwFileVersionMS), LOWORD(f->dwFileVersionMS),
                  HIWORD(f->dwFileVersionLS), LOWORD(f->dwFileVersionLS));
        put(out, L"Fixed", v);
    }
    CloseHandle(out);
    return 0;
}
