/*
 * Cuts the new files into segments, compresses them on worker threads and hands the results to one
 * writer in archive order. The constructor starts the workers; each takes a segment under the
 * mutex, reads and encodes it unlocked, then marks it done. The writer alternates next() and
 * release(), so finished segments wait in live_ until their turn comes. held_ counts the bytes
 * reserved or kept by the segments in live_, and a worker that would exceed the queue limit sleeps
 * until release() frees some.
 */
#include "archive/segment_pool.h"
#include "caller/problem.h"
#include "text/say.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace lha {

// Splits the budget in two passes: a first worker count sets the number of checkers, whose memory
// is then taken off before the final count. With room for 10 workers, 16 wanted and a checker
// costing half a worker, that gives 10, then 2 checkers, then 9 workers.
PoolShape pool_shape(uint64_t budget, unsigned wanted, uint64_t segments)
{
    PoolShape s;
    const uint64_t per_worker = kWorkerBytes + segment_reserve(enc::kSegmentBytes);
    const uint64_t room = budget > kBaseBytes ? budget - kBaseBytes : 0;
    // Checking decodes several times faster than compressing: a quarter as
    // many threads, taken out of the budget first.
    const uint64_t by_budget = std::max<uint64_t>(1, room / per_worker);
    const unsigned workers = static_cast<unsigned>(std::min<uint64_t>(std::max(1u, wanted), by_budget));
    s.checkers = std::clamp(workers / 4, 1u, 4u);
    const uint64_t left = room > s.checkers * kCheckerBytes ? room - s.checkers * kCheckerBytes : 0;
    // Zero segments give zero workers, and the constructor then starts no thread.
    s.workers = static_cast<unsigned>(std::min<uint64_t>({workers, std::max<uint64_t>(1, left / per_worker), segments}));
    const uint64_t for_workers = uint64_t{s.workers} * kWorkerBytes;
    // Never below one full segment's reserve, even when the workers use up all that is left.
    s.fit_bytes = std::max(left > for_workers ? left - for_workers : 0, segment_reserve(enc::kSegmentBytes));
    s.queue_bytes = std::min(s.fit_bytes, uint64_t{kAheadPerWorker} * s.workers * segment_reserve(enc::kSegmentBytes));
    return s;
}

// Rounds up per file, so a file one byte longer than two segments counts as three and an empty
// file as none. This must agree with at_segment(), as workers stop once this many segments are
// taken.
uint64_t segment_count(const std::vector<PackItem>& items, const MethodParams* mp)
{
    if (!mp)
        return 0;
    uint64_t n = 0;
    for (const PackItem& it : items)
        if (it.kind == PackItem::NewFile)
            n += (it.info.size + enc::kSegmentBytes - 1) / enc::kSegmentBytes;
    return n;
}

SegmentPool::SegmentPool(const std::vector<PackItem>& items, const MethodParams* mp, const enc::EncoderLevel& level,
                         const PoolShape& shape, bool digests)
    : items_(items), mp_(mp), level_(level), queue_bytes_(shape.queue_bytes), fit_bytes_(shape.fit_bytes),
      digests_(digests)
{
    if (shape.workers == 0)
        return;
    total_ = segment_count(items, mp);
    uint64_t all = 0;
    for (const PackItem& it : items)
        if (it.kind == PackItem::NewFile)
            for (uint64_t s = 0; s < it.info.size; s += enc::kSegmentBytes)
                all += segment_reserve(std::min<uint64_t>(enc::kSegmentBytes, it.info.size - s));
    // When every reserve fits at once, segments may be taken in any order without waiting for
    // memory. Otherwise they go in archive order, or the queue could fill with segments the writer
    // cannot use yet.
    largest_first_ = all <= fit_bytes_;
    if (largest_first_) {
        live_.resize(static_cast<size_t>(total_));
        for (Segment& s : live_)
            plan_next(s);
        order_.resize(live_.size());
        for (size_t j = 0; j < order_.size(); ++j)
            order_[j] = j;
        // Segments below the threshold all get key 0, so the stable sort leaves them in archive
        // order behind the large ones.
        auto key = [&](uint64_t j) {
            const uint64_t n = live_[static_cast<size_t>(j)].end - live_[static_cast<size_t>(j)].start;
            return n >= kLargestFirstFrom ? n : 0;
        };
        std::stable_sort(order_.begin(), order_.end(), [&](uint64_t a, uint64_t b) { return key(a) > key(b); });
    }
    for (unsigned t = 0; t < shape.workers; ++t)
        threads_.emplace_back([this] { work(); });
}

SegmentPool::~SegmentPool() { stop(); }

// Workers finish the segment in hand before they see abort_. A second call finds no threads to
// join, so the destructor may follow an explicit stop().
void SegmentPool::stop()
{
    {
        std::lock_guard<std::mutex> lk(mu_);
        abort_ = true;
    }
    cv_work_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

// Moves the cursor past kept members, finished files and empty files. Once threads run, the cursor
// is only used under mu_.
bool SegmentPool::at_segment()
{
    while (cursor_.item < items_.size()) {
        const PackItem& it = items_[cursor_.item];
        if (it.kind == PackItem::NewFile && cursor_.offset < it.info.size)
            return true;
        ++cursor_.item;
        cursor_.offset = 0;
    }
    return false;
}

uint64_t SegmentPool::next_size()
{
    if (!at_segment())
        return 0;
    return std::min<uint64_t>(enc::kSegmentBytes, items_[cursor_.item].info.size - cursor_.offset);
}

bool SegmentPool::plan_next(Segment& s)
{
    if (!at_segment())
        return false;
    s.item = cursor_.item;
    s.start = cursor_.offset;
    s.end = s.start + next_size();
    cursor_.offset = s.end;
    return true;
}

// With a limit of 100 and 70 held, a reserve of 40 waits and one of 30 goes in.
bool SegmentPool::admits(uint64_t reserve) const
{
    // An empty live_ means the next segment is the writer's: always let in.
    return live_.empty() || held_ + reserve <= queue_bytes_;
}

void SegmentPool::work()
{
    enc::SegmentEncoder encoder;
    enc::EncodedSegment out;
    std::vector<uint8_t> buf;
    std::unique_ptr<FileSource> src;
    size_t open_item = SIZE_MAX;
    const uint64_t window = uint64_t{1} << mp_->dict_bits;
    for (;;) {
        Segment* s;
        {
            std::unique_lock<std::mutex> lk(mu_);
            for (;;) {
                if (abort_ || taken_ == total_)
                    return;
                if (largest_first_ || admits(segment_reserve(next_size())))
                    break;
                ++sleeping_;
                cv_work_.wait(lk);
                --sleeping_;
            }
            if (largest_first_) {
                // order_ holds positions counted from the first segment, while live_ has already
                // lost first_ entries from its front.
                s = &live_[static_cast<size_t>(order_[static_cast<size_t>(taken_)] - first_)];
            } else {
                live_.emplace_back();
                if (!plan_next(live_.back())) {   // cannot happen while taken_ < total_
                    live_.pop_back();
                    return;
                }
                s = &live_.back();
            }
            ++taken_;
            // The packed size is unknown until encoding ends, so the full reserve is charged now
            // and corrected afterwards.
            s->counted = segment_reserve(s->end - s->start);
            held_ += s->counted;
        }
        const PackItem& it = items_[s->item];
        std::string failure;
        if (open_item != s->item) {
            src = std::make_unique<FileSource>();
            open_item = s->item;
            if (!src->open(it.file)) {
                note_problem(Problem::Read, it.file, errno);
                failure = errno_text();
            }
        }
        // Reads up to one window of earlier data ahead of the segment as the encoder's history.
        // With a 65536-byte window, a segment starting at 100000 is read from 34464; the CRC and
        // digest skip those bytes.
        const uint64_t hist = std::min<uint64_t>(s->start, window);
        const size_t n = static_cast<size_t>(s->end - s->start + hist);
        buf.resize(n);
        // Cleared so that a short read, which leaves errno at 0, can be told from a read error.
        errno = 0;
        if (failure.empty() && src->read_at(s->start - hist, buf.data(), n) != static_cast<int64_t>(n)) {
            note_problem(Problem::Read, it.file, errno);
            failure = errno ? errno_text() : tr("the file got shorter");
        }
        std::vector<uint8_t> bytes;
        uint16_t crc = 0;
        Digest digest{};
        if (failure.empty()) {
            // Each segment's CRC starts from 0; MemberWriter::compress() combines them into the
            // member's.
            crc = crc16_update(0, buf.data() + hist, n - static_cast<size_t>(hist));
            if (digests_)
                digest = cache::segment_digest(buf.data() + hist, n - static_cast<size_t>(hist));
            encoder.encode(*mp_, level_, buf.data(), static_cast<size_t>(hist), n, s->end == it.info.size, out);
            bytes.assign(out.bytes.begin(), out.bytes.end());
        }
        bool wake;
        {
            std::lock_guard<std::mutex> lk(mu_);
            s->bytes = std::move(bytes);
            s->bits = failure.empty() ? out.bits : 0;
            s->crc = crc;
            s->digest = digest;
            s->failure = std::move(failure);
            // Swaps the reserve for the real size: 900 held with a reserve of 300 and 120 packed
            // bytes becomes 720.
            held_ = held_ - s->counted + s->bytes.size();
            s->counted = s->bytes.size();
            // Set on failure too, so the writer meets the error in archive order instead of
            // waiting forever.
            s->done = true;
            wake = writer_waits_ != UINT64_MAX && &live_.front() == s;
        }
        if (wake)
            cv_done_.notify_one();
    }
}

// Blocks until the oldest segment is done. The reference holds until release(), and calling this
// with no segment left to come would never return.
SegmentPool::Segment& SegmentPool::next()
{
    std::unique_lock<std::mutex> lk(mu_);
    if (live_.empty() || !live_.front().done) {
        writer_waits_ = first_;
        cv_done_.wait(lk, [&] { return !live_.empty() && live_.front().done; });
        writer_waits_ = UINT64_MAX;
    }
    return live_.front();
}

void SegmentPool::release()
{
    // Declared outside the lock's scope so that the buffer is freed after the mutex is released.
    std::vector<uint8_t> gone;
    bool wake;
    {
        std::lock_guard<std::mutex> lk(mu_);
        held_ -= live_.front().counted;
        gone.swap(live_.front().bytes);
        live_.pop_front();
        ++first_;
        wake = sleeping_ > 0;
    }
    if (wake)
        cv_work_.notify_all();
}

}  // namespace lha
