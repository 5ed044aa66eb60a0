// The command language: what u, n, d, x and the switches promise.
#include "commands/command.h"
#include "archive/header_write.h"
#include "archive/names.h"
#include "crafted.h"
#include "support.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>

namespace {

using namespace lha_test;

std::vector<std::string> member_names(const fs::path& archive)
{
    std::string report;
    EXPECT_EQ(run_lha("l " + dq(archive), &report), 0) << report;
    std::vector<std::string> names;
    size_t pos = report.find('\n') + 1;   // skip the heading
    while (pos < report.size()) {
        const size_t end = report.find('\n', pos);
        const std::string line = report.substr(pos, end - pos);
        pos = end + 1;
        if (pos >= report.size())
            break;   // the totals line
        names.push_back(line.substr(line.rfind(' ') + 1));
    }
    return names;
}

void set_mtime(const fs::path& p, time_t t)
{
    struct utimbuf u{t, t};
    ::utime(p.c_str(), &u);
}

class Commands : public ::testing::Test {
protected:
    TempDir dir;
    std::string arc() const { return dq(dir / "t.lzh"); }
    std::string file(const std::string& name, const std::string& bytes, time_t mtime = 1600000000)
    {
        write_file(dir / name, bytes);
        set_mtime(dir / name, mtime);
        return dq(dir / name);
    }
};

TEST_F(Commands, UpdateKeepsOrderReplacesInPlaceAndAppends)
{
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + arc() + " " + file("a.txt", "A1") + " " + file("b.txt", "B1") + " " +
                  file("c.txt", "C1"), &r), 0) << r;
    const std::string before = read_file(dir / "t.lzh");
    // b is newer and replaced where it was; d is new and goes last.
    ASSERT_EQ(run_lha("u -jp1 " + arc() + " " + file("b.txt", "B2-longer", 1700000000) + " " + file("d.txt", "D1"), &r),
              0) << r;
    EXPECT_EQ(member_names(dir / "t.lzh"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
    ASSERT_EQ(run_lha("x " + arc() + " " + dq(dir / "x") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x" / "b.txt"), "B2-longer");
    // Members not named are copied byte for byte: a.txt's header and data lead both archives.
    const std::string after = read_file(dir / "t.lzh");
    const size_t a_len = static_cast<unsigned char>(before[0]) | (static_cast<unsigned char>(before[1]) << 8);
    EXPECT_EQ(after.substr(0, a_len + 2), before.substr(0, a_len + 2));
}

TEST_F(Commands, UpdateComparesTimestampsUnlessC1)
{
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + arc() + " " + file("a.txt", "new", 1600000000), &r), 0) << r;
    // Same age, other bytes: u keeps the member, u -c1 replaces it.
    ASSERT_EQ(run_lha("u -jp1 " + arc() + " " + file("a.txt", "other", 1600000000), &r), 0) << r;
    ASSERT_EQ(run_lha("e " + arc() + " " + dq(dir / "x1") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x1" / "a.txt"), "new");
    ASSERT_EQ(run_lha("u -c1 -jp1 " + arc() + " " + file("a.txt", "other", 1600000000), &r), 0) << r;
    ASSERT_EQ(run_lha("e " + arc() + " " + dq(dir / "x2") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x2" / "a.txt"), "other");
}

TEST_F(Commands, SameMemberNameTwiceFailsAndChangesNothing)
{
    std::string r;
    ASSERT_EQ(run_lha("a -jp1 " + arc() + " " + file("keep.txt", "K"), &r), 0) << r;
    const std::string before = read_file(dir / "t.lzh");
    write_file(dir / "one" / "Same.txt", "1");
    write_file(dir / "two" / "same.TXT", "2");
    EXPECT_NE(run_lha("u -jp1 " + arc() + " " + dq(dir / "one" / "Same.txt") + " " + dq(dir / "two" / "same.TXT"), &r),
              0);
    EXPECT_NE(r.find((dir / "one" / "Same.txt").string()), std::string::npos) << r;
    EXPECT_NE(r.find((dir / "two" / "same.TXT").string()), std::string::npos) << r;
    EXPECT_EQ(read_file(dir / "t.lzh"), before);
}

TEST_F(Commands, RenameMovesIntoFoldersAndReplacesTheTarget)
{
    std::string r;
    ASSERT_EQ(run_lha("a -jp1 " + arc() + " " + file("a.txt", "A") + " " + file("b.txt", "B") + " " + file("c.txt", "C"), &r),
              0) << r;
    ASSERT_EQ(run_lha("n " + arc() + " b.txt -grdoc\\b.txt", &r), 0) << r;
    ASSERT_EQ(run_lha("n " + arc() + " c.txt -gra.txt", &r), 0) << r;   // onto an existing member
    EXPECT_EQ(member_names(dir / "t.lzh"), (std::vector<std::string>{"doc\\b.txt", "a.txt"}));
    ASSERT_EQ(run_lha("x " + arc() + " " + dq(dir / "x") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x" / "doc" / "b.txt"), "B");
    EXPECT_EQ(read_file(dir / "x" / "a.txt"), "C");
}

TEST_F(Commands, RenameRefusesPathsOutsideTheArchive)
{
    std::string r;
    ASSERT_EQ(run_lha("a -jp1 " + arc() + " " + file("a.txt", "A"), &r), 0) << r;
    const std::string before = read_file(dir / "t.lzh");
    for (const char* bad : {"-gr..\\a.txt", "-grdoc\\..\\..\\a.txt", "-gr\\abs.txt", "-grC:\\a.txt", "-grc:a.txt"}) {
        EXPECT_NE(run_lha("n " + arc() + " a.txt " + bad, &r), 0) << bad;
        EXPECT_NE(r.find("error"), std::string::npos) << r;
    }
    EXPECT_EQ(read_file(dir / "t.lzh"), before);
}

TEST_F(Commands, RelativePathsKeepTheirFoldersAndDeleteMatches)
{
    write_file(dir / "src" / "top.txt", "T");
    write_file(dir / "src" / "lib" / "x.dll", "X");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    std::string r;
    const int rc = run_lha("a t.lzh src", &r);   // a folder: recursed, sorted
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << r;
    // Each folder is a directory entry of its own, ahead of what it holds.
    EXPECT_EQ(member_names(dir / "t.lzh"),
              (std::vector<std::string>{"src\\", "src\\lib\\", "src\\lib\\x.dll", "src\\top.txt"}));
    ASSERT_EQ(run_lha("d " + arc() + " src/lib/*", &r), 0) << r;
    EXPECT_EQ(member_names(dir / "t.lzh"), (std::vector<std::string>{"src\\", "src\\lib\\", "src\\top.txt"}));
    EXPECT_NE(run_lha("d " + arc() + " nothing.txt", &r), 0);
}

TEST_F(Commands, QuotedArgumentsWithBlanks)
{
    write_file(dir / "with blank" / "a b.txt", "AB");
    std::string r;
    ASSERT_EQ(run_lha("a -jp1 \"" + (dir / "my archive.lzh").string() + "\" \"" + (dir / "with blank" / "a b.txt").string() +
                  "\" ", &r), 0) << r;
    ASSERT_EQ(run_lha("l \"" + (dir / "my archive.lzh").string() + "\"", &r), 0) << r;
    EXPECT_NE(r.find(" a b.txt\n"), std::string::npos) << r;
}

TEST_F(Commands, UnknownCommandsAndSwitchesFail)
{
    std::string r;
    EXPECT_NE(run_lha("q " + arc(), &r), 0);
    EXPECT_NE(r.find("unknown command"), std::string::npos);
    EXPECT_NE(run_lha("a -zz " + arc() + " x", &r), 0);
    EXPECT_NE(r.find("unknown switch -zz"), std::string::npos);
    EXPECT_NE(run_lha("", &r), 0);
    EXPECT_FALSE(fs::exists(dir / "t.lzh"));
}

TEST_F(Commands, ReportLinesHoldWholeNames)
{
    // A long name with Japanese in its middle stands whole, on the line of
    // its figures, in what a, l, t and x say; every line is UTF-8 and ends
    // with LF.
    const std::string long_name = std::string(150, 'l') + "日本語" + std::string(40, 'm') + ".txt";
    std::string a, l, t, x;
    ASSERT_EQ(run_lha("a -jp1 " + arc() + " " + file(long_name, text_bytes(5000, 3)), &a), 0) << a;
    ASSERT_EQ(run_lha("l " + arc(), &l), 0) << l;
    ASSERT_EQ(run_lha("t " + arc(), &t), 0) << t;
    ASSERT_EQ(run_lha("x " + arc() + " " + dq(dir / "out") + "/", &x), 0) << x;
    const struct {
        const std::string& report;
        const char* word;   // what the member's line also holds
    } reports[] = {{a, "added"}, {l, "-lh"}, {t, "ok"}, {x, "extracted"}};
    for (const auto& [report, word] : reports) {
        SCOPED_TRACE(report);
        size_t start = 0, named = 0;
        while (start < report.size()) {
            const size_t end = report.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "every line ends with LF";
            const std::string line = report.substr(start, end - start);
            EXPECT_TRUE(lha::is_valid_utf8(line)) << line;
            if (line.find(long_name) != std::string::npos) {
                ++named;
                EXPECT_NE(line.find(word), std::string::npos) << line;
            }
            EXPECT_EQ(line.find("..."), std::string::npos) << "cut: " << line;
            start = end + 1;
        }
        EXPECT_EQ(named, 1u);
    }
}

// Archives with hostile member paths, built with our own header writer.
std::string crafted_archive(const std::vector<std::string>& raw_paths)
{
    std::string out;
    for (const std::string& p : raw_paths) {
        lha::HeaderFields f;
        f.packed_size = f.original_size = 4;
        f.crc = lha::crc16_update(0, "evil", 4);
        lha::EncodedName n;
        // Raw 0x02/0x01 records: no cleaning on the way in.
        const size_t k = p.rfind('/');
        if (k != std::string::npos) {
            for (char c : p.substr(0, k + 1))
                n.dir += c == '/' ? '\xFF' : c;
            n.name = p.substr(k + 1);
        } else {
            n.name = p;
        }
        out += lha::build_level2_header(f, n) + "evil";
    }
    return out + std::string(1, '\0');
}

TEST_F(Commands, ExtractionNeverLeavesTheFolder)
{
    // A leading root is dropped, as every peer does; ".." and drives are refused.
    write_file(dir / "evil.lzh", crafted_archive({"../up.txt", "/abs.txt", "a/../../up2.txt", "C:/drive.txt", "ok.txt",
                                                  "//twice/rooted.txt", "/../up3.txt"}));
    std::string r;
    EXPECT_NE(run_lha("x " + dq(dir / "evil.lzh") + " " + dq(dir / "out") + "/", &r), 0);
    EXPECT_EQ(tree(dir.path() / "out"), (std::vector<std::pair<std::string, std::string>>{
                                             {"abs.txt", "evil"}, {"ok.txt", "evil"}, {"twice/rooted.txt", "evil"}}));
    EXPECT_FALSE(fs::exists(dir / "up.txt"));
    EXPECT_FALSE(fs::exists(dir / "up2.txt"));
    EXPECT_FALSE(fs::exists(dir / "up3.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    EXPECT_FALSE(fs::exists("/twice"));
    EXPECT_NE(r.find("refused"), std::string::npos) << r;
    EXPECT_NE(r.find("4 of 7 members failed"), std::string::npos) << r;
}

// LHMelt's "root" option and the lhasa regression archives store full
// paths; they land under the target, and the listing shows them whole.
TEST_F(Commands, RootedPeerArchivesLandInTheTarget)
{
    struct Row { const char* archive; const char* file; const char* listed; };
    const Row rows[] = {
        {"lhmelt_16536/h0_subdir.lzh", "subdir/subdir2/hello.txt", "\\subdir\\subdir2\\hello.txt\n"},
        {"lhmelt_16536/h2_subdir.lzh", "subdir/subdir2/hello.txt", "\\subdir\\subdir2\\hello.txt\n"},
        {"regression/abspath.lzh", "tmp/absolute_path.txt", "\\tmp\\absolute_path.txt\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.archive);
        const fs::path a = peers_dir() / row.archive;
        if (!fs::exists(a))
            GTEST_SKIP() << "peer corpus not found at " << peers_dir();
        const fs::path out = dir / fs::path(row.archive).stem().string();
        std::string r;
        ASSERT_EQ(run_lha("x " + dq(a) + " " + dq(out) + "/", &r), 0) << r;
        EXPECT_TRUE(fs::is_regular_file(out / row.file)) << r;
        ASSERT_EQ(run_lha("l " + dq(a), &r), 0) << r;
        // The name ends the line of its figures.
        const size_t at = r.find(std::string(" ") + row.listed);
        ASSERT_NE(at, std::string::npos) << r;
        const size_t begin = r.rfind('\n', at) + 1;
        EXPECT_NE(r.substr(begin, at - begin).find(" -lh"), std::string::npos) << r;
    }
}

TEST_F(Commands, ExtractionDoesNotFollowLinksOut)
{
    write_file(dir / "link.lzh", crafted_archive({"l/x.txt"}));
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "l");
    std::string r;
    EXPECT_NE(run_lha("x " + dq(dir / "link.lzh") + " " + dq(dir / "out") + "/", &r), 0);
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "x.txt"));
}

// The archive's bytes depend only on the files: not on the clock, the
// time zone or the access times.
TEST_F(Commands, ReproducibleBytes)
{
    const std::string a = file("a.txt", text_bytes(20000, 9), 1500000000);
    const std::string b = file("b.bin", random_bytes(3000, 9), 1500000001);
    std::string r;
    ::setenv("TZ", "Asia/Tokyo", 1);
    ASSERT_EQ(run_lha("a -a1 -jp1 " + dq(dir / "one.lzh") + " " + a + " " + b, &r), 0) << r;
    read_file(dir / "a.txt");   // touches the access time
    ::setenv("TZ", "America/New_York", 1);
    ASSERT_EQ(run_lha("a -a1 -jp1 " + dq(dir / "two.lzh") + " " + a + " " + b, &r), 0) << r;
    ::unsetenv("TZ");
    EXPECT_TRUE(read_file(dir / "one.lzh") == read_file(dir / "two.lzh"));
}

// Legacy archives name members in Shift_JIS without saying so. A level-0
// header with "表\示.txt" (表 = 95 5C: its second byte is a backslash).
std::string level0_member(const std::string& raw_name, const std::string& data, uint32_t dos_time = 0x52210000)
{
    return level0_raw(raw_name, data, dos_time);
}

TEST_F(Commands, LegacyShiftJisNames)
{
    // dir\表示.txt in CP932: 64 69 72 5C 95 5C 8E A6 2E 74 78 74
    write_file(dir / "sjis.lzh", level0_member("dir\\\x95\x5C\x8E\xA6.txt", "sjis\n") + std::string(1, '\0'));
    std::string r;
    ASSERT_EQ(run_lha("t " + dq(dir / "sjis.lzh"), &r), 0) << r;
    EXPECT_NE(r.find("dir\\表示.txt"), std::string::npos) << r;
    ASSERT_EQ(run_lha("x " + dq(dir / "sjis.lzh") + " " + dq(dir / "x") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x" / "dir" / "表示.txt"), "sjis\n");
}

// A level-0 header's MS-DOS time is the writer's local time: read in the
// reader's zone, with that zone's daylight saving time on that date.
struct ZoneCase {
    const char* tz;
    int month;           // 2020-MM-15 12:34:56 local
    int64_t utc;         // the expected Unix time
};

class LocalDosTime : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(LocalDosTime, ReadInTheLocalZone)
{
    const ZoneCase& z = GetParam();
    if (std::string(z.tz) != "UTC" && !fs::exists(fs::path("/usr/share/zoneinfo") / z.tz))
        GTEST_SKIP() << "time zone " << z.tz << " is not installed";
    const uint32_t dos = (40u << 25) | (static_cast<uint32_t>(z.month) << 21) | (15u << 16) | (12u << 11) |
                         (34u << 5) | (56u / 2);
    TempDir dir;
    write_file(dir / "old.lzh", level0_member("old.txt", "old\n", dos) + std::string(1, '\0'));
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    ::setenv("TZ", z.tz, 1);
    ::tzset();
    std::string r;
    const int x = run_lha("x " + dq(dir / "old.lzh") + " " + dq(dir / "x") + "/", &r);
    // A rename turns the member into a level-2 header, whose time is UTC.
    const int n = run_lha("n " + dq(dir / "old.lzh") + " old.txt -grnew.txt", &r);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const int y = run_lha("x " + dq(dir / "old.lzh") + " " + dq(dir / "y") + "/", &r);
    if (saved)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(x, 0);
    ASSERT_EQ(n, 0);
    ASSERT_EQ(y, 0) << r;
    struct stat st{};
    ASSERT_EQ(::stat((dir / "x" / "old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, z.utc) << z.tz;
    ASSERT_EQ(::stat((dir / "y" / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, z.utc) << z.tz << " after the rename";
}

// 2020-06-15 12:34:56 UTC = 1592224496; 2020-01-15 12:34:56 UTC = 1579091696.
INSTANTIATE_TEST_SUITE_P(Zones, LocalDosTime,
    ::testing::Values(ZoneCase{"UTC", 6, 1592224496}, ZoneCase{"Asia/Tokyo", 6, 1592224496 - 9 * 3600},
                      ZoneCase{"Europe/Berlin", 6, 1592224496 - 2 * 3600},   // summer time
                      ZoneCase{"Europe/Berlin", 1, 1579091696 - 1 * 3600},
                      ZoneCase{"America/New_York", 1, 1579091696 + 5 * 3600}),
    [](const auto& param_info) {
        std::string s = std::string(param_info.param.tz) + "_" + std::to_string(param_info.param.month);
        for (char& c : s)
            if (c == '/') c = '_';
        return s;
    });

TEST_F(Commands, ReadOnlyAttributeWithA1)
{
    const std::string f = file("ro.txt", "read only");
    fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string r;
    ASSERT_EQ(run_lha("a -a1 -jp1 " + dq(dir / "a1.lzh") + " " + f, &r), 0) << r;
    ASSERT_EQ(run_lha("a -a0 -jp1 " + dq(dir / "a0.lzh") + " " + f, &r), 0) << r;
    // Extension 0x40 with 0x21 (archive + read-only) only with -a1.
    const std::string with = read_file(dir / "a1.lzh"), without = read_file(dir / "a0.lzh");
    EXPECT_NE(with.find(std::string("\x05\x00\x40\x21\x00", 5)), std::string::npos);
    EXPECT_EQ(without.find(std::string("\x05\x00\x40", 3)), std::string::npos);
    ASSERT_EQ(run_lha("x " + dq(dir / "a1.lzh") + " " + dq(dir / "x") + "/", &r), 0) << r;
    EXPECT_EQ(fs::status(dir / "x" / "ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
