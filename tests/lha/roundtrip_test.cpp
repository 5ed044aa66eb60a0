// Every method over a table of input shapes: written by our encoder, read
// back by our decoder, byte for byte; plus the writer's promises (stored
// fallback, one result whatever the thread count).
#include "commands/command.h"
#include "fs/file_io.h"
#include "lha/decode.h"
#include "string_sink.h"
#include "support.h"

#include <fstream>
#include <memory>

namespace {

using namespace lha_test;

// A shape holds a function, not its bytes, so copying it into each test case is cheap and the
// input is built only when that case runs.
struct Shape {
    const char* name;
    std::string (*make)();
};

// An empty result means the sample is absent. The test tells this from the "empty" shape by the
// shape's name and then skips.
std::string pe_file()
{
    const fs::path p = peers_dir() / "explzh_723" / "declha_sfx_ansi.exe";
    return fs::exists(p) ? read_file(p) : std::string();
}

const Shape kShapes[] = {
    {"empty", [] { return std::string(); }},
    {"one_byte", [] { return std::string("x"); }},
    {"run", [] { return std::string(200000, 'z'); }},
    {"random", [] { return random_bytes(70000, 1); }},
    {"text", [] { return text_bytes(150000, 2); }},
    {"pe_file", pe_file},
    // Longer than the -lh7- window and than one encoder part (256 KiB),
    // with repeats that reach across both boundaries.
    {"beyond_window", [] {
         // The second `t` starts 400000 bytes after the first, and the closing 150000 bytes repeat
         // it once more from 300000 bytes back.
         std::string t = text_bytes(300000, 3);
         return t + random_bytes(100000, 4) + t + t.substr(0, 150000);
     }},
    {"binary_mix", [] {
         std::string s;
         // `i % 5` gives five seeds in turn, so the 997-byte blocks come round again: block 5
         // repeats block 0 at a distance of 5 * 997 + 13 * (0+1+2+3+4) = 5115 bytes. The runs
         // between them grow from 0 to 507 bytes.
         for (int i = 0; i < 40; ++i)
             s += random_bytes(997, 10 + i % 5) + std::string(i * 13, static_cast<char>(i));
         return s;
     }},
};

struct Case {
    const char* method;   // switch
    const char* id;       // method written when compression pays
    Shape shape;
};

// The cross product of four methods and eight shapes, 32 cases.
std::vector<Case> cases()
{
    std::vector<Case> v;
    for (const auto& m : {std::pair{"-jm0", "-lh0-"}, std::pair{"-jm5", "-lh5-"}, std::pair{"-jm6", "-lh6-"},
                          std::pair{"-jm7", "-lh7-"}})
        for (const Shape& s : kShapes)
            v.push_back(Case{m.first, m.second, s});
    return v;
}

struct Member {
    std::string path;
    std::string bytes;
    std::string method;
    lha::Status status;
};

// Reading stops at the first status that is not Ok, so the end of the archive and a header that
// cannot be read look alike here. Callers must check the number of members as well as each
// member's status.
std::vector<Member> read_archive(const fs::path& archive)
{
    std::vector<Member> out;
    lha::FileSource src;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return.
    EXPECT_TRUE(src.open(archive.string()));
    uint64_t start = 0;
    EXPECT_EQ(lha::find_archive(src, lha::kSfxScanLimit, start), lha::Status::Ok);
    lha::ArchiveReader reader(src, start);
    auto h = std::make_unique<lha::MemberHeader>();
    auto work = std::make_unique<lha::LzhDecoder>();
    while (reader.next(*h) == lha::Status::Ok) {
        StringSink sink;
        const lha::Status s = reader.extract(*h, sink, *work);
        out.push_back(Member{h->path, sink.data, h->method_id, s});
    }
    return out;
}

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, OurDecoderGetsTheBytesBack)
{
    const Case& c = GetParam();
    const std::string input = c.shape.make();
    if (std::string(c.shape.name) == "pe_file" && input.empty())
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    TempDir dir;
    write_file(dir / "input.bin", input);
    std::string report;
    ASSERT_EQ(run_lha(std::string("a ") + c.method + " -jp1 " + (dir / "t.lzh").string() + " " + (dir / "input.bin").string(),
                  &report), 0) << report;
    const auto members = read_archive(dir / "t.lzh");
    ASSERT_EQ(members.size(), 1u);
    // The command line names the file by its full path, yet only the last part is stored.
    EXPECT_EQ(members[0].path, "input.bin");
    EXPECT_EQ(members[0].status, lha::Status::Ok);
    // Compared inside EXPECT_TRUE so that a failure does not print both strings, which can be
    // hundreds of thousands of bytes long.
    EXPECT_TRUE(members[0].bytes == input) << "decoded bytes differ";
    // Stored when compression does not pay: empty, tiny and random inputs.
    const uint64_t packed = fs::file_size(dir / "t.lzh");
    if (input.size() < 2 || std::string(c.shape.name) == "random")
        EXPECT_EQ(members[0].method, "-lh0-");
    else
        EXPECT_EQ(members[0].method, c.id);
    EXPECT_LE(packed, input.size() + 200) << "a stored member costs only its header";
}

// Gives names such as "lh5_text": characters 1 to 3 of "-lh5-", then the shape. GoogleTest wants
// unique names of letters, digits and underscores, so a new shape's name must keep to that.
INSTANTIATE_TEST_SUITE_P(MethodByShape, RoundTrip, ::testing::ValuesIn(cases()),
    [](const auto& param_info) { return std::string(param_info.param.id).substr(1, 3) + "_" + param_info.param.shape.name; });

TEST(Writer, SameBytesWhateverTheThreadCount)
{
    TempDir dir;
    // Several segments, so that threads really split the work.
    std::string big = text_bytes(1500000, 5);
    // The tail repeats text from 1519000 bytes earlier, which makes 1920000 bytes in all.
    big += random_bytes(20000, 6) + big.substr(1000, 400000);
    write_file(dir / "big.txt", big);
    write_file(dir / "small.txt", text_bytes(5000, 7));
    std::string r1, r8;
    ASSERT_EQ(run_lha("a -jt1 -jp1 " + (dir / "one.lzh").string() + " " + (dir / "big.txt").string() + " " +
                  (dir / "small.txt").string(), &r1), 0) << r1;
    ASSERT_EQ(run_lha("a -jt8 -jp1 " + (dir / "eight.lzh").string() + " " + (dir / "big.txt").string() + " " +
                  (dir / "small.txt").string(), &r8), 0) << r8;
    // Whole archives are compared, headers included, so both runs must read the same two files.
    EXPECT_TRUE(read_file(dir / "one.lzh") == read_file(dir / "eight.lzh"));
    const auto members = read_archive(dir / "eight.lzh");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(members[0].bytes == big);
}

// A member of 4 GiB and more needs 64-bit sizes (extension 0x42). Slow and
// needs 4 GiB of disk (sparse input, real output): run by hand with
// --gtest_also_run_disabled_tests.
TEST(Writer, DISABLED_MemberOver4GiB)
{
    TempDir dir;
    const fs::path input = dir / "huge.bin";
    {
        // The inner block closes the stream, so the last byte is on disk before the archiver reads
        // the file.
        std::ofstream f(input, std::ios::binary);
        // One byte put at offset 2^32 + 12345 makes the size 2^32 + 12346, the value checked at
        // the end.
        f.seekp((int64_t{1} << 32) + 12345);
        f.put('!');
    }
    std::string report;
    ASSERT_EQ(run_lha("a -jp1 " + (dir / "h.lzh").string() + " " + input.string(), &report), 0) << report;
    ASSERT_EQ(run_lha("t " + (dir / "h.lzh").string(), &report), 0) << report;
    lha::FileSource src;
    ASSERT_TRUE(src.open((dir / "h.lzh").string()));
    lha::ArchiveReader reader(src, 0);
    auto h = std::make_unique<lha::MemberHeader>();
    ASSERT_EQ(reader.next(*h), lha::Status::Ok);
    EXPECT_EQ(h->original_size, (uint64_t{1} << 32) + 12346);
}

}  // namespace
