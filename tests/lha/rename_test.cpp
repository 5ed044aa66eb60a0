// The program's build sequence: u -jp1, then one n per member, then s.
// A rename that fits the header's spare bytes rewrites only that header, in
// place; the archive stays complete and valid after every command, and the
// installer carries no spare bytes, so it equals an installer built from the
// final names directly.
#include "archive/header_write.h"
#include "support.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using namespace lha_test;

struct Rename {
    const char* name;    // stored name after u -jp1
    const char* via;     // an intermediate path ("" for none)
    const char* final_;  // the final path, '\' separated
};

// Folder paths as the program sends them: blanks, non-ASCII, a path too long
// for the spare bytes (the rewrite fallback), and members renamed twice.
const Rename kRenames[] = {
    {"readme.txt", "", "doc\\readme.txt"},
    {"b.txt", "", "my docs\\b.txt"},
    {"setup.ini", "tmp\\setup.ini", "conf\\setup.ini"},
    {"app.exe", "", "bin\\app.exe"},
    {"empty.dat", "", "data\\empty.dat"},
    {"\xe8\xaa\xac\xe6\x98\x8e.txt", "", "\xe6\x96\x87\xe6\x9b\xb8\\\xe8\xaa\xac\xe6\x98\x8e.txt"},   // 説明.txt -> 文書/
    {"plain.txt", "", "\xe6\x96\x87\xe6\x9b\xb8\\plain.txt"},                       // ASCII name, Japanese folder
    {"caf\xc3\xa9.txt", "", "menu\\caf\xc3\xa9.txt"},                                // UTF-8 only (no CP932)
    {"long.bin", "",
     "a-folder-name-long-enough\\to-need-more-than-the-spare-bytes\\of-the-header-so-that\\the-rename-"
     "falls-back-to-writing\\the-whole-archive-again\\long.bin"},
    {"twice.txt", "x\\twice.txt", "y\\z\\twice.txt"},
    {"last.txt", "", "last.txt"},   // renamed onto its own name
};

std::string content_for(size_t i)
{
    if (std::string(kRenames[i].name) == "empty.dat")
        return {};
    if (i % 3 == 0)
        return random_bytes(2000 + 300 * i, static_cast<uint32_t>(i));   // stored as -lh0-
    return text_bytes(20000 + 7000 * i, static_cast<uint32_t>(i));
}

std::string host_path(const std::string& member)
{
    std::string s = member;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

class BuildSequence : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        // Every file sits at its final path, so one tree serves both ways of
        // building; -jp1 stores it under its bare name.
        for (size_t i = 0; i < std::size(kRenames); ++i) {
            const fs::path p = dir / "tree" / host_path(kRenames[i].final_);
            fs::create_directories(p.parent_path());
            write_file(p, content_for(i));
            struct utimbuf u{1600000000 + static_cast<time_t>(i), 1600000000 + static_cast<time_t>(i)};
            ::utime(p.c_str(), &u);
        }
        write_file(dir / "stub.exe", "MZ test stub " + std::string(700, '\x90'));
        ::setenv("QUORIN_SFX_STUB", (dir / "stub.exe").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QUORIN_SFX_STUB"); }

    fs::path file(size_t i) const { return dir / "tree" / host_path(kRenames[i].final_); }

    // u -jp1 with every file, as the program does.
    void add_flat(const fs::path& archive, const std::string& threads)
    {
        std::string cmd = "u -+ -a1 -c1 -jp1 " + threads + " " + dq(archive);
        for (size_t i = 0; i < std::size(kRenames); ++i)
            cmd += " " + dq(file(i));
        std::string r;
        ASSERT_EQ(run_lha(cmd, &r), 0) << r;
    }
    static void rename(const fs::path& archive, const std::string& from, const std::string& to)
    {
        std::string r;
        ASSERT_EQ(run_lha("n " + dq(archive) + " " + dq(from) + " -gr\"" + to + "\"", &r), 0) << r;
    }
    void rename_all(const fs::path& archive)
    {
        for (const Rename& x : kRenames) {
            std::string from = x.name;
            if (*x.via) {
                rename(archive, from, x.via);
                from = x.via;
            }
            rename(archive, from, x.final_);
        }
    }
    static std::string installer(const fs::path& archive)
    {
        std::string r;
        EXPECT_EQ(run_lha("s -gwj4 " + dq(archive) + " -d ", &r), 0) << r;
        fs::path exe = archive;
        exe.replace_extension(".exe");
        return read_file(exe);
    }
};

TEST_F(BuildSequence, InstallerEqualsOneBuiltFromTheFinalNames)
{
    add_flat(dir / "renamed.lzh", "-jt1");
    rename_all(dir / "renamed.lzh");

    // The same files stored under their final paths directly.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir / "tree");
    std::string cmd = "a -a1 -jt4 " + dq(dir / "direct.lzh");
    for (const Rename& x : kRenames)
        cmd += " " + dq(host_path(x.final_));
    std::string r;
    const int rc = run_lha(cmd, &r);
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << r;

    const std::string direct = read_file(dir / "direct.lzh");
    EXPECT_GT(read_file(dir / "renamed.lzh").size(), direct.size()) << "the renamed archive keeps its spare bytes";
    const std::string stub = read_file(dir / "stub.exe");
    const std::string a = installer(dir / "renamed.lzh"), b = installer(dir / "direct.lzh");
    ASSERT_GT(a.size(), stub.size());
    EXPECT_EQ(a.substr(0, stub.size()), stub);
    EXPECT_TRUE(a.substr(stub.size()) == direct) << "the installer's archive is not the one built from the final names";
    EXPECT_TRUE(a == b);
}

TEST_F(BuildSequence, EveryStepIsAValidArchiveWithTheExpectedNames)
{
    const fs::path arc = dir / "t.lzh";
    add_flat(arc, "");
    for (const Rename& x : kRenames) {
        rename(arc, x.name, x.final_);
        std::string r;
        ASSERT_EQ(run_lha("t " + dq(arc), &r), 0) << "after renaming " << x.name << ":\n" << r;
    }
    std::string r;
    ASSERT_EQ(run_lha("x " + dq(arc) + " " + dq(dir / "out") + "/", &r), 0) << r;
    for (size_t i = 0; i < std::size(kRenames); ++i)
        EXPECT_TRUE(read_file(dir / "out" / host_path(kRenames[i].final_)) == content_for(i)) << kRenames[i].final_;
}

// After the renames (spare bytes in place, some headers rewritten twice),
// other readers accept the archive as it is on disk between commands.
struct Peer {
    const char* tool;
    const char* command;   // archive path and folder are appended
    bool extracts;
};

class RenamedArchiveReadBy : public BuildSequence, public ::testing::WithParamInterface<Peer> {};

TEST_P(RenamedArchiveReadBy, Peer)
{
    SKIP_WITHOUT(GetParam().tool);
    const fs::path arc = dir / "t.lzh";
    add_flat(arc, "");
    rename_all(arc);
    fs::create_directories(dir / "out");
    std::string log;
    const std::string cmd = "cd " + quote(dir / "out") + " && LC_ALL=C.UTF-8 " + GetParam().command + " " + quote(arc);
    ASSERT_EQ(run(cmd, &log), 0) << log;
    if (GetParam().extracts) {
        for (size_t i = 0; i < std::size(kRenames); ++i)
            EXPECT_TRUE(read_file(dir / "out" / host_path(kRenames[i].final_)) == content_for(i)) << kRenames[i].final_;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, RenamedArchiveReadBy,
    ::testing::Values(Peer{"lhasa", "lhasa t", false}, Peer{"7z", "7z t", false}, Peer{"bsdtar", "bsdtar -xf", true}),
    [](const auto& param_info) { return std::string(param_info.param.tool == std::string("7z") ? "sevenzip" : param_info.param.tool); });

// ---------------------------------------------------------------------------
// What a rename writes.

uint64_t bytes_written_by_process()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return UINT64_MAX;
}

struct FileState {
    ino_t inode = 0;
    std::string bytes;
};

FileState state_of(const fs::path& p)
{
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return {st.st_ino, read_file(p)};
}

// Bytes that differ between a and b (of equal size): [first, last].
std::pair<size_t, size_t> changed_range(const std::string& a, const std::string& b)
{
    size_t first = 0, last = a.size();
    while (first < a.size() && a[first] == b[first])
        ++first;
    while (last > first && a[last - 1] == b[last - 1])
        --last;
    return {first, last};
}

TEST_F(BuildSequence, RenameThatFitsWritesOnlyTheHeader)
{
    const fs::path arc = dir / "t.lzh";
    add_flat(arc, "");
    const FileState before = state_of(arc);
    const uint64_t w0 = bytes_written_by_process();
    if (w0 == UINT64_MAX)
        GTEST_SKIP() << "/proc/self/io is not readable here";
    std::string r;
    ASSERT_EQ(run_lha("n " + dq(arc) + " b.txt -gr\"my docs\\b.txt\"", &r), 0) << r;
    const uint64_t written = bytes_written_by_process() - w0;
    const FileState after = state_of(arc);

    EXPECT_EQ(after.inode, before.inode) << "the archive was replaced, not updated";
    ASSERT_EQ(after.bytes.size(), before.bytes.size());
    // Only the bytes of b.txt's header changed: they lie within one header.
    const auto [first, last] = changed_range(before.bytes, after.bytes);
    ASSERT_LT(first, last);
    EXPECT_LT(last - first, 200u);
    EXPECT_LT(written, 1024u) << "a rename wrote " << written << " bytes of a " << before.bytes.size()
                              << "-byte archive";
    EXPECT_GT(before.bytes.size(), 50000u);
}

TEST_F(BuildSequence, RenameThatDoesNotFitRewritesTheArchive)
{
    const fs::path arc = dir / "t.lzh";
    add_flat(arc, "");
    const FileState before = state_of(arc);
    const std::string long_path = kRenames[8].final_;
    rename(arc, "long.bin", long_path);
    const FileState after = state_of(arc);
    EXPECT_NE(after.inode, before.inode) << "a rewrite goes to a new file renamed over the archive";
    std::string r;
    ASSERT_EQ(run_lha("t " + dq(arc), &r), 0) << r;
    ASSERT_EQ(run_lha("x " + dq(arc) + " " + dq(dir / "long") + "/", &r), 0) << r;
    EXPECT_TRUE(read_file(dir / "long" / host_path(long_path)) == content_for(8));
    // The rewritten header kept spare bytes: a second, short rename fits.
    rename(arc, long_path, "short\\long.bin");
    EXPECT_EQ(state_of(arc).inode, after.inode);
    ASSERT_EQ(run_lha("x " + dq(arc) + " " + dq(dir / "out") + "/", &r), 0) << r;
    EXPECT_TRUE(read_file(dir / "out" / "short" / "long.bin") == content_for(8));
}

TEST(RenameMemo, SeesRenamesMadeByAnotherProcess)
{
    // Renames in this process remember the archive's names; another program
    // changing the archive in between must not be missed.
    const char* bin = std::getenv("QUORIN_TEST_BIN");
    const fs::path tool = bin ? fs::path(bin) / "quorin-lha" : fs::path();
    if (tool.empty() || !fs::exists(tool))
        GTEST_SKIP() << "quorin-lha is not built beside the tests (QUORIN_TEST_BIN)";
    TempDir dir;
    write_file(dir / "a.txt", text_bytes(5000, 1));
    write_file(dir / "b.txt", text_bytes(6000, 2));
    const fs::path arc = dir / "t.lzh";
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(dir / "a.txt") + " " + dq(dir / "b.txt"), &r), 0) << r;
    ASSERT_EQ(run_lha("n " + dq(arc) + " a.txt -grq\\a.txt", &r), 0) << r;
    ASSERT_EQ(run(quote(tool) + " n " + quote(arc) + " b.txt -grz.txt", &r), 0) << r;
    struct utimbuf u{1500000000, 1500000000};   // whatever the clock's resolution
    ::utime(arc.c_str(), &u);
    // Onto the name the other process gave: that member is replaced.
    ASSERT_EQ(run_lha("n " + dq(arc) + " q\\a.txt -grz.txt", &r), 0) << r;
    ASSERT_EQ(run_lha("l " + dq(arc), &r), 0) << r;
    EXPECT_NE(r.find(" z.txt\n"), std::string::npos) << r;
    EXPECT_NE(r.find("1 member"), std::string::npos) << r;
    ASSERT_EQ(run_lha("x " + dq(arc) + " " + dq(dir / "x") + "/", &r), 0) << r;
    EXPECT_TRUE(read_file(dir / "x" / "z.txt") == read_file(dir / "a.txt"));
}

struct BadRename {
    const char* label;
    const char* words;   // after "n ARCHIVE"
};

class FailingRename : public BuildSequence, public ::testing::WithParamInterface<BadRename> {};

TEST_P(FailingRename, ChangesNothing)
{
    const fs::path arc = dir / "t.lzh";
    add_flat(arc, "");
    const FileState before = state_of(arc);
    std::string r;
    EXPECT_NE(run_lha("n " + dq(arc) + " " + GetParam().words, &r), 0) << r;
    const FileState after = state_of(arc);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_TRUE(after.bytes == before.bytes) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingRename,
    ::testing::Values(BadRename{"missing member", "nothere.txt -grdoc\\nothere.txt"},
                      BadRename{"path leaves the archive", "b.txt -gr..\\b.txt"},
                      BadRename{"absolute path", "b.txt -gr\\b.txt"},
                      BadRename{"no new path", "b.txt"}),
    [](const auto& param_info) {
        std::string s = param_info.param.label;
        for (char& c : s)
            if (c == ' ') c = '_';
        return s;
    });

// ---------------------------------------------------------------------------
// The header helpers behind it.

TEST(HeaderReserve, SizedHeaderAndStrippingGiveTheMinimalHeader)
{
    lha::HeaderFields f;
    std::memcpy(f.method_id, "-lh7-", 6);
    f.packed_size = 1234;
    f.original_size = 5678;
    f.mtime = 1600000000;
    f.crc = 0xBEEF;
    for (const char* path : {"a.txt", "doc/a.txt", "\xe6\x96\x87\xe6\x9b\xb8/\xe8\xaa\xac.txt", "x/y/z/w.bin"}) {
        const lha::EncodedName n = lha::encode_member_name(path);
        const std::string minimal = lha::build_level2_header(f, n);
        const std::string reserved = lha::build_level2_header(f, n, lha::kRenameReserve);
        ASSERT_FALSE(minimal.empty());
        EXPECT_GE(reserved.size(), minimal.size() + lha::kRenameReserve) << path;
        for (size_t total : {reserved.size(), minimal.size(), minimal.size() + 1, minimal.size() + 37}) {
            const std::string sized = lha::build_level2_header_sized(f, n, total);
            if (total % 256 == 0) {
                EXPECT_TRUE(sized.empty());
                continue;
            }
            ASSERT_EQ(sized.size(), total) << path;
            lha::MemberHeader h;
            ASSERT_EQ(lha::parse_header(reinterpret_cast<const uint8_t*>(sized.data()), sized.size(), 0, h),
                      lha::Status::Ok) << path << " " << total;
            EXPECT_EQ(h.header_size, total);
            EXPECT_EQ(h.packed_size, 1234u);
            std::string bytes = sized;
            bytes.resize(lha::strip_header_reserve(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
            EXPECT_TRUE(bytes == minimal) << path << " " << total;
        }
        EXPECT_TRUE(lha::build_level2_header_sized(f, n, minimal.size() - 1).empty()) << "smaller than the name needs";
    }
}

TEST(HeaderReserve, StrippingNeverMakesASizeThatReadsAsTheEndMarker)
{
    lha::HeaderFields f;
    // Names whose minimal header is exactly 256 bytes keep one spare byte.
    for (size_t len = 1; len < 300; ++len) {
        const lha::EncodedName ln = lha::encode_member_name(std::string(len, 'n'));
        std::string h = lha::build_level2_header(f, ln, 50);
        h.resize(lha::strip_header_reserve(reinterpret_cast<uint8_t*>(h.data()), h.size()));
        EXPECT_NE(h.size() % 256, 0u) << len;
        EXPECT_TRUE(h == lha::build_level2_header(f, ln)) << len;
    }
}

TEST(HeaderReserve, ForeignExtraBytesAreKept)
{
    // A non-zero byte after the CRC (another writer's) is not ours to drop.
    lha::HeaderFields f;
    std::string h = lha::build_level2_header(f, lha::encode_member_name("a.txt"), 1);
    h[29] = 0x0F;
    const std::string before = h;
    EXPECT_EQ(lha::strip_header_reserve(reinterpret_cast<uint8_t*>(h.data()), h.size()), h.size());
    EXPECT_TRUE(h == before);
}

}  // namespace
