// Hand-built -lh5- streams, each the smallest showing one rule of the
// decoder: single-value tables (n = 0 forms), the space-filled history,
// and the damaged shapes it must refuse.
#include "encode/bit_writer.h"
#include "crafted.h"
#include "lha/decode.h"
#include "locate_cases.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Bits of a block header whose T, C and P tables are single values.
void single_tables(lha::enc::BitWriter& bw, unsigned symbols, unsigned c_value, unsigned p_value)
{
    bw.put(symbols, 16);
    bw.put(0, 5);            // n_T = 0
    bw.put(0, 5);            // T value (unused: C is single too)
    bw.put(0, 9);            // n_C = 0
    bw.put(c_value, 9);      // every C symbol is c_value
    bw.put(0, 4);            // n_P = 0 (-lh5-: 4 bits)
    bw.put(p_value, 4);
}

struct StreamCase {
    const char* name;
    std::vector<uint8_t> (*build)();
    uint64_t original;
    lha::Status status;
    std::string expect;   // decoded bytes when status is Ok
};

// A whole stream: one block of single-value tables, P value 0.
std::vector<uint8_t> single_table_block(unsigned symbols, unsigned c_value)
{
    std::vector<uint8_t> v;
    lha::enc::BitWriter bw(v);
    single_tables(bw, symbols, c_value, 0);
    bw.flush();
    return v;
}

std::vector<uint8_t> five_a() { return single_table_block(5, 'A'); }

// One match of length 4 at distance 1 before anything was written: LHA
// readers see the window's initial spaces.
std::vector<uint8_t> match_before_start() { return single_table_block(1, 256 + 4 - 3); }

std::vector<uint8_t> zero_block_size() { return single_table_block(0, 'A'); }

std::vector<uint8_t> bad_c_value() { return single_table_block(3, 511); }   // C values stop at 509

std::vector<uint8_t> overfull_t_code()
{
    // Three T lengths of 1: not a prefix code.
    std::vector<uint8_t> v;
    lha::enc::BitWriter bw(v);
    bw.put(1, 16);
    bw.put(3, 5);
    for (int i = 0; i < 3; ++i)
        bw.put(1, 3);
    bw.put(0, 2);
    bw.flush();
    return v;
}

std::vector<uint8_t> truncated_header()
{
    std::vector<uint8_t> v = five_a();
    v.resize(2);
    return v;
}

class HandBuiltStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(HandBuiltStream, DecodesOrRefuses)
{
    const StreamCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.build();
    lha::MemorySource src(bytes.data(), bytes.size());
    auto dec = std::make_unique<lha::LzhDecoder>();
    lha_test::StringSink sink;
    uint16_t crc = 0;
    const lha::Status s = dec->decode(lha::Method::Lh5, src, 0, bytes.size(), c.original, sink, &crc);
    ASSERT_EQ(s, c.status) << lha::status_text(s);
    if (s == lha::Status::Ok) {
        EXPECT_EQ(sink.data, c.expect);
        EXPECT_EQ(crc, lha::crc16_update(0, c.expect.data(), c.expect.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Lh5, HandBuiltStream,
    ::testing::Values(StreamCase{"single_value_tables", five_a, 5, lha::Status::Ok, "AAAAA"},
                      StreamCase{"history_is_spaces", match_before_start, 4, lha::Status::Ok, "    "},
                      StreamCase{"zero_block_size", zero_block_size, 5, lha::Status::BadData, ""},
                      StreamCase{"c_value_out_of_range", bad_c_value, 3, lha::Status::BadData, ""},
                      StreamCase{"overfull_code", overfull_t_code, 1, lha::Status::BadData, ""},
                      StreamCase{"stream_shorter_than_its_header", truncated_header, 5, lha::Status::BadData, ""},
                      // The block holds 5 symbols; asking for more needs a second block.
                      StreamCase{"more_output_than_the_stream_holds", five_a, 6, lha::Status::BadData, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A block of `symbols` symbols, all C value `c_value`, each a match whose
// single P slot `slot` is followed by `extra` in slot - 1 bits.
std::vector<uint8_t> match_block(unsigned pbit, unsigned symbols, unsigned len, unsigned slot, unsigned extra)
{
    std::vector<uint8_t> v;
    lha::enc::BitWriter bw(v);
    bw.put(symbols, 16);
    bw.put(0, 5);
    bw.put(0, 5);
    bw.put(0, 9);
    bw.put(256 + len - 3, 9);
    bw.put(0, pbit);
    bw.put(slot, pbit);
    for (unsigned i = 0; i < symbols; ++i)
        if (slot >= 2)
            bw.put(extra, slot - 1);
    bw.flush();
    return v;
}

// `n` bytes 'A' in blocks of single-value tables (P field of `pbit` bits).
std::vector<uint8_t> many_a(unsigned pbit, size_t n)
{
    std::vector<uint8_t> v;
    lha::enc::BitWriter bw(v);
    for (size_t left = n; left > 0;) {
        const unsigned k = left > 65535 ? 65535u : static_cast<unsigned>(left);
        bw.put(k, 16);
        bw.put(0, 5);
        bw.put(0, 5);
        bw.put(0, 9);
        bw.put('A', 9);
        bw.put(0, pbit);
        bw.put(0, pbit);
        left -= k;
    }
    bw.flush();
    return v;
}

// "x", then a match of 4 at distance 3 that starts two bytes before the
// first one: two C codes of one bit ('x' and the length 4), a T table of
// two codes, one P slot.
std::vector<uint8_t> literal_then_match_across_the_start()
{
    std::vector<uint8_t> v;
    lha::enc::BitWriter bw(v);
    bw.put(2, 16);
    bw.put(4, 5);                 // T lengths 0, 0, 1 (then no zeros skipped), 1
    bw.put(0, 3);
    bw.put(0, 3);
    bw.put(1, 3);
    bw.put(0, 2);
    bw.put(1, 3);
    bw.put(258, 9);               // C lengths: 120 zeros, 1 ('x'), 136 zeros, 1 (length 4)
    bw.put(0, 1);                 // T 2: a run of 20 + 100
    bw.put(100, 9);
    bw.put(1, 1);                 // T 3: length 1
    bw.put(0, 1);
    bw.put(116, 9);
    bw.put(1, 1);
    bw.put(0, 4);                 // P: slot 2 alone
    bw.put(2, 4);
    bw.put(0, 1);                 // 'x'
    bw.put(1, 1);                 // length 4
    bw.put(0, 1);                 // distance 2 + 0, plus one
    bw.flush();
    return v;
}

// A decoder used again keeps the last member's bytes in its window, yet a
// member that reaches before its first byte reads spaces there, at every
// distance the method allows.
TEST(History, SpacesBeforeTheFirstByteAfterAnotherMember)
{
    struct Case {
        const char* what;
        lha::Method method;
        unsigned pbit;
        std::vector<uint8_t> stream;
        std::string expect;
    };
    const Case cases[] = {
        {"distance 1", lha::Method::Lh5, 4, match_block(4, 1, 4, 0, 0), "    "},
        {"the -lh5- window (8192)", lha::Method::Lh5, 4, match_block(4, 2, 10, 13, 4095), std::string(20, ' ')},
        {"4097 on -lh7-", lha::Method::Lh7, 5, match_block(5, 1, 5, 13, 0), "     "},
        {"the -lh7- window (65536)", lha::Method::Lh7, 5, match_block(5, 3, 256, 16, 32767), std::string(768, ' ')},
        {"a match across the first byte", lha::Method::Lh5, 4, literal_then_match_across_the_start(), "x  x "},
    };
    auto dec = std::make_unique<lha::LzhDecoder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t crc = 0;
        // 200,000 bytes: more than the output piece, so the window holds 'A's.
        const std::vector<uint8_t> before = many_a(c.pbit, 200000);
        lha::MemorySource first(before.data(), before.size());
        lha_test::StringSink a;
        ASSERT_EQ(dec->decode(c.method, first, 0, before.size(), 200000, a, &crc), lha::Status::Ok);
        ASSERT_EQ(a.data, std::string(200000, 'A'));
        lha::MemorySource src(c.stream.data(), c.stream.size());
        lha_test::StringSink sink;
        ASSERT_EQ(dec->decode(c.method, src, 0, c.stream.size(), c.expect.size(), sink, &crc), lha::Status::Ok);
        EXPECT_EQ(sink.data, c.expect);
        EXPECT_EQ(crc, lha::crc16_update(0, c.expect.data(), c.expect.size()));
    }
}

TEST(MethodTable, WindowsAndPositionAlphabets)
{
    struct Row { lha::Method m; unsigned dict_bits, np, pbit; };
    for (const Row& r : {Row{lha::Method::Lh4, 12, 14, 4}, Row{lha::Method::Lh5, 13, 14, 4},
                         Row{lha::Method::Lh6, 15, 16, 5}, Row{lha::Method::Lh7, 16, 17, 5}}) {
        const lha::MethodParams* p = lha::method_params(r.m);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->dict_bits, r.dict_bits);
        EXPECT_EQ(p->np, r.np);
        EXPECT_EQ(p->pbit, r.pbit);
        char id[6];
        lha::method_id_of(*p, id);
        EXPECT_EQ(lha::method_from_id(id), r.m);
    }
    EXPECT_EQ(lha::method_params(lha::Method::Lh0), nullptr);
    EXPECT_EQ(lha::method_from_id("-lh1-"), lha::Method::Unsupported);
    EXPECT_EQ(lha::method_from_id("-lzs-"), lha::Method::Unsupported);
}

// Where find_archive() puts the archive, and what it says, for the stub and
// the commands alike: a file starting like a header is read from offset 0
// (damage there is an error, never a prefix to skip); other prefixes are
// searched.
TEST(FindArchive, HeaderLikeStartIsNeverAPrefix)
{
    const std::string inner = lha_test::archive_of({lha_test::level2_member({"", "inner.txt", "in\n"})});
    const std::string good = lha_test::archive_of({lha_test::level2_member({"", "outer.lzh", inner})});
    std::string bad_crc = good;
    bad_crc[bad_crc.find("outer")] ^= 0x01;
    std::string program = "MZ" + std::string(3000, 'p');
    const std::vector<lha_test::LocateCase> cases{
        {"plain archive", good, lha::Status::Ok, 0},
        {"bad header CRC", bad_crc, lha::Status::BadHeaderCrc, 0},
        {"cut in the first header", good.substr(0, 12), lha::Status::Truncated, 0},
        {"cut after the level byte", good.substr(0, 24), lha::Status::Truncated, 0},
        {"program prefix", program + good, lha::Status::Ok, program.size()},
        {"no archive", program, lha::Status::NotFound, 0},
    };
    // A flipped bit in the first method id or level is still damage at 0,
    // not a prefix to search behind (the inner archive would be found).
    for (const size_t at : {2, 3, 4, 6, 20}) {
        std::string b = good;
        b[at] ^= 0x40;
        lha::MemorySource src(b.data(), b.size());
        uint64_t found = 12345;
        EXPECT_NE(lha::find_archive(src, lha::kSfxScanLimit, found), lha::Status::Ok) << "byte " << at;
        EXPECT_EQ(found, 0u) << "byte " << at;
    }
    lha_test::expect_located(lha::find_archive, cases);
}

// What parse_header() makes of names and folder flags.
TEST(ParseHeader, NamesAndFolders)
{
    struct Case {
        const char* what;
        lha_test::RawMember m;
        std::string path;
        bool folder;
    };
    std::string deep;
    for (int i = 0; i < 30; ++i)
        deep += std::string(200, static_cast<char>('a' + i % 26)) + "\xFF";
    std::string deep_path = deep;
    for (char& c : deep_path)
        if (c == '\xFF') c = '/';
    const std::vector<Case> cases{
        {"NUL in the name", {"", std::string("ab\0cd", 5), "x"}, "ab", false},
        {"NUL in a folder", {std::string("d\0e\xFF" "f\xFF", 6), "n", "x"}, "d/f/n", false},
        {"stored data with the folder attribute", {"", "d", "data", 0x10}, "d", false},
        {"empty with the folder attribute", {"", "d", "", 0x10}, "d", false},
        {"-lhd-", {"", "d", "", 0x10, 0, 0, "-lhd-"}, "d", true},
        {"6,000-byte path", {deep, "n.txt", "x"}, deep_path + "n.txt", false},
    };
    auto h = std::make_unique<lha::MemberHeader>();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string bytes = lha_test::level2_member(k.m);
        ASSERT_EQ(lha::parse_header(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, *h), lha::Status::Ok);
        EXPECT_EQ(std::string(h->path, h->path_len), k.path);
        EXPECT_EQ(h->is_directory(), k.folder);
    }
}

}  // namespace
