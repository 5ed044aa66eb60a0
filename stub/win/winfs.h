// Files on Windows: the stub reading itself, and the install's Platform.
#pragma once
#include <windows.h>

#include <string>

#include "install.h"
#include "lha/decode.h"
#include "wstr.h"

namespace qsfx {

class FileSource final : public lha::ByteSource {
public:
    explicit FileSource(const WStr& path);
    ~FileSource();
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    int64_t read_at(uint64_t offset, void* dst, size_t n) override;
private:
    HANDLE h_;
};

// Long paths: past MAX_PATH the Win32 file functions need the "\\?\"
// form, which takes the path literally (the install's paths are clean:
// full, backslashes, no "." or "..").
WStr LW(const std::string& path);
// The file calls the glue makes on a path, in one place each.
DWORD attributes_of(const std::string& path);   // INVALID_FILE_ATTRIBUTES if missing
bool path_exists(const std::string& path);
bool delete_path(const std::string& path);
bool remove_folder(const std::string& path);
// The full, normalised form of a path (GetFullPathNameW); "" on failure.
std::string full_path(const std::string& path);

int64_t filetime_to_unix(const FILETIME& ft);
FILETIME unix_to_filetime(int64_t t);

bool read_whole_file(const WStr& path, std::string& out);
bool write_whole_file(const WStr& path, const std::string& data);

// Called for questions and progress; the UI or the silent mode fills these in.
struct UiHooks {
    Answer (*ask_overwrite)(void* ctx, const std::string& path) = nullptr;
    // Retry or cancel for a file in use; null where nobody can be asked.
    Answer (*ask_in_use)(void* ctx, const std::string& path, const std::string& holders) = nullptr;
    bool (*progress)(void* ctx, uint64_t done, uint64_t total) = nullptr;
    void* ctx = nullptr;
};

class WinPlatform final : public Platform {
public:
    explicit WinPlatform(UiHooks hooks) : hooks_(hooks) {}
    bool stat(const std::string& path, FileInfo& out) override;
    bool make_dir(const std::string& path) override;
    lha::ByteSink* begin_file(const std::string& final_path, std::string& temp_path) override;
    bool end_file(lha::ByteSink* f, bool keep, int64_t mtime) override;
    bool replace(const std::string& temp, const std::string& final_path) override;
    void remove(const std::string& path) override;
    void remove_dir(const std::string& path) override;
    bool set_attributes(const std::string& path, uint32_t attrs) override;
    int64_t local_to_utc(int64_t local_seconds) override;
    Answer ask_overwrite(const std::string& path) override;
    bool in_use(const std::string& path, std::string& holders) override;
    Answer ask_in_use(const std::string& path, const std::string& holders) override;
    bool progress(uint64_t done, uint64_t total) override;
private:
    UiHooks hooks_;
};

}  // namespace qsfx
