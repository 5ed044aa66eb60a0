// Files: metadata, positioned reads and writes, and the temporary file that
// becomes the result only when it is complete.
#pragma once

#include "lha/decode.h"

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

// A file created beside `target` under a unique name; commit() renames it
// over the target, and otherwise the destructor removes it.
class TempFile {
public:
    ~TempFile();
    bool create(const std::string& target, std::string& err);
    bool write(const void* data, size_t n);
    bool pwrite_at(uint64_t offset, const void* data, size_t n);
    bool truncate_at(uint64_t size);
    uint64_t size() const { return pos_; }
    bool seek_end_at(uint64_t pos);   // continue writing at pos (for rewrites)
    bool commit(std::string& err);
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_, target_;
    uint64_t pos_ = 0;
    bool done_ = false;
};

// Split "dir/name" helpers for host paths.
std::string parent_dir(const std::string& path);
std::string base_name(const std::string& path);

}  // namespace lha
