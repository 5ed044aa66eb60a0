#include "archive/header_write.h"

#include "decode/header_layout.h"

#include <algorithm>
#include <cstring>

namespace lha {
namespace {

void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put64(std::string& s, uint64_t v)
{
    put32(s, static_cast<uint32_t>(v));
    put32(s, static_cast<uint32_t>(v >> 32));
}
void set16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void set32(std::string& s, size_t at, uint32_t v)
{
    set16(s, at, v & 0xFFFF);
    set16(s, at + 2, v >> 16);
}

// Appends an extension record; its size goes into the previous next-size
// field (the last two bytes of `s`).
void add_ext(std::string& s, uint8_t type, const std::string& data)
{
    set16(s, s.size() - 2, static_cast<uint32_t>(data.size() + 3));
    s += static_cast<char>(type);
    s += data;
    put16(s, 0);
}

std::string utf16_bytes(const std::u16string& w)
{
    std::string out;
    for (char16_t c : w)
        put16(out, c);
    return out;
}

using namespace layout;

// Offset of the CRC inside record 0x00, which is written first.
constexpr size_t kCrcField = kLevel2Base + 1;
constexpr char kOurOsId = 'W';

// The header with `crc_extra` zero bytes after the CRC in record 0x00,
// without the multiple-of-256 rule.
std::string build_raw(const HeaderFields& f, const EncodedName& name, size_t crc_extra)
{
    // The base field holds 1970 to 2106 (unsigned 32 bits); record 0x41,
    // which bsdtar reads instead, gets the same clamped time.
    const int64_t mtime = std::clamp<int64_t>(f.mtime, 0, 0xFFFFFFFFLL);
    // The base header; its total size is set by seal(), and its last two
    // bytes (the first record's size) by the first add_ext().
    std::string s(kLevel2Base, '\0');
    s.replace(kMethod, kMethodBytes, f.method_id, kMethodBytes);
    set32(s, kPackedSize, static_cast<uint32_t>(f.packed_size));
    set32(s, kOriginalSize, static_cast<uint32_t>(f.original_size));
    set32(s, kTime, static_cast<uint32_t>(mtime));
    s[kAttribute] = static_cast<char>(kReserved);
    s[kLevel] = 2;
    set16(s, kDataCrc, f.crc);
    s[kOsId] = kOurOsId;
    add_ext(s, kRecordCrc, std::string(2 + crc_extra, '\0'));
    add_ext(s, kRecordName, name.name);
    if (!name.dir.empty())
        add_ext(s, kRecordFolders, name.dir);
    if (f.attributes != kAttrArchive) {
        std::string a;
        put16(a, f.attributes);
        add_ext(s, kRecordAttribute, a);
    }
    {
        const uint64_t ft = static_cast<uint64_t>(mtime) * 10000000u + 116444736000000000ull;
        std::string w;
        put64(w, ft);
        put64(w, ft);
        put64(w, ft);
        add_ext(s, kRecordTimes, w);
    }
    if (f.large) {
        std::string z;
        put64(z, f.packed_size);
        put64(z, f.original_size);
        add_ext(s, kRecordSizes, z);
    }
    if (name.codepage) {
        std::string c;
        put32(c, name.codepage);
        add_ext(s, kRecordCodePage, c);
        if (!name.wdir.empty())
            add_ext(s, kRecordUnicodeFolders, utf16_bytes(name.wdir));
        add_ext(s, kRecordUnicodeName, utf16_bytes(name.wname));
    }
    return s;
}

// Sets the total size and the header CRC.
std::string seal(std::string s)
{
    set16(s, kTotalSize, static_cast<uint32_t>(s.size()));
    set16(s, kCrcField, crc16_update(0, s.data(), s.size()));
    return s;
}

bool fits(const EncodedName& name, size_t crc_extra)
{
    return name.name.size() + name.dir.size() + 2 * (name.wname.size() + name.wdir.size()) + crc_extra <=
           kMaxNameBytes;
}

}  // namespace

std::string build_level2_header(const HeaderFields& f, const EncodedName& name, size_t reserve)
{
    if (!fits(name, reserve))
        return {};
    std::string s = build_raw(f, name, reserve);
    if (s.size() % 256 == 0)   // a low size byte of 0 would read as the end marker
        s = build_raw(f, name, reserve + 1);
    return seal(std::move(s));
}

std::string build_level2_header_sized(const HeaderFields& f, const EncodedName& name, size_t total)
{
    if (total % 256 == 0 || total > 0xFFFF || !fits(name, 0))
        return {};
    const size_t bare = build_raw(f, name, 0).size();
    if (bare > total)
        return {};
    std::string s = build_raw(f, name, total - bare);
    return s.size() == total ? seal(std::move(s)) : std::string();
}

size_t strip_header_reserve(uint8_t* h, size_t n)
{
    if (n < kCrcField + 2 || h[kLevel] != 2 || static_cast<size_t>(h[kTotalSize] | (h[kTotalSize + 1] << 8)) != n)
        return n;
    // Find record 0x00 and the size field that announces it.
    size_t size_at = kFirstRecordSize, pos = kLevel2Base;
    for (;;) {
        const size_t rs = h[size_at] | (h[size_at + 1] << 8);
        if (rs == 0)
            return n;
        if (rs < 3 || pos + rs > n)
            return n;
        if (h[pos] == kRecordCrc)
            break;
        size_at = pos + rs - 2;
        pos += rs;
    }
    const size_t rs = h[size_at] | (h[size_at + 1] << 8);
    const size_t data = rs - 3;
    if (data <= 2)
        return n;
    for (size_t i = pos + 3; i < pos + 1 + data; ++i)   // only zero bytes are ours to drop
        if (h[i] != 0)
            return n;
    size_t drop = data - 2;
    if ((n - drop) % 256 == 0)
        --drop;
    if (drop == 0)
        return n;
    std::memmove(h + pos + 3, h + pos + 3 + drop, n - (pos + 3 + drop));
    n -= drop;
    const size_t nrs = rs - drop;
    h[size_at] = static_cast<uint8_t>(nrs & 0xFF);
    h[size_at + 1] = static_cast<uint8_t>(nrs >> 8);
    h[kTotalSize] = static_cast<uint8_t>(n & 0xFF);
    h[kTotalSize + 1] = static_cast<uint8_t>(n >> 8);
    h[pos + 1] = h[pos + 2] = 0;
    const uint16_t crc = crc16_update(0, h, n);
    h[pos + 1] = static_cast<uint8_t>(crc & 0xFF);
    h[pos + 2] = static_cast<uint8_t>(crc >> 8);
    return n;
}

HeaderFields fields_of(const MemberHeader& h)
{
    HeaderFields f;
    std::memcpy(f.method_id, h.method_id, 6);
    f.packed_size = h.packed_size;
    f.original_size = h.original_size;
    f.mtime = h.mtime;
    f.crc = h.crc;
    f.attributes = static_cast<uint16_t>(h.attributes & 0xFF);
    if (h.method == Method::Lhd)
        f.attributes = static_cast<uint16_t>(f.attributes | kAttrDirectory);
    f.large = h.packed_size > 0xFFFFFFFFu || h.original_size > 0xFFFFFFFFu;
    return f;
}

}  // namespace lha
