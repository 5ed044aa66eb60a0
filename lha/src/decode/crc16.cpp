// CRC-16/ARC, the checksum of LHA data and headers.
//
// Reflected polynomial 0xA001, initial value 0, no final xor. Computed eight
// bytes at a time ("slicing by 8"): table k holds the CRC of a byte followed
// by k zero bytes, so eight independent lookups replace eight dependent ones.
// The library builds the tables at compile time (4 KiB of constant data);
// the installer stub, where every byte of the file counts and 4 KiB of table
// do not compress, fills a zeroed table at its first use instead.
#include "lha/decode.h"

namespace lha {
namespace {

struct CrcTables {
    uint16_t t[8][256];
};

constexpr void fill_tables(CrcTables& tb)
{
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
        tb.t[0][i] = static_cast<uint16_t>(c);
    }
    for (unsigned i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k) {
            const unsigned prev = tb.t[k - 1][i];
            tb.t[k][i] = static_cast<uint16_t>((prev >> 8) ^ tb.t[0][prev & 0xFF]);
        }
}

constexpr CrcTables make_tables()
{
    CrcTables tb{};
    fill_tables(tb);
    return tb;
}

constexpr CrcTables kBuilt = make_tables();
static_assert(kBuilt.t[0][1] == 0xC0C1 && kBuilt.t[0][128] == 0xA001 && kBuilt.t[0][255] == 0x4040);

#ifdef LHA_CRC16_RUNTIME_TABLES
// Single-threaded use only (the stub): t[0][1] is nonzero once filled.
CrcTables kTables;
#else
constexpr const CrcTables& kTables = kBuilt;
#endif

}  // namespace

uint16_t crc16_update(uint16_t crc, const void* data, size_t n)
{
#ifdef LHA_CRC16_RUNTIME_TABLES
    if (!kTables.t[0][1]) fill_tables(kTables);
#endif
    const uint8_t* p = static_cast<const uint8_t*>(data);
    unsigned c = crc;
    while (n >= 8) {
        uint32_t lo = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
        uint32_t hi = static_cast<uint32_t>(p[4] | (p[5] << 8) | (p[6] << 16)) | (static_cast<uint32_t>(p[7]) << 24);
        lo ^= c;
        c = kTables.t[7][lo & 0xFF] ^ kTables.t[6][(lo >> 8) & 0xFF] ^ kTables.t[5][(lo >> 16) & 0xFF] ^
            kTables.t[4][lo >> 24] ^ kTables.t[3][hi & 0xFF] ^ kTables.t[2][(hi >> 8) & 0xFF] ^
            kTables.t[1][(hi >> 16) & 0xFF] ^ kTables.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        c = (c >> 8) ^ kTables.t[0][(c ^ *p++) & 0xFF];
    return static_cast<uint16_t>(c);
}

}  // namespace lha
