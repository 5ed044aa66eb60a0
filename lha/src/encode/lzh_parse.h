// The forward pass of the encoder's parse: the cheapest way to reach each
// position of a part under the current block prices (see lzh_encoder.cpp
// for the parse as a whole and the walk back that reads the result).
#pragma once

#include "decode/decode.h"
#include "encode/match_finder.h"

#include <cstddef>
#include <cstdint>

namespace lha::enc {

// Bit prices of one block: each C symbol, and each distance slot with its
// extra bits.
struct BlockPrices {
    uint32_t c[kNC];
    uint32_t p[kMaxNP];
};

// A node holds cost << kNodeLenBits | the length of the token that arrives
// there (0: a literal); kNodeNone marks a position not reached.
constexpr unsigned kNodeLenBits = 9;
constexpr uint32_t kNodeLenMask = (1u << kNodeLenBits) - 1;
constexpr uint32_t kNodeNone = ~uint32_t{0};
static_assert(kMaxMatch <= kNodeLenMask);

// Entries the pass may read and write back unchanged past node[n]: the
// relaxation works on whole groups of lengths.
constexpr size_t kNodeSlack = 24;

struct ParseInput {
    const uint8_t* data;        // the part's bytes
    size_t n;                   // positions
    const Match* matches;       // the part's matches, by position
    const uint32_t* match_at;   // first match of each position (n + 1 entries)
    const BlockPrices* prices;  // one per block
    const uint32_t* block_end;  // end position of each block
    size_t blocks;
    unsigned nice;              // a match this long is taken whole
    unsigned dense;             // lengths relaxed one by one up to this
};

// Fills node[0, n] (node holds n + 1 + kNodeSlack entries). From each
// reached position: a literal; each length of each match up to `dense`,
// priced with the first (nearest) match that reaches it, then each match's
// own length; a match of `nice` or more alone, its interior not expanded.
// Equal costs keep the shorter token.
void parse_forward(const ParseInput& in, uint32_t* node);

// The same, one length at a time: what parse_forward() runs on CPUs without
// AVX2, and its reference in the tests.
void parse_forward_plain(const ParseInput& in, uint32_t* node);
#if defined(__x86_64__) && defined(__GNUC__)
// The same with vector groups; only where the CPU has AVX2.
void parse_forward_avx2(const ParseInput& in, uint32_t* node);
#endif

}  // namespace lha::enc
