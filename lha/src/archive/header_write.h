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

#include "archive/names.h"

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

// Serialises a header. `name` comes from encode_member_name(). `reserve`
// zero bytes follow the CRC inside record 0x00 (readers skip them).
std::string build_level2_header(const HeaderFields& f, const EncodedName& name, size_t reserve = 0);

// The same header, made exactly `total` bytes long by the zero bytes after
// the CRC; empty when it does not fit (or `total` is a multiple of 256).
// A rename rewrites a header in place with it.
std::string build_level2_header_sized(const HeaderFields& f, const EncodedName& name, size_t total);

// Spare bytes given to each new member's header when a rename is expected
// (u/a with -jp1: the program stores files under their bare names and then
// renames each to its folder path). The folder path grows records 0x02 (and
// for non-ASCII names 0x45, plus 0x46/0x44 when the name first becomes
// non-ASCII); 96 bytes hold a folder path of about 90 ASCII characters or
// 20 Japanese ones, so such a rename rewrites only the header, in place.
// The installer (s) is written with the reserve removed.
constexpr size_t kRenameReserve = 96;

// Removes zero bytes after the CRC of record 0x00 from the level-2 header
// h[0, n) in place (keeping one when the size would be a multiple of 256)
// and recomputes the header CRC. Returns the new size (n when there is
// nothing to remove or the header is not level 2).
size_t strip_header_reserve(uint8_t* h, size_t n);

// The fields of an existing header, for rewriting it under a new name.
HeaderFields fields_of(const MemberHeader& h);

// A name longer than a level-2 header can hold yields an empty string.
constexpr size_t kMaxNameBytes = 60000;

}  // namespace lha
