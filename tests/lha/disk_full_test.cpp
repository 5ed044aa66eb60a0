// A write that the system refuses names the reason: a full disk ("No space
// left on device") or a size limit ("File too large"), for x as for u; the
// old archive stays and nothing half-written is left.
#include "small_disk.h"
#include "support.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace lha_test;

// The report with long lines joined again (they continue on indented lines).
std::string unwrapped(std::string r)
{
    for (size_t k; (k = r.find("\n  ")) != std::string::npos;)
        r.replace(k, 3, " ");
    return r;
}

// Packs small, unpacks large.
std::string repetitive(size_t n, uint32_t seed)
{
    const std::string unit = text_bytes(3000, seed);
    std::string s;
    while (s.size() < n)
        s += unit;
    s.resize(n);
    return s;
}

struct FullCase {
    const char* label;
    char verb;   // 'x': extract onto the small disk; 'u': the archive lives there
};

class FullDisk : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullDisk, SaysTheDiskIsFullAndLeavesNothing)
{
    TempDir dir;
    SmallDisk disk(dir / "small");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why() << "); SizeLimit covers the message";
    write_file(dir / "big.txt", repetitive(400000, 4));      // larger than the disk once unpacked
    write_file(dir / "big.bin", random_bytes(400000, 5));    // larger than the disk however packed
    write_file(dir / "small.txt", "small");
    std::string r;
    const bool extract = GetParam().verb == 'x';
    const fs::path arc = extract ? dir / "t.lzh" : dir / "small" / "t.lzh";
    ASSERT_EQ(run_lha("a -jp1 " + dq(arc) + " " + dq(dir / "small.txt") + (extract ? " " + dq(dir / "big.txt") : ""), &r),
              0) << r;
    const std::string before = read_file(arc);
    const std::string cmd = extract ? "x " + dq(arc) + " " + dq(dir / "small") + "/"
                                    : "u -jp1 " + dq(arc) + " " + dq(dir / "big.bin");
    EXPECT_EQ(run_lha(cmd, &r), 1) << r;
    EXPECT_NE(unwrapped(r).find("No space left on device"), std::string::npos) << r;
    EXPECT_EQ(r.find("write error"), std::string::npos) << r;
    EXPECT_TRUE(read_file(arc) == before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "small"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, extract ? std::vector<std::string>{"small.txt"} : std::vector<std::string>{"t.lzh"})
        << "only whole files stay";
}

INSTANTIATE_TEST_SUITE_P(Commands, FullDisk,
    ::testing::Values(FullCase{"extract", 'x'}, FullCase{"update", 'u'}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// Works anywhere: a file size limit makes the write fail midway (EFBIG).
TEST(SizeLimit, ExtractNamesTheReason)
{
    TempDir dir;
    write_file(dir / "big.txt", repetitive(400000, 6));
    std::string r;
    ASSERT_EQ(run_lha("a -jp1 " + dq(dir / "t.lzh") + " " + dq(dir / "big.txt"), &r), 0) << r;
    ASSERT_LT(fs::file_size(dir / "t.lzh"), 64u * 1024) << "the archive itself must fit the limit";
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int rc = run_lha("x " + dq(dir / "t.lzh") + " " + dq(dir / "out") + "/", &r);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(rc, 1) << r;
    EXPECT_NE(unwrapped(r).find("File too large"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(dir / "out" / "big.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "out")) << "no temporary file stays";
}

}  // namespace
