#include "in_use.h"

#include <windows.h>
#include <restartmanager.h>

#include "winfs.h"
#include "wstr.h"

namespace qsfx {

namespace {

// The Restart Manager is not one of the DLLs Windows always takes from
// System32: imported, it would be looked for beside the installer first,
// where a download folder may hold anything. Loaded here, from System32.
struct RestartManager {
    decltype(&RmStartSession) start;
    decltype(&RmRegisterResources) add;
    decltype(&RmGetList) list;
    decltype(&RmEndSession) end;
};

bool load_restart_manager(RestartManager& rm) {
    HMODULE dll = LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll) return false;
    rm.start = reinterpret_cast<decltype(rm.start)>(GetProcAddress(dll, "RmStartSession"));
    rm.add = reinterpret_cast<decltype(rm.add)>(GetProcAddress(dll, "RmRegisterResources"));
    rm.list = reinterpret_cast<decltype(rm.list)>(GetProcAddress(dll, "RmGetList"));
    rm.end = reinterpret_cast<decltype(rm.end)>(GetProcAddress(dll, "RmEndSession"));
    return rm.start && rm.add && rm.list && rm.end;
}

// The programs the Restart Manager says have `file` open.
std::string holder_names(const WStr& file) {
    std::string names;
    RestartManager rm;
    if (!load_restart_manager(rm)) return names;
    DWORD session;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (rm.start(&session, 0, key) != ERROR_SUCCESS) return names;
    LPCWSTR files[] = {file.c_str()};
    RM_PROCESS_INFO info[4];
    UINT needed = 0, n = 4;
    DWORD reasons = 0;
    // More than four (ERROR_MORE_DATA) fill nothing: none is named.
    if (rm.add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
        rm.list(session, &needed, &n, info, &reasons) == ERROR_SUCCESS) {
        for (UINT i = 0; i < n && i < 4; ++i) {
            info[i].strAppName[CCH_RM_MAX_APP_NAME] = 0;
            std::string name = U(info[i].strAppName);
            if (name.empty()) continue;
            if (!names.empty()) names += ", ";
            names += name;
        }
    }
    rm.end(session);
    return names;
}

}  // namespace

bool file_in_use(const std::string& path, std::string& holders) {
    WStr p = LW(path);
    // Writing is what a running program's file refuses; a read-only file
    // refuses it to everyone, so there only deleting is asked for.
    DWORD a = GetFileAttributesW(p.c_str());
    DWORD access = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) ? DELETE : GENERIC_WRITE | DELETE;
    HANDLE h = CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    DWORD e = GetLastError();
    if (e != ERROR_SHARING_VIOLATION && e != ERROR_LOCK_VIOLATION) return false;
    holders = holder_names(W(path));   // the plain form: not every part of the system takes "\\?\"
    return true;
}

}  // namespace qsfx
