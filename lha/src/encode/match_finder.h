// Binary-tree match finder for the LZH encoders.
//
// Every position of the window is a node of a binary search tree keyed by
// the string that starts there; one tree per 4-byte hash bucket. Matches of
// length 3 come from a table of the newest position per 3-byte hash. Inserting
// a position walks from the bucket's newest node down, splitting the tree
// into "smaller" and "greater" halves around the new string; the walk meets
// the longest matches on the way, so it reports, for each length, the
// nearest position that reaches it. The nodes of positions that fell out of
// the window are overwritten in place (the buffer of nodes is cyclic).
//
// Worst case per position: `depth` node visits, each comparing at most
// `tree_len` bytes. The tree orders strings by their first `tree_len` bytes
// only: a walk stops at a match of that length (the node's subtrees are
// adopted whole), which keeps runs and repeats linear, and that match is
// then extended directly. Matches longer than `tree_len` are therefore the
// nearest that reach `tree_len`, not always the nearest of their length.
//
// The tables are sized for the cache: a node holds two 16-bit links (the
// distance back from the node to each child, which is always older; 0 for
// none or one beyond the window), and a bucket holds the low 16 bits of a
// position, told from a stale or empty one by the bytes it points to. For
// -lh7- that is 256 KiB of nodes and 2 x 128 KiB of buckets, half the
// 32-bit layout, and the same matches.
//
// The tree is only ordered as far as its strings were compared: a position
// within `tree_len` of `end` is compared by the bytes left, and on a tie it
// adopts the other node's subtrees as if the strings were equal. That is
// sound only while `end` stays the same for every position of the finder
// (the views then shrink together towards it). A caller that stops early
// (the encoder's parse works on parts) passes the real end of the data as
// `end` and its own limit as `stop`, which only clamps what is reported;
// a smaller `end` would make later walks trust comparisons that were cut
// short and report matches longer than the bytes share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha::enc {

constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 256;

struct Match {
    uint16_t len;
    uint16_t dist;   // bytes back minus one, the value the stream codes
};

class MatchFinder {
public:
    // window: largest distance + 1 allowed (8 KiB for -lh5-, 64 KiB for -lh7-).
    // input_size: bytes that will be inserted (sizes the tables).
    void reset(unsigned window_bits, unsigned depth, unsigned tree_len, size_t input_size);

    // Inserts position `pos` of `buf` (valid bytes up to `end`, the same
    // `end` for every position) and writes the matches it finds, by
    // increasing length and none reaching past `stop` (<= end), to `out`;
    // returns their count (at most kMaxMatch - kMinMatch + 1).
    // Positions must be inserted in order from 0, each exactly once (the
    // 16-bit buckets rely on every earlier position being in its bucket).
    unsigned find(const uint8_t* buf, size_t pos, size_t end, size_t stop, Match* out);
    // Inserts without reporting (history, and positions a match covers).
    void skip(const uint8_t* buf, size_t pos, size_t end);

private:
    template <bool Report>
    unsigned walk(const uint8_t* buf, size_t pos, size_t end, size_t stop, Match* out);

    // Tree links are 16-bit distances back from their node.
    static constexpr unsigned kMaxWindowBits = 16;
    static constexpr unsigned kHashBits = 16;
    // Buckets hold the low 16 bits of a position (see back_to).
    std::vector<uint16_t> head_;     // tree roots by 4-byte hash
    std::vector<uint16_t> head3_;    // newest position by 3-byte hash
    unsigned hash_bits_ = kHashBits;
    std::vector<uint16_t> son_;      // per node: its smaller and greater child
    uint32_t mask_ = 0;
    uint32_t window_ = 0;
    unsigned depth_ = 0;
    uint32_t tree_len_ = kMaxMatch;
};

}  // namespace lha::enc
