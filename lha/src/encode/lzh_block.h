// One block of the -lh5/6/7- stream: its code tables and its exact cost.
#pragma once

#include "decode/decode.h"
#include "lha/decode.h"

#include <cstdint>
#include <vector>

namespace lha::enc {

struct Token {
    uint16_t len;    // 0: literal
    uint16_t val;    // literal byte, or distance - 1
};

// Position slot of distance value d (bytes back minus one): its bit length.
inline unsigned pos_slot(unsigned d) { return d == 0 ? 0 : 32u - static_cast<unsigned>(__builtin_clz(d)); }

struct BlockFreq {
    static constexpr unsigned kUsedWords = (kNC + 63) / 64;
    uint32_t c[kNC] = {};
    uint32_t p[kMaxNP] = {};
    uint32_t symbols = 0;
    // The C symbols counted (bit i of c_used[i / 64]): a block uses a few
    // of the 510, and the code lengths are built many times per block.
    uint64_t c_used[kUsedWords] = {};
    void add(const Token& t)
    {
        ++symbols;
        const unsigned s = t.len == 0 ? t.val : length_code(t.len);
        c[s]++;
        c_used[s / 64] |= uint64_t{1} << (s % 64);
        if (t.len != 0)
            p[pos_slot(t.val)]++;
    }
    void add(const BlockFreq& o)
    {
        for (unsigned i = 0; i < kNC; ++i) c[i] += o.c[i];
        for (unsigned i = 0; i < kMaxNP; ++i) p[i] += o.p[i];
        for (unsigned w = 0; w < kUsedWords; ++w) c_used[w] |= o.c_used[w];
        symbols += o.symbols;
    }
};

// Code tables of a block, chosen from its frequencies.
struct BlockPlan {
    uint8_t c_len[kNC];
    uint8_t p_len[kMaxNP];
    uint8_t t_len[kNT];
    unsigned n_c = 0;             // C lengths sent (trailing zeros dropped)
    int single_p = -1;            // >= 0: the P table is that one value
    unsigned n_p = 0;             // P lengths sent otherwise (trailing zeros may be sent)
    uint64_t head_bits = 0;       // the block size field and the T table
    uint64_t bits = 0;            // exact size of the whole block
};

// Chooses the tables for `f` (with np position slots) and computes the exact
// bit count of the block: header, tables, symbols and extra bits.
void plan_block(const BlockFreq& f, unsigned np, BlockPlan& plan);
// The same for the block that ends a member, in a form every reader takes
// however short it is.
void plan_last_block(const BlockFreq& f, unsigned np, BlockPlan& plan);

// Writes one block: header, tables, then `tokens`.
class BitWriter;
void write_block(const BlockPlan& plan, unsigned np, unsigned pbit, const Token* tokens, size_t n, BitWriter& bw);

}  // namespace lha::enc
