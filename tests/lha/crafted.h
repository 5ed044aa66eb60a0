// Member headers built byte by byte, for archives our writer never makes
// (odd attributes, NULs in names, links, level 0, damage).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lha_test {

struct RawMember {
    std::string dir;              // record 0x02 as stored (0xFF after each folder); empty: none
    std::string name;             // record 0x01 as stored
    std::string data;             // stored as -lh0-
    uint16_t attributes = 0x20;   // record 0x40 when not 0x20
    uint16_t unix_mode = 0;       // record 0x50 when not 0
    uint32_t mtime = 1592224496;  // 2020-06-15 12:34:56 UTC
    std::string method = "-lh0-";
};

// A level-2 header (CRC record first) followed by the member's data.
std::string level2_member(const RawMember& m);
// A level-0 header with an MS-DOS time, then the data.
std::string level0_raw(const std::string& raw_name, const std::string& data, uint32_t dos_time);
// The members one after another and the end marker.
std::string archive_of(const std::vector<std::string>& members);

}  // namespace lha_test
