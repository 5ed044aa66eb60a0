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
