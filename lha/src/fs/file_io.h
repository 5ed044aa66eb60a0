// Files: metadata, positioned reads, and (temp_file.h) the temporary file
// that becomes the result only when it is complete.
#pragma once

#include "lha/decode.h"
#include "fs/temp_file.h"

#include <cstdint>
#include <string>

namespace lha {

struct FileInfo {
    uint64_t size = 0;
    int64_t mtime = 0;       // Unix seconds
    bool exists = false;
    bool is_dir = false;
    bool is_regular = false;
    bool read_only = false;
};

FileInfo stat_path(const std::string& path);   // follows links
std::string errno_text();

// All `n` bytes at `offset` of the open file `fd` (through short reads and
// EINTR); false on an error or the end of the file.
bool read_exactly(int fd, void* dst, size_t n, uint64_t offset);

// An open file read by offset.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool open(const std::string& path, bool writable = false);   // writable: O_RDWR
    int64_t read_at(uint64_t offset, void* dst, size_t n) override;
    uint64_t size() const { return size_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Split "dir/name" helpers for host paths.
std::string parent_dir(const std::string& path);
std::string base_name(const std::string& path);

// The file `path` names once symbolic links in its last part are followed
// (a rewrite replaces the link's target, not the link). A dangling link
// gives the path it points to; a loop gives `path` itself.
std::string resolve_links(const std::string& path);

}  // namespace lha
