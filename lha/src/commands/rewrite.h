// A rewrite of an archive (a, u, d, n) as a stream of members: the command
// hands over one item at a time, the writer takes them in batches, and the
// new file replaces the old archive only when every member is in it.
//
// Memory does not grow with the member count: a batch of kBatchItems items
// is written (write_archive(), its new files compressed on the pool) and
// forgotten; the lines the report shows after the commit wait in a spool
// that moves to a temporary file once it is large. Before a batch is
// written, the data of each member copied from the old archive is decoded
// and its CRC compared: a member that fails is named in a warning and
// copied as it is, or with -jv refused (the command fails).
#pragma once

#include "commands/command_impl.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace lha {

// Report lines held back until the new archive is in place.
class LineSpool {
public:
    LineSpool() = default;
    ~LineSpool();
    LineSpool(const LineSpool&) = delete;
    LineSpool& operator=(const LineSpool&) = delete;
    void add(std::string_view prefix, std::string_view name, std::string_view suffix = {});
    void replay(Report& r);

private:
    std::string held_;
    std::FILE* file_ = nullptr;   // the lines beyond held_'s limit, in order
};

class Rewrite {
public:
    static constexpr size_t kBatchItems = 4096;

    // `old`: the old archive (null when there is none); `target`: the
    // archive's path. Reports what it says to `r`.
    Rewrite(const Command& c, Report& r, FileSource* old, std::string target);
    ~Rewrite();
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;

    // Makes the new file beside the target; false (reported) when it cannot.
    bool begin();
    // The next member. `data`: for an item that copies an old member's data,
    // what its header says of that data (its CRC is checked).
    void add(PackItem item, const MemberData* data = nullptr);
    // A line for the report once the archive is in place.
    LineSpool& after() { return spool_; }
    // Stops the rewrite with `error`: the old archive stays as it was.
    void fail(const std::string& error);
    bool failed() const { return failed_; }
    // Writes what is left and the end marker, puts the new file in place and
    // reports; or, after a failure, reports "archive not changed".
    int finish();

private:
    void flush();
    bool check_copies();

    const Command& c_;
    Report& r_;
    FileSource* old_;
    const std::string target_;
    std::unique_ptr<TempFile> tmp_;
    std::vector<PackItem> items_;
    std::vector<MemberData> data_;       // per item; method Unsupported (or a folder): nothing to check
    std::vector<PackedMember> done_;
    LineSpool spool_;
    bool failed_ = false;
    bool cancelled_ = false;
};

}  // namespace lha
