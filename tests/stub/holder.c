/* Holds a file open the way an editor or a running program does, for the
   installer's file-in-use tests: opens FILE for reading, shared for
   reading only, writes "holding.txt" into its working folder, and lets go
   when "release.txt" appears there (or after two minutes). */
#include <windows.h>

int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
    (void)a; (void)b; (void)d;
    /* wine quotes an argument with blanks */
    int n = lstrlenA(c);
    if (n >= 2 && c[0] == '"' && c[n - 1] == '"') c[n - 1] = 0, ++c;
    HANDLE f = CreateFileA(c, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return 1;
    HANDLE m = CreateFileA("holding.txt", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (m == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(m);
    for (int i = 0; i < 1200 && GetFileAttributesA("release.txt") == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    CloseHandle(f);
    DeleteFileA("holding.txt");
    return 0;
}
