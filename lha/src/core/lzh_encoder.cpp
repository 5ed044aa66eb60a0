// The parse: near-optimal, by prices.
//
// 1. The match finder runs once over the segment and its matches are kept
//    (for each position, the nearest match of every length it reaches).
// 2. A shortest-path pass over the positions finds the cheapest token
//    sequence under the current prices: from each position, a literal or
//    any length 3..L of each match. Long matches (>= nice) are taken as they
//    are, and the positions they cover are not expanded, which bounds the
//    work on runs.
// 3. The tokens are cut into blocks by exact cost (small pieces merged
//    while merging is cheaper) and each block's Huffman lengths become the
//    prices of the next pass over that block's positions.
// The first pass uses generic prices (8-bit literals, slot-sized distances).
// Memory per segment: about 16 bytes per position plus the matches.
#include "lzh_encoder.h"

#include "bit_writer.h"
#include "huffman.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {
namespace {

constexpr unsigned kMaxBlock = 65535;    // symbols a block may hold

}  // namespace

void SegmentEncoder::parse(const Prices* block_prices, const std::vector<uint32_t>& block_end, size_t n, unsigned nice,
                           unsigned dense_lengths)
{
    // node_[j] = cost << 32 | arrival (len << 16 | dist, or the literal), so
    // a relaxation is one min(); equal costs keep the smaller arrival.
    constexpr uint64_t kNone = ~uint64_t{0};
    node_.assign(n + 1, kNone);
    node_[0] = 0;
    uint64_t* const node = node_.data();
    auto relax = [node](size_t j, uint64_t v) { node[j] = std::min(node[j], v); };
    // The price and arrival bits of each length in the current block, so
    // that relaxing a length is one add and one min.
    uint64_t len_cost[kMaxMatch + 1];
    auto load_block = [&](const Prices& pr) {
        for (unsigned l = kMinMatch; l <= kMaxMatch; ++l)
            len_cost[l] = (uint64_t{pr.c[256 + l - 3]} << 32) + (uint32_t{l} << 16);
    };
    size_t b = 0;
    load_block(block_prices[0]);
    for (size_t i = 0; i < n; ++i) {
        if (node[i] == kNone)
            continue;
        const uint64_t base = node[i] & 0xFFFFFFFF00000000ull;
        if (b + 1 < block_end.size() && i >= block_end[b]) {
            while (b + 1 < block_end.size() && i >= block_end[b])
                ++b;
            load_block(block_prices[b]);
        }
        const Prices& pr = block_prices[b];
        relax(i + 1, base + (uint64_t{pr.c[data_[i]]} << 32) + data_[i]);
        const uint32_t m0 = match_at_[i], m1 = match_at_[i + 1];
        if (m0 == m1)
            continue;
        const Match& longest = matches_[m1 - 1];
        if (longest.len >= nice) {
            const uint64_t v = base + (uint64_t{pr.p[pos_slot(longest.dist)]} << 32) + len_cost[longest.len] +
                               longest.dist;
            const size_t j = i + longest.len;
            relax(j, v);
            // Positions inside the long match are not expanded.
            for (size_t k = i + 1; k < j; ++k)
                if (node[k] > v)
                    node[k] = kNone;
            continue;
        }
        unsigned l = kMinMatch;
        uint64_t* const at = node + i;
        for (uint32_t m = m0; m < m1; ++m) {
            const Match& mt = matches_[m];
            const uint64_t dbase = base + (uint64_t{pr.p[pos_slot(mt.dist)]} << 32) + mt.dist;
            // Every length up to dense_lengths, then only the match's own
            // length: the long lengths' codes cost about the same.
            const unsigned dense = std::min<unsigned>(mt.len, std::max<unsigned>(l, dense_lengths));
            for (; l <= dense; ++l) {
                const uint64_t v = dbase + len_cost[l];
                at[l] = std::min(at[l], v);
            }
            if (l <= mt.len) {
                const unsigned ml = mt.len;
                relax(i + ml, dbase + len_cost[ml]);
                l = ml + 1;
            }
        }
    }
    // Walk back from the end.
    tokens_.clear();
    token_pos_.clear();
    for (size_t j = n; j > 0;) {
        const uint32_t f = static_cast<uint32_t>(node_[j]);
        const unsigned len = f >> 16;
        if (len == 0) {
            tokens_.push_back(Token{0, static_cast<uint16_t>(f & 0xFF)});
            --j;
        } else {
            tokens_.push_back(Token{static_cast<uint16_t>(len), static_cast<uint16_t>(f & 0xFFFF)});
            j -= len;
        }
        token_pos_.push_back(static_cast<uint32_t>(j));
    }
    std::reverse(tokens_.begin(), tokens_.end());
    std::reverse(token_pos_.begin(), token_pos_.end());
}

void SegmentEncoder::split_blocks(unsigned np, unsigned piece)
{
    // Pieces of kPiece tokens, merged best-gain-first while that saves bits.
    struct Piece {
        size_t begin, end;
        BlockFreq f;
        uint64_t bits;
    };
    std::vector<Piece> pieces;
    BlockPlan plan;
    for (size_t s = 0; s < tokens_.size(); s += piece) {
        Piece p;
        p.begin = s;
        p.end = std::min(tokens_.size(), s + piece);
        for (size_t i = p.begin; i < p.end; ++i)
            p.f.add(tokens_[i]);
        plan_block(p.f, np, plan);
        p.bits = plan.bits;
        pieces.push_back(p);
    }
    // gain[i]: bits saved by merging pieces i and i+1 (negative: none).
    // merged_bits[i]: the size of that merged block, kept for when it happens.
    std::vector<int64_t> gain(pieces.size(), -1);
    std::vector<uint64_t> merged_bits(pieces.size(), 0);
    BlockFreq merged;
    auto compute_gain = [&](size_t i) {
        if (i + 1 >= pieces.size()) return int64_t{-1};
        if (pieces[i].f.symbols + pieces[i + 1].f.symbols > kMaxBlock) return int64_t{-1};
        merged = pieces[i].f;
        merged.add(pieces[i + 1].f);
        plan_block(merged, np, plan);
        merged_bits[i] = plan.bits;
        return static_cast<int64_t>(pieces[i].bits + pieces[i + 1].bits) - static_cast<int64_t>(plan.bits);
    };
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        gain[i] = compute_gain(i);
    for (;;) {
        size_t best = 0;
        int64_t g = 0;
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            if (gain[i] > g) { g = gain[i]; best = i; }
        if (g <= 0)
            break;
        Piece& a = pieces[best];
        a.f.add(pieces[best + 1].f);
        a.end = pieces[best + 1].end;
        a.bits = merged_bits[best];
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        gain.erase(gain.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        merged_bits.erase(merged_bits.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        gain[best] = compute_gain(best);
        if (best > 0)
            gain[best - 1] = compute_gain(best - 1);
    }
    blocks_.clear();
    for (const Piece& p : pieces)
        blocks_.push_back(static_cast<uint32_t>(p.end));
}

void SegmentEncoder::encode(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t hist,
                            size_t end, EncodedSegment& out)
{
    // One match finder for the whole segment (history inserted once); the
    // parse works on parts of kPartBytes to bound its memory.
    mf_.reset(mp.dict_bits, level.depth, end);
    for (size_t i = 0; i < hist; ++i)
        mf_.skip(buf, i, end);
    out.bytes.clear();
    out.bytes.reserve((end - hist) / 2 + 64);
    BitWriter bw(out.bytes);
    for (size_t part = hist; part < end; part += kPartBytes)
        encode_part(mp, level, buf, part, std::min(end, part + kPartBytes), bw);
    out.bits = bw.bits();
    bw.flush();
}

void SegmentEncoder::encode_part(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t start,
                                 size_t end, BitWriter& bw)
{
    const size_t n = end - start;
    const size_t hist = start;
    data_ = buf + start;
    const unsigned np = mp.np;
    const unsigned nice = std::min(level.nice, kMaxMatch);

    // 1. Matches (never reaching past the part: its parse ends there).
    matches_.clear();
    match_at_.assign(n + 1, 0);
    Match found[kMaxMatch];
    for (size_t i = 0; i < n;) {
        match_at_[i] = static_cast<uint32_t>(matches_.size());
        const unsigned k = mf_.find(buf, hist + i, end, found);
        matches_.insert(matches_.end(), found, found + k);
        if (k && found[k - 1].len >= nice) {
            // The parse takes this match whole: skip the covered positions.
            const size_t stop = i + found[k - 1].len;
            for (size_t j = i + 1; j < stop; ++j) {
                match_at_[j] = static_cast<uint32_t>(matches_.size());
                mf_.skip(buf, hist + j, end);
            }
            i = stop;
            continue;
        }
        ++i;
    }
    match_at_[n] = static_cast<uint32_t>(matches_.size());

    // 2-3. Passes.
    std::vector<Prices> prices(1);
    std::vector<uint32_t> block_end_pos{static_cast<uint32_t>(n)};
    for (unsigned i = 0; i < kNC; ++i)
        prices[0].c[i] = i < 256 ? 9 : 4 + (i - 256 < 8 ? 0 : 2);
    for (unsigned s = 0; s < np; ++s)
        prices[0].p[s] = 3 + (s >= 2 ? s - 1 : 0);
    {
        // Literals: what an order-0 code of this segment would spend.
        uint32_t freq[256] = {};
        for (size_t i = 0; i < n; ++i)
            freq[data_[i]]++;
        uint8_t len[256];
        huffman_lengths(freq, 256, kMaxCodeLen, len);
        for (unsigned i = 0; i < 256; ++i)
            prices[0].c[i] = len[i] ? len[i] + 1u : 12u;
    }
    BlockPlan plan;
    for (unsigned pass = 0;; ++pass) {
        // Passes before the last only gather prices: coarser is enough.
        const bool last = pass + 1 >= level.passes;
        parse(prices.data(), block_end_pos, n, nice, level.dense);
        split_blocks(np, last ? level.piece : level.piece * 2);
        if (pass + 1 >= level.passes)
            break;
        // Prices of the next pass: this pass's block code lengths.
        prices.assign(blocks_.size(), Prices{});
        block_end_pos.clear();
        size_t t0 = 0;
        for (size_t b = 0; b < blocks_.size(); ++b) {
            BlockFreq f;
            for (size_t t = t0; t < blocks_[b]; ++t)
                f.add(tokens_[t]);
            plan_block(f, np, plan);
            unsigned worst = 0;
            for (unsigned i = 0; i < kNC; ++i) worst = std::max<unsigned>(worst, plan.c_len[i]);
            for (unsigned i = 0; i < kNC; ++i)
                prices[b].c[i] = plan.c_len[i] ? plan.c_len[i] : worst + 2;
            unsigned pworst = 1;
            for (unsigned s = 0; s < np; ++s) pworst = std::max<unsigned>(pworst, plan.p_len[s]);
            for (unsigned s = 0; s < np; ++s) {
                const unsigned code = plan.single_p >= 0 ? (static_cast<int>(s) == plan.single_p ? 0 : 3)
                                                         : (plan.p_len[s] ? plan.p_len[s] : pworst + 2);
                prices[b].p[s] = code + (s >= 2 ? s - 1 : 0);
            }
            block_end_pos.push_back(blocks_[b] < tokens_.size() ? token_pos_[blocks_[b]] : static_cast<uint32_t>(n));
            t0 = blocks_[b];
        }
    }

    // 4. Emit.
    size_t t0 = 0;
    for (uint32_t be : blocks_) {
        BlockFreq f;
        for (size_t t = t0; t < be; ++t)
            f.add(tokens_[t]);
        plan_block(f, np, plan);
        write_block(plan, np, mp.pbit, tokens_.data() + t0, be - t0, bw);
        t0 = be;
    }
}

}  // namespace lha::enc
