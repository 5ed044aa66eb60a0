// Every match the finder reports, checked against the bytes: the length
// really shared at that distance, within the window, never past the
// caller's stop, by increasing length. The finder is driven the way the
// encoder drives it (history skipped, parts of a segment cut by `stop`,
// the positions a long match covers skipped), with parts and segments much
// smaller than the encoder's so that a few hundred KB cross many of them.
// Low-entropy inputs are where a tree that trusts cut-short comparisons
// goes wrong: two symbols, a small vocabulary, long runs.
#include "encode/lzh_encoder.h"
#include "encode/match_finder.h"
#include "low_entropy_inputs.h"
#include "support.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lha::enc::kMaxMatch;
using lha::enc::kMinMatch;
using lha::enc::Match;
using lha::enc::MatchFinder;
using lha_test::two_symbols;

// The writer's rows for each method.
struct Params {
    const char* name;
    unsigned window_bits, depth, tree, nice;
};
Params params_of(const char* name, lha::Method m)
{
    const lha::enc::EncoderLevel& l = lha::enc::level_for(m);
    return Params{name, lha::method_params(m)->dict_bits, l.depth, l.tree, l.nice};
}
const Params kMethods[] = {
    params_of("lh5", lha::Method::Lh5),
    params_of("lh6", lha::Method::Lh6),
    params_of("lh7", lha::Method::Lh7),
};

std::string vocabulary(size_t n, uint32_t seed)
{
    static const char* const words[] = {"alpha", "beta", "0123", "\n", " ", "alpha beta", "\n\n", "  ", "0", "beta0123"};
    return lha_test::word_soup(words, n, seed);
}

std::string runs(size_t n, uint32_t seed) { return lha_test::runs_of(n, seed, 700, "xyz"); }

struct Input {
    const char* name;
    std::string (*make)(size_t, uint32_t);
};
const Input kInputs[] = {{"two_symbols", two_symbols}, {"vocabulary", vocabulary}, {"runs", runs}};

struct Case {
    Params method;
    Input input;
};

std::vector<Case> cases()
{
    std::vector<Case> v;
    for (const Params& m : kMethods)
        for (const Input& in : kInputs)
            v.push_back(Case{m, in});
    return v;
}

class FinderMatches : public ::testing::TestWithParam<Case> {};

TEST_P(FinderMatches, AgreeWithTheBytesAcrossPartsAndSegments)
{
    const Case& c = GetParam();
    constexpr size_t kSize = 120000, kSegment = 50000, kPart = 17000;
    for (uint32_t seed : {1u, 2u}) {
        const std::string data = c.input.make(kSize, seed);
        const auto* buf = reinterpret_cast<const uint8_t*>(data.data());
        const size_t window = size_t{1} << c.method.window_bits;
        size_t checked = 0, at_stop = 0;
        std::vector<Match> out(kMaxMatch);
        for (size_t seg = 0; seg < kSize; seg += kSegment) {
            // A segment sees up to one window of history, as the encoder's.
            const size_t hist = std::min(seg, window);
            const uint8_t* const base = buf + seg - hist;
            const size_t end = std::min(kSize, seg + kSegment) - (seg - hist);
            MatchFinder mf;
            mf.reset(c.method.window_bits, c.method.depth, c.method.tree, end);
            for (size_t i = 0; i < hist; ++i)
                mf.skip(base, i, end);
            for (size_t pos = hist; pos < end;) {
                const size_t stop = std::min(end, hist + (pos - hist) / kPart * kPart + kPart);
                const unsigned k = mf.find(base, pos, end, stop, out.data());
                for (unsigned j = 0; j < k; ++j) {
                    const Match& m = out[j];
                    const size_t back = size_t{m.dist} + 1;
                    // Built only when an assertion fails.
                    auto where = [&] {
                        return "seed " + std::to_string(seed) + " at " + std::to_string(seg - hist + pos) + " match " +
                               std::to_string(j) + ": len " + std::to_string(m.len) + " back " + std::to_string(back);
                    };
                    ASSERT_GE(m.len, kMinMatch) << where();
                    ASSERT_LE(m.len, kMaxMatch) << where();
                    ASSERT_LE(pos + m.len, stop) << where() << ": reaches past the part";
                    ASSERT_LE(back, pos) << where() << ": before the start of the data";
                    ASSERT_LT(back, window) << where() << ": outside the window";
                    ASSERT_EQ(std::memcmp(base + pos - back, base + pos, m.len), 0) << where() << ": bytes differ";
                    if (j > 0) {
                        ASSERT_GT(m.len, out[j - 1].len) << where() << ": not by increasing length";
                    }
                    at_stop += pos + m.len == stop;
                    ++checked;
                }
                if (k && out[k - 1].len >= c.method.nice) {
                    for (size_t j = pos + 1; j < pos + out[k - 1].len; ++j)
                        mf.skip(base, j, end);
                    pos += out[k - 1].len;
                } else {
                    ++pos;
                }
            }
        }
        // The data repeats enough that the boundaries are really reached.
        EXPECT_GT(checked, kSize / 64);
        EXPECT_GT(at_stop, 0u) << "no match was clamped at a part end";
    }
}

INSTANTIATE_TEST_SUITE_P(MethodByInput, FinderMatches, ::testing::ValuesIn(cases()),
    [](const auto& param_info) { return std::string(param_info.param.method.name) + "_" + param_info.param.input.name; });

// A string seen once before at a given distance, in filler that never
// contains its bytes: found exactly while the distance is inside the
// window. The buckets keep 16 bits of a position, so distances around and
// beyond 64 Ki (a bucket entry that far back reads as a near one) are where
// a stale entry would be taken for a live one, or a live one dropped.
struct Far {
    Params method;
    size_t dist;
};

std::vector<Far> far_cases()
{
    std::vector<Far> v;
    for (const Params& m : kMethods) {
        const size_t window = size_t{1} << m.window_bits;
        std::vector<size_t> dists{12,    window - 1,   window,        window + 1,         65535,
                                  65536, 65537, 65536 + 12, 131072 + 12, 131072 + window - 1};
        std::sort(dists.begin(), dists.end());
        dists.erase(std::unique(dists.begin(), dists.end()), dists.end());
        for (size_t dist : dists)
            v.push_back(Far{m, dist});
    }
    return v;
}

class FinderDistance : public ::testing::TestWithParam<Far> {};

TEST_P(FinderDistance, FindsARepeatOnlyInsideTheWindow)
{
    const Far& c = GetParam();
    const size_t window = size_t{1} << c.method.window_bits;
    static const char kMark[] = "Q0R1N2#7X";
    constexpr size_t kMarkLen = sizeof kMark - 1, kFirst = 100;
    std::mt19937 rng(7);
    std::string data(kFirst + c.dist + 64, 'a');
    for (char& ch : data)
        ch = static_cast<char>('a' + rng() % 26);
    data.replace(kFirst, kMarkLen, kMark);
    const size_t at = kFirst + c.dist;
    data.replace(at, kMarkLen, kMark);
    const auto* buf = reinterpret_cast<const uint8_t*>(data.data());
    const size_t end = data.size();

    MatchFinder mf;
    mf.reset(c.method.window_bits, c.method.depth, c.method.tree, end);
    for (size_t i = 0; i < at; ++i)
        mf.skip(buf, i, end);
    std::vector<Match> out(kMaxMatch);
    const unsigned k = mf.find(buf, at, end, end, out.data());
    bool found = false;
    for (unsigned j = 0; j < k; ++j) {
        const size_t back = size_t{out[j].dist} + 1;
        ASSERT_LT(back, window) << "match " << j << " is outside the window";
        ASSERT_EQ(std::memcmp(buf + at - back, buf + at, out[j].len), 0) << "match " << j << ": bytes differ";
        found |= back == c.dist && out[j].len >= kMarkLen;
    }
    EXPECT_EQ(found, c.dist < window) << k << " matches";
}

INSTANTIATE_TEST_SUITE_P(MethodByDistance, FinderDistance, ::testing::ValuesIn(far_cases()),
    [](const auto& param_info) {
        return std::string(param_info.param.method.name) + "_" + std::to_string(param_info.param.dist);
    });

}  // namespace
