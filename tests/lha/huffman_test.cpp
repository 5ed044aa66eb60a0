// The encoder's code lengths: complete, limited to 16 bits, optimal when the
// limit does not bind, ties broken by symbol, and the same whether the
// counts are small (counting sort) or large (comparison sort), and whether
// every symbol is read or only those marked used.
#include "encode/huffman.h"
#include "support.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace {

struct FreqShape {
    const char* name;
    std::vector<uint32_t> (*make)();
};

std::vector<uint32_t> shape_text()
{
    std::vector<uint32_t> f(510, 0);
    std::mt19937 rng(7);
    for (unsigned i = 0; i < 256; ++i)
        f[i] = (i >= 'a' && i <= 'z') ? 40 + rng() % 200 : rng() % 4;
    for (unsigned i = 256; i < 300; ++i)
        f[i] = rng() % 30;
    return f;
}
std::vector<uint32_t> shape_flat() { return std::vector<uint32_t>(510, 3); }
std::vector<uint32_t> shape_two() { std::vector<uint32_t> f(19, 0); f[4] = 9; f[11] = 9; return f; }
std::vector<uint32_t> shape_fibonacci()   // unlimited depth would pass 16 bits
{
    std::vector<uint32_t> f(40, 0);
    uint32_t a = 1, b = 1;
    for (unsigned i = 0; i < 25; ++i) {
        f[i] = a;
        const uint32_t c = a + b;
        a = b;
        b = c;
    }
    return f;
}
std::vector<uint32_t> shape_large()
{
    std::vector<uint32_t> f(510, 0);
    for (unsigned i = 0; i < 510; i += 3)
        f[i] = 1000 + 37 * i;
    return f;
}

const FreqShape kShapes[] = {
    {"text", shape_text}, {"flat", shape_flat}, {"two", shape_two}, {"fibonacci", shape_fibonacci}, {"large", shape_large},
};

uint64_t optimal_cost(const std::vector<uint32_t>& f)
{
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> q;
    for (uint32_t x : f)
        if (x) q.push(x);
    uint64_t cost = 0;
    while (q.size() > 1) {
        const uint64_t a = q.top(); q.pop();
        const uint64_t b = q.top(); q.pop();
        cost += a + b;
        q.push(a + b);
    }
    return cost;
}

class HuffmanLengths : public ::testing::TestWithParam<FreqShape> {};

TEST_P(HuffmanLengths, CompleteLimitedOptimalAndScaleFree)
{
    const std::vector<uint32_t> f = GetParam().make();
    const unsigned n = static_cast<unsigned>(f.size());
    std::vector<uint8_t> len(n);
    lha::enc::huffman_lengths(f.data(), n, lha::enc::kMaxCodeLen, len.data());
    uint64_t kraft = 0, cost = 0;
    unsigned deepest = 0;
    for (unsigned i = 0; i < n; ++i) {
        ASSERT_EQ(f[i] == 0, len[i] == 0) << i;
        ASSERT_LE(len[i], lha::enc::kMaxCodeLen);
        if (len[i])
            kraft += uint64_t{1} << (lha::enc::kMaxCodeLen - len[i]);
        cost += uint64_t{f[i]} * len[i];
        deepest = std::max<unsigned>(deepest, len[i]);
    }
    EXPECT_EQ(kraft, uint64_t{1} << lha::enc::kMaxCodeLen) << "the code is not complete";
    if (deepest < lha::enc::kMaxCodeLen) {
        EXPECT_EQ(cost, optimal_cost(f));
    } else {
        EXPECT_GE(cost, optimal_cost(f));
    }
    // Ties: of two symbols with one frequency, the lower index never gets
    // the shorter code.
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = i + 1; j < n; ++j)
            if (f[i] && f[i] == f[j]) {
                ASSERT_GE(len[i], len[j]) << i << " " << j;
            }
    // Scaling every count keeps the tree: large counts take the other sort.
    std::vector<uint32_t> big(f);
    for (uint32_t& x : big)
        x *= 4096;
    std::vector<uint8_t> big_len(n);
    lha::enc::huffman_lengths(big.data(), n, lha::enc::kMaxCodeLen, big_len.data());
    EXPECT_EQ(big_len, len);
    // Reading only the used symbols (the block planner's way) changes
    // nothing, and clears what the output held before.
    std::vector<uint64_t> used((n + 63) / 64, 0);
    for (unsigned i = 0; i < n; ++i)
        if (f[i])
            used[i / 64] |= uint64_t{1} << (i % 64);
    std::vector<uint8_t> used_len(n, 0xAA);
    lha::enc::huffman_lengths_used(f.data(), used.data(), n, lha::enc::kMaxCodeLen, used_len.data());
    EXPECT_EQ(used_len, len);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HuffmanLengths, ::testing::ValuesIn(kShapes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
