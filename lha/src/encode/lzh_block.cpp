// Code tables of a block. The C lengths are sent through the T code as a
// run-length sequence; this file holds the one place that turns lengths
// into that sequence, used for the cost estimate and for writing alike, so
// the block costs used for splitting are exact.
#include "encode/lzh_block.h"

#include "encode/bit_writer.h"
#include "encode/huffman.h"

#include <cstring>

namespace lha::enc {
namespace {

// The T-token sequence for C lengths [0, n): (token, extra) pairs.
struct TSeq {
    uint8_t tok[kNC * 2];
    uint16_t extra[kNC * 2];
    unsigned n = 0;
    void push(unsigned t, unsigned e) { tok[n] = static_cast<uint8_t>(t); extra[n] = static_cast<uint16_t>(e); ++n; }
};

void t_sequence(const uint8_t* len, unsigned n, TSeq& s)
{
    s.n = 0;
    for (unsigned i = 0; i < n;) {
        if (len[i] != 0) {
            s.push(len[i] + 2u, 0);
            ++i;
            continue;
        }
        unsigned r = 0;
        while (i + r < n && len[i + r] == 0)
            ++r;
        i += r;
        if (r <= 2) {
            while (r--) s.push(0, 0);
        } else if (r <= 18) {
            s.push(1, r - 3);
        } else if (r == 19) {
            s.push(0, 0);
            s.push(1, 15);
        } else {
            s.push(2, r - 20);
        }
    }
}

unsigned extra_bits_of(unsigned tok) { return tok == 1 ? 4 : tok == 2 ? 9 : 0; }

unsigned pt_len_bits(unsigned k) { return k <= 6 ? 3 : k - 3; }

void put_pt_len(BitWriter& bw, unsigned k)
{
    if (k <= 6)
        bw.put(k, 3);
    else
        bw.put((1u << (k - 3)) - 2, k - 3);
}

unsigned trimmed(const uint8_t* len, unsigned n)
{
    while (n > 0 && len[n - 1] == 0)
        --n;
    return n;
}

// Bits of a T/P length list of `n` entries (with the T skip field when special).
uint64_t pt_table_bits(const uint8_t* len, unsigned n, bool special)
{
    uint64_t b = 0;
    for (unsigned i = 0; i < n; ++i) {
        b += pt_len_bits(len[i]);
        if (special && i == 2) {
            b += 2;
            unsigned z = 0;
            while (z < 3 && i + 1 + z < n && len[i + 1 + z] == 0)
                ++z;
            i += z;
        }
    }
    return b;
}

void write_pt_table(BitWriter& bw, const uint8_t* len, unsigned n, bool special)
{
    for (unsigned i = 0; i < n; ++i) {
        put_pt_len(bw, len[i]);
        if (special && i == 2) {
            unsigned z = 0;
            while (z < 3 && i + 1 + z < n && len[i + 1 + z] == 0)
                ++z;
            bw.put(z, 2);
            i += z;
        }
    }
}

unsigned pbit_of(unsigned np) { return np > 14 ? 5 : 4; }

uint64_t p_table_bits(const BlockPlan& plan, unsigned np)
{
    if (plan.single_p >= 0)
        return 2 * pbit_of(np);
    return pbit_of(np) + pt_table_bits(plan.p_len, plan.n_p, false);
}

// bsdtar (libarchive 3.6) fails on a member whose stream ends less than
// about 22 bits after its last T table (seen with -lh5- blocks of one or
// two symbols); the margin above that is free, as it only ever touches
// the last block of a member.
constexpr uint64_t kLastBlockTailBits = 32;

}  // namespace

void plan_block(const BlockFreq& f, unsigned np, BlockPlan& plan)
{
    huffman_lengths_used(f.c, f.c_used, kNC, kMaxCodeLen, plan.c_len);
    unsigned used = 0, only = 0;
    for (unsigned w = 0; w < BlockFreq::kUsedWords; ++w) {
        if (f.c_used[w]) {
            used += static_cast<unsigned>(__builtin_popcountll(f.c_used[w]));
            only = w * 64 + 63 - static_cast<unsigned>(__builtin_clzll(f.c_used[w]));
        }
    }
    if (used == 1) {
        // Never send n_C = 0 (some readers reject it): pair with a dummy.
        plan.c_len[only] = 1;
        plan.c_len[only == 0 ? 1 : 0] = 1;
    }
    plan.n_c = trimmed(plan.c_len, kNC);

    static_assert(kMaxNP <= 17);
    huffman_lengths(f.p, np, kMaxCodeLen, plan.p_len);
    unsigned p_used = 0, p_only = 0;
    for (unsigned i = 0; i < np; ++i)
        if (f.p[i]) { ++p_used; p_only = i; }
    plan.single_p = p_used <= 1 ? static_cast<int>(p_only) : -1;

    TSeq seq;
    t_sequence(plan.c_len, plan.n_c, seq);
    uint32_t tf[kNT] = {};
    for (unsigned i = 0; i < seq.n; ++i)
        tf[seq.tok[i]]++;
    huffman_lengths(tf, kNT, kMaxCodeLen, plan.t_len);
    unsigned t_used = 0, t_only = 0;
    for (unsigned i = 0; i < kNT; ++i)
        if (tf[i]) { ++t_used; t_only = i; }
    if (t_used == 1) {
        // The one-value form (n_T = 0) is misread by bsdtar after some
        // blocks: pair the value with a dummy, as for the C table.
        plan.t_len[t_only] = 1;
        plan.t_len[t_only == 0 ? 1 : 0] = 1;
    }

    plan.n_p = plan.single_p >= 0 ? 0 : trimmed(plan.p_len, np);

    uint64_t bits = 16;
    // T table
    bits += 5 + pt_table_bits(plan.t_len, trimmed(plan.t_len, kNT), true);
    plan.head_bits = bits;
    // C table
    bits += 9;
    for (unsigned i = 0; i < seq.n; ++i)
        bits += plan.t_len[seq.tok[i]] + extra_bits_of(seq.tok[i]);
    bits += p_table_bits(plan, np);
    // Symbols
    for (unsigned w = 0; w < BlockFreq::kUsedWords; ++w) {
        for (uint64_t u = f.c_used[w]; u != 0; u &= u - 1) {
            const unsigned i = w * 64 + static_cast<unsigned>(__builtin_ctzll(u));
            bits += static_cast<uint64_t>(f.c[i]) * plan.c_len[i];
        }
    }
    for (unsigned s = 0; s < np; ++s)
        bits += static_cast<uint64_t>(f.p[s]) * ((plan.single_p >= 0 ? 0 : plan.p_len[s]) + (s >= 2 ? s - 1 : 0));
    plan.bits = bits;
}

void plan_last_block(const BlockFreq& f, unsigned np, BlockPlan& plan)
{
    plan_block(f, np, plan);
    if (plan.bits - plan.head_bits >= kLastBlockTailBits)
        return;
    // Lengthen the P table, which only adds bits after the T table: the
    // one-value form becomes that value and a dummy (each match then spends
    // a bit on its slot), and zero lengths are sent at its end.
    uint64_t rest = plan.bits - p_table_bits(plan, np);
    if (plan.single_p >= 0) {
        const unsigned only = static_cast<unsigned>(plan.single_p);
        plan.p_len[only] = 1;
        plan.p_len[only == 0 ? 1 : 0] = 1;
        plan.single_p = -1;
        plan.n_p = trimmed(plan.p_len, np);
        for (unsigned s = 0; s < np; ++s)
            rest += f.p[s];
    }
    while (plan.n_p < np && rest + p_table_bits(plan, np) - plan.head_bits < kLastBlockTailBits)
        ++plan.n_p;
    plan.bits = rest + p_table_bits(plan, np);
}

void write_block(const BlockPlan& plan, unsigned np, unsigned pbit, const Token* tokens, size_t n, BitWriter& bw)
{
    bw.put(static_cast<uint32_t>(n), 16);
    TSeq seq;
    t_sequence(plan.c_len, plan.n_c, seq);
    uint16_t t_code[kNT];
    canonical_codes(plan.t_len, kNT, t_code);
    const unsigned nt = trimmed(plan.t_len, kNT);
    bw.put(nt, 5);
    write_pt_table(bw, plan.t_len, nt, true);
    bw.put(plan.n_c, 9);
    for (unsigned i = 0; i < seq.n; ++i) {
        bw.put(t_code[seq.tok[i]], plan.t_len[seq.tok[i]]);
        if (const unsigned e = extra_bits_of(seq.tok[i]))
            bw.put(seq.extra[i], e);
    }
    if (plan.single_p >= 0) {
        bw.put(0, pbit);
        bw.put(static_cast<uint32_t>(plan.single_p), pbit);
    } else {
        bw.put(plan.n_p, pbit);
        write_pt_table(bw, plan.p_len, plan.n_p, false);
    }
    uint16_t c_code[kNC], p_code[kMaxNP];
    canonical_codes(plan.c_len, kNC, c_code);
    canonical_codes(plan.p_len, np, p_code);
    const bool p_bits = plan.single_p < 0;
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        if (t.len == 0) {
            bw.put(c_code[t.val], plan.c_len[t.val]);
            continue;
        }
        const unsigned c = length_code(t.len);
        bw.put(c_code[c], plan.c_len[c]);
        const unsigned s = pos_slot(t.val);
        if (p_bits)
            bw.put(p_code[s], plan.p_len[s]);
        if (s >= 2)
            bw.put(t.val & ((1u << (s - 1)) - 1), s - 1);
    }
}

}  // namespace lha::enc
