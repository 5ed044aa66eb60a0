// Huffman lengths by the classic two-queue method over symbols sorted by
// frequency, then limited to 16 bits by moving leaves, as LHA tools do:
// depths above the limit are clamped, and while the Kraft sum exceeds one,
// a leaf at the limit is removed and a leaf at the deepest shorter level is
// split; lengths are then handed out longest-first to the least frequent
// symbols. The result is complete and optimal when no limit applies.
#include "huffman.h"

#include <algorithm>
#include <vector>

namespace lha::enc {

void huffman_lengths(const uint32_t* freq, unsigned n, unsigned max_len, uint8_t* len)
{
    std::fill(len, len + n, 0);
    std::vector<uint32_t> syms;
    syms.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        if (freq[i])
            syms.push_back(i);
    if (syms.empty())
        return;
    if (syms.size() == 1) {
        len[syms[0]] = 1;
        return;
    }
    std::stable_sort(syms.begin(), syms.end(), [&](uint32_t a, uint32_t b) { return freq[a] < freq[b]; });
    const size_t m = syms.size();
    // Nodes: leaves 0..m-1 (sorted), internal m..2m-2. Two-queue merge.
    std::vector<uint64_t> weight(2 * m - 1);
    std::vector<uint32_t> parent(2 * m - 1, 0);
    for (size_t i = 0; i < m; ++i)
        weight[i] = freq[syms[i]];
    size_t leaf = 0, inner = m, next = m;
    auto pick = [&]() -> size_t {
        if (leaf < m && (inner >= next || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    while (next < 2 * m - 1) {
        const size_t a = pick();
        const size_t b = pick();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint32_t>(next);
        ++next;
    }
    std::vector<uint32_t> depth(2 * m - 1, 0);
    for (size_t i = 2 * m - 2; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;
    // Count leaves per depth with clamping, then fix the Kraft sum.
    uint32_t cnt[kMaxCodeLen + 1] = {};
    for (size_t i = 0; i < m; ++i)
        cnt[std::min<uint32_t>(depth[i], max_len)]++;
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
    // Least frequent symbols (front of syms) get the longest codes.
    size_t k = 0;
    for (unsigned l = max_len; l >= 1; --l)
        for (uint32_t c = 0; c < cnt[l]; ++c)
            len[syms[k++]] = static_cast<uint8_t>(l);
}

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
