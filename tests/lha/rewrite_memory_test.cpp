// What a rewrite holds for each file that meets an old member of its name:
// the heap's peak during u and a of a whole tree over the archive made from
// it, at two sizes of tree, so that the growth per file shows apart from
// what any rewrite holds. The peak at a million members is the benchmark's
// (bench/lha-write-members-bench.sh).
#include "commands/command.h"
#include "support.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The heap bytes live now and at the most since the last reset, counted by
// this program's own operator new.
std::atomic<int64_t> live{0}, peak{0};

void* counted(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    const int64_t size = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = live.fetch_add(size) + size;
    for (int64_t was = peak.load(); now > was && !peak.compare_exchange_weak(was, now);) {
    }
    return p;
}

void uncounted(void* p) noexcept
{
    if (!p)
        return;
    live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }

namespace {

using namespace lha_test;

// Runs in its folder: the members are named from there.
class RewriteMemory : public ::testing::Test {
protected:
    TempDir dir;
    const fs::path cwd = fs::current_path();
    size_t made = 0;

    void SetUp() override { fs::current_path(dir.path()); }
    void TearDown() override { fs::current_path(cwd); }

    // The tree grown to `n` empty files, 250 a folder, and its archive made
    // anew from it.
    void grow_tree(size_t n)
    {
        for (; made < n; ++made) {
            char name[64];
            std::snprintf(name, sizeof name, "tree/folder-%03zu/a-file-name-%06zu.txt", made / 250, made);
            write_file(dir / name, "");
        }
        fs::remove(dir / "base.lzh");
        std::string r;
        ASSERT_EQ(run_lha("a base.lzh tree", &r), 0) << r.substr(0, 300);
    }

    // The heap's peak above what was live before, during `verb` of the tree
    // over a copy of the archive. The report's lines go by as the program
    // prints them, not kept as run_lha() keeps them.
    int64_t peak_of(const char* verb)
    {
        fs::copy_file(dir / "base.lzh", dir / "t.lzh", fs::copy_options::overwrite_existing);
        std::string errors;
        lha::Report r;
        r.stream_to([&](const lha::ReportLine& l) {
            if (l.kind != lha::LineKind::Plain && errors.size() < 300)
                errors += l.text;
        });
        const int64_t before = live.load();
        peak.store(before);
        const int rc = lha::run_command_line(std::string(verb) + " t.lzh tree", r);
        const int64_t most = peak.load();
        EXPECT_EQ(rc, 0) << errors;
        EXPECT_TRUE(errors.empty()) << errors;
        return most - before;
    }
};

TEST_F(RewriteMemory, FilesThatMeetOldMembersCostAFewBytesEach)
{
    // Both sizes past a batch of the writer and the memory part of each spool.
    const size_t small = 20000, large = 40000;
    struct Case {
        const char* verb;   // u: every file kept (none newer); a: every one replaced
        int64_t at_small = 0, at_large = 0;
    } cases[] = {{"u"}, {"a"}};
    grow_tree(small);
    for (Case& c : cases)
        c.at_small = peak_of(c.verb);
    grow_tree(large);
    for (Case& c : cases)
        c.at_large = peak_of(c.verb);
    for (const Case& c : cases) {
        const double per_file = static_cast<double>(c.at_large - c.at_small) / static_cast<double>(large - small);
        // A table slot and a bit stay well below this; a record per file
        // kept in memory does not.
        EXPECT_LT(per_file, 80.0) << c.verb << ": peak " << c.at_small << " B at " << small << " files, " << c.at_large
                                  << " B at " << large;
        std::printf("%s: peak %lld B at %zu files, %lld B at %zu files: %.1f B a file\n", c.verb,
                    static_cast<long long>(c.at_small), small, static_cast<long long>(c.at_large), large, per_file);
    }
}

}  // namespace
