// Self-extractor layouts that the scan alone reads wrongly.
#include "locate_archive.h"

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
bool lhasfx_offset(ByteSource& src, uint64_t& at)
{
    uint8_t b[56];
    if (src.read_at(0, b, sizeof b) != static_cast<int64_t>(sizeof b))
        return false;
    static constexpr uint8_t kMark[] = {0x00, 0x00, 0xAB, 0xCD, 'S', 'F', 'X', '!'};
    for (size_t i = 0; i < sizeof kMark; ++i)
        if (b[40 + i] != kMark[i])
            return false;
    if (be32(b) != 0x3F3)
        return false;
    at = be32(b + 52);
    return true;
}

// The bytes of `src` from `base` on.
class Tail final : public ByteSource {
public:
    Tail(ByteSource& src, uint64_t base) : src_(src), base_(base) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override { return src_.read_at(base_ + offset, dst, n); }
private:
    ByteSource& src_;
    uint64_t base_;
};

}  // namespace

Status locate_archive(ByteSource& src, uint64_t limit, uint64_t& offset)
{
    uint64_t at = 0;
    if (!lhasfx_offset(src, at) || at == 0)
        return find_archive(src, limit, offset);
    // A limit of 1 lets find_archive() look at `at` only: as a plain archive
    // when a header's shape is there, else as one candidate of the scan.
    Tail tail(src, at);
    uint64_t rel = 0;
    const Status s = find_archive(tail, 1, rel);
    offset = at + rel;
    return s;
}

}  // namespace lha
