// Parsing of one member header, levels 0 to 3.
//
// Every level shares bytes 2-6 (method id) and byte 20 (level). Level 0 and 1
// carry an 8-bit checksum over the base header; levels 1-3 may carry a
// chain of extension records, of which 0x00 holds a CRC-16 over the whole
// header (with its own field zeroed). Unknown records are skipped by size.
//
// Tolerated oddities of real writers: the OS-9/68K level-2 size that is two
// bytes short (we locate the data by walking the chain when the size field
// is smaller than the chain), a directory record without its final 0xFF,
// a comment after a NUL in a level-0 name, LHMelt's 3-byte CRC record.
#include "lha/decode.h"

#include "header_layout.h"

#include <stddef.h>
#include <string.h>

namespace lha {
namespace {

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t u64(const uint8_t* p) { return u32(p) | (static_cast<uint64_t>(u32(p + 4)) << 32); }

// Days from 1970-01-01 to y-m-d (proleptic Gregorian), for DOS times.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t dos_time_to_unix(uint32_t t)
{
    if (t == 0)
        return 0;
    const unsigned sec = (t & 31) * 2, min = (t >> 5) & 63, hour = (t >> 11) & 31;
    unsigned day = (t >> 16) & 31, mon = (t >> 21) & 15;
    const int64_t year = 1980 + (t >> 25);
    if (day == 0) day = 1;
    if (mon == 0) mon = 1;
    if (mon > 12) mon = 12;
    return days_from_civil(year, mon, day) * 86400 + hour * 3600 + min * 60 + sec;
}

bool sjis_lead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool sjis_trail(uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

struct PathBuilder {
    MemberHeader& h;
    bool overflow = false;
    void put(char c)
    {
        if (h.path_len >= kMaxPathBytes) { overflow = true; return; }
        h.path[h.path_len++] = c;
    }
    // Level-0 style path: '\' and '/' separate, except a 0x5C that is the
    // second byte of a Shift_JIS pair. Stops at a NUL (MorphOS comments).
    void add_legacy(const uint8_t* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const uint8_t c = p[i];
            if (c == 0) break;
            if (sjis_lead(c) && i + 1 < n && sjis_trail(p[i + 1])) {
                put(static_cast<char>(c));
                put(static_cast<char>(p[++i]));
            } else if (c == '\\' || c == '/' || c == 0xFF) {
                put('/');
            } else {
                put(static_cast<char>(c));
            }
        }
    }
    // Extension 0x02: components each followed by 0xFF. A NUL ends its
    // component, as other readers do.
    void add_dir(const uint8_t* p, size_t n)
    {
        bool cut = false;
        for (size_t i = 0; i < n; ++i) {
            if (p[i] == 0xFF) {
                put('/');
                cut = false;
            } else if (p[i] == 0) {
                cut = true;
            } else if (!cut) {
                put(static_cast<char>(p[i]));
            }
        }
        if (n > 0 && p[n - 1] != 0xFF)
            put('/');
    }
    // Extension 0x01: the name ends at a NUL, so that listing, testing and
    // extracting all see the same name.
    void add_raw(const uint8_t* p, size_t n)
    {
        for (size_t i = 0; i < n && p[i] != 0; ++i)
            put(static_cast<char>(p[i]));
    }
};

struct Extensions {
    const uint8_t* name = nullptr; size_t name_len = 0;
    const uint8_t* dir = nullptr; size_t dir_len = 0;
    const uint8_t* wname = nullptr; size_t wname_len = 0;
    const uint8_t* wdir = nullptr; size_t wdir_len = 0;
    bool has_name = false, has_dir = false;
    size_t crc_pos = 0; bool has_crc = false; uint16_t crc = 0;
    bool has_attr = false; uint16_t attr = 0;
    bool has_unix_time = false; int64_t unix_time = 0;
    bool has_filetime = false; int64_t filetime_unix = 0;
    bool has_sizes64 = false; uint64_t packed64 = 0, original64 = 0;
    uint32_t codepage = 0;
    bool has_mode = false; uint16_t mode = 0;
};

// Walks the extension chain that starts at buf[pos] with record size `first`
// (2- or 4-byte size fields). Returns the offset just past the chain.
Status walk_extensions(const uint8_t* buf, size_t n, size_t pos, uint32_t first, unsigned size_bytes,
                       Extensions& e, size_t& end)
{
    uint64_t size = first;
    while (size != 0) {
        if (size < 1u + size_bytes)
            return Status::BadHeader;
        if (pos + size > n)
            return n >= kMaxHeaderBytes ? Status::BadHeader : Status::Truncated;
        const uint8_t* r = buf + pos;
        const uint8_t* d = r + 1;
        const size_t dl = static_cast<size_t>(size) - 1 - size_bytes;
        switch (r[0]) {
        case 0x00:
            if (dl >= 2) { e.has_crc = true; e.crc = u16(d); e.crc_pos = pos + 1; }
            break;
        case 0x01: e.name = d; e.name_len = dl; e.has_name = true; break;
        case 0x02: e.dir = d; e.dir_len = dl; e.has_dir = true; break;
        case 0x40: if (dl >= 2) { e.has_attr = true; e.attr = u16(d); } break;
        case 0x41:
            if (dl >= 16) {
                const uint64_t ft = u64(d + 8);
                e.has_filetime = true;
                e.filetime_unix = static_cast<int64_t>(ft / 10000000u) - 11644473600LL;
            }
            break;
        case 0x42:
            if (dl >= 16) { e.has_sizes64 = true; e.packed64 = u64(d); e.original64 = u64(d + 8); }
            break;
        case 0x44: e.wname = d; e.wname_len = dl / 2; break;
        case 0x45: e.wdir = d; e.wdir_len = dl / 2; break;
        case 0x46: if (dl >= 4) e.codepage = u32(d); break;
        case 0x50: if (dl >= 2) { e.has_mode = true; e.mode = u16(d); } break;
        case 0x54: if (dl >= 4) { e.has_unix_time = true; e.unix_time = u32(d); } break;
        default: break;
        }
        pos += static_cast<size_t>(size);
        size = size_bytes == 2 ? u16(buf + pos - 2) : u32(buf + pos - 4);
    }
    end = pos;
    return Status::Ok;
}

Status check_header_crc(const uint8_t* buf, size_t total, const Extensions& e)
{
    if (!e.has_crc)
        return Status::Ok;
    uint16_t c = crc16_update(0, buf, e.crc_pos);
    static const uint8_t zero[2] = {0, 0};
    c = crc16_update(c, zero, 2);
    c = crc16_update(c, buf + e.crc_pos + 2, total - e.crc_pos - 2);
    return c == e.crc ? Status::Ok : Status::BadHeaderCrc;
}

void put_unicode(MemberHeader& h, const Extensions& e, bool& overflow)
{
    if (!e.wname && !e.wdir)
        return;
    auto put = [&](uint16_t u) {
        if (h.wpath_len >= kMaxPathUnits) { overflow = true; return; }
        h.wpath[h.wpath_len++] = u;
    };
    bool cut = false;
    for (size_t i = 0; i < e.wdir_len; ++i) {
        const uint16_t u = u16(e.wdir + 2 * i);
        if (u == 0xFFFF || u == '\\') {
            put('/');
            cut = false;
        } else if (u == 0) {
            cut = true;
        } else if (!cut) {
            put(u);
        }
    }
    if (e.wdir_len > 0 && u16(e.wdir + 2 * (e.wdir_len - 1)) != 0xFFFF)
        put('/');
    if (e.wname) {
        for (size_t i = 0; i < e.wname_len && u16(e.wname + 2 * i) != 0; ++i)
            put(u16(e.wname + 2 * i));
    } else if (e.has_name) {
        // Unicode folder with a byte-only name: keep ASCII names, else give up on Unicode.
        for (size_t i = 0; i < e.name_len && e.name[i] != 0; ++i) {
            if (e.name[i] >= 0x80) { h.wpath_len = 0; return; }
            put(e.name[i]);
        }
    }
}

// One header being parsed: the bytes, what is known so far, and what the
// level's function leaves for the common end.
struct Parse {
    const uint8_t* buf;
    size_t n;
    MemberHeader& h;
    Extensions e;
    PathBuilder path;
    size_t total = 0;       // header bytes
    uint64_t packed = 0;    // data bytes
};

// What levels 0 and 1 share: the base header of `base` bytes under its
// 8-bit checksum, the name's length `nl` and the MS-DOS time.
Status parse_small_base(Parse& p, size_t& base, size_t& nl)
{
    base = p.buf[layout::kSmallSize] + size_t{2};
    if (p.n < base)
        return Status::Truncated;
    uint8_t sum = 0;
    for (size_t i = layout::kSumFrom; i < base; ++i)
        sum = static_cast<uint8_t>(sum + p.buf[i]);
    if (sum != p.buf[layout::kChecksum])
        return Status::BadHeaderChecksum;
    nl = p.buf[layout::kNameLength];
    p.h.mtime = dos_time_to_unix(u32(p.buf + layout::kTime));
    p.h.mtime_is_local = true;
    return Status::Ok;
}

// Records 0x02 and 0x01 (level 1 falls back on its base name).
void take_record_path(Parse& p)
{
    if (p.e.has_dir)
        p.path.add_dir(p.e.dir, p.e.dir_len);
    if (p.e.has_name)
        p.path.add_raw(p.e.name, p.e.name_len);
}

Status parse_level0(Parse& p, size_t base, size_t nl)
{
    const uint8_t* buf = p.buf;
    if (layout::level0_area(nl) > base)
        return Status::BadHeader;
    p.h.attributes = buf[layout::kAttribute];
    p.path.add_legacy(buf + layout::kName, nl);
    p.h.has_crc = true;
    p.h.crc = u16(buf + layout::data_crc_after(nl));
    const uint8_t* x = buf + layout::level0_area(nl);
    if (base - layout::level0_area(nl) >= layout::kUnixAreaBytes && x[0] == 'U') {   // LHa for UNIX
        p.h.mtime = u32(x + layout::kUnixAreaTime);
        p.h.mtime_is_local = false;
        p.h.unix_mode = u16(x + layout::kUnixAreaMode);
    }
    p.total = base;
    return Status::Ok;
}

Status parse_level1(Parse& p, size_t base, size_t nl)
{
    const uint8_t* buf = p.buf;
    if (layout::level1_base(nl) > base)
        return Status::BadHeader;
    p.h.has_crc = true;
    p.h.crc = u16(buf + layout::data_crc_after(nl));
    p.h.os_id = buf[layout::level1_os_id(nl)];
    size_t end = 0;
    if (const Status s = walk_extensions(buf, p.n, base, u16(buf + base - 2), 2, p.e, end); s != Status::Ok)
        return s;
    // The packed size counts the records too (record 0x42 does not).
    const uint64_t records = end - base;
    if (!p.e.has_sizes64) {
        if (p.packed < records)
            return Status::BadHeader;
        p.packed -= records;
    }
    p.total = end;
    take_record_path(p);
    if (!p.e.has_name)
        p.path.add_legacy(buf + layout::kName, nl);
    return Status::Ok;
}

// Levels 2 and 3 share the fields after the level byte: the Unix time, the
// data's CRC and the OS ID.
void take_wide_base(Parse& p)
{
    p.h.mtime = u32(p.buf + layout::kTime);
    p.h.has_crc = true;
    p.h.crc = u16(p.buf + layout::kDataCrc);
    p.h.os_id = p.buf[layout::kOsId];
}

Status parse_level2(Parse& p)
{
    const uint8_t* buf = p.buf;
    p.total = u16(buf + layout::kTotalSize);
    if (p.n < layout::kLevel2Base)
        return Status::Truncated;
    take_wide_base(p);
    size_t end = 0;
    const Status s =
        walk_extensions(buf, p.n, layout::kLevel2Base, u16(buf + layout::kFirstRecordSize), 2, p.e, end);
    if (s != Status::Ok)
        return s;
    if (p.total < end)          // OS-9/68K writes the size two bytes short
        p.total = end;
    if (p.total > p.n)
        return Status::Truncated;
    if (p.total > end + 1)      // more than one padding byte: not a header we understand
        return Status::BadHeader;
    take_record_path(p);
    return Status::Ok;
}

Status parse_level3(Parse& p)
{
    const uint8_t* buf = p.buf;
    if (u16(buf + layout::kSizeWidth) != 4)
        return Status::BadHeader;
    if (p.n < layout::kLevel3Base)
        return Status::Truncated;
    take_wide_base(p);
    const uint32_t declared = u32(buf + layout::kLevel3TotalSize);
    if (declared > kMaxHeaderBytes || declared < layout::kLevel3Base)
        return Status::BadHeader;
    size_t end = 0;
    const Status s =
        walk_extensions(buf, p.n, layout::kLevel3Base, u32(buf + layout::kLevel3FirstRecordSize), 4, p.e, end);
    if (s != Status::Ok)
        return s;
    p.total = declared < end ? end : declared;
    if (p.total > p.n)
        return Status::Truncated;
    take_record_path(p);
    return Status::Ok;
}

// What the records of levels 1-3 say beyond the path, once the header CRC
// holds.
Status take_records(Parse& p)
{
    if (const Status s = check_header_crc(p.buf, p.total, p.e); s != Status::Ok)
        return s;
    MemberHeader& h = p.h;
    const Extensions& e = p.e;
    if (e.has_attr) h.attributes = e.attr;
    if (e.has_mode) h.unix_mode = e.mode;
    h.codepage = e.codepage;
    if (e.has_sizes64) {
        h.original_size = e.original64;
        p.packed = e.packed64;
    }
    if (h.level == 1) {
        if (e.has_unix_time) { h.mtime = e.unix_time; h.mtime_is_local = false; }
        else if (e.has_filetime) { h.mtime = e.filetime_unix; h.mtime_is_local = false; }
    }
    put_unicode(h, e, p.path.overflow);
    return Status::Ok;
}

// The fields every level shares: the method and the level.
Status take_common(const uint8_t* buf, MemberHeader& h)
{
    memcpy(h.method_id, buf + layout::kMethod, layout::kMethodBytes);
    h.method_id[layout::kMethodBytes] = 0;
    for (size_t i = 0; i < layout::kMethodBytes; ++i)
        if (static_cast<uint8_t>(h.method_id[i]) < 0x20 || static_cast<uint8_t>(h.method_id[i]) >= 0x7F)
            return Status::BadHeader;
    if (h.method_id[0] != '-' || h.method_id[4] != '-')
        return Status::BadHeader;
    h.method = method_from_id(h.method_id);
    h.level = buf[layout::kLevel];
    h.attributes = kAttrArchive;
    h.original_size = u32(buf + layout::kOriginalSize);
    return Status::Ok;
}

}  // namespace

Status parse_header(const uint8_t* buf, size_t n, uint64_t offset, MemberHeader& h)
{
    // Not the path buffers (128 KiB): commands parse every header of an
    // archive, and the lengths say what of them is valid.
    memset(&h, 0, offsetof(MemberHeader, path));
    h.path[0] = 0;
    h.path_len = 0;
    h.wpath[0] = 0;
    h.wpath_len = 0;
    if (n < 1)
        return Status::Truncated;
    if (buf[0] == 0)
        return Status::EndOfArchive;
    if (n < layout::kCommonBytes)
        return Status::Truncated;
    h.header_offset = offset;
    if (const Status s = take_common(buf, h); s != Status::Ok)
        return s;

    Parse p{buf, n, h, {}, PathBuilder{h}};
    p.packed = u32(buf + layout::kPackedSize);
    Status s;
    size_t base = 0, nl = 0;
    switch (h.level) {
    case 0:
    case 1:
        s = parse_small_base(p, base, nl);
        if (s == Status::Ok)
            s = h.level == 0 ? parse_level0(p, base, nl) : parse_level1(p, base, nl);
        break;
    case 2: s = parse_level2(p); break;
    case 3: s = parse_level3(p); break;
    default: s = Status::BadHeader; break;
    }
    if (s == Status::Ok && h.level >= 1)
        s = take_records(p);
    if (s != Status::Ok)
        return s;
    if (p.path.overflow)
        return Status::NameTooLong;
    h.path[h.path_len] = 0;
    h.wpath[h.wpath_len] = 0;
    h.packed_size = p.packed;
    h.header_size = static_cast<uint32_t>(p.total);
    h.data_offset = offset + p.total;
    return Status::Ok;
}

}  // namespace lha
