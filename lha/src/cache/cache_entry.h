// One entry of the member cache: a compressed member's data with what its
// header needs, sealed by its own SHA-256.
//
//   offset  size  field
//        0     8  magic "QRNLHAM" and format version 1
//        8    32  key (cache_key.h): an entry answers only the key it was made for
//       40     8  original size, little-endian
//       48     8  packed size
//       56     2  CRC-16 of the original bytes (the member's CRC)
//       58     1  method digit: '5', '6', '7'; '0' when the file does not get
//                 smaller and is stored (no body then: the file itself is copied)
//       59     5  zero
//       64     n  body: the member's data, n = packed size ('0': n = 0)
//     64+n    32  SHA-256 of everything before it
//
// All integers little-endian, nothing that depends on the machine, a path
// or a clock. A file that is cut, has a flipped bit, belongs to another
// program or answers another key fails check_entry() and is never used.
#pragma once

#include "cache/sha256.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha::cache {

constexpr size_t kEntryHead = 64;
constexpr size_t kEntrySeal = 32;

struct EntryFields {
    Digest key{};
    uint64_t original = 0;
    uint64_t packed = 0;     // bytes of the body; the original size when stored
    uint16_t crc = 0;
    char method = '0';       // the digit of -lhN-
    bool stored() const { return method == '0'; }
    // Bytes of the body the entry carries.
    uint64_t body() const { return stored() ? 0 : packed; }
};

enum class EntryCheck {
    Ok,
    Foreign,     // not an entry of ours (another program's file, or another format)
    OtherKey,    // an entry, for another key
    Cut,         // shorter or longer than its fields say
    Damaged,     // the seal does not match the bytes
    Malformed,   // fields that no entry of ours holds
};
const char* entry_check_text(EntryCheck c);

// The head of an entry.
void put_head(const EntryFields& f, uint8_t head[kEntryHead]);
// The whole entry for `f` with the body `body` (f.body() bytes).
std::vector<uint8_t> entry_bytes(const EntryFields& f, const uint8_t* body);

// Reads a head (kEntryHead bytes) against `key` and the file's size; the
// seal is not looked at.
EntryCheck read_head(const uint8_t* head, uint64_t file_size, const Digest& key, EntryFields& out);
// The whole entry in memory: head, size and seal.
EntryCheck check_entry(const uint8_t* p, size_t n, const Digest& key, EntryFields& out);

}  // namespace lha::cache
