// Two writers of one archive: they take turns, so neither loses what the
// other wrote, and a writer told not to wait says so and changes nothing.
#include "spawn.h"
#include "support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace lha_test;

std::vector<std::string> names_in(const fs::path& archive)
{
    std::vector<std::string> names = listed_names(archive);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class Writers : public ::testing::Test {
protected:
    TempDir dir;
    fs::path arc = dir / "t.lzh";
    // Files large enough that compressing five takes a while.
    std::string file(const std::string& name, size_t size = 100000)
    {
        write_file(dir / name, text_bytes(size, static_cast<uint32_t>(std::hash<std::string>{}(name))));
        return (dir / name).string();
    }
};

TEST_F(Writers, TwoUpdatesAtOnceKeepEveryMember)
{
    SKIP_WITHOUT_LHA_TOOL();
    std::vector<std::string> one{"u", "-jp1", arc.string()}, two = one, expected;
    for (int i = 1; i <= 11; ++i) {
        const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i);
        const std::string path = file(name);
        expected.push_back(name);
        if (i >= 2 && i <= 6)
            one.push_back(path);
        else if (i >= 7)
            two.push_back(path);
    }
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(dir / "f01"), &r), 0) << r;
    const std::string start = read_file(arc);
    for (int trial = 0; trial < 5; ++trial) {
        write_file(arc, start);
        const pid_t a = spawn_lha(one, dir / "one.log"), b = spawn_lha(two, dir / "two.log");
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_EQ(wait_for(a), 0) << read_file(dir / "one.log");
        EXPECT_EQ(wait_for(b), 0) << read_file(dir / "two.log");
        ASSERT_EQ(names_in(arc), expected) << "trial " << trial;
        ASSERT_EQ(run_lha("t " + dq(arc), &r), 0) << r;
    }
}

// The in-place rename writes into the archive file; a rewrite running at
// the same time must not replace that file with one made from before it.
TEST_F(Writers, RenameInPlaceDuringAnUpdateIsKept)
{
    SKIP_WITHOUT_LHA_TOOL();
    std::vector<std::string> update{"u", "-jp1", arc.string()};
    for (const char* g : {"g1", "g2", "g3", "g4", "g5"})
        update.push_back(file(g));
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(file("a.txt", 3000)), &r), 0) << r;
    const std::string start = read_file(arc);
    for (int delay_ms : {0, 10, 30, 60, 120}) {
        write_file(arc, start);
        const pid_t u = spawn_lha(update, dir / "u.log");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        const pid_t n = spawn_lha({"n", arc.string(), "a.txt", "-grdoc\\a.txt"}, dir / "n.log");
        ASSERT_GT(u, 0);
        ASSERT_GT(n, 0);
        EXPECT_EQ(wait_for(u), 0) << read_file(dir / "u.log");
        EXPECT_EQ(wait_for(n), 0) << read_file(dir / "n.log");
        EXPECT_EQ(names_in(arc), sorted({"doc\\a.txt", "g1", "g2", "g3", "g4", "g5"})) << "n " << delay_ms << " ms after u";
    }
}

// Another writer's lock, held here the way a running rewrite holds it.
class HeldLock {
public:
    explicit HeldLock(const fs::path& p) : fd_(::open(p.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { release(); }
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct Refusal {
    const char* label;
    const char* words;     // the command, %A for the archive, %C for a new file
    const char* message;   // part of the report
};

class NotWaiting : public Writers, public ::testing::WithParamInterface<Refusal> {};

TEST_P(NotWaiting, RefusesAndChangesNothing)
{
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(file("a.txt", 500)) + " " + dq(file("b.txt", 500)), &r), 0) << r;
    const std::string before = read_file(arc);
    file("c.txt", 500);
    std::string cmd = GetParam().words;
    cmd.replace(cmd.find("%A"), 2, dq(arc));
    if (cmd.find("%C") != std::string::npos)
        cmd.replace(cmd.find("%C"), 2, dq(dir / "c.txt"));
    HeldLock held(arc);
    EXPECT_EQ(run_lha(cmd, &r), 1) << cmd;
    EXPECT_NE(r.find(GetParam().message), std::string::npos) << r;
    EXPECT_NE(r.find("archive not changed"), std::string::npos) << r;
    EXPECT_TRUE(read_file(arc) == before);
}

INSTANTIATE_TEST_SUITE_P(Commands, NotWaiting,
    ::testing::Values(Refusal{"update", "u -jw0 -jp1 %A %C", "another process is writing"},
                      Refusal{"delete", "d -jw0 %A a.txt", "not waiting"},
                      Refusal{"rename_in_place", "n -jw0 %A a.txt -grdoc\\a.txt", "another process is writing"},
                      Refusal{"update_after_one_second", "u -jw1 -jp1 %A %C", "waited 1 s"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(Writers, NewArchiveTakesTurnsThroughItsFolder)
{
    HeldLock held(dir.path());
    std::string r;
    EXPECT_EQ(run_lha("a -jw0 -jp1 " + dq(arc) + " " + dq(file("a.txt", 500)), &r), 1);
    EXPECT_NE(r.find("creating an archive in the folder"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(arc));
    held.release();
    EXPECT_EQ(run_lha("a -jw0 -jp1 " + dq(arc) + " " + dq(dir / "a.txt"), &r), 0) << r;
}

TEST_F(Writers, BadWaitSwitchIsAUsageError)
{
    std::string r;
    for (const char* sw : {"-jw-1", "-jwx", "-jw99999999"}) {
        EXPECT_EQ(run_lha(std::string("u ") + sw + " -jp1 " + dq(arc) + " " + dq(file("a.txt", 10)), &r), 2) << sw;
        // It names the switch and the range it takes.
        EXPECT_NE(r.find(std::string("bad switch ") + sw + ": 0 to 86400 seconds"), std::string::npos) << r;
    }
    EXPECT_FALSE(fs::exists(arc));
}

// Which file a lock is on: /proc/locks names it by device and inode.
struct FileId {
    dev_t dev;
    ino_t ino;
};

FileId id_of(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_dev, st.st_ino};
}

// Whether some process waits for an flock on the file: a request that is
// blocked shows in /proc/locks as "N: -> FLOCK ADVISORY WRITE PID MAJ:MIN:INODE ...".
bool flock_waiter_on(const FileId& f)
{
    std::ifstream locks("/proc/locks");
    char want[64];
    std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(f.dev), minor(f.dev), static_cast<unsigned long long>(f.ino));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, arrow, kind, mode, access, pid, file;
        if (words >> number >> arrow >> kind >> mode >> access >> pid >> file && arrow == "->" && kind == "FLOCK" && file == want)
            return true;
    }
    return false;
}

// Polls `done` until it holds or `seconds` have passed.
template <typename Done>
bool within(int seconds, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A writer that waited while the archive was replaced must wait for the
// lock on the new file, which a third writer may hold by then, and start
// from that file. Each step waits until the waiter is seen blocked on the
// file it must wait for, so a slow machine tests the same path.
TEST_F(Writers, WaiterTakesTheLockOfTheFileThatReplacedTheOldOne)
{
    if (!std::ifstream("/proc/locks"))
        GTEST_SKIP() << "no /proc/locks: cannot see the waiter wait";
    std::string r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(arc) + " " + dq(file("old.txt", 500)), &r), 0) << r;
    ASSERT_EQ(run_lha("u -jp1 " + dq(dir / "other.lzh") + " " + dq(file("z.txt", 500)), &r), 0) << r;
    file("new.txt", 500);
    std::atomic<bool> finished{false};
    int rc = -1;
    std::string report;
    std::thread waiter;
    std::optional<HeldLock> first, third;
    // Whatever fails below, the locks go first, then the waiter is joined.
    struct Join {
        std::thread& t;
        std::optional<HeldLock>& a;
        std::optional<HeldLock>& b;
        ~Join()
        {
            a.reset();
            b.reset();
            if (t.joinable())
                t.join();
        }
    } join{waiter, first, third};

    first.emplace(arc);
    const FileId old_file = id_of(arc);
    waiter = std::thread([&] {
        rc = run_lha("u -jp1 " + dq(arc) + " " + dq(dir / "new.txt"), &report);
        finished = true;
    });
    ASSERT_TRUE(within(60, [&] { return finished || flock_waiter_on(old_file); })) << "the waiter never waited for the lock";
    ASSERT_FALSE(finished) << "the waiter did not wait for the first writer: " << report;

    fs::rename(dir / "other.lzh", arc);
    const FileId new_file = id_of(arc);
    third.emplace(arc);   // a third writer locks the new file, then the first one finishes
    first.reset();
    ASSERT_TRUE(within(60, [&] { return finished || flock_waiter_on(new_file); }))
        << "the waiter, woken on the old file, never waited for the new one";
    EXPECT_FALSE(finished) << "the waiter wrote while the third writer held the lock: " << report;
    third.reset();
    waiter.join();
    ASSERT_EQ(rc, 0) << report;
    EXPECT_EQ(names_in(arc), sorted({"new.txt", "z.txt"}));
}

}  // namespace
