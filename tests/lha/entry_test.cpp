// The exported Unlha(): the program's exact command sequence on real files,
// and the report buffer contract.
#include "archive/header_write.h"
#include "lha/unlha32.h"
#include "support.h"

#include <cerrno>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lha_test;

int call(const std::string& command, std::string* report = nullptr, int32_t size = 1 << 16)
{
    std::vector<char> buf(static_cast<size_t>(size) + 1, '\0');
    const int rc = Unlha(0, command.c_str(), buf.data(), size);
    if (report)
        *report = buf.data();
    return rc;
}

class ProgramSequence : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        fs::create_directories(dir / "out");
        write_file(dir / "out" / "$", "[control file $]\r\n");
        write_file(dir / "out" / "!", "[control file !]\r\n");
        write_file(dir / "src" / "a.exe", "MZ" + random_bytes(3000, 41) + text_bytes(60000, 42));
        write_file(dir / "src" / "b.txt", text_bytes(9000, 43));
        write_file(dir / "stub.exe", "MZ dummy installer stub " + std::string(1000, '\x90'));
        ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QUORIN_SFX_STUB"); }
    std::string p(const std::string& rel) const { return (dir / rel).string(); }
};

TEST_F(ProgramSequence, BuildsTheInstaller)
{
    std::string r;
    ASSERT_EQ(call("u -+ -a1 -c1 -jp1 " + p("out/setup.lzh") + " " + p("out/$") + " " + p("out/!") + " " +
                   p("src/a.exe") + " " + p("src/b.txt") + " ", &r), 0) << r;
    ASSERT_EQ(call("n " + p("out/setup.lzh") + " b.txt -grdoc\\b.txt", &r), 0) << r;
    ASSERT_EQ(call("s -gwj4 " + p("out/setup.lzh") + " -d ", &r), 0) << r;
    EXPECT_NE(r.find("verified 4 members"), std::string::npos) << r;

    const std::string exe = read_file(dir / "out" / "setup.exe");
    const std::string stub = read_file(dir / "stub.exe");
    const std::string lzh = read_file(dir / "out" / "setup.lzh");
    ASSERT_GT(exe.size(), stub.size());
    EXPECT_TRUE(exe.compare(0, stub.size(), stub) == 0) << "the installer starts with the stub";
    // The archive follows, without the headers' spare rename bytes: the
    // reserve of each member, less the 7 that b.txt's folder record "doc" took.
    EXPECT_EQ(exe.size() - stub.size() + 4 * lha::kRenameReserve - 7, lzh.size());

    // Members at their extraction paths, from our reader...
    ASSERT_EQ(call("x " + p("out/setup.exe") + " " + p("x") + "/", &r), 0) << r;
    EXPECT_EQ(read_file(dir / "x" / "$"), "[control file $]\r\n");
    EXPECT_EQ(read_file(dir / "x" / "!"), "[control file !]\r\n");
    EXPECT_TRUE(read_file(dir / "x" / "a.exe") == read_file(dir / "src" / "a.exe"));
    EXPECT_EQ(read_file(dir / "x" / "doc" / "b.txt"), read_file(dir / "src" / "b.txt"));
    ASSERT_EQ(call("l " + p("out/setup.lzh"), &r), 0);
    for (const char* name : {" $\n", " !\n", " a.exe\n", " doc\\b.txt\n"})
        EXPECT_NE(r.find(name), std::string::npos) << name << " in\n" << r;
}

// The program's whole sequence, with the member cache asked for through
// UnlhaSetCache: the second build takes every member from it and writes
// the same installer; a caller that never asks gets no cache at all.
TEST_F(ProgramSequence, TheCacheOnlyWhenAskedAndTheSameInstaller)
{
    auto sequence = [&](const std::string& out) {
        fs::create_directories(dir / out);
        // Each sequence's own control files, of one time: the headers hold it.
        for (const char* control : {"$", "!"}) {
            fs::copy_file(dir / "out" / control, dir / out / control, fs::copy_options::overwrite_existing);
            fs::last_write_time(dir / out / control, fs::last_write_time(dir / "out" / control));
        }
        const std::string lzh = p(out + "/setup.lzh");
        std::string r;
        EXPECT_EQ(call("u -+ -a1 -c1 -jp1 " + lzh + " " + p(out + "/$") + " " + p(out + "/!") + " " + p("src/a.exe") +
                       " " + p("src/b.txt") + " ", &r), 0) << r;
        EXPECT_EQ(call("n " + lzh + " b.txt -grdoc\\b.txt", &r), 0) << r;
        EXPECT_EQ(call("s -gwj4 " + lzh + " -d ", &r), 0) << r;
        return read_file(dir / out / "setup.exe");
    };
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    ::setenv("XDG_CACHE_HOME", p("xdg").c_str(), 1);
    ::setenv("HOME", p("home").c_str(), 1);
    UnlhaCacheStatus st;
    EXPECT_EQ(UnlhaGetCacheStatus(&st), -1) << "no cache until one is asked for";
    const std::string plain = sequence("plain");
    EXPECT_FALSE(fs::exists(dir / "xdg"));
    EXPECT_FALSE(fs::exists(dir / "home"));

    ASSERT_EQ(UnlhaSetCache(p("cache").c_str(), 0), 0);
    EXPECT_EQ(sequence("first"), plain);
    ASSERT_EQ(UnlhaGetCacheStatus(&st), 0);
    EXPECT_EQ(st.hits, 0u);
    EXPECT_EQ(st.stored, 4u);   // $, !, a.exe, b.txt
    EXPECT_EQ(st.error, 0);
    EXPECT_STREQ(st.file, "");
    ASSERT_EQ(UnlhaSetCache(p("cache").c_str(), 0), 0);   // new counts
    EXPECT_EQ(sequence("second"), plain);
    ASSERT_EQ(UnlhaGetCacheStatus(&st), 0);
    EXPECT_EQ(st.hits, 4u);
    EXPECT_EQ(st.misses, 0u);
    EXPECT_EQ(st.stored, 0u);

    // A folder that cannot be made: said in the counts, the build goes on.
    write_file(dir / "a-file", "x");
    ASSERT_EQ(UnlhaSetCache(p("a-file/cache").c_str(), 0), 0);
    EXPECT_EQ(sequence("third"), plain);
    ASSERT_EQ(UnlhaGetCacheStatus(&st), 0);
    EXPECT_EQ(st.error, ENOTDIR);
    EXPECT_NE(std::string(st.file).find("a-file"), std::string::npos) << st.file;

    ASSERT_EQ(UnlhaSetCache(nullptr, 0), 0);
    EXPECT_EQ(UnlhaGetCacheStatus(&st), -1);
    EXPECT_EQ(st.hits, 0u);
    EXPECT_EQ(UnlhaGetCacheStatus(nullptr), -1);
    ::unsetenv("XDG_CACHE_HOME");
    if (home)
        ::setenv("HOME", saved_home.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// UnlhaSetSync: with it off the commands that follow never wait for the
// disk, and back on they do as before. The commands run in a child (this
// test binary under strace, running the disabled test below); marker files
// opened between the two halves tell them apart in the trace.
TEST(Entry, SyncOffWaitsForNoDisk)
{
    SKIP_WITHOUT("strace");
    TempDir dir;
    write_file(dir / "a.txt", text_bytes(20000, 1));
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string log;
    // LeakSanitizer cannot run under ptrace: off for the traced program only.
    const int rc = run("LHA_SYNC_CHILD=" + quote(dir.path()) +
                           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"" +
                           " strace -f -qq -e trace=openat,fsync,fdatasync " + quote(self) +
                           " --gtest_also_run_disabled_tests --gtest_filter=Entry.DISABLED_SyncChild",
                       &log);
    if (log.find("PTRACE") != std::string::npos || log.find("Operation not permitted") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << log.substr(0, 200);
    ASSERT_EQ(rc, 0) << log;
    const size_t off = log.find("sync-off"), on = log.find("sync-on");
    ASSERT_NE(off, std::string::npos) << log;
    ASSERT_NE(on, std::string::npos) << log;
    const std::string quiet = log.substr(off, on - off), waiting = log.substr(on);
    EXPECT_EQ(quiet.find("sync("), std::string::npos) << "a wait for the disk with syncing off:\n" << quiet;
    size_t syncs = 0;
    for (size_t at = 0; (at = waiting.find("fsync(", at)) != std::string::npos; ++at)
        ++syncs;
    EXPECT_GE(syncs, 3u) << "the rewrite, its folder and the rename in place:\n" << waiting;
}

TEST(Entry, DISABLED_SyncChild)
{
    const char* dir = std::getenv("LHA_SYNC_CHILD");
    ASSERT_NE(dir, nullptr) << "run by Entry.SyncOffWaitsForNoDisk";
    const std::string d = dir;
    for (const char* half : {"sync-off", "sync-on"}) {
        ASSERT_EQ(UnlhaSetSync(half == std::string("sync-off") ? 0 : 1), 0);
        write_file(fs::path(d) / half, "");   // the marker, opened
        std::string r;
        const std::string lzh = d + "/" + half + ".lzh";
        ASSERT_EQ(call("u -jp1 " + lzh + " " + d + "/a.txt", &r), 0) << r;
        ASSERT_EQ(call("n " + lzh + " a.txt -grdoc\\a.txt", &r), 0) << r;
    }
}

struct Lister {
    const char* tool;
    const char* command;
};

class InstallerListedBy : public ProgramSequence, public ::testing::WithParamInterface<Lister> {};

TEST_P(InstallerListedBy, Peer)
{
    SKIP_WITHOUT(GetParam().tool);
    std::string r;
    ASSERT_EQ(call("u -+ -a1 -c1 -jp1 " + p("out/setup.lzh") + " " + p("out/$") + " " + p("out/!") + " " +
                   p("src/a.exe") + " " + p("src/b.txt") + " ", &r), 0) << r;
    ASSERT_EQ(call("n " + p("out/setup.lzh") + " b.txt -grdoc\\b.txt", &r), 0) << r;
    ASSERT_EQ(call("s -gwj4 " + p("out/setup.lzh") + " -d ", &r), 0) << r;
    std::string log;
    ASSERT_EQ(run(std::string(GetParam().command) + " " + quote(dir / "out" / "setup.exe"), &log), 0) << log;
    for (const char* name : {"a.exe", "doc/b.txt"})
        EXPECT_NE(log.find(name), std::string::npos) << name << " in\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Tools, InstallerListedBy,
    ::testing::Values(Lister{"lhasa", "lhasa l"}, Lister{"7z", "7z l"}, Lister{"bsdtar", "bsdtar -tf"}),
    [](const auto& param_info) { return std::string(param_info.param.tool == std::string("7z") ? "sevenzip" : param_info.param.tool); });

// The report names the output whole, however long its path, so that the
// program can find the path it chose in it.
TEST_F(ProgramSequence, TheReportNamesLongPathsWhole)
{
    const fs::path deep = dir / std::string(90, 'd') / "a folder with blanks" / std::string(60, 'e');
    fs::create_directories(deep);
    const std::string lzh = (deep / "setup.lzh").string();
    std::string r;
    ASSERT_EQ(call("u -jp1 \"" + lzh + "\" " + p("src/a.exe"), &r), 0) << r;
    ASSERT_EQ(call("s \"" + lzh + "\"", &r), 0) << r;
    EXPECT_NE(r.find("created  " + (deep / "setup.exe").string() + "\n"), std::string::npos) << r;
}

// A rewrite through the entry point names a copied member that fails its
// CRC and goes on; with -jv it refuses and the archive stays.
TEST_F(ProgramSequence, ARewriteNamesADamagedMemberItCopies)
{
    const std::string lzh = p("out/t.lzh");
    std::string r;
    ASSERT_EQ(call("a -jm0 -jp1 " + lzh + " " + p("src/b.txt") + " " + p("out/$"), &r), 0) << r;
    std::string bytes = read_file(lzh);
    bytes[bytes.find("[control file $]") + 3] ^= 0x04;
    write_file(lzh, bytes);
    EXPECT_EQ(call("d -jv " + lzh + " b.txt", &r), 1);
    EXPECT_NE(r.find("error: the old archive's member $ fails its check"), std::string::npos) << r;
    EXPECT_EQ(read_file(lzh), bytes);
    EXPECT_EQ(call("d " + lzh + " b.txt", &r), 0) << r;
    EXPECT_NE(r.find("warning: the old archive's member $ fails its check"), std::string::npos) << r;
    EXPECT_NE(r.find("deleted  b.txt"), std::string::npos) << r;
}

TEST_F(ProgramSequence, MissingStubFailsClearly)
{
    ::setenv("QUORIN_SFX_STUB", p("nowhere.exe").c_str(), 1);
    std::string r;
    ASSERT_EQ(call("a -jp1 " + p("out/setup.lzh") + " " + p("src/b.txt"), &r), 0) << r;
    if (fs::exists(fs::path(std::getenv("QUORIN_TEST_BIN") ? std::getenv("QUORIN_TEST_BIN") : "") / "quorin-sfx.exe"))
        GTEST_SKIP() << "a real stub is built beside the library";
    EXPECT_NE(call("s -gwj4 " + p("out/setup.lzh") + " -d ", &r), 0);
    EXPECT_NE(r.find("installer stub quorin-sfx.exe not found"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(dir / "out" / "setup.exe"));
}

TEST_F(ProgramSequence, StubWithDecoyHeaderIsRejected)
{
    // A stub that happens to hold a valid-looking level-0 header would make
    // readers stop there; the check after writing catches it.
    std::string r;
    ASSERT_EQ(call("a -jp1 " + p("out/inner.lzh") + " " + p("src/b.txt"), &r), 0) << r;
    write_file(dir / "stub.exe", "MZ" + read_file(dir / "out" / "inner.lzh"));
    ASSERT_EQ(call("a -jp1 " + p("out/setup.lzh") + " " + p("src/a.exe"), &r), 0) << r;
    EXPECT_NE(call("s -gwj4 " + p("out/setup.lzh") + " -d ", &r), 0);
    EXPECT_NE(r.find("decoy"), std::string::npos) << r;
}

// ---------------------------------------------------------------------------
// Buffer contract: at most `size` bytes written; output[size] is the
// caller's NUL (the program passes one less than its buffer holds), which
// ends a report that fills all `size` bytes.

class Buffer : public ::testing::TestWithParam<int32_t> {};

TEST_P(Buffer, NeverOverrunsAlwaysTerminated)
{
    const int32_t size = GetParam();
    TempDir dir;
    for (int i = 0; i < 30; ++i)
        write_file(dir / ("file" + std::to_string(i) + ".txt"), text_bytes(100, static_cast<uint32_t>(i)));
    std::string cmd = "a -jp1 " + (dir / "t.lzh").string();
    for (int i = 0; i < 30; ++i)
        cmd += " " + (dir / ("file" + std::to_string(i) + ".txt")).string();
    for (const std::string& command : {cmd, "l " + (dir / "t.lzh").string(), std::string("zz bad command")}) {
        std::vector<char> buf(static_cast<size_t>(size) + 64, '\x5A');   // guard bytes after the buffer
        buf[static_cast<size_t>(size)] = '\0';                            // the caller's terminator
        const int rc = Unlha(0, command.c_str(), buf.data(), size);
        EXPECT_EQ(rc != 0, command == "zz bad command") << command;
        ASSERT_EQ(buf[static_cast<size_t>(size)], '\0') << "the caller's terminator was overwritten";
        for (size_t i = static_cast<size_t>(size) + 1; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], '\x5A') << "byte " << i << " written past size " << size;
        if (size > 0) {
            const std::string text(buf.data());
            EXPECT_LE(text.size(), static_cast<size_t>(size));
            EXPECT_FALSE(text.empty()) << "a report was due";
            // Cut at a line end whenever one fits.
            if (!text.empty() && size > 80) {
                EXPECT_EQ(text.back(), '\n');
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Buffer, ::testing::Values(0, 1, 10, 100, 1000, 100000),
                         ::testing::PrintToStringParamName());

// The report cut to sizes around its own length: whole when it fits exactly
// (its last line included), cut after a line end otherwise.
TEST(Entry, ReportThatExactlyFitsArrivesWhole)
{
    TempDir dir;
    write_file(dir / "a.txt", text_bytes(300, 1));
    write_file(dir / "b.txt", text_bytes(400, 2));
    std::string full;
    ASSERT_EQ(call("a -jp1 " + (dir / "t.lzh").string() + " " + (dir / "a.txt").string() + " " +
                   (dir / "b.txt").string(), &full), 0) << full;
    ASSERT_EQ(call("t " + (dir / "t.lzh").string(), &full), 0) << full;
    ASSERT_EQ(full.substr(full.size() - 19), "verified 2 members\n") << full;
    const std::string without_last = full.substr(0, full.rfind('\n', full.size() - 2) + 1);
    struct Fit {
        int delta;              // size = report length + delta
        std::string expected;
    };
    for (const Fit& f : {Fit{0, full}, Fit{1, full}, Fit{40, full}, Fit{-1, without_last},
                         Fit{-18, without_last}, Fit{-19, without_last}}) {
        std::string r;
        EXPECT_EQ(call("t " + (dir / "t.lzh").string(), &r, static_cast<int32_t>(full.size()) + f.delta), 0);
        EXPECT_EQ(r, f.expected) << "size = report length " << f.delta;
    }
}

TEST(Entry, NullArgumentsAndRepeatedCalls)
{
    EXPECT_NE(Unlha(0, nullptr, nullptr, 0), 0);
    // No line end fits 3 bytes: the first 3 of the text, then the caller's NUL.
    char small[5] = {1, 1, 1, 0, 7};
    EXPECT_NE(Unlha(0, "l /nonexistent/archive.lzh", small, 3), 0);
    EXPECT_EQ(std::string(small), "err");
    EXPECT_EQ(small[4], 7);
    // Many calls in one process: no state carried over.
    TempDir dir;
    write_file(dir / "a.txt", "abc");
    std::string first;
    for (int i = 0; i < 20; ++i) {
        std::string r;
        fs::remove(dir / "t.lzh");
        ASSERT_EQ(call("a -jp1 " + (dir / "t.lzh").string() + " " + (dir / "a.txt").string(), &r), 0) << r;
        if (i == 0)
            first = read_file(dir / "t.lzh");
        EXPECT_EQ(read_file(dir / "t.lzh"), first);
    }
}

// The older methods come with the shared library, not only with the
// command-line program: LHarc, LArc and PMarc archives through Unlha().
TEST(Entry, ExtractsOlderMethods)
{
    TempDir dir;
    struct Row { const char* archive; const char* file; };
    const Row rows[] = {{"lharc113/long.lzh", "LONG.TXT"}, {"larc333/lz5.lzs", "GPL-2"},
                        {"generated/lzs/lzs.lzs", "GPL-2"}, {"pmarc2/pm0.pma", "GPL-2.GZ"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.archive);
        const fs::path a = peers_dir() / row.archive;
        if (!fs::exists(a))
            GTEST_SKIP() << "peer corpus not found at " << peers_dir();
        const fs::path out = dir / fs::path(row.archive).parent_path().filename().string();
        std::string r;
        ASSERT_EQ(call("x " + a.string() + " " + out.string() + "/", &r), 0) << r;
        EXPECT_GT(read_file(out / row.file).size(), 1000u) << r;
    }
}

}  // namespace
