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

    // Inserts position `pos` of `buf` (valid bytes up to `end`) and writes the
    // matches it finds, by increasing length, to `out`; returns their count.
    // Positions must be inserted in order, each exactly once.
    unsigned find(const uint8_t* buf, size_t pos, size_t end, Match* out);
    // Inserts without reporting (history before the region to encode).
    void skip(const uint8_t* buf, size_t pos, size_t end);

private:
    template <bool Report>
    unsigned walk(const uint8_t* buf, size_t pos, size_t end, Match* out);

    static constexpr unsigned kHashBits = 16;
    std::vector<uint32_t> head_;     // tree roots by 4-byte hash
    std::vector<uint32_t> head3_;    // newest position by 3-byte hash
    unsigned hash_bits_ = kHashBits;
    std::vector<uint32_t> son_;
    uint32_t mask_ = 0;
    uint32_t window_ = 0;
    unsigned depth_ = 0;
    uint32_t tree_len_ = kMaxMatch;
};

}  // namespace lha::enc
