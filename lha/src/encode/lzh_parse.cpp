// The forward pass: one 32-bit min per relaxation (see lzh_parse.h for the
// node layout). The distance is not stored: from a position, each length is
// relaxed by one match only, the first (nearest) that reaches it, so the
// walk back finds it again. A part's cost stays far below
// 2^(32 - kNodeLenBits) bits; should it ever wrap, the lengths are still real
// tokens and only the choice suffers.
//
// Speed: lengths are relaxed eight at a time (a group reaching past a
// match's last length offers all ones there, which the min leaves alone).
// When every short length is dense (the last -lh7- pass, -lh5-), lengths
// 3..18 of all the position's matches go in one sweep of two groups; a min
// per match would reload what the previous one just stored, which the CPU
// cannot forward. The groups are plain vector code, built for AVX2 and
// chosen when the CPU has it; without it (SSE2 alone has no unsigned min)
// the groups were three times slower than the plain loop, which is used
// there. The result is the same min of the same sums either way, so the
// output does not depend on the machine.
#include "encode/lzh_parse.h"

#include "encode/lzh_block.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {
namespace {

using U32x8 = uint32_t __attribute__((vector_size(32)));
constexpr unsigned kGroup = 8;
static_assert(kNodeSlack >= kGroup && kNodeSlack >= 2 * kGroup + kMinMatch);

// at[l] = min(at[l], dbase + cost[l]) for l in [lo, hi]; reads and writes
// back at[hi + 1, hi + kGroup) unchanged.
[[gnu::always_inline]] inline void relax_lengths(uint32_t* at, const uint32_t* cost, uint32_t dbase, unsigned lo,
                                                 unsigned hi)
{
    const U32x8 lane{0, 1, 2, 3, 4, 5, 6, 7};
    for (unsigned l = lo; l <= hi; l += kGroup) {
        U32x8 a, c;
        std::memcpy(&a, at + l, sizeof a);
        std::memcpy(&c, cost + l, sizeof c);
        c += dbase;
        c |= reinterpret_cast<U32x8>((lane + l) > hi);   // past hi: all ones
        a = a < c ? a : c;
        std::memcpy(at + l, &a, sizeof a);
    }
}

// Lengths kMinMatch..kHeadTop: two groups.
constexpr unsigned kHeadTop = kMinMatch + 2 * kGroup - 1;

// at[l] = min(at[l], dbase of the first match reaching l + cost[l]) for l in
// [kMinMatch, kHeadTop]; lanes no match reaches are left alone. Matches are
// by increasing length.
[[gnu::always_inline]] inline void relax_head(uint32_t* at, const uint32_t* cost, const BlockPrices& pr,
                                              const Match* m, const Match* end, uint32_t base)
{
    const U32x8 len0 = U32x8{0, 1, 2, 3, 4, 5, 6, 7} + kMinMatch;
    const U32x8 len1 = len0 + kGroup;
    U32x8 k0, k1;
    std::memcpy(&k0, cost + kMinMatch, sizeof k0);
    std::memcpy(&k1, cost + kMinMatch + kGroup, sizeof k1);
    U32x8 c0 = ~U32x8{}, c1 = ~U32x8{};
    for (unsigned prev = kMinMatch - 1; m != end && prev < kHeadTop; prev = m->len, ++m) {
        const uint32_t dbase = base + (pr.p[pos_slot(m->dist)] << kNodeLenBits);
        const unsigned len = m->len;
        c0 = (len0 > prev && len0 <= len) ? k0 + dbase : c0;
        c1 = (len1 > prev && len1 <= len) ? k1 + dbase : c1;
    }
    U32x8 a0, a1;
    std::memcpy(&a0, at + kMinMatch, sizeof a0);
    std::memcpy(&a1, at + kMinMatch + kGroup, sizeof a1);
    a0 = a0 < c0 ? a0 : c0;
    a1 = a1 < c1 ? a1 : c1;
    std::memcpy(at + kMinMatch, &a0, sizeof a0);
    std::memcpy(at + kMinMatch + kGroup, &a1, sizeof a1);
}

// The pass; with Groups, the dense lengths in vector groups, else one at a
// time (the same mins, in another order).
template <bool Groups>
[[gnu::always_inline]] inline void forward(const ParseInput& in, uint32_t* node)
{
    // Locals: the node stores could alias the input's 32-bit fields.
    const size_t n = in.n;
    const uint8_t* const data = in.data;
    const Match* const matches = in.matches;
    const uint32_t* const match_at = in.match_at;
    const unsigned nice = in.nice, dense_to = in.dense;
    std::fill(node, node + n + 1 + kNodeSlack, kNodeNone);
    node[0] = 0;
    auto relax = [node](size_t j, uint32_t v) { node[j] = std::min(node[j], v); };
    // The price and length bits of each length in the current block, so
    // that relaxing a length is one add and one min.
    uint32_t len_cost[kMaxMatch + 1 + kGroup] = {};
    auto load_block = [&](const BlockPrices& pr) {
        for (unsigned l = kMinMatch; l <= kMaxMatch; ++l)
            len_cost[l] = (pr.c[length_code(l)] << kNodeLenBits) + l;
    };
    size_t b = 0;
    load_block(in.prices[0]);
    for (size_t i = 0; i < n; ++i) {
        if (node[i] == kNodeNone)
            continue;
        const uint32_t base = node[i] & ~kNodeLenMask;
        if (b + 1 < in.blocks && i >= in.block_end[b]) {
            while (b + 1 < in.blocks && i >= in.block_end[b])
                ++b;
            load_block(in.prices[b]);
        }
        const BlockPrices& pr = in.prices[b];
        relax(i + 1, base + (pr.c[data[i]] << kNodeLenBits));
        const uint32_t m0 = match_at[i], m1 = match_at[i + 1];
        if (m0 == m1)
            continue;
        const Match& longest = matches[m1 - 1];
        if (longest.len >= nice) {
            const uint32_t v = base + (pr.p[pos_slot(longest.dist)] << kNodeLenBits) + len_cost[longest.len];
            const size_t j = i + longest.len;
            relax(j, v);
            // Positions inside the long match are not expanded.
            for (size_t k = i + 1; k < j; ++k)
                if (node[k] > v)
                    node[k] = kNodeNone;
            continue;
        }
        uint32_t* const at = node + i;
        if (!Groups || dense_to < kHeadTop) {
            // Few dense lengths (the passes that only gather prices): one
            // or two per match, cheapest one at a time.
            unsigned l = kMinMatch;
            for (uint32_t m = m0; m < m1; ++m) {
                const Match& mt = matches[m];
                const uint32_t dbase = base + (pr.p[pos_slot(mt.dist)] << kNodeLenBits);
                // Every length up to `dense`, then only the match's own
                // length: the long lengths' codes cost about the same.
                const unsigned dense = std::min<unsigned>(mt.len, std::max<unsigned>(l, dense_to));
                for (; l <= dense; ++l)
                    at[l] = std::min(at[l], dbase + len_cost[l]);
                if (l <= mt.len) {
                    relax(i + mt.len, dbase + len_cost[mt.len]);
                    l = mt.len + 1u;
                }
            }
            continue;
        }
        // Every short length dense: one sweep over them (see the top), then
        // the longer lengths as above, in groups.
        relax_head(at, len_cost, pr, matches + m0, matches + m1, base);
        unsigned l = kMinMatch;
        for (uint32_t m = m0; m < m1; ++m) {
            const Match& mt = matches[m];
            if (mt.len <= kHeadTop) {
                l = mt.len + 1u;
                continue;
            }
            const uint32_t dbase = base + (pr.p[pos_slot(mt.dist)] << kNodeLenBits);
            const unsigned dense = std::min<unsigned>(mt.len, std::max<unsigned>(l, dense_to));
            const unsigned lo = std::max(l, kHeadTop + 1);
            if (lo == dense)
                relax(i + lo, dbase + len_cost[lo]);
            else if (lo < dense)
                relax_lengths(at, len_cost, dbase, lo, dense);
            l = std::max(l, dense + 1);
            if (l <= mt.len) {
                relax(i + mt.len, dbase + len_cost[mt.len]);
                l = mt.len + 1u;
            }
        }
    }
}

}  // namespace

void parse_forward_plain(const ParseInput& in, uint32_t* node) { forward<false>(in, node); }

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void parse_forward_avx2(const ParseInput& in, uint32_t* node) { forward<true>(in, node); }

void parse_forward(const ParseInput& in, uint32_t* node)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        parse_forward_avx2(in, node);
    else
        parse_forward_plain(in, node);
}
#else
void parse_forward(const ParseInput& in, uint32_t* node) { forward<false>(in, node); }
#endif

}  // namespace lha::enc
