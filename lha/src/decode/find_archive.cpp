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

namespace lha {
namespace {

bool method_shape(const uint8_t* p) { return p[0] != 0 && p[2] == '-' && (p[3] == 'l' || p[3] == 'p') && p[6] == '-'; }

bool plausible(const uint8_t* p) { return method_shape(p) && p[20] <= 3; }

// One damaged byte of the method id or level (a flipped bit) must not turn
// the first member into a "prefix" whose archive is searched for behind it:
// four of the five marks of a header still make it one. Programs and junk
// match at most one or two by chance.
bool near_shape(const uint8_t* p)
{
    if (p[0] == 0)
        return false;
    const int marks = (p[2] == '-') + (p[3] == 'l' || p[3] == 'p') + (p[4] == 'h' || p[4] == 'z' || p[4] == 'm') +
                      (p[6] == '-') + (p[20] <= 3);
    return marks >= 4;
}

bool verifies(ByteSource& src, uint64_t at, uint8_t* buf, MemberHeader* h)
{
    const int64_t got = src.read_at(at, buf, kMaxHeaderBytes);
    if (got < 22)
        return false;
    if (parse_header(buf, static_cast<size_t>(got), at, *h) != Status::Ok)
        return false;
    if (h->level >= 1 && buf[19] != 0x20)
        return false;
    if (h->level >= 2) {
        // Demand the CRC record: parse_header accepts its absence.
        bool has_crc = false;
        const unsigned sz = h->level == 2 ? 2 : 4;
        size_t pos = h->level == 2 ? 26 : 32;
        uint32_t size = sz == 2 ? (buf[24] | (buf[25] << 8))
                                : (buf[28] | (buf[29] << 8) | (buf[30] << 16) | (static_cast<uint32_t>(buf[31]) << 24));
        while (size != 0 && pos + size <= h->header_size) {
            if (buf[pos] == 0x00)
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
        if ((got >= 22 && (plausible(scratch) || near_shape(scratch))) || (got >= 7 && got < 22 && method_shape(scratch))) {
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
        if (got < 22)
            break;
        const size_t n = static_cast<size_t>(got);
        const size_t last = n - 21;   // candidates whose 22 bytes are in the chunk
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
