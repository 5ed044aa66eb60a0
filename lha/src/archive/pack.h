// Writing an archive: members kept from an old archive are copied byte for
// byte, renamed ones get a new header over their old data, and new files are
// compressed by a pool of threads, segment by segment (segment_pool.h),
// while this thread writes the results in archive order. The pool keeps to
// a memory budget, so memory stays flat however large the files are.
#pragma once

#include "fs/file_io.h"
#include "archive/header_write.h"
#include "lha/decode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lha {

struct PackItem {
    enum Kind { Copy, Rewrite, NewFile } kind = Copy;
    std::string member;          // UTF-8 member path ('\' separated), for the report
    // Copy: bytes [offset, offset + length) of the old archive.
    // Rewrite: header `header` + old data bytes [offset, offset + length).
    uint64_t offset = 0, length = 0;
    std::string header;
    // NewFile:
    std::string file;            // host path to read
    FileInfo info;
    bool replaced = false;       // for the report: "updated" vs "added"
};

struct PackOptions {
    Method method = Method::Lh7;
    unsigned threads = 0;        // 0: QUORIN_THREADS or the number of cores
    uint64_t memory_budget = 0;  // bytes for the compression (-jb); 0: kDefaultMemoryBudget.
                                 // Fewer threads when it is small; never other bytes.
    bool store_attributes = false;
    size_t header_reserve = 0;   // spare bytes in new members' headers (kRenameReserve)
    bool end_marker = true;      // false: more members follow in a later call
    // Called with each compressed segment before it goes into the file
    // (null in real use): lets a test damage the output to see the check
    // catch it.
    void (*on_segment)(std::vector<uint8_t>& bytes) = nullptr;
};

struct PackedMember {
    std::string member;
    const char* action;          // "added", "updated", "kept", "renamed"
    uint64_t original = 0, packed = 0;
    char method_id[6] = "";
    uint16_t crc = 0;
};

// Writes the members to `out` (positioned at its current end) and, unless
// told that more follow, an end marker. `old` may be null when no item copies from it. Fails, naming the
// member, when a new member does not decode back to its CRC; `out` must
// then be abandoned. Only a test build can leave the check out
// (test_seams.h), for the benchmark's runs that measure what it costs.
bool write_archive(ByteSource* old, const std::vector<PackItem>& items, const PackOptions& opt, TempFile& out,
                   std::vector<PackedMember>& done, std::string& err);

// The number of threads asked for: `requested`, else QUORIN_THREADS, else
// the number of cores. The compression takes as many as its memory budget
// allows.
unsigned wanted_threads(unsigned requested);
// The same, at most 24: for the extraction and the installer's check.
unsigned thread_count(unsigned requested);

}  // namespace lha
