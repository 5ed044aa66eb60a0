// The threads that compress the new files for the writer, segment by
// segment, within a memory budget.
//
// Each new file is cut into segments of enc::kSegmentBytes (the cut points
// depend only on the file's size, so the archive never depends on the
// number of threads or on the budget). Workers encode segments; the writer
// takes them in archive order with next(), one at a time, and gives each
// back with release() once its bytes are in the file.
//
// Memory. What the pool holds is bounded by the budget, whatever the size
// or number of the files:
//   - each worker: its encoder state, input and output buffers
//     (kWorkerBytes, measured with room to spare);
//   - each segment taken and not yet released: its output, counted at
//     segment_reserve() of its input while it is encoded and at its real
//     size once done (the worker copies it into a vector of that size, so
//     its own buffer's slack is counted once, in kWorkerBytes);
//   - the plan itself: segments are planned as they are taken, so it holds
//     only the segments in flight (all of them only when their outputs fit
//     the budget at once, see below).
// pool_shape() turns a budget into the number of workers (as many as the
// cores and the budget allow, each with room for one finished segment),
// the bytes of output that may wait for the writer (a few segments per
// worker), and the room a whole plan may take at once (all that is left).
//
// Invariant: segments are taken in archive order, and the segment the
// writer waits for may always start, whatever the budget says. So it has
// always been taken already, or it is the next to be taken and is let in:
// everything the budget holds belongs to segments after it, which the
// writer releases only after it, and the pool cannot deadlock on its
// budget. A budget below one worker and one segment still runs one worker
// on the writer's next segment and goes over the budget by that much.
//
// The one exception to archive order: when the whole plan fits the budget
// at once nobody ever waits, so the large segments go first and no big one
// starts last, behind hundreds of small files. Segments below
// kLargestFirstFrom then follow in archive order: they balance the threads
// well enough, and the writer and the check can follow them while the
// threads work, instead of waiting for the smallest file, taken last (on
// the benchmark corpus that tail was a tenth of the run or less, in three
// paired runs on a loaded machine).
//
// Wake-ups happen only when someone sleeps: with hundreds of tiny members a
// notification per segment would cost more than the work.
#pragma once

#include "lha/decode.h"
#include "encode/lzh_encoder.h"
#include "archive/pack.h"
#include "cache/cache_key.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lha {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kDefaultMemoryBudget = 256 * kMiB;
// The program, the writer's buffers and the member list of a few thousand
// members (the list grows with the member count, not with their size).
constexpr uint64_t kBaseBytes = 8 * kMiB;
// One worker: the encoder's part arrays (8 to 10.5 MiB at their largest,
// on repetitive text; noise fills other arrays of the same pages), its
// match tables, its output buffer (up to the segment and an eighth), the
// segment with its window of history, its stack and its share of the heap.
// Measured at most 12.3 MiB on one encoder over segments of two-, three-
// and four-symbol text, hex digits, noise and their mixtures, one after
// another (-lh5/6/7-).
constexpr uint64_t kWorkerBytes = 13 * kMiB;
// One checking thread: a decoder, a header and a read buffer.
constexpr uint64_t kCheckerBytes = 1 * kMiB;

// What a segment of `n` input bytes is counted at until its output is known.
constexpr uint64_t segment_reserve(uint64_t n) { return n + n / 8 + 4096; }

// Finished segments that may wait for the writer, per worker, while the
// segments go in archive order: enough to keep every worker busy while
// another is slow (descheduled on a loaded machine, or on a hard segment).
// More only lets the queue grow with the input, which buys nothing.
constexpr unsigned kAheadPerWorker = 2;

// Segments this big go first when the whole plan fits; see above.
constexpr uint64_t kLargestFirstFrom = enc::kSegmentBytes / 4;

struct PoolShape {
    unsigned workers = 0;      // 0 when there is nothing to compress
    unsigned checkers = 1;     // threads of the member check
    uint64_t queue_bytes = 0;  // output that may wait for the writer, in archive order
    uint64_t fit_bytes = 0;    // a plan whose output fits this is taken at once, largest first
};

// The shape for `budget` bytes, `wanted` threads and `segments` to encode.
PoolShape pool_shape(uint64_t budget, unsigned wanted, uint64_t segments);

// The number of segments of the items' new files (0 with no method).
uint64_t segment_count(const std::vector<PackItem>& items, const MethodParams* mp);

class SegmentPool {
public:
    struct Segment {
        size_t item = 0;
        uint64_t start = 0, end = 0;     // bytes of the file
        std::vector<uint8_t> bytes;      // the bits, MSB first
        uint64_t bits = 0;
        uint16_t crc = 0;                // of the input bytes
        Digest digest{};                 // of the input bytes, when asked for (the member cache's key)
        std::string failure;             // why the file could not be read; empty when encoded
        uint64_t counted = 0;            // bytes of the budget it holds
        bool done = false;
    };

    // Starts the workers. `items` and `mp` must outlive the pool; with
    // shape.workers == 0 it compresses nothing. `digests`: each segment's
    // SHA-256 too.
    SegmentPool(const std::vector<PackItem>& items, const MethodParams* mp, const enc::EncoderLevel& level,
                const PoolShape& shape, bool digests = false);
    ~SegmentPool();   // stop()
    SegmentPool(const SegmentPool&) = delete;
    SegmentPool& operator=(const SegmentPool&) = delete;

    // The next segment in archive order, once encoded; valid until release().
    Segment& next();
    void release();
    // Stops the workers (what is not encoded yet never will be).
    void stop();

private:
    struct Cursor {
        size_t item = 0;
        uint64_t offset = 0;
    };
    bool admits(uint64_t reserve) const;
    bool at_segment();             // moves cursor_ to the next segment; false past the last
    uint64_t next_size();          // input bytes of the segment at cursor_
    bool plan_next(Segment& s);    // the segment at cursor_, advancing it
    void work();

    const std::vector<PackItem>& items_;
    const MethodParams* mp_;
    const enc::EncoderLevel& level_;
    const uint64_t queue_bytes_;
    const uint64_t fit_bytes_;
    const bool digests_;
    bool largest_first_ = false;   // the whole plan fits: planned up front
    std::vector<uint64_t> order_;  // then: archive indexes, largest first

    std::mutex mu_;
    std::condition_variable cv_work_, cv_done_;
    std::deque<Segment> live_;     // taken, not released, in archive order
    uint64_t first_ = 0;           // archive index of live_.front()
    uint64_t taken_ = 0;           // segments taken (by the order in use)
    uint64_t total_ = 0;
    Cursor cursor_;
    uint64_t held_ = 0;            // budget bytes of live_
    unsigned sleeping_ = 0;        // workers waiting for room
    uint64_t writer_waits_ = UINT64_MAX;   // archive index of the segment the writer sleeps on
    bool abort_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lha
