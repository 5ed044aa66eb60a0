// A command killed (SIGKILL) midway: the archive is the old one or the new
// one, every extracted file is whole, and no temporary file stays. With
// unnamed temporary files nothing is left at all; with named ones
// (QUORIN_NAMED_TEMP, as where the file system has no O_TMPFILE) the next
// run removes what the killed ones left.
#include "spawn.h"
#include "support.h"

#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace lha_test;
using Clock = std::chrono::steady_clock;

struct Killed {
    const char* label;
    char verb;       // 'u', 'd', 'n' or 'x'
    bool named;      // QUORIN_NAMED_TEMP
};

// Entries under `root` other than `expected` (relative paths).
std::vector<std::string> strays(const fs::path& root, const std::set<std::string>& expected)
{
    std::vector<std::string> out;
    if (!fs::exists(root))   // killed before it made the folder
        return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (!expected.count(rel))
            out.push_back(rel);
    }
    return out;
}

class KilledMidway : public ::testing::TestWithParam<Killed> {
protected:
    TempDir dir;
    fs::path arc = dir / "work" / "t.lzh";
    fs::path out = dir / "out";
    std::set<std::string> expected;                       // what may be in the folder watched
    std::vector<std::pair<std::string, std::string>> members;   // x: path -> bytes
    std::vector<std::string> words;
    std::string start;                                    // the archive before

    void SetUp() override
    {
        SKIP_WITHOUT_LHA_TOOL();
        const Killed& k = GetParam();
        fs::create_directories(dir / "work");
        std::string r;
        if (k.verb == 'u') {
            write_file(dir / "work" / "small.txt", "small");
            write_file(dir / "work" / "big.txt", text_bytes(300000, 7));
            ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(dir / "work" / "small.txt"), &r), 0) << r;
            words = {"u", "-jp1", arc.string(), (dir / "work" / "big.txt").string()};
            expected = {"t.lzh", "small.txt", "big.txt"};
        } else if (k.verb == 'd' || k.verb == 'n') {
            // Mostly copying: a large stored member.
            write_file(dir / "work" / "small.txt", "small");
            write_file(dir / "work" / "large.bin", random_bytes(8u << 20, 8));
            ASSERT_EQ(run_lha("a -jm0 -jp1 " + dq(arc) + " " + dq(dir / "work" / "small.txt") + " " +
                              dq(dir / "work" / "large.bin"), &r), 0) << r;
            if (k.verb == 'd')
                words = {"d", arc.string(), "small.txt"};
            else
                words = {"n", arc.string(), "small.txt", "-gr" + std::string(120, 'p') + "\\small.txt"};
            expected = {"t.lzh", "small.txt", "large.bin"};
        } else {
            fs::create_directories(dir / "tree");
            for (int d = 0; d < 3; ++d)
                for (int i = 0; i < 60; ++i) {
                    const std::string rel = "d" + std::to_string(d) + "/f" + std::to_string(i) + ".txt";
                    members.emplace_back(rel, text_bytes(10000 + 37 * static_cast<size_t>(i), static_cast<uint32_t>(i)));
                    write_file(dir / "tree" / rel, members.back().second);
                    expected.insert(rel);
                }
            for (int d = 0; d < 3; ++d)
                expected.insert("d" + std::to_string(d));
            const fs::path cwd = fs::current_path();
            fs::current_path(dir / "tree");
            const int rc = run_lha("a -jm5 " + dq(arc) + " d0 d1 d2", &r);
            fs::current_path(cwd);
            ASSERT_EQ(rc, 0) << r;
            words = {"x", arc.string(), out.string() + "/"};
        }
        start = read_file(arc);
    }

    fs::path watched() const { return GetParam().verb == 'x' ? out : dir / "work"; }
    std::vector<std::string> env() const
    {
        return GetParam().named ? std::vector<std::string>{"QUORIN_NAMED_TEMP=1"} : std::vector<std::string>{};
    }
    // The archive is the one before or a complete one after; extracted files are whole.
    void check_consistent(const std::string& when)
    {
        std::string r;
        ASSERT_EQ(run_lha("t " + dq(arc), &r), 0) << when << "\n" << r;
        if (GetParam().verb != 'x')
            return;
        std::map<std::string, std::string> want(members.begin(), members.end());
        for (const auto& [path, bytes] : tree(out)) {
            auto it = want.find(path);
            if (it != want.end()) {
                EXPECT_TRUE(it->second == bytes) << path << " is not whole " << when;
            }
        }
    }
};

TEST_P(KilledMidway, LeavesNoTemporaryFile)
{
    // One whole run shows how long the command takes; the kills fall across it.
    write_file(dir / "before.lzh", start);
    const Clock::time_point t0 = Clock::now();
    ASSERT_EQ(wait_for(spawn_lha(words, dir / "run.log", env())), 0) << read_file(dir / "run.log");
    const auto whole = Clock::now() - t0;
    const std::string done = read_file(arc);
    int killed_running = 0;
    size_t left = 0;
    // Six kills spread over the run; when a loaded machine made the timed
    // run slower than these, earlier and earlier kills until one hits.
    for (int k = 1; k <= 6 || (killed_running == 0 && k <= 12); ++k) {
        write_file(arc, start);
        fs::remove_all(out);
        const pid_t pid = spawn_lha(words, {}, env());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(k <= 6 ? whole * k / 8 : whole / (1 << (k - 3)));
        ::kill(pid, SIGKILL);
        killed_running += wait_for(pid) == 128 + SIGKILL;
        const std::string now = read_file(arc);
        EXPECT_TRUE(now == start || now == done) << "kill " << k << ": the archive is neither the old nor the new one";
        check_consistent("after kill " + std::to_string(k));
        const std::vector<std::string> s = strays(watched(), expected);
        left += s.size();
        if (!GetParam().named) {
            // An anonymous file leaves nothing behind but for one moment of
            // the commit: over an existing archive it is linked under a
            // temporary name first, then renamed over it. A kill between the
            // two calls (a loaded machine may preempt the writer there)
            // leaves the whole new archive under that name beside the old
            // one, for the next run to clear.
            const bool commit_window = GetParam().verb != 'x' && s.size() == 1 && now == start &&
                                       read_file(watched() / s[0]) == done;
            EXPECT_TRUE(s.empty() || commit_window)
                << "kill " << k << " left " << s.size() << " entries, first " << s[0];
        }
    }
    EXPECT_GT(killed_running, 0) << "every run ended before its kill: the case tests nothing";
    // The next whole run removes what named temporary files the kills left.
    write_file(arc, start);
    ASSERT_EQ(wait_for(spawn_lha(words, dir / "run.log", env())), 0) << read_file(dir / "run.log");
    const std::vector<std::string> s = strays(watched(), expected);
    EXPECT_TRUE(s.empty()) << s.size() << " left after a whole run, first " << s[0];
    check_consistent("after the last run");
    std::cout << "[          ] " << killed_running << " kills hit a running command; they left " << left
              << " entries\n";
}

INSTANTIATE_TEST_SUITE_P(Commands, KilledMidway,
    ::testing::Values(Killed{"update", 'u', false}, Killed{"update_named", 'u', true},
                      Killed{"delete", 'd', false}, Killed{"delete_named", 'd', true},
                      Killed{"rename_rewrite", 'n', false}, Killed{"rename_rewrite_named", 'n', true},
                      Killed{"extract", 'x', false}, Killed{"extract_named", 'x', true}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// Named temporary files of processes still running are theirs: kept.
TEST(LeftoverTemporaryFiles, OnlyThoseOfEndedProcessesAreRemoved)
{
    SKIP_WITHOUT_LHA_TOOL();
    TempDir dir;
    // A process that has ended, for its pid.
    const pid_t gone = spawn_lha({"l", (dir / "none.lzh").string()});
    ASSERT_GT(gone, 0);
    wait_for(gone);
    const std::string mine = ".~quorin-" + std::to_string(::getpid()) + "-Abc123.tmp";
    const std::string dead = ".~quorin-" + std::to_string(gone) + "-Xyz789.tmp";
    const std::vector<std::string> not_ours = {".~quorin-" + std::to_string(gone) + "-short.tmp", "t.lzh.tmp123456",
                                               ".~quorin-" + std::to_string(gone) + "-Xyz789.tmpx", "keep.txt"};
    for (const std::string& n : not_ours)
        write_file(dir / n, "x");
    write_file(dir / mine, "x");
    write_file(dir / dead, "x");
    write_file(dir / "a.txt", "a");
    std::string r;
    ASSERT_EQ(wait_for(spawn_lha({"u", "-jp1", (dir / "t.lzh").string(), (dir / "a.txt").string()}, dir / "log")), 0)
        << read_file(dir / "log");
    EXPECT_FALSE(fs::exists(dir / dead)) << "left by an ended process: removed";
    EXPECT_TRUE(fs::exists(dir / mine)) << "this test process still runs";
    for (const std::string& n : not_ours)
        EXPECT_TRUE(fs::exists(dir / n)) << n << " does not have our name pattern";
}

}  // namespace
