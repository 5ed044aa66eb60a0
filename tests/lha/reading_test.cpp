// Reading archives that are damaged, cut or unusual: what l, t and x read,
// report and return, and that the rewrites refuse what they cannot read.
#include "crafted.h"
#include "lha/unlha32.h"
#include "support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace lha_test;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Reading : public ::testing::Test {
protected:
    TempDir dir;
    fs::path put(const std::string& name, const std::string& bytes)
    {
        write_file(dir / name, bytes);
        return dir / name;
    }
    // Our archive of files name -> bytes (in that order, -lh0- when `store`).
    fs::path ours(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                  bool store = false)
    {
        fs::create_directories(dir / "src");
        std::string line = std::string("a -jp1 ") + (store ? "-jm0 " : "") + dq(dir / name);
        for (const auto& [n, bytes] : files) {
            write_file(dir / "src" / n, bytes);
            line += " " + dq(dir / "src" / n);
        }
        std::string r;
        EXPECT_EQ(run_lha(line, &r), 0) << r;
        return dir / name;
    }
};

// A first header that fails its checks is damage at offset 0, for every
// command: never a prefix skipped to find an archive further on (here the
// first member is itself an archive, whose members would then show).
TEST_F(Reading, DamagedFirstHeaderIsReportedNotSkipped)
{
    const fs::path inner = ours("inner.lzh", {{"inside.txt", "inner member\n"}});
    const std::string inner_bytes = read_file(inner);
    const std::string nested = read_file(ours("nested.lzh", {{"inner.lzh", inner_bytes}, {"b.txt", "bee\n"}}, true));
    const std::string old0 = archive_of({level0_raw("old.txt", "old\n", 0x50CF6000), level0_raw("two.txt", "2\n", 0x50CF6000)});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        std::string b = nested;
        b[b.find("inner.lzh")] ^= 0x01;   // one bit of the first name
        cases.push_back({"flipped name bit", b});
        b = nested;
        b[27] ^= 0x40;   // the stored header CRC
        cases.push_back({"bad header CRC", b});
        b = old0;
        b[1] = static_cast<char>(b[1] + 1);   // level-0 checksum
        cases.push_back({"bad level-0 checksum", b});
        b = old0;
        b[23] ^= 0x20;   // a letter of the first name
        cases.push_back({"level-0 name changed", b});
        b = nested.substr(0, 15);
        cases.push_back({"cut inside the first header", b});
        // One bit of the method id or of the level byte: the header no longer
        // has the exact shape, but it is still the first member.
        for (const size_t at : {2, 3, 4, 6, 20}) {
            b = nested;
            b[at] ^= 0x40;
            cases.push_back({"flipped method or level bit", b});
        }
        b = old0;
        b[2] ^= 0x01;
        cases.push_back({"level-0 method bit", b});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path a = put("bad.lzh", k.bytes);
        for (const char* cmd : {"l ", "t ", "x "}) {
            std::string r;
            EXPECT_NE(run_lha(cmd + dq(a) + (cmd[0] == 'x' ? " " + dq(dir / "out") + "/" : ""), &r), 0) << cmd << r;
            EXPECT_TRUE(has(r, "offset 0")) << cmd << r;
            EXPECT_FALSE(has(r, "verified")) << r;
            EXPECT_FALSE(has(r, "inside.txt")) << r;
        }
        EXPECT_FALSE(fs::exists(dir / "out" / "inside.txt"));
        write_file(dir / "new.txt", "new\n");
        for (const std::string& cmd : {"u " + dq(a) + " " + dq(dir / "new.txt"), "d " + dq(a) + " b.txt",
                                       "n " + dq(a) + " b.txt -grc.txt"}) {
            std::string r;
            EXPECT_NE(run_lha(cmd, &r), 0) << cmd << r;
            EXPECT_TRUE(read_file(a) == k.bytes) << cmd << " changed the damaged archive";
        }
    }
}

// The same through the library's entry point, as the program calls it.
TEST_F(Reading, EntryPointReportsFirstHeaderDamage)
{
    std::string bytes = archive_of({level2_member({"", "one.txt", "1\n"}), level2_member({"", "two.txt", "2\n"})});
    bytes[bytes.find("one.txt")] ^= 0x04;
    const fs::path a = put("bad.lzh", bytes);
    std::vector<char> out(4096, 'x');
    const std::string cmd = "t " + dq(a);
    EXPECT_NE(Unlha(0, cmd.c_str(), out.data(), static_cast<int32_t>(out.size())), 0);
    const std::string text(out.data());
    EXPECT_TRUE(has(text, "offset 0") && !has(text, "two.txt")) << text;
}

// The search behind a prefix is for prefixes that are not header-like.
TEST_F(Reading, ProgramPrefixIsSkippedHeaderLikePrefixIsNot)
{
    const std::string arc = read_file(ours("p.lzh", {{"a.txt", "alpha\n"}}));
    std::string program = "MZ" + random_bytes(3000, 5);
    for (size_t i = 0; i + 1 < program.size(); ++i)
        if (program[i] == '-')
            program[i] = '+';   // no stray method ids
    std::string r;
    EXPECT_EQ(run_lha("t " + dq(put("sfx.exe", program + arc)), &r), 0) << r;
    EXPECT_TRUE(has(r, "ok       a.txt")) << r;
    std::string fake = arc.substr(0, 22);   // a header's shape, then junk
    fake[7] ^= 0x55;
    EXPECT_NE(run_lha("t " + dq(put("fake.lzh", fake + random_bytes(500, 6) + arc)), &r), 0);
    EXPECT_TRUE(has(r, "offset 0")) << r;
}

// -lh0- with the folder attribute is a file, as every peer reads it; only
// -lhd- is a folder.
TEST_F(Reading, FolderAttributeOnStoredDataIsAFile)
{
    RawMember full{"", "d1", "hello\n", 0x10};
    RawMember empty{"", "d0", "", 0x10};
    RawMember folder{"", "real", "", 0x10, 0, 1592224496, "-lhd-"};
    const fs::path a = put("attr.lzh", archive_of({level2_member(full), level2_member(empty), level2_member(folder)}));
    std::string r;
    ASSERT_EQ(run_lha("x " + dq(a) + " " + dq(dir / "q") + "/", &r), 0) << r;
    EXPECT_EQ(tree(dir / "q"), (std::vector<std::pair<std::string, std::string>>{{"d0", ""}, {"d1", "hello\n"}}));
    EXPECT_TRUE(fs::is_directory(dir / "q" / "real"));
    if (have_tool("lhasa")) {
        fs::create_directories(dir / "l");
        ASSERT_EQ(run("cd " + quote(dir / "l") + " && lhasa xq " + quote(a)), 0);
        EXPECT_EQ(tree(dir / "l"), tree(dir / "q"));
    }
}

// A member inside an earlier member that is a file (OS/2 archives store a
// folder's extended attributes as a member with the folder attribute): the
// file is written, the member inside it fails, as for every peer.
TEST_F(Reading, MemberInsideAnEarlierFile)
{
    const fs::path a = put("ea.lzh", archive_of({level2_member({"", "sub", "extended attributes", 0x10}),
                                                 level2_member({"sub\xFF", "in.txt", "inside\n"}),
                                                 level2_member({"", "last.txt", "last\n"})}));
    std::string r;
    EXPECT_NE(run_lha("x " + dq(a) + " " + dq(dir / "q") + "/", &r), 0) << r;
    const std::vector<std::pair<std::string, std::string>> want{{"last.txt", "last\n"}, {"sub", "extended attributes"}};
    EXPECT_EQ(tree(dir / "q"), want);
    EXPECT_TRUE(has(r, "error    sub\\in.txt: sub is not a folder")) << r;
    if (have_tool("7z")) {
        run("7z x -y -o" + quote(dir / "s") + " " + quote(a) + " >/dev/null 2>&1");
        EXPECT_EQ(tree(dir / "s"), want);
    }
}

// A NUL ends a name (and a folder name) in l, t and x alike, as the peers cut it.
TEST_F(Reading, NulInNameIsCutTheSameEverywhere)
{
    const fs::path a = put("nul.lzh", archive_of({level2_member({"", std::string("ab\0cd", 5), "one\n"}),
                                                  level2_member({std::string("di\0r\xFF", 5), "ef", "two\n"})}));
    std::string l, t, x;
    ASSERT_EQ(run_lha("l " + dq(a), &l), 0) << l;
    ASSERT_EQ(run_lha("t " + dq(a), &t), 0) << t;
    ASSERT_EQ(run_lha("x " + dq(a) + " " + dq(dir / "q") + "/", &x), 0) << x;
    EXPECT_TRUE(has(l, " ab\n") && has(l, " di\\ef\n")) << l;
    EXPECT_TRUE(has(t, "ok       ab\n") && has(t, "ok       di\\ef\n")) << t;
    const std::vector<std::pair<std::string, std::string>> want{{"ab", "one\n"}, {"di/ef", "two\n"}};
    EXPECT_EQ(tree(dir / "q"), want);
    if (have_tool("7z")) {
        ASSERT_EQ(run("7z x -y -o" + quote(dir / "s") + " " + quote(a) + " >/dev/null"), 0);
        EXPECT_EQ(tree(dir / "s"), want);
    }
}

// Paths up to a level-2 header's size are read and extracted (beyond
// PATH_MAX too, as bsdtar does); a member the file system cannot take (a
// name over 255 bytes) is reported and the members after it still extract.
TEST_F(Reading, LongPaths)
{
    std::string dir5000, deep = (dir / "q").string();
    for (int i = 0; i < 25; ++i) {
        dir5000 += std::string(199, static_cast<char>('a' + i)) + "\xFF";
        deep += "/" + std::string(199, static_cast<char>('a' + i));
    }
    const std::string too_long(300, 'n');
    const fs::path a = put("long.lzh", archive_of({level2_member({dir5000, "deep.txt", "5000\n"}),
                                                   level2_member({"", too_long, "300\n"}),
                                                   level2_member({dir5000, "next.txt", "next\n"}),
                                                   level2_member({"", "after.txt", "after\n"})}));
    std::string r;
    ASSERT_EQ(run_lha("l " + dq(a), &r), 0) << r;
    // A name too long for its line stands whole on lines of its own,
    // continued with two blanks.
    std::string whole;
    for (size_t i = 0; i < r.size(); ++i)
        if (r.compare(i, 3, "\n  ") == 0 && i + 3 < r.size() && r[i + 3] != ' ')
            i += 2;
        else
            whole += r[i];
    EXPECT_TRUE(has(whole, "\\deep.txt\n") && has(whole, std::string(300, 'n') + "\n") && has(r, " 4 members")) << r;
    ASSERT_EQ(run_lha("t " + dq(a), &r), 0) << r;
    EXPECT_TRUE(has(r, "verified 4 members")) << r;
    EXPECT_NE(run_lha("x " + dq(a) + " " + dq(dir / "q") + "/", &r), 0) << r;
    EXPECT_TRUE(has(r, "error    ") && has(r, "1 of 4 members failed")) << r;
    // Read back through relative opens: the whole path is beyond PATH_MAX.
    auto read_deep = [&](const char* name) {
        int fd = ::open((dir / "q").c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < 25 && fd >= 0; ++i) {
            const int next = ::openat(fd, std::string(199, static_cast<char>('a' + i)).c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        const int f = fd >= 0 ? ::openat(fd, name, O_RDONLY) : -1;
        char buf[64] = {};
        const ssize_t n = f >= 0 ? ::read(f, buf, sizeof buf) : -1;
        if (f >= 0)
            ::close(f);
        if (fd >= 0)
            ::close(fd);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("(missing)");
    };
    EXPECT_EQ(read_deep("deep.txt"), "5000\n");
    EXPECT_EQ(read_deep("next.txt"), "next\n");
    EXPECT_EQ(read_file(dir / "q" / "after.txt"), "after\n");
    EXPECT_GT(deep.size(), 4096u);
    run("rm -rf " + quote(dir / "q"));   // std::filesystem cannot remove paths this long
}

// A cut archive: every intact member before the cut is extracted (as the
// peers do; they also leave the cut member half written), then the damage
// is reported and the result is a failure.
TEST_F(Reading, TruncatedArchiveExtractsWhatIsIntact)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i)
        files.push_back({"f" + std::to_string(10 + i) + ".txt", text_bytes(700 + 50 * i, 40 + i)});
    const std::string whole = read_file(ours("whole.lzh", files));
    const std::string cut = whole.substr(0, whole.find("f18.txt") + 300);
    const fs::path a = put("cut.lzh", cut);
    const std::vector<std::pair<std::string, std::string>> intact(files.begin(), files.begin() + 8);
    std::string r;
    EXPECT_NE(run_lha("x " + dq(a) + " " + dq(dir / "q") + "/", &r), 0) << r;
    EXPECT_EQ(tree(dir / "q"), intact);
    EXPECT_TRUE(has(r, "truncated in member f18.txt") && has(r, "extracted 8 members before the damage")) << r;
    EXPECT_NE(run_lha("t " + dq(a), &r), 0);
    EXPECT_TRUE(has(r, "ok       f17.txt") && has(r, "truncated")) << r;
    EXPECT_NE(run_lha("l " + dq(a), &r), 0);
    EXPECT_TRUE(has(r, "f17.txt\n") && has(r, " 8 members") && has(r, "truncated")) << r;
    if (have_tool("lhasa")) {
        fs::create_directories(dir / "l");
        run("cd " + quote(dir / "l") + " && lhasa xq " + quote(a) + " 2>/dev/null");
        auto peer = tree(dir / "l");
        ASSERT_EQ(peer.size(), intact.size() + 1);   // and f18.txt, half written
        peer.pop_back();
        EXPECT_EQ(peer, intact);
    }
}

// Names that match nothing fail t and x, as they fail d.
TEST_F(Reading, UnmatchedNamesFail)
{
    const fs::path a = ours("m.lzh", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    struct Case {
        std::string command;
        int rc;
    };
    const std::vector<Case> cases{{"t " + dq(a) + " a.txt", 0},
                                  {"t " + dq(a) + " nothing.txt", 1},
                                  {"t " + dq(a) + " a.txt c*", 1},
                                  {"x " + dq(a) + " " + dq(dir / "q") + "/ *.txt", 0},
                                  {"x " + dq(a) + " " + dq(dir / "q") + "/ nothing.txt", 1},
                                  {"x " + dq(a) + " " + dq(dir / "q") + "/ b.txt zz.txt", 1}};
    for (const Case& k : cases) {
        std::string r;
        EXPECT_EQ(run_lha(k.command, &r), k.rc) << k.command << "\n" << r;
        EXPECT_EQ(has(r, "no member matches"), k.rc != 0) << r;
    }
    EXPECT_EQ(read_file(dir / "q" / "b.txt"), "b\n");   // what matched is still extracted
}

// A 0-byte file and a lone end marker are empty archives, as for the peers.
TEST_F(Reading, EmptyArchives)
{
    for (const std::string& bytes : {std::string(), std::string(1, '\0')}) {
        const fs::path a = put("e.lzh", bytes);
        for (const std::string& cmd : {"l " + dq(a), "t " + dq(a), "x " + dq(a) + " " + dq(dir / "q") + "/"}) {
            std::string r;
            EXPECT_EQ(run_lha(cmd, &r), 0) << cmd << "\n" << r;
            EXPECT_TRUE(has(r, "0 members")) << r;
        }
        if (have_tool("lhasa")) {
            EXPECT_EQ(run("lhasa l " + quote(a) + " >/dev/null 2>&1"), 0);
        }
    }
}

// l shows times in the local zone: a level-0/1 MS-DOS time as stored, a
// level-2 (UTC) time converted.
TEST_F(Reading, ListShowsLocalTimes)
{
    if (!fs::exists("/usr/share/zoneinfo/Asia/Tokyo"))
        GTEST_SKIP() << "time zone Asia/Tokyo is not installed";
    const uint32_t dos = (40u << 25) | (6u << 21) | (15u << 16) | (12u << 11) | (34u << 5) | (56u / 2);
    RawMember utc{"", "new.txt", "new\n"};   // 2020-06-15 12:34:56 UTC
    const fs::path a = put("t.lzh", archive_of({level0_raw("old.txt", "old\n", dos), level2_member(utc)}));
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    std::string r;
    const int rc = run_lha("l " + dq(a), &r);
    if (saved)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(rc, 0) << r;
    EXPECT_TRUE(has(r, "2020-06-15 12:34 old.txt")) << r;
    EXPECT_TRUE(has(r, "2020-06-15 21:34 new.txt")) << r;
}

// s refuses, naming the member, what the installer refuses (its own path
// rules), and symbolic links; no installer is written.
TEST_F(Reading, InstallerRefusesWhatTheStubWould)
{
    put("stub.exe", "MZ" + std::string(2000, 'x'));
    ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
    const std::string ok = level2_member({"", "ok.txt", "fine\n"});
    struct Case {
        RawMember m;
        const char* shown;
    };
    const std::vector<Case> cases{
        {{"\xFF", "abs.txt", "x"}, "\\abs.txt"},
        {{"..\xFF", "up.txt", "x"}, "..\\up.txt"},
        {{"", "C:drive.txt", "x"}, "C:drive.txt"},
        {{"", "f:s", "x"}, "f:s"},
        {{"", "CON", "x"}, "CON"},
        {{"", "aux.txt", "x"}, "aux.txt"},
        {{"...\xFF", "dots.txt", "x"}, "...\\dots.txt"},
        {{"", "link", "target", 0x20, 0120777}, "link"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown);
        const fs::path a = put("i.lzh", archive_of({ok, level2_member(k.m)}));
        fs::remove(dir / "i.exe");
        std::string r;
        EXPECT_NE(run_lha("s " + dq(a), &r), 0) << r;
        EXPECT_TRUE(has(r, std::string("error    ") + k.shown + ": the installer refuses it")) << r;
        EXPECT_FALSE(has(r, "verified")) << r;
        EXPECT_FALSE(fs::exists(dir / "i.exe"));
    }
    std::string r;
    EXPECT_EQ(run_lha("s " + dq(put("i.lzh", archive_of({ok}))), &r), 0) << r;
    EXPECT_TRUE(fs::exists(dir / "i.exe"));
    ::unsetenv("QUORIN_SFX_STUB");
}

}  // namespace
