// Member names: how they are stored and how they are read back.
//
// On disk (level-2 headers, written by this library):
//   * 0x01 name and 0x02 folders in Code Page 932 (Shift_JIS) when every
//     character is representable, which Japanese Windows LHA tools read;
//     otherwise in UTF-8, with 0x46 = 65001;
//   * for a name with any non-ASCII character also 0x46 (932 or 65001) and
//     0x44/0x45 with the name and folders in UTF-16LE.
//   Pure ASCII names carry only 0x01/0x02.
// Reading: 0x44/0x45 first; then the bytes by 0x46 (932, 65001, 1252);
// then, without a code page: UTF-8 when the bytes are valid UTF-8 and the
// archive came from Unix ('U'), else CP932 when they decode, else CP1252.
#pragma once

#include "lha/decode.h"

#include <string>
#include <string_view>

namespace lha {

struct EncodedName {
    std::string dir;        // 0x02 payload: components each followed by 0xFF (empty: none)
    std::string name;       // 0x01 payload
    std::u16string wdir;    // 0x45 payload: components each followed by 0xFFFF
    std::u16string wname;   // 0x44 payload
    uint32_t codepage = 0;  // 0x46, 0 when not written
};

// `path` is UTF-8 with '\' or '/' separators, already validated.
EncodedName encode_member_name(std::string_view path);

// The member's path as UTF-8 with '/' separators (as stored; not sanitised).
std::string member_path_utf8(const MemberHeader& h);

// UTF-8 helpers.
std::u16string utf8_to_utf16(std::string_view s);
std::string utf16_to_utf8(const uint16_t* s, size_t n);
bool is_valid_utf8(std::string_view s);
// `s` for a message: valid UTF-8 as it is, each byte outside it as \xHH.
std::string escape_invalid_utf8(std::string_view s);

}  // namespace lha
