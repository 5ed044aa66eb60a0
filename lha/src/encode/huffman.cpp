// Huffman lengths by the classic two-queue method over symbols sorted by
// frequency, then limited to 16 bits by moving leaves, as LHA tools do:
// depths above the limit are clamped, and while the Kraft sum exceeds one,
// a leaf at the limit is removed and a leaf at the deepest shorter level is
// split; lengths are then handed out longest-first to the least frequent
// symbols. The result is complete and optimal when no limit applies.
#include "encode/huffman.h"

#include <algorithm>

namespace lha::enc {

namespace {

// Fixed storage: the encoder's alphabets have at most 510 symbols, and this
// runs thousands of times per segment while blocks are chosen.
constexpr unsigned kMax = 512;

// The lengths of the m used symbols in key (frequency << 10 | symbol, by
// symbol), the largest frequency `most`; len is already zero.
void lengths_of(uint64_t* key, unsigned m, uint32_t most, unsigned max_len, uint8_t* len);

}  // namespace

void huffman_lengths(const uint32_t* freq, unsigned n, unsigned max_len, uint8_t* len)
{
    uint64_t key[kMax];
    unsigned m = 0;
    uint32_t most = 0;
    for (unsigned i = 0; i < n && i < kMax; ++i) {
        len[i] = 0;
        if (freq[i]) {
            key[m++] = (static_cast<uint64_t>(freq[i]) << 10) | i;   // ties break by symbol
            most = std::max(most, freq[i]);
        }
    }
    for (unsigned i = kMax; i < n; ++i)
        len[i] = 0;
    lengths_of(key, m, most, max_len, len);
}

void huffman_lengths_used(const uint32_t* freq, const uint64_t* used, unsigned n, unsigned max_len, uint8_t* len)
{
    // The set bits alone, in symbol order: the same keys as above.
    uint64_t key[kMax];
    unsigned m = 0;
    uint32_t most = 0;
    std::fill(len, len + n, uint8_t{0});
    for (unsigned w = 0; w < (std::min(n, kMax) + 63) / 64; ++w) {
        for (uint64_t bits = used[w]; bits != 0; bits &= bits - 1) {
            const unsigned i = w * 64 + static_cast<unsigned>(__builtin_ctzll(bits));
            key[m++] = (static_cast<uint64_t>(freq[i]) << 10) | i;
            most = std::max(most, freq[i]);
        }
    }
    lengths_of(key, m, most, max_len, len);
}

namespace {

void lengths_of(uint64_t* key, unsigned m, uint32_t most, unsigned max_len, uint8_t* len)
{
    constexpr uint32_t kCountingLimit = 2048;
    if (m == 0)
        return;
    if (m == 1) {
        len[key[0] & 1023] = 1;
        return;
    }
    if (most < kCountingLimit && m > 16) {
        // Small counts (the encoder's block pieces): a counting sort by
        // frequency; symbols were collected in order, so ties stay by symbol
        // and the order is the one std::sort gives.
        uint16_t start[kCountingLimit + 1];
        std::fill(start, start + most + 2, uint16_t{0});
        for (unsigned k = 0; k < m; ++k)
            start[(key[k] >> 10) + 1]++;
        for (uint32_t f = 1; f <= most + 1; ++f)
            start[f] = static_cast<uint16_t>(start[f] + start[f - 1]);
        uint64_t sorted[kMax];
        for (unsigned k = 0; k < m; ++k)
            sorted[start[key[k] >> 10]++] = key[k];
        std::copy(sorted, sorted + m, key);
    } else {
        std::sort(key, key + m);
    }
    // Nodes: leaves 0..m-1 (sorted), internal m..2m-2. Two-queue merge.
    uint64_t weight[2 * kMax];
    uint16_t parent[2 * kMax];
    for (unsigned i = 0; i < m; ++i)
        weight[i] = key[i] >> 10;
    unsigned leaf = 0, inner = m, next = m;
    auto pick = [&]() -> unsigned {
        if (leaf < m && (inner >= next || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    while (next < 2 * m - 1) {
        const unsigned a = pick();
        const unsigned b = pick();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint16_t>(next);
        ++next;
    }
    uint8_t depth[2 * kMax];
    depth[2 * m - 2] = 0;
    for (unsigned i = 2 * m - 2; i-- > 0;)
        depth[i] = static_cast<uint8_t>(std::min(255, depth[parent[i]] + 1));
    // Count leaves per depth with clamping, then fix the Kraft sum.
    // Leaves come by rising frequency, so their depths fall in long runs:
    // counted a run at a time, not by one increment per leaf of the same
    // counter (each would wait for the last one's store).
    uint32_t cnt[kMaxCodeLen + 1] = {};
    uint32_t run_depth = std::min<uint32_t>(depth[0], max_len), run = 0;
    for (unsigned i = 0; i < m; ++i) {
        const uint32_t d = std::min<uint32_t>(depth[i], max_len);
        if (d != run_depth) {
            cnt[run_depth] += run;
            run_depth = d;
            run = 0;
        }
        ++run;
    }
    cnt[run_depth] += run;
    uint64_t kraft = 0;
    for (unsigned l = 1; l <= max_len; ++l)
        kraft += static_cast<uint64_t>(cnt[l]) << (max_len - l);
    const uint64_t one = uint64_t{1} << max_len;
    while (kraft > one) {
        cnt[max_len]--;
        for (unsigned l = max_len - 1; l >= 1; --l) {
            if (cnt[l]) {
                cnt[l]--;
                cnt[l + 1] += 2;
                break;
            }
        }
        kraft--;
    }
    // Least frequent symbols (front of key) get the longest codes.
    unsigned k = 0;
    for (unsigned l = max_len; l >= 1; --l)
        for (uint32_t c = 0; c < cnt[l]; ++c)
            len[key[k++] & 1023] = static_cast<uint8_t>(l);
}

}  // namespace

void canonical_codes(const uint8_t* len, unsigned n, uint16_t* code)
{
    uint32_t cnt[kMaxCodeLen + 2] = {};
    for (unsigned i = 0; i < n; ++i)
        cnt[len[i]]++;
    cnt[0] = 0;
    uint32_t next[kMaxCodeLen + 2] = {};
    uint32_t c = 0;
    for (unsigned l = 1; l <= kMaxCodeLen; ++l) {
        next[l] = c;
        c = (c + cnt[l]) << 1;
    }
    for (unsigned i = 0; i < n; ++i)
        code[i] = len[i] ? static_cast<uint16_t>(next[len[i]]++) : 0;
}

}  // namespace lha::enc
