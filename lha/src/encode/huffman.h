// Length-limited Huffman code lengths and canonical codes for the encoder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lha::enc {

constexpr unsigned kMaxCodeLen = 16;

// Computes code lengths (<= max_len) for `n` symbols from their frequencies.
// Symbols with frequency 0 get length 0. The code is complete whenever two
// or more symbols are used; with one used symbol it gets length 1 (callers
// handle that case). Deterministic: ties break by symbol index.
void huffman_lengths(const uint32_t* freq, unsigned n, unsigned max_len, uint8_t* len);
// The same lengths, reading only the symbols set in `used` (bit i of
// used[i / 64]: freq[i] is not 0; n <= 512).
void huffman_lengths_used(const uint32_t* freq, const uint64_t* used, unsigned n, unsigned max_len, uint8_t* len);

// Canonical codes for lengths (shorter codes take smaller values).
void canonical_codes(const uint8_t* len, unsigned n, uint16_t* code);

}  // namespace lha::enc
