// The parse: near-optimal, by prices.
//
// 1. The match finder runs once over the segment and its matches are kept
//    (for each position, the nearest match of every length it reaches).
// 2. A shortest-path pass over the positions finds the cheapest token
//    sequence under the current prices: from each position, a literal or
//    any length 3..L of each match. Long matches (>= nice) are taken as they
//    are, and the positions they cover are not expanded, which bounds the
//    work on runs. The forward half is lzh_parse.cpp; the walk back is here.
// 3. The tokens are cut into blocks by exact cost (small pieces merged
//    while merging is cheaper) and each block's Huffman lengths become the
//    prices of the next pass over that block's positions.
// The first pass uses generic prices (the part's order-0 literal code,
// slot-sized distances), or, where the level says so, the prices of the
// previous part's last block, or the blocks of a lazy greedy parse of the
// matches (which costs next to nothing and starts closest).
// Memory per part: about 12 bytes per position plus the matches.
#include "encode/lzh_encoder.h"

#include "encode/bit_writer.h"
#include "encode/huffman.h"
#include "encode/lzh_parse.h"

#include <algorithm>
#include <cstring>

namespace lha::enc {
namespace {

constexpr unsigned kMaxBlock = 65535;    // symbols a block may hold

// The match finder's lengths are the stream's.
static_assert(kMinMatch == kMinMatchLength && kMaxMatch == kMaxMatchLength);

// Encoder effort per method. The small windows of -lh4/5- make their
// matches cheap, so they search fully and try every length; they start
// from a lazy greedy parse's prices, after which two passes with blocks
// chosen from 256-token pieces end within 0.01 % of what four passes from
// generic prices gave on the installer corpus, in about 80 % of the time;
// -lh7- (the default) balances size against the time of
// building installers: the tree orders by 96 bytes, a match of 48 is taken
// whole, and the pass that only gathers prices tries few lengths (together
// about 16 % of the work for 0.1 % of the size on the installer corpus).
// Starting a part from the previous part's prices helps -lh7-.
struct LevelRow {
    Method method;
    EncoderLevel level;
};
constexpr EncoderLevel kSmallWindow{
    .depth = 64, .tree = 256, .nice = 256, .passes = 2, .piece = 256, .piece_early = 512, .guess = 8192,
    .dense = 256, .dense_early = 256, .carry = false};
constexpr EncoderLevel kLargeWindow{
    .depth = 32, .tree = 96, .nice = 48, .passes = 2, .piece = 512, .piece_early = 1024, .guess = 0,
    .dense = 18, .dense_early = 3, .carry = true};
constexpr LevelRow kLevels[] = {
    {Method::Lh4, kSmallWindow},
    {Method::Lh5, kSmallWindow},
    {Method::Lh6, kLargeWindow},
    {Method::Lh7, kLargeWindow},
};

}  // namespace

const EncoderLevel& level_for(Method m)
{
    for (const LevelRow& r : kLevels)
        if (r.method == m)
            return r.level;
    return kLevels[3].level;
}

void SegmentEncoder::parse(const Prices* block_prices, const std::vector<uint32_t>& block_end, size_t n, unsigned nice,
                           unsigned dense_lengths)
{
    node_.resize(n + 1 + kNodeSlack);
    parse_forward(ParseInput{.data = data_, .n = n, .matches = matches_.data(), .match_at = match_at_.data(),
                             .prices = block_prices, .block_end = block_end.data(), .blocks = block_end.size(),
                             .nice = nice, .dense = dense_lengths},
                  node_.data());
    // Walk back from the end.
    tokens_.clear();
    token_pos_.clear();
    for (size_t j = n; j > 0;) {
        const unsigned len = node_[j] & kNodeLenMask;
        if (len == 0) {
            --j;
            tokens_.push_back(Token{0, data_[j]});
        } else {
            j -= len;
            uint32_t m = match_at_[j];
            while (matches_[m].len < len)
                ++m;
            tokens_.push_back(Token{static_cast<uint16_t>(len), matches_[m].dist});
        }
        token_pos_.push_back(static_cast<uint32_t>(j));
    }
    std::reverse(tokens_.begin(), tokens_.end());
    std::reverse(token_pos_.begin(), token_pos_.end());
}

void SegmentEncoder::split_blocks(unsigned np, unsigned piece)
{
    // Pieces of `piece` tokens, merged best-gain-first while that saves
    // bits; a merge unlinks the right piece from the list.
    PartArray<Piece>& pieces = pieces_;
    pieces.clear();
    for (size_t s = 0; s < tokens_.size(); s += piece) {
        Piece& p = pieces.emplace_back();
        p.end = std::min(tokens_.size(), s + piece);
        for (size_t i = s; i < p.end; ++i)
            p.f.add(tokens_[i]);
        plan_block(p.f, np, p.plan);
        p.prev = pieces.size() - 2;   // the first piece's is set to `none` below
        p.next = pieces.size();
    }
    const size_t none = pieces.size();
    if (!pieces.empty())
        pieces.front().prev = none;
    BlockFreq merged;
    auto compute_gain = [&](Piece& a) {
        a.gain = -1;
        if (a.next == none)
            return;
        const Piece& b = pieces[a.next];
        if (a.f.symbols + b.f.symbols > kMaxBlock)
            return;
        merged = a.f;
        merged.add(b.f);
        plan_block(merged, np, a.merged);
        a.gain = static_cast<int64_t>(a.plan.bits + b.plan.bits) - static_cast<int64_t>(a.merged.bits);
    };
    for (Piece& p : pieces)
        compute_gain(p);
    for (;;) {
        size_t best = none;
        int64_t g = 0;
        for (size_t i = 0; i != none; i = pieces[i].next)
            if (pieces[i].gain > g) { g = pieces[i].gain; best = i; }
        if (best == none)
            break;
        Piece& a = pieces[best];
        const Piece& b = pieces[a.next];
        a.f.add(b.f);
        a.end = b.end;
        a.plan = a.merged;
        a.next = b.next;
        if (a.next != none)
            pieces[a.next].prev = best;
        compute_gain(a);
        if (a.prev != none)
            compute_gain(pieces[a.prev]);
    }
    blocks_.clear();
    block_plans_.clear();
    for (size_t i = pieces.empty() ? none : 0; i != none; i = pieces[i].next) {
        blocks_.push_back(static_cast<uint32_t>(pieces[i].end));
        block_plans_.push_back(&pieces[i].plan);
    }
}

void SegmentEncoder::prices_of(const BlockPlan& plan, unsigned np, Prices& pr)
{
    // Symbols the block does not use get a little more than its longest code.
    unsigned worst = 0;
    for (unsigned i = 0; i < kNC; ++i)
        worst = std::max<unsigned>(worst, plan.c_len[i]);
    for (unsigned i = 0; i < kNC; ++i)
        pr.c[i] = plan.c_len[i] ? plan.c_len[i] : worst + 2;
    unsigned pworst = 1;
    for (unsigned s = 0; s < np; ++s)
        pworst = std::max<unsigned>(pworst, plan.p_len[s]);
    for (unsigned s = 0; s < np; ++s) {
        const unsigned code = plan.single_p >= 0 ? (static_cast<int>(s) == plan.single_p ? 0 : 3)
                                                 : (plan.p_len[s] ? plan.p_len[s] : pworst + 2);
        pr.p[s] = code + (s >= 2 ? s - 1 : 0);
    }
}

void SegmentEncoder::generic_prices(unsigned np, size_t n, Prices& pr) const
{
    for (unsigned i = 0; i < kNC; ++i)
        pr.c[i] = i < 256 ? 9 : 4 + (i - 256 < 8 ? 0 : 2);
    for (unsigned s = 0; s < np; ++s)
        pr.p[s] = 3 + (s >= 2 ? s - 1 : 0);
    // Literals: what an order-0 code of this segment would spend.
    uint32_t freq[256] = {};
    for (size_t i = 0; i < n; ++i)
        freq[data_[i]]++;
    uint8_t len[256];
    huffman_lengths(freq, 256, kMaxCodeLen, len);
    for (unsigned i = 0; i < 256; ++i)
        pr.c[i] = len[i] ? len[i] + 1u : 12u;
}

void SegmentEncoder::lazy_tokens(size_t n)
{
    tokens_.clear();
    token_pos_.clear();
    // The longest match at i, or none; positions a long match covers
    // have none (they were skipped).
    auto longest_at = [&](size_t i) -> const Match* {
        return match_at_[i] != match_at_[i + 1] ? &matches_[match_at_[i + 1] - 1] : nullptr;
    };
    for (size_t i = 0; i < n;) {
        token_pos_.push_back(static_cast<uint32_t>(i));
        const Match* const here = longest_at(i);
        const Match* const next = i + 1 < n ? longest_at(i + 1) : nullptr;
        if (here == nullptr || (next != nullptr && next->len > here->len + 1)) {
            tokens_.push_back(Token{0, data_[i]});
            ++i;
            continue;
        }
        tokens_.push_back(Token{here->len, here->dist});
        i += here->len;
    }
}

void SegmentEncoder::prices_of_blocks(unsigned np, size_t n, std::vector<Prices>& prices,
                                      std::vector<uint32_t>& block_end_pos) const
{
    prices.assign(blocks_.size(), Prices{});
    block_end_pos.clear();
    for (size_t b = 0; b < blocks_.size(); ++b) {
        prices_of(*block_plans_[b], np, prices[b]);
        block_end_pos.push_back(blocks_[b] < tokens_.size() ? token_pos_[blocks_[b]] : static_cast<uint32_t>(n));
    }
}

void SegmentEncoder::encode(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t hist,
                            size_t end, bool ends_member, EncodedSegment& out, size_t part_bytes)
{
    // One match finder for the whole segment (history inserted once); the
    // parse works on parts of part_bytes to bound its memory.
    mf_.reset(mp.dict_bits, level.depth, level.tree, end);
    has_carry_ = false;
    for (size_t i = 0; i < hist; ++i)
        mf_.skip(buf, i, end);
    out.bytes.clear();
    // Room for the worst case at once: a buffer grown by doubling would
    // touch its old and new blocks, and keep the larger for the next segment.
    out.bytes.reserve(end - hist + (end - hist) / 8 + 4096);
    BitWriter bw(out.bytes);
    part_bytes = std::max<size_t>(part_bytes, 1);
    for (size_t part = hist; part < end; part += part_bytes)
        encode_part(mp, level, buf, part, std::min(end, part + part_bytes), end, ends_member, bw);
    out.bits = bw.bits();
    bw.flush();
}

void SegmentEncoder::encode_part(const MethodParams& mp, const EncoderLevel& level, const uint8_t* buf, size_t start,
                                 size_t stop, size_t end, bool ends_member, BitWriter& bw)
{
    const size_t n = stop - start;
    const size_t hist = start;
    data_ = buf + start;
    const unsigned np = mp.np;
    const unsigned nice = std::min(level.nice, kMaxMatch);

    // 1. Matches (never reaching past the part: its parse ends there). The
    // finder sees the segment's real end, so its tree stays ordered across
    // parts; `stop` only clamps the reported lengths.
    // The finder writes straight into matches_, the arena's last array
    // while it grows: `count` is what this part holds.
    arena_.start();
    match_at_.lay_out(n + 1);
    match_at_.assign(n + 1, 0);
    matches_.lay_out(kMaxMatch);
    uint32_t count = 0;
    for (size_t i = 0; i < n;) {
        if (matches_.capacity() < count + kMaxMatch)
            matches_.grow_to(std::max(matches_.capacity() * 2, size_t{count} + kMaxMatch));
        match_at_[i] = count;
        Match* const found = matches_.data() + count;
        const unsigned k = mf_.find(buf, hist + i, end, stop, found);
        count += k;
        if (k && found[k - 1].len >= nice) {
            // The parse takes this match whole: skip the covered positions.
            const size_t covered = i + found[k - 1].len;
            for (size_t j = i + 1; j < covered; ++j) {
                match_at_[j] = count;
                mf_.skip(buf, hist + j, end);
            }
            i = covered;
            continue;
        }
        ++i;
    }
    match_at_[n] = count;
    // The rest of the part's arrays: a token covers at least one position,
    // a piece at least the fewest tokens a split puts in one.
    node_.lay_out(n + 1 + kNodeSlack);
    tokens_.lay_out(n);
    token_pos_.lay_out(n);
    unsigned fewest = std::min(level.piece, level.piece_early);
    if (level.guess != 0)
        fewest = std::min(fewest, level.guess);
    pieces_.lay_out(n / fewest + 1);

    // 2-3. Passes.
    std::vector<Prices> prices(1);
    std::vector<uint32_t> block_end_pos{static_cast<uint32_t>(n)};
    if (level.guess != 0) {
        // The first prices from the blocks of a lazy greedy parse (the
        // longest match, unless the next position has a longer one by two):
        // nearly free, and so much nearer the final code than generic prices
        // that two passes get further than four did from those.
        lazy_tokens(n);
        split_blocks(np, level.guess);
        prices_of_blocks(np, n, prices, block_end_pos);
    } else {
        generic_prices(np, n, prices[0]);
        // After the first part of a segment, the first pass may start from
        // the previous part's last block: closer to this part's code than
        // generic prices, so the passes end nearer the best parse.
        if (has_carry_)
            prices[0] = carry_;
    }
    for (unsigned pass = 0;; ++pass) {
        // Passes before the last only gather prices: coarser is enough.
        const bool last = pass + 1 >= level.passes;
        parse(prices.data(), block_end_pos, n, nice, last ? level.dense : level.dense_early);
        split_blocks(np, last ? level.piece : level.piece_early);
        if (pass + 1 >= level.passes)
            break;
        // Prices of the next pass: this pass's block code lengths.
        prices_of_blocks(np, n, prices, block_end_pos);
    }

    if (level.carry && !blocks_.empty()) {
        prices_of(*block_plans_.back(), np, carry_);
        has_carry_ = true;
    }

    // 4. Emit; the member's last block in its own form.
    size_t t0 = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) {
        const BlockPlan* plan = block_plans_[b];
        if (ends_member && stop == end && b + 1 == blocks_.size()) {
            BlockFreq f;
            for (size_t i = t0; i < blocks_[b]; ++i)
                f.add(tokens_[i]);
            plan_last_block(f, np, last_plan_);
            plan = &last_plan_;
        }
        write_block(*plan, np, mp.pbit, tokens_.data() + t0, blocks_[b] - t0, bw);
        t0 = blocks_[b];
    }
}

}  // namespace lha::enc
