// Writing level-2 member headers.
//
// Layout written, in this order after the 26-byte base (OS ID 'W', byte 19
// = 0x20, Unix mtime in UTC):
//   0x00 header CRC (grown by one byte when the total would be a multiple
//        of 256, whose low byte 0 would read as the end marker)
//   0x01 name, 0x02 folders (only when there are folders)
//   0x40 MS-DOS attribute (only when it is not 0x20)
//   0x41 Windows times: creation, write and access all = mtime, so the
//        bytes do not depend on when the archive was made
//   0x42 64-bit sizes (only for members of 4 GiB or more)
//   0x46 code page, 0x45/0x44 UTF-16 folders/name (only for non-ASCII)
// The header size depends only on the name, the attribute and whether the
// member is >= 4 GiB, so a header can be written first and patched later.
#pragma once

#include "names.h"

#include <cstdint>
#include <string>

namespace lha {

struct HeaderFields {
    char method_id[6] = "-lh0-";
    uint64_t packed_size = 0;
    uint64_t original_size = 0;
    int64_t mtime = 0;          // Unix seconds, UTC
    uint16_t crc = 0;
    uint16_t attributes = kAttrArchive;
    bool large = false;         // write 0x42 (decided by the caller up front)
};

// Serialises a header. `name` comes from encode_member_name().
std::string build_level2_header(const HeaderFields& f, const EncodedName& name);

// The fields of an existing header, for rewriting it under a new name.
HeaderFields fields_of(const MemberHeader& h);

// A name longer than a level-2 header can hold yields an empty string.
constexpr size_t kMaxNameBytes = 60000;

}  // namespace lha
