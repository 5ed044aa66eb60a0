// What a, u, d and n do with the members they rewrite: wildcards, names that
// cannot be stored, a member whose data fails its CRC, archives long enough
// to be written in several batches, and the list of files a and u walk.
#include "archive/names.h"
#include "commands/command_impl.h"
#include "commands/file_list.h"
#include "commands/key_set.h"
#include "commands/rewrite.h"
#include "support.h"

#include <cctype>
#include <cstdint>

#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace lha_test;

class RewriteMembers : public ::testing::Test {
protected:
    TempDir dir;
    std::string arc() const { return dq(dir / "t.lzh"); }
    // Runs `line` in the test's folder.
    int here(const std::string& line, std::string* r)
    {
        const fs::path cwd = fs::current_path();
        fs::current_path(dir.path());
        const int rc = run_lha(line, r);
        fs::current_path(cwd);
        return rc;
    }
};

TEST_F(RewriteMembers, WildcardsMatchFilesOnDiskAndNamesThatExistStayLiteral)
{
    for (const char* name : {"a.txt", "b.txt", "c.dat", "x*.txt", "xy.txt", ".hidden.txt"})
        write_file(dir / "src" / name, name);
    struct Case {
        const char* args;
        int rc;
        std::vector<std::string> members;   // of the archive afterwards (none: not made)
        const char* said;
    } cases[] = {
        {"a -jp1 t.lzh src/*.txt", 0, {"a.txt", "b.txt", "x*.txt", "xy.txt"}, "added   a.txt"},
        {"a -jp1 t.lzh src/?.dat", 0, {"c.dat"}, "added   c.dat"},
        // A file of that very name is taken as it is, not as a pattern.
        {"a -jp1 t.lzh src/x*.txt", 0, {"x*.txt"}, "added   x*.txt"},
        {"a -jp1 t.lzh src/.h*", 0, {".hidden.txt"}, "added   .hidden.txt"},
        {"a t.lzh src/[ab].txt", 0, {"src\\a.txt", "src\\b.txt"}, "added   src\\b.txt"},
        {"a -jp1 t.lzh src/*.none", 1, {}, "no file matches src/*.none"},
        {"a -jp1 t.lzh src/a.txt src/*.none", 1, {}, "archive not changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(dir / "t.lzh");
        std::string r;
        EXPECT_EQ(here(c.args, &r), c.rc) << r;
        EXPECT_NE(r.find(c.said), std::string::npos) << r;
        if (c.members.empty())
            EXPECT_FALSE(fs::exists(dir / "t.lzh"));
        else
            EXPECT_EQ(listed_names(dir / "t.lzh"), c.members);
    }
    // The same pattern deletes the members it names, as l and x match them.
    std::string r;
    ASSERT_EQ(here("a -jp1 t.lzh src/*.txt src/c.dat", &r), 0) << r;
    ASSERT_EQ(here("d t.lzh x*.txt", &r), 0) << r;
    EXPECT_EQ(listed_names(dir / "t.lzh"), (std::vector<std::string>{"a.txt", "b.txt", "c.dat"}));
}

TEST_F(RewriteMembers, NamesThatAreNoUtf8AreRefusedByName)
{
    // Latin-1 "café.txt": the archive's names are Unicode, these bytes are none.
    const std::string latin1 = std::string("caf") + '\xE9' + ".txt";
    write_file(dir / "in" / latin1, "bytes");
    write_file(dir / "in" / "fine.txt", "fine");
    for (const char* args : {"a t.lzh in", "a -jp1 t.lzh in/caf*"}) {
        SCOPED_TRACE(args);
        std::string r;
        EXPECT_EQ(here(args, &r), 1);
        EXPECT_NE(r.find("caf\\xE9.txt: the name is not UTF-8"), std::string::npos) << r;
        EXPECT_TRUE(lha::is_valid_utf8(r)) << r;
        EXPECT_FALSE(fs::exists(dir / "t.lzh"));
    }
    std::string r;
    ASSERT_EQ(here("a -jp1 t.lzh in/fine.txt", &r), 0) << r;
    const std::string before = read_file(dir / "t.lzh");
    EXPECT_EQ(here("n t.lzh fine.txt -gr" + latin1, &r), 1);
    EXPECT_NE(r.find("not UTF-8"), std::string::npos) << r;
    EXPECT_EQ(read_file(dir / "t.lzh"), before);
}

// An archive of three stored members whose middle one has a damaged byte.
std::string damaged_archive(TempDir& dir)
{
    fs::remove(dir / "t.lzh");
    write_file(dir / "one.txt", "first member");
    write_file(dir / "two.txt", "the damaged one");
    write_file(dir / "three.txt", "last member");
    std::string r;
    EXPECT_EQ(run_lha("a -jm0 -jp1 " + dq(dir / "t.lzh") + " " + dq(dir / "one.txt") + " " + dq(dir / "two.txt") + " " +
                          dq(dir / "three.txt"), &r), 0) << r;
    std::string bytes = read_file(dir / "t.lzh");
    const size_t at = bytes.find("the damaged one");
    EXPECT_NE(at, std::string::npos);
    bytes[at + 4] ^= 0x01;
    write_file(dir / "t.lzh", bytes);
    return bytes;
}

TEST_F(RewriteMembers, ACopiedMemberThatFailsItsCrcIsNamedOrRefused)
{
    write_file(dir / "new.txt", "added later");
    // Renames that rewrite the whole archive: onto a member, and to a name
    // longer than the header's spare bytes.
    const std::string far = "three.txt -gr" + std::string(120, 'f') + "\\three.txt";
    struct Case {
        std::string words;   // after the command letter and the archive
        char verb;
    } cases[] = {
        {"one.txt", 'd'},
        {"-jp1 %NEW", 'a'},
        {"-jp1 %NEW", 'u'},
        {"one.txt -grthree.txt", 'n'},
        {far, 'n'},
    };
    for (const Case& c : cases) {
        for (const bool refuse : {false, true}) {
            std::string words = c.words;
            if (words.find("%NEW") != std::string::npos)
                words.replace(words.find("%NEW"), 4, dq(dir / "new.txt"));
            const std::string line = std::string(1, c.verb) + (refuse ? " -jv " : " ") + arc() + " " + words;
            SCOPED_TRACE(line);
            const std::string before = damaged_archive(dir);
            std::string r;
            const int rc = run_lha(line, &r);
            if (refuse) {
                EXPECT_EQ(rc, 1) << r;
                EXPECT_NE(r.find("error: the old archive's member two.txt fails its check (CRC mismatch, -lh0-)"), std::string::npos) << r;
                EXPECT_NE(r.find("not copied (-jv)"), std::string::npos) << r;
                EXPECT_NE(r.find("archive not changed"), std::string::npos) << r;
                EXPECT_EQ(read_file(dir / "t.lzh"), before);
            } else {
                EXPECT_EQ(rc, 0) << r;
                EXPECT_NE(r.find("warning: the old archive's member two.txt fails its check (CRC mismatch, -lh0-)"), std::string::npos) << r;
                // Copied byte for byte: the damage is still there to be seen.
                EXPECT_NE(read_file(dir / "t.lzh").find(std::string("the ") + static_cast<char>('d' ^ 0x01) + "amaged one"),
                          std::string::npos);
            }
        }
    }
}

TEST_F(RewriteMembers, RenamingOntoAMemberSaysItReplacedIt)
{
    std::string r;
    write_file(dir / "a.txt", "A");
    write_file(dir / "b.txt", "B");
    ASSERT_EQ(run_lha("a -jp1 " + arc() + " " + dq(dir / "a.txt") + " " + dq(dir / "b.txt"), &r), 0) << r;
    ASSERT_EQ(run_lha("n " + arc() + " a.txt -grB.TXT", &r), 0) << r;
    EXPECT_NE(r.find("renamed  a.txt -> B.TXT (replaced the member of that name)"), std::string::npos) << r;
    EXPECT_EQ(listed_names(dir / "t.lzh"), (std::vector<std::string>{"B.TXT"}));
    ASSERT_EQ(run_lha("n " + arc() + " B.TXT -grc.txt", &r), 0) << r;
    EXPECT_EQ(r.find("replaced"), std::string::npos) << r;
}

TEST_F(RewriteMembers, ArchivesOfSeveralBatchesComeOutWhole)
{
    // More members than one batch holds, each rewrite crossing its borders.
    const size_t n = lha::Rewrite::kBatchItems + 300;
    for (size_t i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/f%05zu.txt", i);
        write_file(dir / name, i % 7 ? "" : std::string(name));
    }
    std::string r;
    ASSERT_EQ(here("a t.lzh many", &r), 0) << r.substr(0, 300);
    std::vector<std::string> names = listed_names(dir / "t.lzh");
    ASSERT_EQ(names.size(), n + 1);
    char last[32];
    std::snprintf(last, sizeof last, "many\\f%05zu.txt", n - 1);
    EXPECT_EQ(names.back(), last);
    // d of members on both sides of the first border; n of one after it.
    char early[32], late[32], moved[32];
    std::snprintf(early, sizeof early, "many/f%05zu.txt", size_t{7});
    std::snprintf(late, sizeof late, "many/f%05zu.txt", lha::Rewrite::kBatchItems + 7);
    ASSERT_EQ(here(std::string("d t.lzh ") + early + " " + late, &r), 0) << r.substr(0, 300);
    EXPECT_NE(r.find("deleted  many\\f00007.txt"), std::string::npos);
    EXPECT_EQ(listed_names(dir / "t.lzh").size(), n - 1);
    std::snprintf(moved, sizeof moved, "many/f%05zu.txt", lha::Rewrite::kBatchItems + 6);
    ASSERT_EQ(here(std::string("n t.lzh ") + moved + " -gr" + early, &r), 0) << r;
    // u replaces a late member where it stands.
    const fs::path changed = dir / "many" / "f04200.txt";
    write_file(changed, "newer bytes");
    struct utimbuf later{2000000000, 2000000000};
    ::utime(changed.c_str(), &later);
    ASSERT_EQ(here("u t.lzh many/f04200.txt", &r), 0) << r;
    EXPECT_NE(r.find("updated many\\f04200.txt"), std::string::npos) << r;
    names = listed_names(dir / "t.lzh");
    EXPECT_EQ(names.size(), n - 1);
    ASSERT_EQ(here("t t.lzh", &r), 0) << r.substr(r.size() > 300 ? r.size() - 300 : 0);
    ASSERT_EQ(here("x t.lzh out/", &r), 0);
    EXPECT_EQ(read_file(dir / "out" / "many" / "f04200.txt"), "newer bytes");
    EXPECT_EQ(read_file(dir / "out" / "many" / "f00007.txt"), "many/f04102.txt");
    EXPECT_FALSE(fs::exists(dir / "out" / "many" / "f04103.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "many" / "f04102.txt"));
}

// The set of name hashes the rewrites and x keep: every name stays found
// through the table's growth, a second insert says so, and "" is a name.
TEST(KeySetOfNames, RemembersEveryNameAcrossGrowth)
{
    lha::KeySet set;
    const size_t n = 100000;
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(set.insert("dir/f" + std::to_string(i))) << i;
    EXPECT_TRUE(set.insert(""));
    EXPECT_FALSE(set.insert(""));
    EXPECT_EQ(set.size(), n + 1);
    size_t missing = 0, phantom = 0;
    for (size_t i = 0; i < n; ++i) {
        missing += !set.contains("dir/f" + std::to_string(i));
        phantom += set.contains("dir/g" + std::to_string(i));
        EXPECT_FALSE(set.insert("dir/f" + std::to_string(i)));
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(phantom, 0u);
    EXPECT_EQ(set.size(), n + 1);
}

// The list a and u write their files into: long past the part held in
// memory and through many growths of its table, every file comes back with
// all it was given, found by its member name in any case and separator, a
// repeated name points at its first file, and an entry larger than a read
// of the spool comes back whole.
TEST(FileListOfFiles, GivesBackEveryFileByNameAndInOrder)
{
    struct Made {
        lha::NewFile f;
        size_t first;   // the index of the first file of its member name
    };
    std::vector<Made> made;
    lha::FileList list;
    const size_t n = 20000;
    uint64_t bytes = 0;
    for (size_t i = 0; i < n; ++i) {
        lha::NewFile f;
        const std::string name = "folder" + std::to_string(i % 37) + "/file-" + std::to_string(i) + ".txt";
        size_t first = made.size();
        switch (i % 5) {
        case 0: f.file = name; f.member = name; break;                       // the whole host path
        case 1: f.file = "/abs/" + name; f.member = name; break;             // its end
        case 2: f.file = "../up/" + name; f.member = "moved/" + name; break;   // its own bytes
        case 3: f.file = "x"; f.member = "file-" + std::to_string(i); break;   // longer than the path
        case 4:
            if (i % 1000 == 4 && i >= 1000) {   // an earlier member name, in another case and separator
                const Made& before = made[i - 1000];
                f.file = "again/" + before.f.file;
                f.member = before.f.member;
                for (char& c : f.member)
                    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                first = before.first;
            } else {
                f.file = "big/" + std::string(i == 9 ? 200000 : 10, 'y') + std::to_string(i);
                f.member = f.file;
            }
            break;
        }
        f.info.size = uint64_t{i} << (i % 41);
        f.info.mtime = (i % 3 == 0 ? -1 : 1) * static_cast<int64_t>(i) * 7919 - (i % 2 ? INT64_C(1) << 40 : 0);
        f.info.exists = i % 2;
        f.info.is_dir = i % 3 == 0;
        f.info.is_regular = i % 4 != 0;
        f.info.read_only = i % 7 == 0;
        bytes += f.info.size;
        ASSERT_TRUE(list.add(f)) << i << ": " << list.error();
        made.push_back({f, first});
    }
    ASSERT_EQ(list.size(), n);
    EXPECT_EQ(list.bytes(), bytes);
    auto same = [](const lha::NewFile& a, const lha::NewFile& b) {
        return a.file == b.file && a.member == b.member && a.info.size == b.info.size && a.info.mtime == b.info.mtime &&
               a.info.exists == b.info.exists && a.info.is_dir == b.info.is_dir &&
               a.info.is_regular == b.info.is_regular && a.info.read_only == b.info.read_only;
    };
    // In order: each entry as it was given, a repeat pointing at its first.
    std::vector<uint64_t> at(n);
    lha::FileList::Entry e, first;
    size_t i = 0, wrong = 0;
    for (uint64_t pos = 0; pos < list.end(); pos = e.next, ++i) {
        ASSERT_TRUE(list.read(pos, e)) << i << ": " << list.error();
        ASSERT_LT(i, n);
        at[i] = e.at;
        wrong += e.index != i || !same(e.f, made[i].f);
        if (made[i].first != i) {
            ASSERT_TRUE(list.read(e.first, first));
            wrong += first.index != made[i].first;
        } else {
            wrong += e.first != e.at;
        }
    }
    EXPECT_EQ(i, n);
    EXPECT_EQ(wrong, 0u);
    // By name: the first file of each, also for a name written otherwise.
    size_t missing = 0, phantom = 0;
    for (i = 0; i < n; ++i) {
        std::string other = made[i].f.member;
        for (char& c : other)
            c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!list.find(lha::member_key(other), e))
            ++missing;
        else
            wrong += e.index != made[i].first || !same(e.f, made[made[i].first].f) || e.at != at[made[i].first];
        phantom += list.find(lha::member_key(made[i].f.member + ".not"), e);
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(phantom, 0u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(list.error().empty()) << list.error();
    // Placed once: a second old member of that name finds it taken.
    EXPECT_FALSE(list.placed(17));
    EXPECT_TRUE(list.place(17));
    EXPECT_FALSE(list.place(17));
    EXPECT_TRUE(list.placed(17));
    EXPECT_FALSE(list.placed(18));
}

}  // namespace
