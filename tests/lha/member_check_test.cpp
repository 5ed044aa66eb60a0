// The check that reads every written member back: a member that does not
// decode to its CRC fails the write, naming that member, and the file that
// was to replace the archive is abandoned. Faults are made two ways: the
// writer's output damaged on its way into the file (the writer's test
// hook), and finished archives damaged and handed to the checker itself.
#include "fs/file_io.h"
#include "archive/member_check.h"
#include "archive/pack.h"
#include "support.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

using namespace lha_test;

void flip_a_middle_bit(std::vector<uint8_t>& bytes)
{
    if (bytes.size() > 16)
        bytes[bytes.size() / 2] ^= 0x10;
}

struct Written {
    bool ok;
    std::string err;
};

// Writes `names` (files in `dir`) as a new archive `target` the way `a`
// does: into a temporary file that replaces `target` only on success.
Written write_new(const TempDir& dir, const std::vector<std::string>& names, const fs::path& target,
                  void (*on_segment)(std::vector<uint8_t>&), lha::Method method = lha::Method::Lh7)
{
    std::vector<lha::PackItem> items;
    for (const std::string& n : names) {
        lha::PackItem it;
        it.kind = lha::PackItem::NewFile;
        it.member = n;
        it.file = (dir / n).string();
        it.info = lha::stat_path(it.file);
        items.push_back(it);
    }
    lha::PackOptions opt;
    opt.method = method;
    opt.threads = 8;   // two checker threads: the first failure in archive order is the one named
    opt.on_segment = on_segment;
    lha::TempFile tmp;
    Written w{false, ""};
    if (!tmp.create(target.string(), w.err))
        return w;
    std::vector<lha::PackedMember> done;
    w.ok = lha::write_archive(nullptr, items, opt, tmp, done, w.err) && tmp.commit(w.err);
    return w;
}

size_t files_in(const fs::path& d)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d))
        ++n;
    return n;
}

TEST(MemberCheck, DamagedOutputFailsTheWriteNamingTheMemberAndLeavesTheOldArchive)
{
    TempDir dir;
    write_file(dir / "first.txt", text_bytes(40000, 1));
    write_file(dir / "second.txt", text_bytes(1500000, 2));   // two segments: damage in each
    write_file(dir / "third.txt", text_bytes(30000, 3));
    const std::string old_bytes = "an archive that must stay as it is";
    write_file(dir / "t.lzh", old_bytes);
    const size_t before = files_in(dir.path());

    static int calls;
    calls = 0;
    // The first member's segment is left alone, the second's damaged.
    const Written w = write_new(dir, {"first.txt", "second.txt", "third.txt"}, dir / "t.lzh",
                                [](std::vector<uint8_t>& b) { if (calls++ >= 1) flip_a_middle_bit(b); });
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.err.find("second.txt"), std::string::npos) << w.err;
    EXPECT_EQ(w.err.find("first.txt"), std::string::npos) << w.err;
    EXPECT_NE(w.err.find("-lh7-"), std::string::npos) << w.err;
    EXPECT_EQ(read_file(dir / "t.lzh"), old_bytes);
    EXPECT_EQ(files_in(dir.path()), before) << "no temporary file left behind";
}

TEST(MemberCheck, EveryMethodIsChecked)
{
    for (lha::Method m : {lha::Method::Lh5, lha::Method::Lh6, lha::Method::Lh7}) {
        TempDir dir;
        write_file(dir / "a.txt", text_bytes(60000, 4));
        const Written w = write_new(dir, {"a.txt"}, dir / "t.lzh", flip_a_middle_bit, m);
        EXPECT_FALSE(w.ok) << static_cast<int>(m);
        EXPECT_NE(w.err.find("a.txt"), std::string::npos) << w.err;
        EXPECT_FALSE(fs::exists(dir / "t.lzh"));
    }
}

// A member whose compressed form does not pay is stored: the damaged
// attempt is dropped, and the stored bytes are what gets checked.
TEST(MemberCheck, StoredInsteadOfADamagedAttemptPasses)
{
    TempDir dir;
    const std::string noise = random_bytes(300000, 5);
    write_file(dir / "noise.bin", noise);
    write_file(dir / "after.txt", text_bytes(20000, 6));
    const Written w = write_new(dir, {"noise.bin", "after.txt"}, dir / "t.lzh", [](std::vector<uint8_t>& b) {
        if (b.size() > 100000)   // only the incompressible member's segment
            flip_a_middle_bit(b);
    });
    ASSERT_TRUE(w.ok) << w.err;
    std::string report;
    EXPECT_EQ(run_lha("t " + (dir / "t.lzh").string(), &report), 0) << report;
}

// A member compressed and then stored because it did not shrink, followed
// by one big enough that the check reads it while it is being written: the
// check must wait for the second member's own bytes, not run ahead to where
// the first member's discarded attempt had reached.
struct StoredThenFollowed {
    size_t first;    // incompressible bytes
    size_t second;   // text
    const char* method;
    const char* command;   // "a", or "u -jp1" as the build sends it (headers with room for a rename)
};

std::vector<StoredThenFollowed> stored_then_followed_cases()
{
    std::vector<StoredThenFollowed> v;
    for (const char* command : {"a", "u -jp1"})
        for (size_t first : {size_t{40000}, size_t{60000}, size_t{300000}, size_t{2} << 20})
            for (size_t second : {size_t{1} << 20, (size_t{1} << 20) + 1, size_t{3} << 20})
                for (const char* m : {"-jm5", "-jm6", "-jm7"})
                    v.push_back({first, second, m, command});
    return v;
}

class StoredThenFollowedMember : public ::testing::TestWithParam<StoredThenFollowed> {};

TEST_P(StoredThenFollowedMember, WritesChecksAndEveryPeerReadsIt)
{
    const StoredThenFollowed& c = GetParam();
    TempDir dir;
    const std::string first = random_bytes(c.first, 31);
    std::string second;
    while (second.size() < c.second)
        second += "hello world line\n";
    second.resize(c.second);
    write_file(dir / "in" / "noise.bin", first);
    write_file(dir / "in" / "text.txt", second);
    const std::string arc = (dir / "t.lzh").string();
    std::string report;
    ASSERT_EQ(run_lha(std::string(c.command) + " " + c.method + " " + arc + " " + (dir / "in" / "noise.bin").string() +
                      " " + (dir / "in" / "text.txt").string(), &report), 0) << report;
    EXPECT_NE(report.find("-lh0-"), std::string::npos) << "the first member is stored:\n" << report;
    ASSERT_EQ(run_lha("t " + arc, &report), 0) << report;
    std::vector<std::string> missing;
    for (Peer p : kPeers) {
        if (!have_tool(peer_tool(p))) {
            missing.push_back(peer_tool(p));
            continue;
        }
        SCOPED_TRACE(peer_tool(p));
        const fs::path out = dir / peer_tool(p);
        std::string log;
        ASSERT_EQ(peer_extract(p, dir / "t.lzh", out, &log), 0) << log;
        const auto got = tree(out);
        ASSERT_EQ(got.size(), 2u) << log;
        EXPECT_TRUE(got[0].second == first) << got[0].first;
        EXPECT_TRUE(got[1].second == second) << got[1].first;
    }
    if (!missing.empty())
        GTEST_SKIP() << "peer tool " << missing.front() << " is not installed";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoredThenFollowedMember, ::testing::ValuesIn(stored_then_followed_cases()),
    [](const auto& param_info) {
        return std::string(param_info.param.command[0] == 'a' ? "a_" : "u_jp1_") +
               std::to_string(param_info.param.first) + "_then_" + std::to_string(param_info.param.second) + "_" +
               std::string(param_info.param.method + 1);
    });

// The checker on finished archives with one fault each.
struct Damage {
    const char* name;
    void (*apply)(std::string& archive, const lha::MemberHeader& h);
    int64_t packed_delta;   // what the writer claims to have written, against the header
    const char* expect;
};

const Damage kDamage[] = {
    {"data_bit", [](std::string& a, const lha::MemberHeader& h) { a[h.data_offset + h.packed_size / 2] ^= 0x04; }, 0,
     "does not read back"},
    {"last_data_byte", [](std::string& a, const lha::MemberHeader& h) { a[h.data_offset + h.packed_size - 1] ^= 0xFF; },
     0, "does not read back"},
    {"header_bit", [](std::string& a, const lha::MemberHeader& h) { a[h.header_offset + 30] ^= 0x01; }, 0,
     "its header"},
    {"size_claimed", [](std::string&, const lha::MemberHeader&) {}, 1, "its header does not describe"},
};

class CheckerOnDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(CheckerOnDamage, Fails)
{
    const Damage& d = GetParam();
    TempDir dir;
    write_file(dir / "m.txt", text_bytes(80000, 7));
    std::string report;
    ASSERT_EQ(run_lha("a -jm7 " + (dir / "t.lzh").string() + " " + (dir / "m.txt").string(), &report), 0) << report;
    std::string archive = read_file(dir / "t.lzh");
    lha::MemorySource src(archive.data(), archive.size());
    auto h = std::make_unique<lha::MemberHeader>();
    {
        lha::ArchiveReader reader(src, 0);
        ASSERT_EQ(reader.next(*h), lha::Status::Ok);
    }
    d.apply(archive, *h);
    write_file(dir / "t.lzh", archive);

    const int fd = ::open((dir / "t.lzh").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string err;
    bool ok;
    {
        lha::MemberCheck check(fd);
        check.begin("m.txt", h->header_offset, h->data_offset, h->method, h->original_size);
        check.grow(h->data_offset + h->packed_size / 3);   // as the writer goes
        check.grow(h->data_offset + h->packed_size);
        check.end(h->packed_size + static_cast<uint64_t>(d.packed_delta));
        ok = check.finish(err);
    }
    ::close(fd);
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("m.txt"), std::string::npos) << err;
    EXPECT_NE(err.find(d.expect), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckerOnDamage, ::testing::ValuesIn(kDamage),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
