// The compression's memory budget (-jbN): it decides how many segments are in
// flight, never the bytes written; a bad value is refused before anything
// is touched. Peak memory itself is measured in bench/lha-memory-bench.sh.
#include "fs/file_io.h"
#include "archive/header_write.h"
#include "archive/pack.h"
#include "archive/segment_pool.h"
#include "test_seams.h"
#include "support.h"

#include <algorithm>

namespace {

using namespace lha_test;

// Inputs that make the pool wait with a small queue: more segments than
// it holds, a file whose later segments lean on the earlier ones' history,
// one that does not compress (stored, its segments dropped), an empty one,
// small files behind a big one, and names that need care.
void write_inputs(const fs::path& in)
{
    fs::create_directories(in / "sub");
    const std::string block = text_bytes(40000, 11);
    std::string big;
    for (int i = 0; big.size() < 1300000; ++i)   // 2 segments, long matches across the cut
        big += block + std::to_string(i);
    write_file(in / "big.txt", big);
    write_file(in / "noise.bin", random_bytes(300000, 12));       // stored
    write_file(in / "empty", "");
    for (int i = 0; i < 24; ++i)
        write_file(in / "sub" / ("-small " + std::to_string(i) + ".txt"), text_bytes(1000 + 700 * i, 100 + i));
    write_file(in / "sub" / "quote\"d.", text_bytes(9000, 13));
}

// The items `a -jp1 IN` writes: the folder's files, then sub's, each
// sorted, under their bare names.
std::vector<lha::PackItem> items_of(const fs::path& in)
{
    std::vector<lha::PackItem> items;
    for (const fs::path& folder : {in, in / "sub"}) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file())
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            lha::PackItem it;
            it.kind = lha::PackItem::NewFile;
            it.member = n;
            it.file = (folder / n).string();
            it.info = lha::stat_path(it.file);
            items.push_back(it);
        }
    }
    return items;
}

TEST(MemoryBudget, SameArchiveWhateverTheBudgetAndThreadCount)
{
    TempDir dir;
    write_inputs(dir / "in");
    // Through the command: one thread, the smallest budget, the default;
    // for every method (the default, -lh7-, last: its archive is the
    // reference of the shaped runs below).
    std::string first;
    for (const char* method : {"-jm5", "-jm6", "-jm7"}) {
        first.clear();
        for (const char* sw : {"-jt1", "-jb24 -jt16", ""}) {
            SCOPED_TRACE(std::string(method) + " " + sw);
            const fs::path archive = dir / "out.lzh";
            fs::remove(archive);
            std::string report;
            ASSERT_EQ(run_lha(std::string("a -jp1 ") + method + " " + sw + " " + dq(archive) + " " + dq(dir / "in"),
                              &report), 0) << report;
            if (first.empty()) {
                first = read_file(archive);
                fs::remove_all(dir / "back");
                ASSERT_EQ(run_lha("x " + dq(archive) + " " + dq(dir / "back") + "/", &report), 0) << report;
                EXPECT_EQ(tree(dir / "back").size(), 28u);
                EXPECT_TRUE(read_file(dir / "back" / "big.txt") == read_file(dir / "in" / "big.txt"));
            } else {
                EXPECT_TRUE(read_file(archive) == first) << "the archive differs from -jt1's";
            }
        }
    }
    // The same items written with queues that make the threads wait for
    // room: one big segment in flight at a time, and a few.
    const std::vector<lha::PackItem> items = items_of(dir / "in");
    ASSERT_EQ(items.size(), 28u);
    const lha::PoolShape shapes[] = {{4, 1, lha::segment_reserve(lha::enc::kSegmentBytes) + 1},
                                     {3, 2, 2 * lha::kMiB + 500000}};
    for (const lha::PoolShape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.workers) + " threads, a queue of " + std::to_string(shape.queue_bytes));
        lha::PackOptions opt;
        opt.header_reserve = lha::kRenameReserve;   // as -jp1 writes them
        lha::seams::forced_pool_shape() = &shape;
        lha::TempFile tmp;
        std::string err;
        const fs::path archive = dir / "shaped.lzh";
        fs::remove(archive);
        ASSERT_TRUE(tmp.create(archive.string(), err)) << err;
        std::vector<lha::PackedMember> done;
        const bool written = lha::write_archive(nullptr, items, opt, tmp, done, err) && tmp.commit(err);
        lha::seams::forced_pool_shape() = nullptr;
        ASSERT_TRUE(written) << err;
        EXPECT_EQ(done.size(), items.size());
        EXPECT_TRUE(read_file(archive) == first);
    }
}

TEST(MemoryBudget, BadBudgetIsAUsageErrorAndLeavesTheArchive)
{
    TempDir dir;
    write_file(dir / "a.txt", text_bytes(3000, 1));
    std::string report;
    ASSERT_EQ(run_lha("a " + dq(dir / "t.lzh") + " " + dq(dir / "a.txt"), &report), 0) << report;
    const std::string before = read_file(dir / "t.lzh");
    write_file(dir / "b.txt", text_bytes(3000, 2));
    for (const char* sw : {"-jb", "-jb0", "-jb23", "-jbx", "-jb-30", "-jb+64", "-jb64k", "-jb1048577",
                           "-jb99999999999999999999999"}) {
        EXPECT_EQ(run_lha(std::string("a ") + sw + " " + dq(dir / "t.lzh") + " " + dq(dir / "b.txt"), &report), 2)
            << sw << ": " << report;
        EXPECT_NE(report.find(sw), std::string::npos) << "the message names the switch: " << report;
    }
    EXPECT_TRUE(read_file(dir / "t.lzh") == before);
}

// What the pool counts stays within the budget for any core count, and a
// budget too small for one thread still gets one (not zero, not a wrap).
TEST(MemoryBudget, ShapeKeepsWithinTheBudgetOnAnyMachine)
{
    const uint64_t seg = lha::segment_reserve(lha::enc::kSegmentBytes);
    for (uint64_t mib : {24ull, 32ull, 56ull, 256ull, 4096ull, 1048576ull})
        for (unsigned cores : {1u, 2u, 15u, 24u, 64u, 1024u}) {
            const uint64_t budget = mib * lha::kMiB;
            const lha::PoolShape s = lha::pool_shape(budget, cores, 100000);
            SCOPED_TRACE(std::to_string(mib) + " MiB, " + std::to_string(cores) + " cores");
            EXPECT_GE(s.workers, 1u);
            EXPECT_LE(s.workers, cores);
            EXPECT_GE(s.queue_bytes, seg) << "room for the writer's next segment";
            EXPECT_LE(s.queue_bytes, s.fit_bytes);
            EXPECT_LE(s.queue_bytes, lha::kAheadPerWorker * s.workers * seg) << "a queue that grows with the input";
            EXPECT_LE(lha::kBaseBytes + s.checkers * lha::kCheckerBytes + s.workers * lha::kWorkerBytes + s.fit_bytes,
                      budget);
            if (mib >= 256 && cores <= 15) {
                EXPECT_EQ(s.workers, cores) << "the default budget runs every core of a usual machine";
            }
        }
    EXPECT_EQ(lha::pool_shape(lha::kDefaultMemoryBudget, 8, 3).workers, 3u) << "no more threads than segments";
    EXPECT_EQ(lha::pool_shape(lha::kDefaultMemoryBudget, 8, 0).workers, 0u) << "nothing to compress";
}

}  // namespace
