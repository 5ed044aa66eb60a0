#include "match_finder.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {

// Positions are stored with a bias of `window_` so that 0 means "no node"
// and is always out of range.
void MatchFinder::reset(unsigned window_bits, unsigned depth)
{
    window_ = 1u << window_bits;
    mask_ = window_ - 1;
    depth_ = depth;
    head_.assign(size_t{1} << kHashBits, 0);
    son_.assign(size_t{2} * window_, 0);
}

static inline uint32_t hash3(const uint8_t* p)
{
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16);
    return (v * 2654435761u) >> 16;
}

// Length of the common prefix of q and p, known to be at least `len`, at
// most `max_len`; eight bytes at a time.
static inline uint32_t extend(const uint8_t* q, const uint8_t* p, uint32_t len, uint32_t max_len)
{
    while (len + 8 <= max_len) {
        uint64_t a, b;
        std::memcpy(&a, q + len, 8);
        std::memcpy(&b, p + len, 8);
        if (const uint64_t x = a ^ b)
            return len + static_cast<uint32_t>(__builtin_ctzll(x) >> 3);
        len += 8;
    }
    while (len < max_len && q[len] == p[len])
        ++len;
    return len;
}

template <bool Report>
unsigned MatchFinder::walk(const uint8_t* buf, size_t pos, size_t end, Match* out)
{
    const uint32_t max_len = static_cast<uint32_t>(std::min<size_t>(kMaxMatch, end - pos));
    const uint32_t cyc = static_cast<uint32_t>(pos) & mask_;
    uint32_t* ptr0 = &son_[2 * size_t{cyc} + 1];
    uint32_t* ptr1 = &son_[2 * size_t{cyc}];
    if (max_len < kMinMatch) {
        *ptr0 = *ptr1 = 0;
        return 0;
    }
    const uint32_t h = hash3(buf + pos);
    const uint32_t biased = static_cast<uint32_t>(pos) + window_;
    uint32_t cur = head_[h];
    head_[h] = biased;
    uint32_t len0 = 0, len1 = 0, best = kMinMatch - 1;
    unsigned n = 0;
    const uint8_t* const p = buf + pos;
    for (unsigned d = depth_;; --d) {
        const uint32_t delta = biased - cur;
        if (cur == 0 || delta >= window_ || d == 0) {
            *ptr0 = *ptr1 = 0;
            break;
        }
        const uint8_t* const q = p - delta;
        uint32_t* const pair = &son_[2 * size_t{(cur - window_) & mask_}];
        uint32_t len = std::min(len0, len1);
        if (q[len] == p[len]) {
            len = extend(q, p, len + 1, max_len);
            if (Report && len > best) {
                best = len;
                out[n++] = Match{static_cast<uint16_t>(len), static_cast<uint16_t>(delta - 1)};
            }
            if (len == max_len) {
                *ptr1 = pair[0];
                *ptr0 = pair[1];
                break;
            }
        }
        if (q[len] < p[len]) {
            *ptr1 = cur;
            ptr1 = pair + 1;
            cur = *ptr1;
            len1 = len;
        } else {
            *ptr0 = cur;
            ptr0 = pair;
            cur = *ptr0;
            len0 = len;
        }
    }
    return n;
}

unsigned MatchFinder::find(const uint8_t* buf, size_t pos, size_t end, Match* out)
{
    return walk<true>(buf, pos, end, out);
}

void MatchFinder::skip(const uint8_t* buf, size_t pos, size_t end)
{
    walk<false>(buf, pos, end, nullptr);
}

}  // namespace lha::enc
