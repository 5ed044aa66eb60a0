// Internals shared by the command implementations.
#pragma once

#include "command.h"
#include "file_io.h"
#include "lha/decode.h"
#include "pack.h"

#include <memory>
#include <string>
#include <vector>

namespace lha {

struct Command {
    char verb = 0;
    std::string archive;
    std::vector<std::string> args;
    bool attributes = false;
    bool no_compare = false;
    bool flat = false;
    Method method = Method::Lh7;
    unsigned threads = 0;
    bool have_rename = false;
    std::string rename_to;
    int wait_seconds = -1;   // for another writer of the archive (-jwN); -1: no limit
};

struct ArchiveMember {
    std::unique_ptr<MemberHeader> h;
    std::string path;        // UTF-8, '/' separated, as stored
    uint64_t begin = 0;      // header offset
    uint64_t end = 0;        // end of data
};

struct ArchiveIndex {
    FileSource file;
    uint64_t start = 0;
    std::vector<ArchiveMember> members;
};

// Level-0/1 headers store an MS-DOS time in the writer's local zone: this
// reads it as local time (mtime_is_local becomes false). Others are UTC.
void mtime_to_utc(MemberHeader& h);

// Opens and walks an archive (plain or behind a stub); the members' times
// are UTC. False with `err` naming the damaged member or offset.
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

// Writes the archive from items (temp file, then rename over `target`).
int commit_archive(const std::string& target, ArchiveIndex* old, const std::vector<PackItem>& items,
                   const Command& c, Report& r, bool report_kept);

}  // namespace lha
