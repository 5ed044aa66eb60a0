// The file that becomes a result only when it is complete.
//
// On Linux it is an unnamed file (O_TMPFILE) in the target's folder: until
// commit() links it in, it has no name, so a process killed at any point
// leaves nothing behind. Where the file system refuses O_TMPFILE (or a test
// build is told to act so, test_seams.h), it is a named file
// ".~quorin-PID-XXXXXX.tmp" beside the target, held under flock while it
// lives. A name of that pattern whose process is gone and whose
// lock is free was left by a killed run: creating a temporary file in a
// folder removes those first (at most once a minute per folder).
//
// Replacing an existing target goes through the same kind of name for the
// moment between link and rename, so that window too is cleaned up later.
#pragma once

#include "lha/decode.h"

#include <cstdint>
#include <string>

namespace lha {

class TempFile final : public ByteSink {
public:
    enum Use {
        Fresh,     // a new file: mode 0666 less the umask; no sync (x, s)
        Replace,   // an archive rewritten: the old file's mode and owner,
                   // synced before it replaces the old file (u, d, n)
    };
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool create(const std::string& target, std::string& err, Use use = Fresh);
    bool write(const void* data, size_t n) override;
    bool pwrite_at(uint64_t offset, const void* data, size_t n);
    bool truncate_at(uint64_t size);
    uint64_t size() const { return pos_; }
    bool seek_end_at(uint64_t pos);   // continue writing at pos (after copy_file_range)
    // Puts the file at the target's path (atomically replacing what is
    // there); on failure the target is untouched.
    bool commit(std::string& err);
    int fd() const { return fd_; }
    // A path that opens this file while it is open (for an unnamed file,
    // its /proc/self/fd entry).
    const std::string& path() const { return path_; }

private:
    bool create_named(std::string& err);
    bool apply_mode();
    bool link_over_target(std::string& err);

    int fd_ = -1;
    std::string path_, target_, dir_;
    bool named_ = false;
    Use use_ = Fresh;
    uint64_t pos_ = 0;
    bool done_ = false;
};

// Removes what killed runs left in `dir` (see above); returns how many.
size_t remove_leftover_temp_files(const std::string& dir);

}  // namespace lha
