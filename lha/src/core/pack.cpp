#include "pack.h"

#include "lzh_encoder.h"
#include "member_check.h"
#include "progress.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace lha {
namespace {

// Appends bit strings of any length to a file, buffering whole bytes.
class BitJoiner {
public:
    explicit BitJoiner(TempFile& f) : f_(f) {}
    void append(const std::vector<uint8_t>& bytes, uint64_t bits)
    {
        const size_t whole = static_cast<size_t>(bits / 8);
        const unsigned rest = static_cast<unsigned>(bits % 8);
        if (n_ == 0) {
            buf_.insert(buf_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
        } else {
            for (size_t i = 0; i < whole; ++i) {
                const unsigned b = bytes[i];
                buf_.push_back(static_cast<uint8_t>(acc_ | (b >> n_)));
                acc_ = static_cast<uint8_t>(b << (8 - n_));
            }
        }
        if (rest) {
            const unsigned b = bytes[whole] & (0xFF00u >> rest);
            const unsigned total = n_ + rest;
            if (total >= 8) {
                buf_.push_back(static_cast<uint8_t>(acc_ | (b >> n_)));
                acc_ = static_cast<uint8_t>(b << (8 - n_));
                n_ = total - 8;
            } else {
                acc_ = static_cast<uint8_t>(acc_ | (b >> n_));
                n_ = total;
            }
        }
        written_bits_ += bits;
    }
    bool drain()
    {
        if (buf_.empty())
            return true;
        const bool ok = f_.write(buf_.data(), buf_.size());
        buf_.clear();
        return ok;
    }
    bool finish()
    {
        if (n_)
            buf_.push_back(acc_);
        n_ = 0;
        acc_ = 0;
        return drain();
    }
    uint64_t bytes() const { return (written_bits_ + 7) / 8; }

private:
    TempFile& f_;
    std::vector<uint8_t> buf_;
    uint8_t acc_ = 0;
    unsigned n_ = 0;
    uint64_t written_bits_ = 0;
};

uint16_t crc_shift(uint16_t crc, uint64_t zeros)
{
    static const uint8_t kZero[4096] = {};
    while (zeros > 0) {
        const size_t k = zeros < sizeof kZero ? static_cast<size_t>(zeros) : sizeof kZero;
        crc = crc16_update(crc, kZero, k);
        zeros -= k;
    }
    return crc;
}

struct Job {
    size_t item;
    uint64_t start, end;      // segment of the file
    enc::EncodedSegment out;
    uint16_t crc = 0;
    bool failed = false;
    bool done = false;
};

bool copy_range(ByteSource& src, uint64_t offset, uint64_t n, TempFile& out, uint16_t* crc)
{
    std::vector<uint8_t> buf(1u << 17);
    while (n > 0) {
        const size_t k = n < buf.size() ? static_cast<size_t>(n) : buf.size();
        const int64_t got = src.read_at(offset, buf.data(), k);
        if (got != static_cast<int64_t>(k))
            return false;
        if (crc)
            *crc = crc16_update(*crc, buf.data(), k);
        if (!out.write(buf.data(), k))
            return false;
        offset += k;
        n -= k;
    }
    return true;
}

}  // namespace

constexpr unsigned kMaxThreads = 24;
constexpr uint64_t kQueueBytes = uint64_t{64} << 20;   // input bytes queued ahead of the writer

unsigned thread_count(unsigned requested)
{
    if (requested == 0) {
        if (const char* e = std::getenv("QUORIN_THREADS"))
            requested = static_cast<unsigned>(std::strtoul(e, nullptr, 10));
    }
    if (requested == 0)
        requested = std::max(1u, std::thread::hardware_concurrency());
    // Each thread keeps about 9 MiB of encoder state: the cap keeps the
    // whole run well under 256 MiB on any machine.
    return std::min(requested, kMaxThreads);
}

bool write_archive(ByteSource* old, const std::vector<PackItem>& items, const PackOptions& opt, TempFile& out,
                   std::vector<PackedMember>& done, std::string& err)
{
    const MethodParams* mp = method_params(opt.method);
    const enc::EncoderLevel& level = enc::level_for(opt.method);
    const uint64_t window = mp ? uint64_t{1} << mp->dict_bits : 0;

    // Jobs: segments of the new files that get compressed.
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<size_t> first_job(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        first_job[i] = jobs.size();
        const PackItem& it = items[i];
        if (it.kind != PackItem::NewFile || !mp || it.info.size == 0)
            continue;
        for (uint64_t s = 0; s < it.info.size; s += enc::kSegmentBytes) {
            auto j = std::make_unique<Job>();
            j->item = i;
            j->start = s;
            j->end = std::min<uint64_t>(it.info.size, s + enc::kSegmentBytes);
            jobs.push_back(std::move(j));
        }
    }

    const unsigned nthreads = jobs.empty() ? 0 : std::min<unsigned>(thread_count(opt.threads), static_cast<unsigned>(jobs.size()));
    // Finished segments wait for the writer, which takes them in order. The
    // queue is bounded by input bytes, not by count: hundreds of tiny members
    // must not make the workers wait for the writer's every wake-up, and
    // large segments must not pile up in memory.
    std::vector<uint64_t> prefix(jobs.size() + 1, 0);
    for (size_t j = 0; j < jobs.size(); ++j)
        prefix[j + 1] = prefix[j] + (jobs[j]->end - jobs[j]->start);
    auto may_start = [&](size_t j, size_t taken) {
        return j < taken + nthreads || prefix[j + 1] - prefix[taken] <= kQueueBytes;
    };
    std::mutex mu;
    std::condition_variable cv_work, cv_done;
    // Wake-ups only when someone sleeps: with hundreds of tiny members the
    // notifications would otherwise cost more than the work.
    size_t consumed = 0;           // jobs the writer has taken
    unsigned sleeping = 0;         // workers waiting for queue room
    size_t writer_waits = SIZE_MAX;   // the job the writer sleeps on
    // When the whole queue fits the budget nobody ever waits, and the
    // largest jobs go first so that no big one starts last. Otherwise the
    // jobs are taken in archive order (which the waiting rule needs: the
    // job the writer waits for is always taken before the ones after it).
    std::vector<size_t> order(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j)
        order[j] = j;
    if (prefix.back() <= kQueueBytes)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return jobs[a]->end - jobs[a]->start > jobs[b]->end - jobs[b]->start;
        });
    std::atomic<size_t> next{0};
    std::atomic<bool> abort{false};

    auto worker = [&]() {
        enc::SegmentEncoder encoder;
        std::vector<uint8_t> buf;
        std::unique_ptr<FileSource> src;
        size_t open_item = SIZE_MAX;
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= jobs.size())
                return;
            const size_t j = order[k];
            {
                std::unique_lock<std::mutex> lk(mu);
                if (!(may_start(j, consumed) || abort.load())) {
                    ++sleeping;
                    cv_work.wait(lk, [&] { return may_start(j, consumed) || abort.load(); });
                    --sleeping;
                }
            }
            if (abort.load())
                return;
            Job& job = *jobs[j];
            const PackItem& it = items[job.item];
            bool ok = true;
            if (open_item != job.item) {
                src = std::make_unique<FileSource>();
                ok = src->open(it.file);
                open_item = job.item;
            }
            const uint64_t hist = std::min<uint64_t>(job.start, window);
            const size_t n = static_cast<size_t>(job.end - job.start + hist);
            buf.resize(n);
            if (ok)
                ok = src->read_at(job.start - hist, buf.data(), n) == static_cast<int64_t>(n);
            if (ok) {
                job.crc = crc16_update(0, buf.data() + hist, n - static_cast<size_t>(hist));
                encoder.encode(*mp, level, buf.data(), static_cast<size_t>(hist), n, job.out);
            }
            bool wake = false;
            {
                std::lock_guard<std::mutex> lk(mu);
                job.failed = !ok;
                job.done = true;
                wake = writer_waits == j;
            }
            if (wake)
                cv_done.notify_one();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < nthreads; ++t)
        pool.emplace_back(worker);
    auto stop = [&]() {
        abort = true;
        cv_work.notify_all();
        for (std::thread& t : pool)
            t.join();
        pool.clear();
    };

    // The check reads the new file while it grows, on a quarter as many
    // threads as compress (decoding is several times faster); it is left
    // out only for the benchmark's runs that measure its cost.
    std::unique_ptr<MemberCheck> check;
    const char* skip_check = std::getenv("QUORIN_LHA_SKIP_CHECK");
    if (!(skip_check && std::strcmp(skip_check, "1") == 0))
        check = std::make_unique<MemberCheck>(out.fd(), std::clamp(thread_count(opt.threads) / 4, 1u, 4u));

    bool ok = true;
    for (size_t i = 0; i < items.size() && ok; ++i) {
        const PackItem& it = items[i];
        if (check && check->failed(err)) {
            ok = false;
            break;
        }
        if (!progress_member(it.member)) {
            err = kCancelledText;
            ok = false;
            break;
        }
        PackedMember pm;
        pm.member = it.member;
        if (it.kind == PackItem::Copy || it.kind == PackItem::Rewrite) {
            pm.action = it.kind == PackItem::Copy ? "kept" : "renamed";
            if (it.kind == PackItem::Rewrite && !out.write(it.header.data(), it.header.size())) {
                err = "cannot write the archive: " + errno_text();
                ok = false;
                break;
            }
            if (!old || !copy_range(*old, it.offset, it.length, out, nullptr)) {
                err = "cannot copy member " + it.member + " from the old archive";
                ok = false;
                break;
            }
            progress_advance(it.length);
            done.push_back(pm);
            continue;
        }
        // A new file.
        pm.action = it.replaced ? "updated" : "added";
        EncodedName en = encode_member_name(it.member);
        HeaderFields hf;
        hf.original_size = it.info.size;
        hf.mtime = it.info.mtime;
        hf.large = it.info.size > 0xFFFFFFFFu;
        hf.attributes = opt.store_attributes && it.info.read_only ? kAttrArchive | kAttrReadOnly : kAttrArchive;
        std::string header = build_level2_header(hf, en, opt.header_reserve);
        if (header.empty()) {
            err = "name too long: " + it.member;
            ok = false;
            break;
        }
        const uint64_t header_at = out.size();
        const uint64_t data_at = header_at + header.size();
        if (!out.write(header.data(), header.size())) {
            err = "cannot write the archive: " + errno_text();
            ok = false;
            break;
        }
        uint16_t crc = 0;
        uint64_t packed = 0;
        bool stored = !mp || it.info.size == 0;
        if (check)
            check->begin(it.member, header_at, data_at, stored ? Method::Lh0 : mp->method, it.info.size);
        if (!stored) {
            BitJoiner bj(out);
            for (size_t j = first_job[i]; j < jobs.size() && jobs[j]->item == i; ++j) {
                Job& job = *jobs[j];
                bool wake = false;
                {
                    std::unique_lock<std::mutex> lk(mu);
                    if (!job.done) {
                        writer_waits = j;
                        cv_done.wait(lk, [&] { return job.done; });
                        writer_waits = SIZE_MAX;
                    }
                    ++consumed;
                    wake = sleeping > 0;
                }
                if (wake)
                    cv_work.notify_all();
                if (job.failed) {
                    err = "cannot read " + it.file + ": " + errno_text();
                    ok = false;
                    break;
                }
                crc = static_cast<uint16_t>(crc_shift(crc, job.end - job.start) ^ job.crc);
                if (opt.on_segment)
                    opt.on_segment(job.out.bytes);
                bj.append(job.out.bytes, job.out.bits);
                job.out.bytes = std::vector<uint8_t>();
                if (!bj.drain()) {
                    err = "cannot write the archive: " + errno_text();
                    ok = false;
                    break;
                }
                if (check)
                    check->grow(out.size());
                if (!progress_advance(job.end - job.start)) {
                    err = kCancelledText;
                    ok = false;
                    break;
                }
            }
            if (!ok)
                break;
            if (!bj.finish()) {
                err = "cannot write the archive: " + errno_text();
                ok = false;
                break;
            }
            packed = bj.bytes();
            if (check)
                check->grow(out.size());
            if (packed >= it.info.size) {   // not smaller: store instead
                stored = true;
                if (check)
                    check->drop();
                out.truncate_at(data_at);
            }
        }
        if (stored) {
            FileSource src;
            crc = 0;
            if (it.info.size > 0 && (!src.open(it.file) || !copy_range(src, 0, it.info.size, out, &crc))) {
                err = "cannot read " + it.file + ": " + errno_text();
                ok = false;
                break;
            }
            packed = it.info.size;
            std::memcpy(hf.method_id, "-lh0-", 6);
            if (!mp || it.info.size == 0)   // a stored member counts once
                progress_advance(it.info.size);
        } else {
            method_id_of(*mp, hf.method_id);
        }
        hf.packed_size = packed;
        hf.crc = crc;
        const std::string final_header = build_level2_header(hf, en, opt.header_reserve);
        if (final_header.size() != header.size() || !out.pwrite_at(header_at, final_header.data(), final_header.size())) {
            err = "cannot write the archive: " + errno_text();
            ok = false;
            break;
        }
        if (check)
            check->end(packed);
        std::memcpy(pm.method_id, hf.method_id, 6);
        pm.original = it.info.size;
        pm.packed = packed;
        pm.crc = crc;
        done.push_back(pm);
    }
    stop();
    if (ok && check && !check->finish(err))
        ok = false;
    if (!ok)
        return false;
    const char end_marker = 0;
    if (!out.write(&end_marker, 1)) {
        err = "cannot write the archive: " + errno_text();
        return false;
    }
    return true;
}

}  // namespace lha
