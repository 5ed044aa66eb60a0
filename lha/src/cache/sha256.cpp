/*
 * Computes SHA-256 over data that arrives in pieces. update() gathers bytes into 64-byte blocks
 * and feeds them to process_blocks(), which picks the SHA-NI or the portable function; both take
 * and leave the state as eight words a to h, so either can continue the other's work. final() pads
 * through update() itself and so changes the state it reads: one object serves one message.
 */
#include "cache/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define LHA_SHA_NI 1
#endif

namespace lha {
namespace {

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes (FIPS 180-4, 4.2.2).
alignas(16) constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the
// first 8 primes (5.3.3).
constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie in 1 to 31: at 0 the left shift by 32 would be undefined.
constexpr uint32_t rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

uint32_t load_be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

#ifdef LHA_SHA_NI
// The same rounds with SHA-NI: the state lives in two registers, ABEF and
// CDGH, as sha256rnds2 wants it; each call does two rounds, and the two
// registers swap roles after it, so four rounds leave them in place.
[[gnu::target("sha,sse4.1")]] void process_blocks_ni(uint32_t state[8], const uint8_t* p, size_t blocks)
{
    // Reverses the bytes in each 32-bit lane: the message words are big-endian, the lanes
    // little-endian.
    const __m128i swap_bytes = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // Named from the top lane down. Joining AB with EF and CD with GH gives the order the round
    // instruction takes.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, p += 64) {
        const __m128i abef_in = abef, cdgh_in = cdgh;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), swap_bytes);
        // Sixteen groups of four rounds. m is a ring of the last 16 schedule words: group 4
        // replaces W[0..3] in m[0] with W[16..19].
        for (int g = 0; g < 16; ++g) {
            __m128i& w = m[g & 3];
            if (g >= 4) {
                // w held W[t-16..t-13]; the others the three groups after it.
                const __m128i t7 = _mm_alignr_epi8(m[(g + 3) & 3], m[(g + 2) & 3], 4);
                // msg1 adds the s0 terms to W[t-16], t7 supplies W[t-7], and msg2 adds the s1
                // terms, two of which depend on words it has just made.
                w = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w, m[(g + 1) & 3]), t7), m[(g + 3) & 3]);
            }
            // The aligned load relies on kRound's alignas(16).
            __m128i wk = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            // The round instruction reads only the low two lanes, so the upper two sums move down
            // for the group's last two rounds.
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abef_in);
        cdgh = _mm_add_epi32(cdgh, cdgh_in);
    }
    // Undoes the regrouping done on entry, so state is back in a to h order.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

bool has_sha_ni()
{
    unsigned a, b, c, d;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = (b >> 29) & 1;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // SSSE3 is needed as well, for the byte shuffle and _mm_alignr_epi8.
    const bool sse41 = (c >> 19) & 1, ssse3 = (c >> 9) & 1;
    return sha && sse41 && ssse3;
}
#endif

void process_blocks(uint32_t state[8], const uint8_t* p, size_t blocks)
{
#ifdef LHA_SHA_NI
    if (Sha256::accelerated())
        return process_blocks_ni(state, p, blocks);
#endif
    sha256_detail::process_blocks_portable(state, p, blocks);
}

}  // namespace

namespace sha256_detail {

void process_blocks_portable(uint32_t state[8], const uint8_t* p, size_t blocks)
{
    uint32_t w[64];
    for (; blocks > 0; --blocks, p += 64) {
        for (int t = 0; t < 16; ++t)
            w[t] = load_be32(p + 4 * t);
        // Sums wrap modulo 2^32, as the standard wants; w[16] comes from w[0], w[1], w[9] and
        // w[14].
        for (int t = 16; t < 64; ++t) {
            const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[t] + w[t];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // Shifted from h upward so that each variable is read before it is overwritten; t1 and
            // t2 already hold what e and a need.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

}  // namespace sha256_detail

bool Sha256::accelerated()
{
#ifdef LHA_SHA_NI
    // The processor is asked once; the static's initialisation is thread-safe.
    static const bool on = has_sha_ni();
    return on;
#else
    return false;
#endif
}

Sha256::Sha256() { std::memcpy(state_, kInitial, sizeof state_); }

void Sha256::update(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    total_ += n;
    // Between calls held_ is 0 to 63. With 60 held and 100 new bytes, 4 complete the buffer, 64 go
    // straight from the input and 32 are kept.
    if (held_ > 0) {
        const size_t k = std::min(n, sizeof buf_ - held_);
        std::memcpy(buf_ + held_, p, k);
        held_ += k;
        p += k;
        n -= k;
        if (held_ < sizeof buf_)
            return;
        process_blocks(state_, buf_, 1);
        held_ = 0;
    }
    if (n >= 64) {
        process_blocks(state_, p, n / 64);
        p += n / 64 * 64;
        n %= 64;
    }
    std::memcpy(buf_, p, n);
    held_ = n;
}

Digest Sha256::final()
{
    // A 1 bit, zeros up to 56 bytes of the last block, the length in bits.
    const uint64_t bits = total_ * 8;
    // bits had to be taken first, because the padding passes through update() and raises total_.
    const uint8_t one = 0x80;
    update(&one, 1);
    const uint8_t zeros[64] = {};
    // held_ is 0 to 63 here. "abc" leaves 4, so 52 zeros reach 56; at 57 the length no longer
    // fits, so 63 zeros run to byte 56 of the next block.
    update(zeros, held_ <= 56 ? 56 - held_ : 120 - held_);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    update(len, 8);
    Digest d;
    // State words go out high byte first, whatever the host's order.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            d[static_cast<size_t>(4 * i + k)] = static_cast<uint8_t>(state_[i] >> (24 - 8 * k));
    return d;
}

Digest sha256(const void* data, size_t n)
{
    Sha256 h;
    h.update(data, n);
    return h.final();
}

std::string hex_of(const Digest& d)
{
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(64);
    // High nibble first, so 0x0f gives "0f" and the text has 64 characters.
    for (uint8_t b : d) {
        s.push_back(kHex[b >> 4]);
        s.push_back(kHex[b & 15]);
    }
    return s;
}

}  // namespace lha
