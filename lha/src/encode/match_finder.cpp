#include "encode/match_finder.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {

// Small inputs get small tables: clearing them would otherwise cost more
// than the search.
void MatchFinder::reset(unsigned window_bits, unsigned depth, unsigned tree_len, size_t input_size)
{
    window_bits = std::min(window_bits, kMaxWindowBits);
    window_ = 1u << window_bits;
    depth_ = depth;
    tree_len_ = std::clamp(tree_len, 4u, kMaxMatch);
    unsigned cyc_bits = 4;
    while (cyc_bits < window_bits && (size_t{1} << cyc_bits) < input_size)
        ++cyc_bits;
    mask_ = (1u << cyc_bits) - 1;
    hash_bits_ = std::clamp(cyc_bits + 1, 10u, kHashBits);
    head_.assign(size_t{1} << hash_bits_, 0);
    head3_.assign(size_t{1} << hash_bits_, 0);
    son_.assign(size_t{2} << cyc_bits, 0);
}

static inline uint32_t load24(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

// The first three bytes at p through a 4-byte load: the caller knows the
// fourth is still in the buffer.
static inline uint32_t load24_wide(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFFu;
}

static inline uint32_t hash3_of(uint32_t v24, unsigned bits) { return (v24 * 2654435761u) >> (32 - bits); }

static inline uint32_t hash4(const uint8_t* p, unsigned bits)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2246822519u) >> (32 - bits);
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

// A node's link to a child, both named by their distance back from pos:
// the child is always older, and one farther than the window is as good
// as none. `owner` takes over the child that `rel` links to from node
// `from`.
static inline uint16_t relink(uint32_t owner, uint32_t from, uint16_t rel, uint32_t window)
{
    const uint32_t d = from + rel - owner;
    return static_cast<uint16_t>(rel != 0 && d < window ? d : 0);
}

// The distance back from pos to the newest earlier position whose low 16
// bits a bucket holds. A bucket's real entry may be older than that (by
// 64 Ki or more) or the bucket empty, but then the position this points to
// is newer than the entry and so not in the bucket: its bytes give it away
// (they differ from pos's, or hash elsewhere), as every earlier position was
// inserted. 0 means none.
static inline uint32_t back_to(size_t pos, uint16_t entry)
{
    return static_cast<uint16_t>(static_cast<uint16_t>(pos) - entry);
}

template <bool Report>
unsigned MatchFinder::walk(const uint8_t* buf, size_t pos, size_t end, size_t stop, Match* out)
{
    // max_len orders the tree; rep_max only clamps what is reported.
    const uint32_t max_len = static_cast<uint32_t>(std::min<size_t>(kMaxMatch, end - pos));
    const uint32_t rep_max = Report ? static_cast<uint32_t>(std::min<size_t>(max_len, stop - pos)) : 0;
    const uint32_t cyc = static_cast<uint32_t>(pos) & mask_;
    uint16_t* ptr0 = &son_[2 * size_t{cyc} + 1];
    uint16_t* ptr1 = &son_[2 * size_t{cyc}];
    if (max_len < kMinMatch) {
        *ptr0 = *ptr1 = 0;
        return 0;
    }
    const uint8_t* const p = buf + pos;
    unsigned n = 0;
    if (max_len >= 8) {
        // Loads that miss the cache: the buckets two positions ahead, and
        // the first tree node of the next position.
        __builtin_prefetch(&head3_[hash3_of(load24_wide(p + 2), hash_bits_)]);
        __builtin_prefetch(&head_[hash4(p + 2, hash_bits_)]);
        // (Not checked as the walk checks it: a wrong guess only costs
        // a useless prefetch.)
        const uint32_t next = back_to(pos + 1, head_[hash4(p + 1, hash_bits_)]);
        if (next != 0 && next < window_ && next <= pos + 1) {
            __builtin_prefetch(&son_[2 * size_t{(pos + 1 - next) & mask_}]);
            __builtin_prefetch(p + 1 - next);
        }
    }
    // Longest length reported so far; a match is reported only when it
    // reaches further than every nearer one.
    uint32_t best = kMinMatch - 1;

    // Length 3 (and whatever it extends to) from the newest position with
    // the same three bytes: the nearest for every length it reaches.
    {
        const uint32_t here = max_len >= 4 ? load24_wide(p) : load24(p);
        const uint32_t h = hash3_of(here, hash_bits_);
        const uint32_t delta = back_to(pos, head3_[h]);
        head3_[h] = static_cast<uint16_t>(pos);
        if (Report && rep_max >= kMinMatch && delta != 0 && delta < window_ && delta <= pos &&
            load24_wide(p - delta) == here) {
            best = extend(p - delta, p, 3, rep_max);
            out[n++] = Match{static_cast<uint16_t>(best), static_cast<uint16_t>(delta - 1)};
        }
    }
    if (max_len < 4) {
        *ptr0 = *ptr1 = 0;
        return n;
    }

    // Longer matches from the binary tree of positions sharing 4 bytes' hash.
    // Nodes are named by their distance back from pos; window_ (or more)
    // means none.
    const uint32_t h = hash4(p, hash_bits_);
    uint32_t delta = window_;
    {
        const uint32_t root = back_to(pos, head_[h]);
        head_[h] = static_cast<uint16_t>(pos);
        if (root != 0 && root < window_ && root <= pos && hash4(p - root, hash_bits_) == h)
            delta = root;
    }
    const uint32_t limit = std::min(max_len, tree_len_);
    uint32_t len0 = 0, len1 = 0;
    // The nodes that ptr0 and ptr1 belong to (0: the new node at pos).
    uint32_t own0 = 0, own1 = 0;
    for (unsigned d = depth_;; --d) {
        if (delta >= window_ || d == 0) {
            *ptr0 = *ptr1 = 0;
            break;
        }
        const uint8_t* const q = p - delta;
        uint16_t* const pair = &son_[2 * size_t{(static_cast<uint32_t>(pos) - delta) & mask_}];
        uint32_t len = std::min(len0, len1);
        if (q[len] == p[len]) {
            len = extend(q, p, len + 1, limit);
            if (Report && std::min(len, rep_max) > best) {
                best = std::min(len, rep_max);
                out[n++] = Match{static_cast<uint16_t>(best), static_cast<uint16_t>(delta - 1)};
            }
            if (len == limit) {
                *ptr1 = relink(own1, delta, pair[0], window_);
                *ptr0 = relink(own0, delta, pair[1], window_);
                // The tree's order ends here; the match itself may go on.
                // It extends its own entry, or (when a nearer match of the
                // same length was reported first) gets one of its own.
                if (Report && limit < rep_max) {
                    const uint32_t full = extend(q, p, limit, rep_max);
                    if (full > best) {
                        best = full;
                        if (n > 0 && out[n - 1].dist == delta - 1)
                            out[n - 1].len = static_cast<uint16_t>(full);
                        else
                            out[n++] = Match{static_cast<uint16_t>(full), static_cast<uint16_t>(delta - 1)};
                    }
                }
                break;
            }
        }
        // The node is nearer than the window, and its owner newer still, so
        // the link fits.
        uint16_t rel;
        if (q[len] < p[len]) {
            *ptr1 = static_cast<uint16_t>(delta - own1);
            ptr1 = pair + 1;
            own1 = delta;
            len1 = len;
            rel = *ptr1;
        } else {
            *ptr0 = static_cast<uint16_t>(delta - own0);
            ptr0 = pair;
            own0 = delta;
            len0 = len;
            rel = *ptr0;
        }
        delta += rel != 0 ? rel : window_;
    }
    return n;
}

unsigned MatchFinder::find(const uint8_t* buf, size_t pos, size_t end, size_t stop, Match* out)
{
    return walk<true>(buf, pos, end, stop, out);
}

void MatchFinder::skip(const uint8_t* buf, size_t pos, size_t end)
{
    walk<false>(buf, pos, end, end, nullptr);
}

}  // namespace lha::enc
