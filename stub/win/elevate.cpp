#include "elevate.h"

#include <windows.h>
#include <shellapi.h>

#include "text.h"
#include "winfs.h"
#include "wstr.h"

namespace qsfx {

bool folder_writable(const std::string& dir) {
    std::string at = dir;
    while (!at.empty() && !path_exists(at)) {
        std::string up(parent_path(at));
        if (up.size() >= at.size()) break;
        at = up.size() == 2 && up[1] == ':' ? up + "\\" : up;
    }
    if (at.empty()) return false;
    wchar_t name[MAX_PATH + 16];
    if (!GetTempFileNameW(LW(at).c_str(), L"qsf", 0, name)) return false;   // creates it
    DeleteFileW(name);
    return true;
}

bool process_elevated(bool relaunched) {
#ifdef QSFX_TEST_SEAMS
    if (!relaunched && GetEnvironmentVariableW(L"QSFX_LIMITED", nullptr, 0)) return false;
#else
    (void)relaunched;
#endif
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION e = {};
    DWORD got = 0;
    bool ok = GetTokenInformation(token, TokenElevation, &e, sizeof e, &got) && e.TokenIsElevated;
    CloseHandle(token);
    return ok;
}

bool run_elevated(const std::string& program, const std::string& parameters, ExitCode& result, unsigned long& error) {
    WStr file = W(program), params = W(parameters);
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = L"runas";
    sei.lpFile = file.c_str();
    sei.lpParameters = params.c_str();
    sei.nShow = SW_SHOWNORMAL;
    // Without SEE_MASK_FLAG_DDEWAIT and for a program, hProcess is set on success.
    if (!ShellExecuteExW(&sei)) {
        error = GetLastError();
        return false;
    }
    WaitForSingleObject(sei.hProcess, INFINITE);
    DWORD code = kExitFailed;
    GetExitCodeProcess(sei.hProcess, &code);
    CloseHandle(sei.hProcess);
    result = ExitCode(code);
    return true;
}

}  // namespace qsfx
