// Encoder of the -lh5/6/7- methods for one segment of a member.
//
// A member is cut into segments of kSegmentBytes; each segment is encoded
// on its own (in parallel) into a bit string of whole blocks, with up to one
// window of the preceding bytes as history, so matches cross segment
// boundaries. Inside a segment the parse works on parts of kPartBytes (its
// memory is per position) while one match finder runs through. The
// segments' bit strings are concatenated by the writer and padded once at
// the end. The cut points depend only on the member's size, so the output
// never depends on the number of threads.
#pragma once

#include "lha/decode.h"
#include "encode/lzh_block.h"
#include "encode/lzh_parse.h"
#include "encode/match_finder.h"
#include "encode/part_arena.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha::enc {

class BitWriter;

// Raise it with every change that alters the encoder's output for any
// input: the member cache keys the bodies it keeps by it (with the level
// row and the method), so a body an earlier encoder made is never reused.
constexpr unsigned kEncoderVersion = 1;

constexpr size_t kSegmentBytes = size_t{1} << 20;   // a job of the thread pool
constexpr size_t kPartBytes = size_t{1} << 18;      // what one parse holds in memory
static_assert(kSegmentBytes % kPartBytes == 0);

// A row per encoder effort.
struct EncoderLevel {
    unsigned depth;    // tree nodes visited per position
    unsigned tree;     // bytes the match tree orders by
    unsigned nice;     // a match this long is taken without looking further
    unsigned passes;   // parses; each re-prices by the previous one's blocks
    unsigned piece;    // tokens per block piece before merging (finer: slower, better splits)
    unsigned piece_early;   // the same for the passes that only gather prices
    unsigned guess;    // 0, or the first prices come from a lazy greedy parse cut in pieces of this many tokens
    unsigned dense;    // lengths tried one by one up to this, then only whole matches
    unsigned dense_early;   // the same for the passes that only gather prices
    bool carry;        // a part's first pass starts from the previous part's last block
};

// The row of the writer's effort for method m (-lh4/5/6/7-).
const EncoderLevel& level_for(Method m);

struct EncodedSegment {
    std::vector<uint8_t> bytes;   // the bits, MSB-first, last byte zero-padded
    uint64_t bits = 0;
};

class SegmentEncoder {
public:
    // Encodes buf[hist, end) with buf[0, hist) as history, parsing it in
    // parts of `part_bytes` (the writer always uses kPartBytes; tests and
    // the fuzzer use small parts to cross many part boundaries cheaply).
    // `ends_member`: the segment is the member's last (its last block is
    // written in the form every reader takes, see plan_last_block).
    void encode(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t hist, size_t end,
                bool ends_member, EncodedSegment& out, size_t part_bytes = kPartBytes);

private:
    using Prices = BlockPrices;
    // Encodes buf[start, stop) of a segment whose data ends at `end`.
    void encode_part(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t start, size_t stop,
                     size_t end, bool ends_member, BitWriter& bw);
    void parse(const Prices* block_prices, const std::vector<uint32_t>& block_end, size_t n, unsigned nice,
               unsigned dense_lengths);
    void split_blocks(unsigned np, unsigned piece);
    static void prices_of(const BlockPlan& plan, unsigned np, Prices& pr);
    // Each block's prices and the position where it ends, for the next pass.
    void prices_of_blocks(unsigned np, size_t n, std::vector<Prices>& prices,
                          std::vector<uint32_t>& block_end_pos) const;
    void generic_prices(unsigned np, size_t n, Prices& pr) const;
    // tokens_ of a lazy greedy parse of the part's matches.
    void lazy_tokens(size_t n);
    Prices carry_{};           // the last block's prices, for the next part
    bool has_carry_ = false;

    MatchFinder mf_;
    PartArena arena_;                   // the part's arrays, in the order laid out
    PartArray<uint32_t> match_at_{arena_};   // index into matches_ per position (n + 1 entries)
    PartArray<Match> matches_{arena_};  // the part's matches (grown while found: `count` in use)
    PartArray<uint32_t> node_{arena_};  // the forward pass's nodes (see lzh_parse.h)
    PartArray<Token> tokens_{arena_};
    PartArray<uint32_t> token_pos_{arena_};   // segment position of each token
    std::vector<uint32_t> blocks_;      // end token index of each block
    std::vector<const BlockPlan*> block_plans_;   // and its tables (in pieces_)
    // A run of tokens while blocks are chosen: its tables alone, and merged
    // with the next piece of the list.
    struct Piece {
        size_t end;
        BlockFreq f;
        BlockPlan plan;
        BlockPlan merged;     // valid when gain >= 0
        int64_t gain = -1;    // bits saved by merging with the next (negative: none)
        size_t prev, next;    // neighbours in the list (pieces_.size(): none)
    };
    PartArray<Piece> pieces_{arena_};   // the last block choice (block_plans_ point here)
    BlockPlan last_plan_;               // the member's last block, as written
    const uint8_t* data_ = nullptr;     // start of the region to encode
};

}  // namespace lha::enc
