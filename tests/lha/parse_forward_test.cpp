// The parse's forward pass relaxes lengths in vector groups and all short
// lengths of a position in one sweep (on CPUs with AVX2; else one at a time). Checked node for node against the
// plain form (one length, one min at a time), on match lists the finder
// could report: lengths strictly increasing, nearer matches first, none
// past the part's end. A lane given the wrong match, a group reaching one
// length too far or too short, or a price block switched late would still
// decode (every token is real) and only show as a bigger archive, so the
// round-trip tests cannot see it.
#include "encode/lzh_block.h"
#include "encode/lzh_parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using lha::enc::BlockPrices;
using lha::enc::kMaxMatch;
using lha::enc::kMinMatch;
using lha::enc::kNodeLenBits;
using lha::enc::kNodeLenMask;
using lha::enc::kNodeNone;
using lha::enc::kNodeSlack;
using lha::enc::Match;
using lha::enc::ParseInput;

std::vector<uint32_t> plain_forward(const ParseInput& in)
{
    std::vector<uint32_t> node(in.n + 1, kNodeNone);
    node[0] = 0;
    auto relax = [&](size_t j, uint32_t v) { node[j] = std::min(node[j], v); };
    size_t b = 0;
    for (size_t i = 0; i < in.n; ++i) {
        if (node[i] == kNodeNone)
            continue;
        const uint32_t base = node[i] & ~kNodeLenMask;
        while (b + 1 < in.blocks && i >= in.block_end[b])
            ++b;
        const BlockPrices& pr = in.prices[b];
        auto len_cost = [&](unsigned l) { return (pr.c[lha::length_code(l)] << kNodeLenBits) + l; };
        relax(i + 1, base + (pr.c[in.data[i]] << kNodeLenBits));
        const uint32_t m0 = in.match_at[i], m1 = in.match_at[i + 1];
        if (m0 == m1)
            continue;
        const Match& longest = in.matches[m1 - 1];
        if (longest.len >= in.nice) {
            const uint32_t v = base + (pr.p[lha::enc::pos_slot(longest.dist)] << kNodeLenBits) + len_cost(longest.len);
            relax(i + longest.len, v);
            for (size_t k = i + 1; k < i + longest.len; ++k)
                if (node[k] > v)
                    node[k] = kNodeNone;
            continue;
        }
        unsigned l = kMinMatch;
        for (uint32_t m = m0; m < m1; ++m) {
            const Match& mt = in.matches[m];
            const uint32_t dbase = base + (pr.p[lha::enc::pos_slot(mt.dist)] << kNodeLenBits);
            const unsigned dense = std::min<unsigned>(mt.len, std::max<unsigned>(l, in.dense));
            for (; l <= dense; ++l)
                relax(i + l, dbase + len_cost(l));
            if (l <= mt.len) {
                relax(i + mt.len, dbase + len_cost(mt.len));
                l = mt.len + 1u;
            }
        }
    }
    return node;
}

struct Case {
    const char* name;
    size_t n;
    unsigned nice, dense;
    unsigned max_len;      // longest match drawn
    unsigned per_pos;      // most matches per position
    unsigned blocks;
    bool flat_prices;      // every length the same price: ties everywhere
};

class ParseForward : public ::testing::TestWithParam<Case> {};

TEST_P(ParseForward, EqualsTheOneLengthAtATimeForm)
{
    const Case& c = GetParam();
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::vector<uint8_t> data(c.n);
        for (uint8_t& d : data)
            d = static_cast<uint8_t>(rng() % 7);   // few symbols: cheap literals compete with matches
        std::vector<Match> matches;
        std::vector<uint32_t> match_at(c.n + 1);
        for (size_t i = 0; i < c.n; ++i) {
            match_at[i] = static_cast<uint32_t>(matches.size());
            const size_t room = std::min<size_t>(c.n - i, c.max_len);
            if (room < kMinMatch || rng() % 5 == 0)
                continue;
            unsigned len = kMinMatch - 1;
            const unsigned count = 1 + rng() % c.per_pos;
            for (unsigned k = 0; k < count && len < room; ++k) {
                // Mostly short steps, now and then a long jump (the lengths
                // past the dense ones, and matches ending at the part's end).
                len += rng() % 4 == 0 ? 1 + rng() % static_cast<unsigned>(room - len) : 1 + rng() % 4;
                len = std::min<unsigned>(len, static_cast<unsigned>(room));
                matches.push_back(Match{static_cast<uint16_t>(len), static_cast<uint16_t>(rng())});
            }
        }
        match_at[c.n] = static_cast<uint32_t>(matches.size());
        std::vector<BlockPrices> prices(c.blocks);
        std::vector<uint32_t> block_end(c.blocks);
        for (unsigned b = 0; b < c.blocks; ++b) {
            for (uint32_t& v : prices[b].c)
                v = c.flat_prices ? 8 : 1 + rng() % 18;
            for (unsigned s = 0; s < lha::kMaxNP; ++s)
                prices[b].p[s] = (c.flat_prices ? 4 : 1 + rng() % 16) + (s >= 2 ? s - 1 : 0);
            block_end[b] = static_cast<uint32_t>(c.n * (b + 1) / c.blocks);
        }
        const ParseInput in{.data = data.data(), .n = c.n, .matches = matches.data(), .match_at = match_at.data(),
                            .prices = prices.data(), .block_end = block_end.data(), .blocks = block_end.size(),
                            .nice = c.nice, .dense = c.dense};
        const std::vector<uint32_t> want = plain_forward(in);
        // What this CPU runs, and the loop for CPUs without AVX2.
        for (auto* pass : {&lha::enc::parse_forward, &lha::enc::parse_forward_plain}) {
            std::vector<uint32_t> node(c.n + 1 + kNodeSlack);
            pass(in, node.data());
            for (size_t j = 0; j <= c.n; ++j)
                ASSERT_EQ(node[j], want[j]) << "seed " << seed << ", position " << j << " of " << c.n
                                            << (pass == &lha::enc::parse_forward ? "" : ", plain loop");
        }
        size_t reached = 0;
        for (size_t j = 0; j <= c.n; ++j)
            reached += want[j] != kNodeNone;
        EXPECT_GT(reached, c.n / 4) << "seed " << seed << ": too few positions reached to test much";
    }
}

// The writer's rows (-lh7-: nice 48, dense 18 in the last pass and 3 in the
// early one; -lh5-: 256 and 256), and edges of the sweep.
INSTANTIATE_TEST_SUITE_P(Rows, ParseForward,
                         ::testing::Values(Case{"lh7_last", 3000, 48, 18, 60, 6, 3, false},
                                           Case{"lh7_early", 3000, 48, 3, 60, 6, 3, false},
                                           Case{"lh5", 3000, 256, 256, kMaxMatch, 8, 4, false},
                                           Case{"long_matches_dense", 2000, 256, 256, kMaxMatch, 3, 1, false},
                                           Case{"just_past_the_sweep", 2000, 48, 19, 30, 8, 2, false},
                                           Case{"just_short_of_it", 2000, 48, 17, 30, 8, 2, false},
                                           Case{"ties", 2000, 48, 18, 40, 6, 2, true},
                                           Case{"tiny_part", 5, 48, 18, 60, 4, 1, false},
                                           Case{"one_block_per_position", 40, 48, 18, 30, 5, 40, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
