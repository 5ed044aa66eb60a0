// SHA-256 against the standard's test vectors (FIPS 180-4's examples and
// the long messages of the NIST test suite), fed whole and in pieces that
// cross every block boundary, and the two block functions held to each
// other where the processor has the SHA extensions.
#include "cache/sha256.h"
#include "support.h"

#include <cstring>

namespace {

using namespace lha_test;

struct Vector {
    const char* label;
    std::string message;
    const char* digest;
};

std::vector<Vector> vectors()
{
    return {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55 and 56 bytes: the length still fits the last block, and no
        // longer does (digests as coreutils' sha256sum gives them).
        {"55 bytes", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"56 bytes", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"64 bytes", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
}

class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, WholeAndInPieces)
{
    const Vector& v = GetParam();
    EXPECT_EQ(lha::hex_of(lha::sha256(v.message.data(), v.message.size())), v.digest);
    // Pieces of every size from 1 to 130 bytes, so each block boundary is
    // met inside a piece, at its start and at its end.
    for (size_t piece = 1; piece <= 130 && piece <= v.message.size(); piece += (v.message.size() > 1000 ? 43 : 1)) {
        lha::Sha256 h;
        for (size_t at = 0; at < v.message.size(); at += piece)
            h.update(v.message.data() + at, std::min(piece, v.message.size() - at));
        ASSERT_EQ(lha::hex_of(h.final()), v.digest) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Standard, Sha256Vectors, ::testing::ValuesIn(vectors()),
                         [](const ::testing::TestParamInfo<Vector>& i) {
                             std::string n = i.param.label;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(Sha256, TheExtensionsAgreeWithThePortableRounds)
{
    if (!lha::Sha256::accelerated())
        GTEST_SKIP() << "this processor has no SHA extensions: only the portable rounds run";
    // Random messages of many lengths, beyond the standard's few.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        const std::string data = random_bytes(64 * (seed % 7 + 1) + seed % 64, seed);
        // The public path takes the extensions here; a whole message through
        // it must equal the portable rounds run by hand.
        lha::Sha256 h;
        h.update(data.data(), data.size());
        const lha::Digest fast = h.final();
        uint32_t s[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::string padded = data;
        padded += '\x80';
        while (padded.size() % 64 != 56)
            padded += '\0';
        for (int i = 7; i >= 0; --i)
            padded += static_cast<char>((uint64_t{data.size()} * 8) >> (8 * i));
        lha::sha256_detail::process_blocks_portable(s, reinterpret_cast<const uint8_t*>(padded.data()), padded.size() / 64);
        lha::Digest slow;
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 4; ++k)
                slow[static_cast<size_t>(4 * i + k)] = static_cast<uint8_t>(s[i] >> (24 - 8 * k));
        ASSERT_EQ(lha::hex_of(fast), lha::hex_of(slow)) << "seed " << seed;
    }
}

}  // namespace
