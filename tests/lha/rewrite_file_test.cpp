// The file a rewrite leaves: the old one's mode and owner, at a link's
// target, synced before it replaces the old one; folders as directory
// entries; a 0-byte file taken as an empty archive.
#include "spawn.h"
#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>

namespace {

using namespace lha_test;

// The files an archive holds, by extracting it (the listing shortens long names).
std::vector<std::string> files_in(const fs::path& archive)
{
    // Extracting into a fresh folder that goes away on return keeps one call's files out of the
    // next. An extraction that fails is reported through EXPECT_EQ, since a function returning a
    // value cannot use the ASSERT macros.
    TempDir out;
    std::string r;
    EXPECT_EQ(run_lha("x " + dq(archive) + " " + dq(out.path()) + "/", &r), 0) << r;
    std::vector<std::string> names;
    for (const auto& [path, bytes] : tree(out.path()))
        names.push_back(path);
    return names;
}

// One command that has to replace the whole archive file. Besides %A and %F, words may hold %L,
// which becomes kLongPath.
struct Rewrite {
    const char* label;
    const char* words;   // %A the archive, %F a new file
    // Compared with files_in() in order, so the lists stand in byte order and not in the
    // archive's: the long folder comes before a.txt because '-' (0x2D) sorts before '.' (0x2E).
    std::vector<std::string> after;
};

// Longer than the spare bytes of the header: the rename rewrites the archive.
#define LONG_FOLDERS "a-folder-name-long-enough/to-need-more-than-the-spare-bytes/of-the-header-so-that/" \
                     "the-rename-falls-back-to-writing/the-whole-archive-again"
const char* kLongPath = LONG_FOLDERS "/b.txt";

// Each case starts from the a.txt and b.txt that make() stores: update brings in c.txt, delete
// leaves b.txt alone, and the rename moves b.txt under the long folders.
const Rewrite kRewrites[] = {
    {"update", "u -jp1 %A %F", {"a.txt", "b.txt", "c.txt"}},
    {"delete", "d %A a.txt", {"b.txt"}},
    {"rename_rewrite", "n %A b.txt -gr\"%L\"", {LONG_FOLDERS "/b.txt", "a.txt"}},
};

class RewriteOf : public ::testing::TestWithParam<Rewrite> {
protected:
    TempDir dir;
    void SetUp() override
    {
        write_file(dir / "a.txt", text_bytes(3000, 1));
        write_file(dir / "b.txt", text_bytes(4000, 2));
        write_file(dir / "c.txt", text_bytes(5000, 3));
    }
    // Leaves c.txt out, so that the update case has a new member to add. -jp1 stores bare names,
    // which the d and n cases then use.
    void make(const fs::path& archive)
    {
        std::string r;
        ASSERT_EQ(run_lha("u -jp1 " + dq(archive) + " " + dq(dir / "a.txt") + " " + dq(dir / "b.txt"), &r), 0) << r;
    }
    // Fills in the case's words and runs them in this process. A failure is recorded but does not
    // stop the caller; r, when given, receives the command's output.
    int rewrite(const fs::path& archive, std::string* r = nullptr)
    {
        std::string cmd = GetParam().words;
        // The first element spells out the pair type so that the braced ones after it convert to
        // it. %L goes in bare because the words already put quotes around it, while %A and %F get
        // theirs from dq(). Only the first occurrence of a key is replaced, so words may use each
        // key once.
        for (auto [key, value] : {std::pair<std::string, std::string>{"%A", dq(archive)}, {"%F", dq(dir / "c.txt")},
                                  {"%L", kLongPath}})
            if (cmd.find(key) != std::string::npos)
                cmd.replace(cmd.find(key), 2, value);
        std::string report;
        const int rc = run_lha(cmd, &report);
        EXPECT_EQ(rc, 0) << cmd << "\n" << report;
        if (r)
            *r = report;
        return rc;
    }
};

TEST_P(RewriteOf, KeepsTheModeAndOwner)
{
    const fs::path arc = dir / "t.lzh";
    make(arc);
    // Only root may give a file away, so the ids are changed under root alone; the mode is tested
    // for every user.
    struct stat before{}, after{};
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(arc.c_str(), 4242, 4343), 0);   // someone else's archive
    }
    ASSERT_EQ(::chmod(arc.c_str(), 0640), 0);
    ASSERT_EQ(::stat(arc.c_str(), &before), 0);
    rewrite(arc);
    ASSERT_EQ(::stat(arc.c_str(), &after), 0);
    // A changed inode shows that a new file took the old one's place. An update in place would
    // keep mode and owner by itself and prove nothing about copying them.
    EXPECT_NE(after.st_ino, before.st_ino) << "not rewritten: the case tests nothing";
    // The mask drops the file type bits that st_mode also carries, leaving the permissions with
    // setuid, setgid and sticky.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(files_in(arc), GetParam().after);
    if (!root) {
        // Comes after the mode and content checks on purpose: those have run by now, and a failure
        // among them still fails the test despite the skip.
        GTEST_SKIP() << "the owner part needs root (to give the archive to another user)";
    }
    EXPECT_EQ(after.st_uid, 4242u);
    EXPECT_EQ(after.st_gid, 4343u);
}

TEST_P(RewriteOf, WritesThroughALinkToItsTarget)
{
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "real.lzh";
    make(target);
    fs::create_symlink("real/real.lzh", dir / "link.lzh");           // relative to the link's folder
    fs::create_symlink(dir / "link.lzh", dir / "link2.lzh");         // a link to the link
    rewrite(dir / "link2.lzh");
    // is_symlink looks at the link itself. A rewrite that renamed its new file onto the name it
    // was given would leave a regular file here and the target unchanged.
    EXPECT_TRUE(fs::is_symlink(dir / "link.lzh"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.lzh"));
    EXPECT_EQ(fs::read_symlink(dir / "link.lzh"), "real/real.lzh");
    EXPECT_EQ(files_in(target), GetParam().after);
    // The target's folder may hold nothing but the archive, so a temporary file left there fails
    // the test.
    for (const auto& e : fs::directory_iterator(dir / "real"))
        EXPECT_EQ(e.path().filename(), "real.lzh") << "left beside the target";
}

// The new file reaches the disk before it replaces the old one, and the
// rename reaches it after: strace shows the order of the calls.
TEST_P(RewriteOf, SyncsBeforeItReplaces)
{
    SKIP_WITHOUT_LHA_TOOL();
    SKIP_WITHOUT("strace");
    // Runs once with the default way of making the new file and once with the variable set; the
    // value goes to env as an assignment, and the empty one adds nothing.
    for (const char* named : {"", "QUORIN_NAMED_TEMP=1"}) {
        const fs::path arc = dir / "t.lzh";
        // The round before already changed the archive. Without a new one, d would look for an
        // a.txt that is gone.
        fs::remove(arc);
        make(arc);
        std::string cmd = GetParam().words;
        // This command line goes through a shell, so the paths take quote() here where rewrite()
        // uses dq().
        for (auto [key, value] : {std::pair<std::string, std::string>{"%A", quote(arc)}, {"%F", quote(dir / "c.txt")},
                                  {"%L", kLongPath}})
            if (cmd.find(key) != std::string::npos)
                cmd.replace(cmd.find(key), 2, value);
        std::string log;
        // LeakSanitizer cannot run under ptrace: off for the traced program only.
        const int rc = run(std::string("env ") + named + " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"" +
                               " strace -f -qq -e trace=openat,fsync,rename,linkat " + quote(lha_tool(*named != 0)) + " " + cmd,
                           &log);
        // Has to come before the check of rc: where tracing is forbidden the run fails for reasons
        // that say nothing about the archive.
        if (log.find("PTRACE") != std::string::npos || log.find("Operation not permitted") != std::string::npos)
            GTEST_SKIP() << "strace cannot trace here: " << log.substr(0, 200);
        ASSERT_EQ(rc, 0) << log;
        // The calls in order, without the "[pid N] " of other threads.
        std::vector<std::string> calls;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            calls.push_back(std::regex_replace(line, std::regex("^\\[pid +[0-9]+\\] "), ""));
        // Matches either an unnamed O_TMPFILE file or an exclusively created .~quorin- one, and
        // group 2 is the descriptor: a line ending in "= 5" gives "5". A failed open returns -1
        // and does not match, so a fallback after it is the one that counts.
        const std::regex temp_open("^openat\\(.*(O_TMPFILE|\\.~quorin-.*O_EXCL).* = ([0-9]+)$");
        const std::regex onto_target("^(rename|linkat)\\(.*\"" + arc.string() + "\".* = 0$");
        const std::regex folder_open("^openat\\(.*O_DIRECTORY.* = ([0-9]+)$");
        size_t opened = SIZE_MAX, replaced = SIZE_MAX;
        std::string fd;
        std::smatch m;
        // Later matches overwrite earlier ones, so the last open and the last replacement are
        // kept. fd is copied out because m is used again below.
        for (size_t i = 0; i < calls.size(); ++i) {
            if (std::regex_match(calls[i], m, temp_open)) {
                opened = i;
                fd = m[2];
            } else if (std::regex_match(calls[i], onto_target)) {
                replaced = i;
            }
        }
        ASSERT_LT(opened, replaced) << named << "\n" << log;
        bool synced = false, folder_synced = false;
        // The closing bracket is part of the prefix, so descriptor 5 is not mistaken for
        // fsync(51).
        for (size_t i = opened; i < replaced; ++i)
            synced = synced || calls[i].rfind("fsync(" + fd + ")", 0) == 0;
        // Expects the folder's fsync right after its open, with the same descriptor: an open
        // returning 6, then fsync(6). Calls such as close cannot come between them because strace
        // was told to show only four kinds. Writing i + 1 < size avoids the wrap that size - 1 has
        // on an empty list.
        for (size_t i = replaced; i + 1 < calls.size() && !folder_synced; ++i)
            if (std::regex_match(calls[i], m, folder_open) && calls[i + 1].rfind("fsync(" + m[1].str() + ")", 0) == 0)
                folder_synced = true;
        EXPECT_TRUE(synced) << "no fsync of the new file before it replaced the archive " << named << "\n" << log;
        EXPECT_TRUE(folder_synced) << "no fsync of the folder after the rename " << named << "\n" << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RewriteOf, ::testing::ValuesIn(kRewrites),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(EmptyArchive, ZeroByteFileTakesTheFirstMembers)
{
    for (const char* verb : {"a", "u"}) {
        TempDir dir;
        write_file(dir / "t.lzh", "");
        // An unusual mode, which a newly created file would not get from a common umask, so
        // finding it afterwards shows it came from the 0-byte file.
        ASSERT_EQ(::chmod((dir / "t.lzh").c_str(), 0604), 0);
        write_file(dir / "a.txt", "first member");
        std::string r;
        ASSERT_EQ(run_lha(std::string(verb) + " -jp1 " + dq(dir / "t.lzh") + " " + dq(dir / "a.txt"), &r), 0) << verb << r;
        EXPECT_EQ(listed_names(dir / "t.lzh"), std::vector<std::string>{"a.txt"}) << verb;
        EXPECT_EQ(fs::status(dir / "t.lzh").permissions(), static_cast<fs::perms>(0604)) << verb;
        ASSERT_EQ(run_lha("x " + dq(dir / "t.lzh") + " " + dq(dir / "x") + "/", &r), 0) << r;
        EXPECT_EQ(read_file(dir / "x" / "a.txt"), "first member");
    }
}

// ---------------------------------------------------------------------------
// Folders: each one a -lhd- entry, so an empty folder survives.

struct Extractor {
    const char* label;
    const char* tool;      // "" for ours
    const char* command;   // run in the output folder, the archive follows
};

class FolderEntries : public ::testing::TestWithParam<Extractor> {};

TEST_P(FolderEntries, EmptyFolderSurvivesExtraction)
{
    const Extractor& e = GetParam();
    if (*e.tool)
        SKIP_WITHOUT(e.tool);
    TempDir dir;
    fs::create_directories(dir / "pkg" / "empty");
    // deeper holds no file, only another empty folder, so both levels depend on their own entries.
    fs::create_directories(dir / "pkg" / "deeper" / "still-empty");
    write_file(dir / "pkg" / "sub" / "x.txt", text_bytes(3000, 5));
    write_file(dir / "pkg" / "top.txt", "top");
    const fs::path cwd = fs::current_path();
    // Without -jp1 the path is stored as given, so running beside pkg makes the names start at
    // pkg. The old folder is restored before the ASSERTs, which return early and would leave later
    // tests in a folder that is removed.
    fs::current_path(dir.path());
    std::string r;
    const int rc = run_lha("a t.lzh pkg", &r);
    const int again = run_lha("u t.lzh pkg", &r);   // the same folders again: no second entry
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << r;
    ASSERT_EQ(again, 0) << r;
    // Each folder ends in a separator and stands before what it holds. A second entry from the u
    // run would show up as an extra name.
    EXPECT_EQ(listed_names(dir / "t.lzh"),
              (std::vector<std::string>{"pkg\\", "pkg\\deeper\\", "pkg\\deeper\\still-empty\\", "pkg\\empty\\",
                                        "pkg\\sub\\", "pkg\\sub\\x.txt", "pkg\\top.txt"}));
    fs::create_directories(dir / "out");
    std::string log;
    if (*e.tool)
        ASSERT_EQ(run("cd " + quote(dir / "out") + " && " + e.command + " " + quote(dir / "t.lzh"), &log), 0) << log;
    else
        ASSERT_EQ(run_lha("x " + dq(dir / "t.lzh") + " " + dq(dir / "out") + "/", &log), 0) << log;
    EXPECT_TRUE(fs::is_directory(dir / "out" / "pkg" / "empty")) << log;
    EXPECT_TRUE(fs::is_directory(dir / "out" / "pkg" / "deeper" / "still-empty")) << log;
    // tree() gives files only, which is why the empty folders are checked separately above.
    EXPECT_EQ(tree(dir / "out"), (std::vector<std::pair<std::string, std::string>>{
                                     {"pkg/sub/x.txt", text_bytes(3000, 5)}, {"pkg/top.txt", "top"}}));
}

INSTANTIATE_TEST_SUITE_P(Readers, FolderEntries,
    ::testing::Values(Extractor{"ours", "", ""}, Extractor{"lhasa", "lhasa", "lhasa x"},
                      Extractor{"sevenzip", "7z", "7z x -y"}, Extractor{"bsdtar", "bsdtar", "bsdtar -xf"},
                      Extractor{"jlha", "jlha", "jlha x"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(FolderEntries, WithoutFoldersOnlyTheFilesAreStored)
{
    TempDir dir;
    fs::create_directories(dir / "pkg" / "empty");
    write_file(dir / "pkg" / "sub" / "x.txt", "x");
    std::string r;
    // -jp1 keeps bare file names, so neither sub nor empty gets an entry.
    ASSERT_EQ(run_lha("a -jp1 " + dq(dir / "t.lzh") + " " + dq(dir / "pkg"), &r), 0) << r;
    EXPECT_EQ(listed_names(dir / "t.lzh"), std::vector<std::string>{"x.txt"});
}

// A link inside a folder back to a folder above it would repeat the walk
// without end: refused by name, nothing written. A link to a folder beside
// it is followed as before.
TEST(FolderEntries, LinkBackToAnOuterFolderIsRefused)
{
    TempDir dir;
    write_file(dir / "pkg" / "sub" / "x.txt", "x");
    // The target is resolved from the link's own folder, pkg/sub, so ".." is pkg and the walk
    // would go pkg, sub, up, sub, up and on.
    fs::create_directory_symlink("..", dir / "pkg" / "sub" / "up");
    std::string r;
    for (const char* sw : {"", "-jp1 "}) {
        EXPECT_NE(run_lha(std::string("a ") + sw + dq(dir / "t.lzh") + " " + dq(dir / "pkg"), &r), 0) << r;
        EXPECT_NE(r.find((dir / "pkg" / "sub" / "up").string() + ": a link back"), std::string::npos) << r;
        EXPECT_FALSE(fs::exists(dir / "t.lzh")) << sw;
    }
    // With up still there, the walk through alias would meet a link back again; removing it leaves
    // alias, which points to pkg/sub, as the only link.
    fs::remove(dir / "pkg" / "sub" / "up");
    fs::create_directory_symlink("sub", dir / "pkg" / "alias");
    ASSERT_EQ(run_lha("a -jp1 " + dq(dir / "t.lzh") + " " + dq(dir / "pkg" / "alias"), &r), 0) << r;
    EXPECT_EQ(listed_names(dir / "t.lzh"), std::vector<std::string>{"x.txt"});
}

}  // namespace
