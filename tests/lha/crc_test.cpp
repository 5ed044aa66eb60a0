// CRC-16 as stored in LHA headers: known values, and the sliced loop agrees
// with itself however the input is cut.
#include "lha/decode.h"
#include "support.h"

#include <string>

namespace {

struct CrcCase {
    const char* name;
    std::string input;
    uint16_t crc;
};

class Crc16 : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc16, MatchesValuesStoredByOtherTools)
{
    const CrcCase& c = GetParam();
    EXPECT_EQ(lha::crc16_update(0, c.input.data(), c.input.size()), c.crc);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Crc16,
    ::testing::Values(CrcCase{"empty", "", 0x0000}, CrcCase{"A", "A", 0x30C0},
                      CrcCase{"digits", "123456789", 0xBB3D}, CrcCase{"hello", "hello\n", 0x5A34},
                      CrcCase{"hello_world", "hello world\n", 0x9778},
                      CrcCase{"zeros", std::string(1000, '\0'), 0x0000}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Crc16Split, AnyCutGivesTheSameResult)
{
    const std::string data = lha_test::random_bytes(1000, 7);
    const uint16_t whole = lha::crc16_update(0, data.data(), data.size());
    for (size_t cut : {0u, 1u, 7u, 8u, 9u, 63u, 500u, 999u, 1000u}) {
        uint16_t c = lha::crc16_update(0, data.data(), cut);
        c = lha::crc16_update(c, data.data() + cut, data.size() - cut);
        EXPECT_EQ(c, whole) << "cut at " << cut;
    }
}

}  // namespace
