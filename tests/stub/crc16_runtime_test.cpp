// The CRC-16 as the stub builds it: tables filled at first use. Checked
// against a bit-at-a-time CRC-16/ARC, across every head and tail length of
// the eight-byte loop and on data that is all one byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lha/decode.h"

namespace {

uint16_t bitwise_crc(uint16_t crc, const uint8_t* p, size_t n) {
    unsigned c = crc;
    while (n--) {
        c ^= *p++;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    }
    return uint16_t(c);
}

TEST(Crc16RuntimeTables, CheckValueOnFirstUse) {
    // The first call of the process fills the tables.
    EXPECT_EQ(lha::crc16_update(0, "123456789", 9), 0xBB3D);
    EXPECT_EQ(lha::crc16_update(0, "123456789", 9), 0xBB3D);
}

TEST(Crc16RuntimeTables, MatchesBitwiseAtEveryOffsetAndLength) {
    std::vector<uint8_t> data(4096 + 64);
    uint32_t x = 2463534242u;
    for (uint8_t& b : data) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
    for (size_t off = 0; off < 8; ++off)
        for (size_t len = 0; len <= 70; ++len)
            ASSERT_EQ(lha::crc16_update(0x1234, data.data() + off, len), bitwise_crc(0x1234, data.data() + off, len))
                << "offset " << off << ", length " << len;
    EXPECT_EQ(lha::crc16_update(0, data.data(), data.size()), bitwise_crc(0, data.data(), data.size()));
}

TEST(Crc16RuntimeTables, UniformDataAndSplitUpdates) {
    for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)}) {
        std::vector<uint8_t> data(1000, fill);
        const uint16_t whole = lha::crc16_update(0, data.data(), data.size());
        EXPECT_EQ(whole, bitwise_crc(0, data.data(), data.size())) << int(fill);
        const uint16_t split = lha::crc16_update(lha::crc16_update(0, data.data(), 333), data.data() + 333, 667);
        EXPECT_EQ(split, whole) << int(fill);
    }
}

}  // namespace
