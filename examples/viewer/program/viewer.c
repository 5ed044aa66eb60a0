/* Quorin Viewer: the example product. Opened on a .vwd file (the association
 * the installer registers) it shows the file's first line; alone it says
 * what it is. */
#include <windows.h>
#include <shellapi.h>

static const wchar_t kTitle[] = L"Quorin Viewer";

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)show;
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2 || !commandLine[0]) {
        MessageBoxW(NULL, L"Quorin のサンプル製品です。.vwd ファイルを開くと、その最初の行を表示します。", kTitle, MB_OK);
        return 0;
    }
    HANDLE file = CreateFileW(args[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        MessageBoxW(NULL, L"ファイルを開けません。", kTitle, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    char bytes[256];
    DWORD got = 0;
    if (!ReadFile(file, bytes, sizeof bytes - 1, &got, NULL))
        got = 0;
    CloseHandle(file);
    DWORD end = 0;
    while (end < got && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    wchar_t line[256];
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes, (int)end, line, 255);
    line[length > 0 ? length : 0] = L'\0';
    MessageBoxW(NULL, line, kTitle, MB_OK);
    LocalFree(args);
    return 0;
}
