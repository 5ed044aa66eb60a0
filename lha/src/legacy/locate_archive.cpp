// Self-extractor layouts that the scan alone reads wrongly.
#include "locate_archive.h"

#include <cstring>

namespace lha {
namespace {

uint32_t be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Amiga LhASfx 1.2: an AmigaDOS load file (HUNK_HEADER 0x3F3) whose code
// hunk opens with a branch over a block "\0\0\xAB\xCD" "SFX!" <4 bytes>
// <archive offset, big-endian>, at file offset 40. The loader stops at the
// HUNK_OVERLAY after the code; the usage archive and the real one follow.
bool lhasfx_offset(const uint8_t* b, uint64_t& at)
{
    if (be32(b) != 0x3F3 || std::memcmp(b + 40, "\0\0\xAB\xCD" "SFX!", 8) != 0)
        return false;
    at = be32(b + 52);
    return at != 0;
}

// PMarc's self-extractor (PMsfx, CP/M) opens with a jump over its banner
// that has a header's shape with the method "-pms-": no member, so the
// archive is searched for behind it, not read at offset 0.
bool pmsfx(const uint8_t* b) { return std::memcmp(b + 2, "-pms-", 5) == 0; }

// The bytes of `src` from `base` on.
class Tail final : public ByteSource {
public:
    Tail(ByteSource& src, uint64_t base) : src_(src), base_(base) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override { return src_.read_at(base_ + offset, dst, n); }
private:
    ByteSource& src_;
    uint64_t base_;
};

Status find_behind(ByteSource& src, uint64_t base, uint64_t limit, uint64_t& offset)
{
    Tail tail(src, base);
    uint64_t rel = 0;
    const Status s = find_archive(tail, limit, rel);
    offset = base + rel;
    return s;
}

}  // namespace

Status locate_archive(ByteSource& src, uint64_t limit, uint64_t& offset)
{
    uint8_t b[56];
    const int64_t got = src.read_at(0, b, sizeof b);
    uint64_t at = 0;
    // A limit of 1 lets find_archive() look at `at` only: as a plain archive
    // when a header's shape is there, else as one candidate of the scan.
    if (got == static_cast<int64_t>(sizeof b) && lhasfx_offset(b, at))
        return find_behind(src, at, 1, offset);
    if (got >= 7 && pmsfx(b))
        return find_behind(src, 1, limit > 1 ? limit - 1 : 0, offset);
    return find_archive(src, limit, offset);
}

}  // namespace lha
