// Locating an archive appended to an executable (self-extracting files).
//
// Scans for the method-id shape "-l??-" / "-pm?-" at bytes 2-6 of a
// candidate and accepts it only when the whole header verifies: level 0/1
// by their checksum, level 2/3 by byte 19 = 0x20 and a present and valid
// CRC extension. Decoy patterns inside the stub therefore do not stop the
// scan. A file whose first bytes have a header's shape is a plain archive:
// it only needs to parse, and when it does not, that is damage at offset 0,
// never a prefix to skip (the member behind it may be an LHA file itself).
#include "lha/decode.h"

#include "header_layout.h"

namespace lha {
namespace {

using namespace layout;

// The method's five bytes: "-l??-" or "-p??-" (LHarc, LArc, PMarc).
bool method_shape(const uint8_t* p)
{
    const uint8_t* m = p + kMethod;
    return p[0] != 0 && m[0] == '-' && (m[1] == 'l' || m[1] == 'p') && m[4] == '-';
}

bool plausible(const uint8_t* p) { return method_shape(p) && p[kLevel] <= 3; }

// One damaged byte of the method id or level (a flipped bit) must not turn
// the first member into a "prefix" whose archive is searched for behind it:
// four of the five marks of a header still make it one. Programs and junk
// match at most one or two by chance.
bool near_shape(const uint8_t* p)
{
    if (p[0] == 0)
        return false;
    const uint8_t* m = p + kMethod;
    const int marks = (m[0] == '-') + (m[1] == 'l' || m[1] == 'p') + (m[2] == 'h' || m[2] == 'z' || m[2] == 'm') +
                      (m[4] == '-') + (p[kLevel] <= 3);
    return marks >= 4;
}

bool verifies(ByteSource& src, uint64_t at, uint8_t* buf, MemberHeader* h)
{
    const int64_t got = src.read_at(at, buf, kMaxHeaderBytes);
    if (got < static_cast<int64_t>(kCommonBytes))
        return false;
    if (parse_header(buf, static_cast<size_t>(got), at, *h) != Status::Ok)
        return false;
    if (h->level >= 1 && buf[kAttribute] != kReserved)
        return false;
    if (h->level >= 2) {
        // Demand the CRC record: parse_header accepts its absence.
        bool has_crc = false;
        const unsigned sz = h->level == 2 ? 2 : 4;
        size_t pos = h->level == 2 ? kLevel2Base : kLevel3Base;
        const uint8_t* f = buf + (sz == 2 ? kFirstRecordSize : kLevel3FirstRecordSize);
        uint32_t size = sz == 2 ? (f[0] | (f[1] << 8))
                                : (f[0] | (f[1] << 8) | (f[2] << 16) | (static_cast<uint32_t>(f[3]) << 24));
        while (size != 0 && pos + size <= h->header_size) {
            if (buf[pos] == kRecordCrc)
                has_crc = true;
            pos += size;
            size = sz == 2 ? (buf[pos - 2] | (buf[pos - 1] << 8))
                           : (buf[pos - 4] | (buf[pos - 3] << 8) | (buf[pos - 2] << 16) |
                              (static_cast<uint32_t>(buf[pos - 1]) << 24));
        }
        if (!has_crc)
            return false;
    }
    return true;
}

}  // namespace

Status find_archive(ByteSource& src, uint64_t limit, uint64_t& offset)
{
    // About 200 KiB of stack; no state survives the call.
    uint8_t scratch[kMaxHeaderBytes];
    MemberHeader h;
    uint8_t chunk[4096 + 32];
    // A plain archive: any header that parses will do (Amiga writers put
    // other values in byte 19, some levels lack the CRC record).
    {
        const int64_t got = src.read_at(0, scratch, kMaxHeaderBytes);
        // A file cut inside its first header still has the shape.
        const int64_t common = static_cast<int64_t>(kCommonBytes);
        const int64_t shape = static_cast<int64_t>(kMethod + kMethodBytes);
        if ((got >= common && (plausible(scratch) || near_shape(scratch))) ||
            (got >= shape && got < common && method_shape(scratch))) {
            offset = 0;
            const Status s = parse_header(scratch, static_cast<size_t>(got), 0, h);
            if (s == Status::Ok && !plausible(scratch))
                return Status::BadHeader;
            return s == Status::EndOfArchive ? Status::BadHeader : s;
        }
    }
    uint64_t base = 0;
    while (base < limit) {
        const int64_t got = src.read_at(base, chunk, sizeof chunk);
        if (got < static_cast<int64_t>(kCommonBytes))
            break;
        const size_t n = static_cast<size_t>(got);
        const size_t last = n - (kCommonBytes - 1);   // candidates whose common bytes are in the chunk
        for (size_t i = 0; i < last && base + i < limit; ++i) {
            if (plausible(chunk + i) && verifies(src, base + i, scratch, &h)) {
                offset = base + i;
                return Status::Ok;
            }
        }
        base += last;
    }
    return Status::NotFound;
}

}  // namespace lha
