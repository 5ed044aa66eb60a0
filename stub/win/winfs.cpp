#include "winfs.h"

#include "in_use.h"
#include "wstr.h"

namespace qsfx {

FileSource::FileSource(const WStr& path)
    : h_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}

FileSource::~FileSource() {
    if (ok()) CloseHandle(h_);
}

int64_t FileSource::read_at(uint64_t offset, void* dst, size_t n) {
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN)) return -1;
    size_t got = 0;
    while (got < n) {
        DWORD chunk = DWORD(n - got > (1u << 30) ? (1u << 30) : n - got), r = 0;
        if (!ReadFile(h_, static_cast<char*>(dst) + got, chunk, &r, nullptr)) return -1;
        if (r == 0) break;
        got += r;
    }
    return int64_t(got);
}

static constexpr int64_t kEpochDiff = 116444736000000000LL;   // 1601 -> 1970 in 100 ns

int64_t filetime_to_unix(const FILETIME& ft) {
    int64_t v = (int64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return (v - kEpochDiff) / 10000000LL;
}

FILETIME unix_to_filetime(int64_t t) {
    int64_t v = t * 10000000LL + kEpochDiff;
    FILETIME ft;
    ft.dwLowDateTime = DWORD(v);
    ft.dwHighDateTime = DWORD(uint64_t(v) >> 32);
    return ft;
}

bool read_whole_file(const WStr& path, std::string& out) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < (16 << 20);
    if (ok) {
        out.resize(size_t(size.QuadPart));
        DWORD r = 0;
        ok = out.empty() || (ReadFile(h, out.data(), DWORD(out.size()), &r, nullptr) && r == out.size());
    }
    CloseHandle(h);
    return ok;
}

bool write_whole_file(const WStr& path, const std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD w = 0;
    bool ok = data.empty() || (WriteFile(h, data.data(), DWORD(data.size()), &w, nullptr) && w == data.size());
    return CloseHandle(h) && ok;
}

WStr LW(const std::string& path) {
    WStr w = W(path);
    if (w.size() >= MAX_PATH - 12 && w.size() > 2 && w[1] == L':') w.prepend(L"\\\\?\\");
    return w;
}

DWORD attributes_of(const std::string& path) { return GetFileAttributesW(LW(path).c_str()); }
bool path_exists(const std::string& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }
bool delete_path(const std::string& path) { return DeleteFileW(LW(path).c_str()); }
bool remove_folder(const std::string& path) { return RemoveDirectoryW(LW(path).c_str()); }

std::string full_path(const std::string& path) {
    WStr w = W(path);
    DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (!n) return {};
    WStr out(n, L'\0');
    n = GetFullPathNameW(w.c_str(), n, out.data(), nullptr);
    out.resize(n);
    return U(out);
}

namespace {

class FileSink final : public lha::ByteSink {
public:
    explicit FileSink(HANDLE h) : h(h) {}
    bool write(const void* d, size_t n) override {
        const char* p = static_cast<const char*>(d);
        while (n) {
            DWORD chunk = DWORD(n > (1u << 30) ? (1u << 30) : n), w = 0;
            if (!WriteFile(h, p, chunk, &w, nullptr) || w != chunk) return false;
            p += chunk;
            n -= chunk;
        }
        return true;
    }
    HANDLE h;
};

}  // namespace

bool WinPlatform::stat(const std::string& path, FileInfo& out) {
    out = FileInfo{};
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(LW(path).c_str(), GetFileExInfoStandard, &d)) return false;
    out.exists = true;
    out.is_dir = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.mtime = filetime_to_unix(d.ftLastWriteTime);
    out.attributes = d.dwFileAttributes;
    return true;
}

bool WinPlatform::make_dir(const std::string& path) {
    return CreateDirectoryW(LW(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

lha::ByteSink* WinPlatform::begin_file(const std::string& final_path, std::string& temp_path) {
    for (unsigned i = 0; i < 100; ++i) {
        char suffix[32];
        wsprintfA(suffix, ".~qsfx%u%u", unsigned(GetCurrentProcessId() % 1000), i);
        temp_path = final_path + suffix;
        HANDLE h = CreateFileW(LW(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return new FileSink(h);
        if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
    }
    return nullptr;
}

bool WinPlatform::end_file(lha::ByteSink* f, bool keep, int64_t mtime) {
    FileSink* s = static_cast<FileSink*>(f);
    bool ok = true;
    if (keep) {
        FILETIME ft = unix_to_filetime(mtime);
        ok = SetFileTime(s->h, nullptr, nullptr, &ft) != 0;
    }
    ok = CloseHandle(s->h) && ok;
    delete s;
    return ok;
}

bool WinPlatform::replace(const std::string& temp, const std::string& final_path) {
    WStr dst = LW(final_path);
    DWORD a = GetFileAttributesW(dst.c_str());
    const bool read_only = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
    if (read_only) SetFileAttributesW(dst.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (MoveFileExW(LW(temp).c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (read_only) SetFileAttributesW(dst.c_str(), a);   // the file stays as it was
    return false;
}

void WinPlatform::remove(const std::string& path) {
    delete_path(path);
}

void WinPlatform::remove_dir(const std::string& path) {
    remove_folder(path);
}

bool WinPlatform::set_attributes(const std::string& path, uint32_t attrs) {
    return SetFileAttributesW(LW(path).c_str(), attrs) != 0;
}

int64_t WinPlatform::local_to_utc(int64_t local_seconds) {
    FILETIME local = unix_to_filetime(local_seconds), utc;
    if (!LocalFileTimeToFileTime(&local, &utc)) return local_seconds;
    return filetime_to_unix(utc);
}

Answer WinPlatform::ask_overwrite(const std::string& path) {
    return hooks_.ask_overwrite ? hooks_.ask_overwrite(hooks_.ctx, path) : Answer::Yes;
}

bool WinPlatform::in_use(const std::string& path, std::string& holders) { return file_in_use(path, holders); }

Answer WinPlatform::ask_in_use(const std::string& path, const std::string& holders) {
    return hooks_.ask_in_use ? hooks_.ask_in_use(hooks_.ctx, path, holders) : Answer::No;
}

bool WinPlatform::progress(uint64_t done, uint64_t total) {
    return hooks_.progress ? hooks_.progress(hooks_.ctx, done, total) : true;
}

}  // namespace qsfx
