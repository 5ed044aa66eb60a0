// Generated low-entropy inputs for the encoder tests: few symbols, a small
// vocabulary, long runs. These give the long, overlapping, equally good
// matches that catch a match finder or parser at its boundaries. Each is a
// pure function of its size and seed, so a failing case can be replayed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace lha_test {

// 'a' and 'b' at random.
inline std::string two_symbols(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, 'a');
    for (char& c : s)
        c = (rng() & 1) ? 'b' : 'a';
    return s;
}

// Words of `words` at random, cut to `n` bytes.
template <size_t N>
std::string word_soup(const char* const (&words)[N], size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += words[rng() % N];
    s.resize(n);
    return s;
}

// Runs of 1 to `longest` bytes, each one of `bytes`, cut to `n` bytes.
inline std::string runs_of(size_t n, uint32_t seed, uint32_t longest, std::string_view bytes)
{
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s.append(1 + rng() % longest, bytes[rng() % bytes.size()]);
    s.resize(n);
    return s;
}

}  // namespace lha_test
