// One writer at a time per archive, across processes.
//
// The rewrites (a, u, d, n) hold an exclusive flock on the archive file for
// the whole read, write and replace, so two of them never both start from
// the same old archive (the later rename would drop the other's members).
// A rewrite replaces the archive by renaming a new file over it, which
// leaves a writer that was waiting with a lock on the old, replaced inode:
// after locking, the lock is kept only while the path still names the
// locked file, else it is taken again on what the path names now. An
// archive that does not exist yet is locked through its folder until it
// does (so two commands creating it also take turns). On a file system
// without flock (some network mounts) the rewrite goes on unlocked.
#pragma once

#include <string>

namespace lha {

constexpr int kWaitForever = -1;

class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Waits up to `wait_seconds` (kWaitForever: as long as it takes; 0: not
    // at all) for other writers of `archive` to finish. False with `err`
    // saying why (another writer, or a file that cannot be opened).
    bool acquire(const std::string& archive, int wait_seconds, std::string& err);

private:
    int fd_ = -1;
};

}  // namespace lha
