// Internals shared by the command implementations.
#pragma once

#include "commands/command.h"
#include "fs/file_io.h"
#include "lha/decode.h"
#include "archive/pack.h"

#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace lha {

// The range of -jbN: below the smallest, one thread alone would not fit.
constexpr unsigned kMinMemoryMiB = 24;
constexpr unsigned kMaxMemoryMiB = 1u << 20;

struct Command {
    char verb = 0;
    std::string archive;
    std::vector<std::string> args;
    bool attributes = false;
    bool no_compare = false;
    bool flat = false;
    Method method = Method::Lh7;
    unsigned threads = 0;
    unsigned memory_mib = 0;   // -jbN: the compression's memory budget; 0: the default
    bool have_rename = false;
    std::string rename_to;
    int wait_seconds = -1;   // for another writer of the archive (-jwN); -1: no limit
    bool verify_copies = false;   // -jv: refuse to copy a member that fails its CRC
    bool keep_existing = false;   // -k: x and e leave existing files as they are
};

// What the rewrites and s keep of each member of an old archive: a small
// fixed record plus the name (the full header is read again when needed).
struct ArchiveMember {
    std::string path;        // UTF-8, '/' separated, as stored
    uint64_t begin = 0;      // header offset
    uint64_t data = 0;       // data offset
    uint64_t end = 0;        // end of data
    uint64_t original = 0;   // original size
    int64_t mtime = 0;       // UTC
    uint16_t crc = 0;
    uint16_t unix_mode = 0;  // 0 when not stored
    Method method = Method::Unsupported;
    uint64_t packed() const { return end - data; }
};

// What decoding a member's data needs of its header: kept per member by x's
// batches and the rewrites' check of copied members instead of the whole
// header.
struct MemberData {
    Method method = Method::Unsupported;
    char method_id[6] = {};
    uint64_t data_offset = 0, packed_size = 0, original_size = 0;
    uint16_t crc = 0;
    bool has_crc = false;
    static MemberData of(const MemberHeader& h);
    // Sets these fields of `h`, the ones ArchiveReader::extract() reads.
    void into(MemberHeader& h) const;
};

// Runs `work` on `n` threads, the calling one among them, and waits for all.
template <class Work>
void on_threads(unsigned n, Work&& work)
{
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

// The closing line of t and x: "verified 3 members", "2 of 5 members
// failed", "extracted 8 members before the damage".
enum class Outcome { Verified, Extracted };
std::string outcome_line(Outcome done, size_t good, size_t bad, bool damaged);

struct ArchiveIndex {
    FileSource file;
    uint64_t start = 0;
    std::vector<ArchiveMember> members;
};

// Reads an archive one member at a time, so that l, t and x use the same
// memory for any number of members. Any damage stops the walk with a
// message naming the offset: a header that does not verify (also the very
// first one: a file that starts like a header is never skipped as a
// prefix), member data cut off by the end of the file.
class ArchiveWalk {
public:
    explicit ArchiveWalk(FileSource& file) : file_(file) {}
    // Opens `path` and finds the archive (plain, or behind a program). A
    // 0-byte file or a lone end marker is an empty archive.
    bool open(const std::string& path, std::string& err);
    // The next member into `h` (times UTC): 1, or 0 at the end, or -1 with
    // `err` describing the damage.
    int next(MemberHeader& h, std::string& err);
    uint64_t start() const { return start_; }

private:
    FileSource& file_;
    uint64_t start_ = 0;
    bool empty_ = false;
    std::unique_ptr<ArchiveReader> reader_;
    std::string last_;   // the last member read, for messages
};

// Level-0/1 headers store an MS-DOS time in the writer's local zone: this
// reads it as local time (mtime_is_local becomes false). Others are UTC.
void mtime_to_utc(MemberHeader& h);

// Opens and walks an archive (plain or behind a stub); the members' times
// are UTC. False with `err` naming the damaged member or offset: the
// rewrites refuse such an archive rather than drop what they cannot read.
bool load_archive(const std::string& path, ArchiveIndex& idx, std::string& err);

// "a/b" and "A\B" are the same member name (Windows folds case).
bool same_member(std::string_view a, std::string_view b);
// The folded form same_member() compares.
std::string member_key(std::string_view s);
// Shell-style pattern match on member names ('*', '?'), case-insensitive.
bool member_matches(std::string_view pattern, std::string_view path);
// Member path for reports: '\' separated.
std::string display_name(std::string_view path);
// Checks a relative member path: no root, drive, "..", empty parts.
// Writes the cleaned path ('/' separated) to `clean`.
bool safe_relative(std::string_view path, std::string& clean, std::string& why);

int cmd_add(const Command& c, Report& r);
int cmd_delete(const Command& c, Report& r);
int cmd_rename(const Command& c, Report& r);
int cmd_list(const Command& c, Report& r);
int cmd_test(const Command& c, Report& r);
int cmd_extract(const Command& c, Report& r);
int cmd_sfx(const Command& c, Report& r);

}  // namespace lha
