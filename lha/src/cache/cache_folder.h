// The folder the member cache keeps its entries in (cache_entry.h).
//
// Layout: ROOT/members/KEY, KEY the entry's key in hexadecimal (one folder:
// a first build makes no folder per prefix, and the file systems a cache
// lives on index large folders); ROOT/members/usage holds the bytes the
// entries take (a running count that a scan of the folder puts right);
// ROOT/CACHEDIR.TAG tells backup tools the folder can be skipped.
//
// Sharing. Any number of processes may use one folder at once. An entry
// appears whole or not at all: it is written to an unnamed file (O_TMPFILE;
// where the file system has none, a ".tmp-" name in the same folder) and
// linked under its name only when complete, so a reader never sees half an
// entry. Entries are never written in place; a damaged one is removed and
// a new one linked. A reader keeps what it found: the entry itself, or the
// identity of the file it checked (device, inode, size), and reopens only
// that file when it uses it; an entry removed or replaced after it was
// checked is never taken for it (the writer compresses the member then).
//
// Size. After a command added entries, the usage count grows by their
// size; once it passes the cap, the folder is scanned and the entries used
// longest ago (by modification time: every hit sets it) are removed until
// nine tenths of the cap are left. Only names of our own pattern are ever
// removed: another program's files in the folder stay.
//
// Failures cost speed, never a command: a folder that cannot be made or
// written is noted (the first error and its file, for the caller to say
// once) and no further entry is written; a damaged entry counts as a miss.
#pragma once

#include "cache/cache_entry.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lha::cache {

constexpr uint64_t kDefaultCap = uint64_t{1} << 30;
// Entries up to this size may be kept in memory; larger ones are read
// through their file again when they are used.
constexpr uint64_t kSmallEntry = uint64_t{1} << 20;

struct Counts {
    uint64_t hits = 0, misses = 0, stored = 0, rejected = 0, evicted = 0;
    int error = 0;          // errno of the first write that failed; 0: none
    std::string file;       // what it was writing then
};

// What a lookup found.
struct Found {
    enum State { Miss, Hit, Rejected } state = Miss;
    EntryFields fields;
    std::vector<uint8_t> entry;   // held: the whole entry (the body at kEntryHead)
    // Not held: the file that was checked, to be reopened (reopen()).
    uint64_t dev = 0, ino = 0, size = 0;
    bool held() const { return !entry.empty(); }
    const uint8_t* body() const { return entry.data() + kEntryHead; }
};

class CacheFolder {
public:
    CacheFolder(std::string root, uint64_t cap);

    const std::string& root() const { return root_; }
    uint64_t cap() const { return cap_; }
    // Whether any entry may be there: false while the members folder does
    // not exist, so a first build need not look.
    bool may_hold_entries() const;

    // The entry of `key`, checked whole (head, size, seal) before it is
    // handed out; `hold`: a small one is kept in memory.
    Found lookup(const Digest& key, bool hold);
    // The checked file of a hit that is not held, open at its start; -1
    // when that file is no longer the entry's (removed, replaced, changed).
    int reopen(const Found& f) const;

    // Writes the entry; `replace`: an entry of that name (found damaged)
    // is removed first. False when it was not written (noted when the
    // folder refused it).
    bool store(const EntryFields& f, const uint8_t* body, bool replace);

    // After a command's stores: the usage count and, past the cap, the
    // eviction. Does nothing when nothing was stored since the last call.
    void settle();

    // A hit or a miss that no lookup counted (an entry looked for in vain).
    void count_miss() { misses_.fetch_add(1); }
    Counts counts() const;

    // The path of the entry of `key` (for tests).
    std::string entry_path(const Digest& key) const;

private:
    bool make_folders();
    bool write_entry(const std::string& dir, const std::string& path, const std::vector<uint8_t>& bytes, bool replace);
    void note_error(int error, const std::string& file);
    uint64_t scan_and_evict(uint64_t target);

    const std::string root_, members_;
    const uint64_t cap_;
    std::atomic<bool> writable_{true};
    std::atomic<bool> made_{false};    // the members folder is there
    std::atomic<bool> fresh_{false};   // and this process made it
    std::atomic<uint64_t> hits_{0}, misses_{0}, stored_{0}, rejected_{0}, evicted_{0};
    std::atomic<uint64_t> added_{0};   // bytes stored since the last settle()
    mutable std::mutex mu_;            // error_, file_
    int error_ = 0;
    std::string file_;
};

}  // namespace lha::cache
