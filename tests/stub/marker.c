/* Started by installers under test as $Command: writes "marker.txt" into
   its working folder with its command line, so the test sees that the
   command ran, with which arguments and where. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
    (void)a; (void)b; (void)d;
    HANDLE h = CreateFileA("marker.txt", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD n = 0;
    WriteFile(h, c, lstrlenA(c), &n, NULL);
    CloseHandle(h);
    return 0;
}
