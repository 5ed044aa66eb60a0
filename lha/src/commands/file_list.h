// The files a and u store, walked once and written down (byte_spool.h), so
// that a rewrite can find the file of an old member's name and then go
// through the files again in the walk's order while holding 16 to 32 bytes
// a file: a table of 8-byte slots (part of the name's hash and where its
// entry starts), at most half full, and one bit for "placed where an old
// member stood". A file of a member name met before is listed too, pointing
// at the first one, and is not in the table.
#pragma once

#include "commands/byte_spool.h"
#include "commands/file_walk.h"

#include <string>
#include <string_view>
#include <vector>

namespace lha {

class FileList {
public:
    struct Entry {
        NewFile f;
        size_t index = 0;     // in the order of the walk
        uint64_t at = 0;      // where the entry starts
        uint64_t first = 0;   // where the first file of its member name starts (`at` for that one)
        uint64_t next = 0;    // where the next entry starts (end(): none)
        uint64_t hash = 0;    // of the member key
    };

    // Walks the files of `args` into the list. False when a file cannot be
    // stored (the walk reports it to `r` and goes on) or the list cannot be
    // written (reported).
    bool walk(const std::vector<std::string>& args, bool flat, Report& r);
    // Lists `f` after the others; false when the list cannot be written or
    // read (error() says why).
    bool add(const NewFile& f);
    size_t size() const { return placed_.size(); }
    uint64_t bytes() const { return bytes_; }
    uint64_t end() const { return spool_.size(); }

    // The first file of member key `key`; false when there is none.
    bool find(std::string_view key, Entry& e);
    // The entry that starts at `at` (0: the first).
    bool read(uint64_t at, Entry& e);
    // Marks file `index` placed; false when it was already.
    bool place(size_t index);
    bool placed(size_t index) const { return placed_[index]; }
    // Why writing or reading the list failed (find() and read() then find
    // nothing), or empty.
    const std::string& error() const { return error_; }

private:
    enum class Parsed { Ok, Short, Bad };
    bool find_hashed(std::string_view key, uint64_t hash, Entry& e);
    bool read_entry(uint64_t at, Entry& e, bool names);
    Parsed parse(const uint8_t* p, size_t n, Entry& e, bool names, size_t& used) const;
    bool append(const NewFile& f, uint64_t hash, const Entry* first);
    void insert_slot(uint64_t hash, uint64_t at);
    bool grow();
    void read_failed();

    ByteSpool spool_;
    std::vector<uint64_t> slots_;   // 0: empty; else the hash's top 24 bits, then at + 1
    size_t count_ = 0;              // slots in use
    std::vector<bool> placed_;      // per file
    uint64_t bytes_ = 0;
    std::string window_;            // bytes of the spool from window_at_ on
    uint64_t window_at_ = 0;
    std::string error_;
};

}  // namespace lha
