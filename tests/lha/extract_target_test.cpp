// What x does with the output path: what is already there (a file, a
// read-only file, a link, a folder), a member that fails over an existing
// file, the permissions it gives, and members spread over several batches
// and folders, with the same name twice.
#include "crafted.h"
#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace lha_test;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names in `folder`, sorted (temporary names would show here).
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ExtractTarget : public ::testing::Test {
protected:
    TempDir dir;
    fs::path put(const std::string& name, const std::string& bytes)
    {
        write_file(dir / name, bytes);
        return dir / name;
    }
    int extract(const fs::path& archive, std::string& report)
    {
        return run_lha("x " + dq(archive) + " " + dq(dir / "out") + "/", &report);
    }
};

TEST_F(ExtractTarget, WhatIsAlreadyThere)
{
    const uint32_t mtime = 1600000000;
    const fs::path a = put("a.lzh", archive_of({level2_member({"", "t.txt", "new bytes\n", 0x20, 0, mtime}),
                                                level2_member({"", "after.txt", "after\n"})}));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;   // puts something at out/t.txt
        bool replaced;
        std::function<void(const fs::path&)> kept = [](const fs::path&) {};   // checks it is as it was
    };
    const fs::path outside = dir / "outside.txt";
    const std::vector<Case> cases{
        {"nothing", [](const fs::path&) {}, true},
        {"a file", [](const fs::path& p) { write_file(p, "old file, longer than the new one\n"); }, true},
        {"a read-only file",
         [](const fs::path& p) {
             write_file(p, "old\n");
             fs::permissions(p, fs::perms::owner_read);
         },
         true},
        {"a link to a file outside",
         [&](const fs::path& p) {
             write_file(outside, "outside\n");
             fs::create_symlink(outside, p);
         },
         false,
         [&](const fs::path& p) {
             EXPECT_EQ(fs::read_symlink(p), outside);
             EXPECT_EQ(read_file(outside), "outside\n");
         }},
        {"a dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "nowhere", p); }, false,
         [&](const fs::path& p) {
             EXPECT_EQ(fs::read_symlink(p), dir / "nowhere");
             EXPECT_FALSE(fs::exists(dir / "nowhere"));
         }},
        {"a folder",
         [](const fs::path& p) {
             fs::create_directories(p);
             write_file(p / "inside", "kept\n");
         },
         false, [](const fs::path& p) { EXPECT_EQ(read_file(p / "inside"), "kept\n"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(dir / "out");
        fs::remove_all(outside);
        fs::create_directories(dir / "out");
        k.make(dir / "out" / "t.txt");
        std::string r;
        const int rc = extract(a, r);
        EXPECT_EQ(read_file(dir / "out" / "after.txt"), "after\n") << r;
        EXPECT_EQ(names_in(dir / "out"), (std::vector<std::string>{"after.txt", "t.txt"})) << "left a temporary name";
        if (k.replaced) {
            EXPECT_EQ(rc, 0) << r;
            EXPECT_FALSE(fs::is_symlink(dir / "out" / "t.txt"));
            EXPECT_EQ(read_file(dir / "out" / "t.txt"), "new bytes\n");
            struct stat st;
            ASSERT_EQ(::stat((dir / "out" / "t.txt").c_str(), &st), 0);
            EXPECT_EQ(st.st_mtim.tv_sec, mtime);
        } else {
            EXPECT_NE(rc, 0) << r;
            EXPECT_TRUE(has(r, "error    t.txt: refused, the target exists as a link or folder")) << r;
            EXPECT_TRUE(has(r, "1 of 2 members failed")) << r;
            k.kept(dir / "out" / "t.txt");
        }
    }
}

// A member that fails (its data does not match its CRC, or its method is
// unknown) leaves the file already at its path as it was, and no
// temporary file; the members after it are extracted.
TEST_F(ExtractTarget, FailedMemberKeepsTheOldFile)
{
    std::string bad = level2_member({"", "t.txt", "new bytes\n"});
    bad[bad.size() - 2] ^= 0x01;
    const std::vector<std::pair<const char*, std::string>> cases{
        {"CRC mismatch", bad},
        {"unknown method", level2_member({"", "t.txt", "new bytes\n", 0x20, 0, 1592224496, "-lh9-"})},
    };
    for (const auto& [what, member] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        write_file(dir / "out" / "t.txt", "old\n");
        const fs::path a = put("bad.lzh", archive_of({member, level2_member({"", "after.txt", "after\n"})}));
        std::string r;
        EXPECT_NE(extract(a, r), 0) << r;
        EXPECT_TRUE(has(r, "error    t.txt: ")) << r;
        EXPECT_EQ(read_file(dir / "out" / "t.txt"), "old\n");
        EXPECT_EQ(read_file(dir / "out" / "after.txt"), "after\n");
        EXPECT_EQ(names_in(dir / "out"), (std::vector<std::string>{"after.txt", "t.txt"}));
    }
}

// New files get 0666 less the umask (as any program's new files), and
// 0444 with the read-only attribute.
TEST_F(ExtractTarget, PermissionsFollowTheUmask)
{
    const fs::path a = put("m.lzh", archive_of({level2_member({"", "rw.txt", "rw\n"}),
                                                level2_member({"", "ro.txt", "ro\n", 0x21}),
                                                level2_member({"sub\xFF", "in.txt", "in\n"})}));
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        fs::remove_all(dir / "out");
        const mode_t saved = ::umask(mask);
        std::string r;
        const int rc = extract(a, r);
        ::umask(saved);
        ASSERT_EQ(rc, 0) << r;
        struct stat st;
        ASSERT_EQ(::stat((dir / "out" / "rw.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        ASSERT_EQ(::stat((dir / "out" / "sub" / "in.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        ASSERT_EQ(::stat((dir / "out" / "ro.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(::umask(saved), saved) << "the umask was changed";
    }
}

// More members than one batch holds, in several folders, with a name that
// comes twice (in one batch and across batches): every file has its bytes
// and the later member of a name wins, as in a serial run.
TEST_F(ExtractTarget, ManyMembersOverSeveralBatches)
{
    constexpr int kCount = 9000;
    std::vector<std::string> members;
    std::vector<std::pair<std::string, std::string>> want;
    for (int i = 0; i < kCount; ++i) {
        const std::string folder = "d" + std::to_string(i / 1500), name = "f" + std::to_string(i) + ".txt";
        const std::string data = std::to_string(i * 7919) + "\n";
        members.push_back(level2_member({folder + "\xFF", name, data}));
        want.push_back({folder + "/" + name, data});
    }
    members.push_back(level2_member({"d0\xFF", "f1.txt", "second f1, same batch\n"}));
    members.insert(members.begin() + 100, level2_member({"d5\xFF", "f8999.txt", "first of two, batches apart\n"}));
    want[1].second = "second f1, same batch\n";
    std::sort(want.begin(), want.end());
    const fs::path a = put("many.lzh", archive_of(members));
    std::string r;
    ASSERT_EQ(extract(a, r), 0) << r.substr(r.size() > 2000 ? r.size() - 2000 : 0);
    EXPECT_TRUE(has(r, "extracted " + std::to_string(kCount + 2) + " members")) << r.substr(r.size() - 200);
    EXPECT_EQ(tree(dir / "out"), want);
}

}  // namespace
