// Damaged archives: a clear error naming the member, never a crash, a hang
// or unbounded memory. (The fuzz target explores this further.)
#include "commands/command.h"
#include "lha/decode.h"
#include "crafted.h"
#include "support.h"

#include <memory>

namespace {

using namespace lha_test;

struct Sink final : lha::ByteSink {
    size_t n = 0;
    bool write(const void*, size_t k) override { n += k; return true; }
};

// Walks and extracts everything; returns the first error (Ok if none).
lha::Status walk_all(const std::string& bytes, size_t* members = nullptr)
{
    lha::MemorySource src(bytes.data(), bytes.size());
    auto reader = std::make_unique<lha::ArchiveReader>(src, 0);
    auto h = std::make_unique<lha::MemberHeader>();
    auto work = std::make_unique<lha::LzhDecoder>();
    size_t n = 0;
    for (;;) {
        const lha::Status s = reader->next(*h);
        if (s == lha::Status::EndOfArchive)
            break;
        if (s != lha::Status::Ok)
            return s;
        Sink sink;
        const lha::Status x = reader->extract(*h, sink, *work);
        if (x != lha::Status::Ok)
            return x;
        ++n;
    }
    if (members)
        *members = n;
    return lha::Status::Ok;
}

class BadInput : public ::testing::Test {
protected:
    TempDir dir;
    std::string good;
    void SetUp() override
    {
        write_file(dir / "first.txt", text_bytes(40000, 31));
        write_file(dir / "second.txt", text_bytes(30000, 32));
        std::string r;
        ASSERT_EQ(run_lha("a -jp1 " + dq(dir / "g.lzh") + " " + dq(dir / "first.txt") + " " + dq(dir / "second.txt"),
                      &r), 0) << r;
        good = read_file(dir / "g.lzh");
        size_t n = 0;
        ASSERT_EQ(walk_all(good, &n), lha::Status::Ok);
        ASSERT_EQ(n, 2u);
    }
    std::string report_for(const std::string& bytes, int* rc)
    {
        write_file(dir / "bad.lzh", bytes);
        std::string r;
        *rc = run_lha("t " + dq(dir / "bad.lzh"), &r);
        return r;
    }
};

TEST_F(BadInput, TruncatedAnywhere)
{
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 97 + 1) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const lha::Status s = walk_all(good.substr(0, cut));
        EXPECT_NE(s, lha::Status::Ok);
    }
    int rc = 0;
    const std::string r = report_for(good.substr(0, good.size() / 3), &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(r.find("first.txt"), std::string::npos) << r;
    EXPECT_NE(r.find("truncated"), std::string::npos) << r;
}

TEST_F(BadInput, FlippedDataByteIsACrcOrDataErrorOfThatMember)
{
    std::string bad = good;
    bad[bad.size() - 50] = static_cast<char>(bad[bad.size() - 50] ^ 0x10);   // inside second.txt's data
    int rc = 0;
    const std::string r = report_for(bad, &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(r.find("ok       first.txt"), std::string::npos) << r;
    EXPECT_NE(r.find("error    second.txt"), std::string::npos) << r;
}

TEST_F(BadInput, DamagedHeaderCrc)
{
    std::string bad = good;
    bad[10] = static_cast<char>(bad[10] ^ 1);   // original size of the first member
    EXPECT_EQ(walk_all(bad), lha::Status::BadHeaderCrc);
}

TEST_F(BadInput, HugeDeclaredSizes)
{
    // Sizes far beyond the file: the walk stops, nothing allocates them.
    std::string bad = good;
    for (int i = 7; i < 15; ++i)
        bad[static_cast<size_t>(i)] = '\xFF';
    // Keep the header CRC right so the size itself is what is wrong.
    const size_t hs = static_cast<unsigned char>(bad[0]) | (static_cast<unsigned char>(bad[1]) << 8);
    bad[27] = bad[28] = 0;
    const uint16_t crc = lha::crc16_update(0, bad.data(), hs);
    bad[27] = static_cast<char>(crc & 0xFF);
    bad[28] = static_cast<char>(crc >> 8);
    const lha::Status s = walk_all(bad);
    EXPECT_TRUE(s == lha::Status::Truncated || s == lha::Status::BadData) << lha::status_text(s);
    int rc = 0;
    const std::string r = report_for(bad, &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(r.find("first.txt"), std::string::npos) << r;
}

TEST_F(BadInput, GarbageIsNotAnArchive)
{
    int rc = 0;
    const std::string r = report_for(random_bytes(100000, 33), &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(r.find("not an LHA archive"), std::string::npos) << r;
}

// A level-0 header whose name runs into its CRC field (header size 20 or
// 21 + N, checksum right): it cannot be verified, so it is refused, as
// 7-Zip and lhasa refuse it, and nothing is extracted.
TEST_F(BadInput, Level0HeaderWithoutRoomForItsCrcIsRefused)
{
    for (size_t crc_bytes_kept : {0u, 1u}) {
        SCOPED_TRACE(std::to_string(crc_bytes_kept) + " CRC bytes");
        std::string m = level0_raw("nocrc.txt", "unverified\n", 0x50CF6000);
        const size_t name_end = 22 + std::string("nocrc.txt").size();
        m.erase(name_end + crc_bytes_kept, 2 - crc_bytes_kept);
        m[0] = static_cast<char>(name_end + crc_bytes_kept - 2);
        uint8_t sum = 0;
        for (size_t i = 2; i < name_end + crc_bytes_kept; ++i)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(m[i]));
        m[1] = static_cast<char>(sum);
        const std::string bytes = archive_of({m});
        EXPECT_EQ(walk_all(bytes), lha::Status::BadHeader);
        int rc = 0;
        const std::string r = report_for(bytes, &rc);
        EXPECT_NE(rc, 0) << r;
        EXPECT_EQ(r.find("verified"), std::string::npos) << r;
        std::string xr;
        EXPECT_NE(run_lha("x " + dq(dir / "bad.lzh") + " " + dq(dir / "out") + "/", &xr), 0) << xr;
        EXPECT_FALSE(fs::exists(dir / "out" / "nocrc.txt")) << xr;
    }
}

TEST(BadStreams, RandomBitsNeverCrashTheDecoder)
{
    auto dec = std::make_unique<lha::LzhDecoder>();
    for (uint32_t seed = 0; seed < 300; ++seed) {
        const std::string bytes = random_bytes(1 + seed * 7 % 2000, 1000 + seed);
        lha::MemorySource src(bytes.data(), bytes.size());
        Sink sink;
        uint16_t crc = 0;
        const lha::Method m = seed % 2 ? lha::Method::Lh7 : lha::Method::Lh5;
        const lha::Status s = dec->decode(m, src, 0, bytes.size(), 100000, sink, &crc);
        // Decoding may succeed by chance; it must stay within the declared size.
        EXPECT_LE(sink.n, 100000u);
        if (s != lha::Status::Ok) {
            EXPECT_TRUE(s == lha::Status::BadData) << lha::status_text(s);
        }
    }
}

}  // namespace
