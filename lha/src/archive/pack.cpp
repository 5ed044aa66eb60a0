// The member writer: one member at a time in archive order, every failure
// leaving through fail() with its message; write_archive() then stops the
// pool and the check once, in one place.
#include "archive/pack.h"

#include "archive/bit_joiner.h"
#include "encode/lzh_encoder.h"
#include "archive/member_check.h"
#include "commands/progress.h"
#include "archive/segment_pool.h"
#include "cache/batch_cache.h"
#include "test_seams.h"
#include "caller/problem.h"
#include "text/say.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <unistd.h>

namespace lha {
namespace {

constexpr unsigned kMaxThreads = 24;
constexpr unsigned kMaxCachedCheckers = 8;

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

// An entry's file while its body is copied.
struct EntryFile {
    int fd = -1;
    EntryFile() = default;
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;
    ~EntryFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

class MemberWriter {
public:
    MemberWriter(ByteSource* old, const PackOptions& opt, TempFile& out, SegmentPool& pool, MemberCheck* check,
                 cache::BatchCache& cached)
        : old_(old), opt_(opt), mp_(method_params(opt.method)), out_(out), pool_(pool), check_(check), cached_(cached)
    {
    }

    // Writes item i; false with error() set.
    bool write(size_t i, const PackItem& it, PackedMember& pm)
    {
        if (check_ && check_->failed(err_))
            return false;
        if (!progress_member(it.member))
            return fail(tr(kCancelledText));
        pm.member = it.member;
        if (it.kind == PackItem::NewFile)
            return add(i, it, pm);
        pm.action = it.kind == PackItem::Copy ? N_("kept") : N_("renamed");
        if (it.kind == PackItem::Rewrite && !out_.write(it.header.data(), it.header.size()))
            return write_failed();
        if (!old_ || !copy_range(*old_, it.offset, it.length, out_, nullptr))
            return fail(tr("cannot copy member %s from the old archive", it.member));
        progress_advance(it.length);
        return true;
    }

    bool end_marker()
    {
        const char end = 0;
        return out_.write(&end, 1) || write_failed();
    }

    bool fail(std::string why)
    {
        err_ = std::move(why);
        return false;
    }
    const std::string& error() const { return err_; }

private:
    bool write_failed() { return fail(tr("cannot write the archive: %s", errno_text())); }

    bool add(size_t i, const PackItem& it, PackedMember& pm)
    {
        pm.action = it.replaced ? N_("updated") : N_("added");
        const EncodedName en = encode_member_name(it.member);
        HeaderFields hf;
        hf.original_size = it.info.size;
        hf.mtime = it.info.mtime;
        hf.large = it.info.size > 0xFFFFFFFFu;
        hf.attributes = opt_.store_attributes && it.info.read_only ? kAttrArchive | kAttrReadOnly : kAttrArchive;
        const std::string header = build_level2_header(hf, en, opt_.header_reserve);
        if (header.empty())
            return fail(tr("name too long: %s", it.member));
        const uint64_t header_at = out_.size();
        const uint64_t data_at = header_at + header.size();
        if (!out_.write(header.data(), header.size()))
            return write_failed();
        uint16_t crc = 0;
        uint64_t packed = 0;
        const cache::Found* hit = cached_.hit(i);
        EntryFile entry;
        if (hit && !hit->fields.stored() && !hit->held() && (entry.fd = cached_.reopen(i)) < 0)
            hit = nullptr;   // gone since it was checked: compressed here, alone
        bool stored = !mp_ || it.info.size == 0 || (hit && hit->fields.stored());
        // A cached body goes in at once: the check takes the member whole,
        // without following it.
        const bool whole = hit && !stored;
        if (check_ && !whole)
            check_->begin(it.member, header_at, data_at, stored ? Method::Lh0 : mp_->method, it.info.size);
        digests_.clear();
        if (hit && !stored) {
            if (!put_cached(*hit, entry.fd))
                return false;
            crc = hit->fields.crc;
            packed = hit->fields.packed;
            progress_advance(it.info.size);
        } else if (!stored) {
            // The pool has no segments of a file the lookup took out: a pool
            // of its own for it, which encodes the same bytes.
            std::unique_ptr<SegmentPool> own;
            if (cached_.taken_out(i)) {
                alone_.assign(1, it);
                const uint64_t budget = opt_.memory_budget ? opt_.memory_budget : kDefaultMemoryBudget;
                own = std::make_unique<SegmentPool>(alone_, mp_, enc::level_for(opt_.method),
                                                    pool_shape(budget, wanted_threads(opt_.threads), segment_count(alone_, mp_)),
                                                    cached_.on());
            }
            if (!compress(own ? *own : pool_, it, crc, packed))
                return false;
            if (packed >= it.info.size) {   // not smaller: store instead
                stored = true;
                if (check_)
                    check_->drop();
                out_.truncate_at(data_at);
            }
        }
        if (stored) {
            FileSource src;
            crc = 0;
            if (it.info.size > 0 && (!src.open(it.file) || !copy_range(src, 0, it.info.size, out_, &crc))) {
                note_problem(Problem::Read, it.file, errno);
                return fail(tr("cannot read %s: %s", it.file, errno_text()));
            }
            packed = it.info.size;
            std::memcpy(hf.method_id, "-lh0-", 6);
            if (!mp_ || it.info.size == 0 || hit)   // a stored member counts once
                progress_advance(it.info.size);
        } else {
            method_id_of(*mp_, hf.method_id);
        }
        hf.packed_size = packed;
        hf.crc = crc;
        const std::string final_header = build_level2_header(hf, en, opt_.header_reserve);
        if (final_header.size() != header.size() || !out_.pwrite_at(header_at, final_header.data(), final_header.size()))
            return write_failed();
        if (check_ && whole)
            check_->begin(it.member, header_at, data_at, mp_->method, it.info.size);
        if (check_)
            check_->end(packed);
        if (!hit && mp_ && it.info.size > 0)
            cached_.made(i, digests_, data_at, cache::EntryFields{{}, it.info.size, packed, crc, stored ? '0' : mp_->digit});
        std::memcpy(pm.method_id, hf.method_id, 6);
        pm.original = it.info.size;
        pm.packed = packed;
        pm.crc = crc;
        return true;
    }

    // The member's segments from the pool, joined into its data.
    bool compress(SegmentPool& pool, const PackItem& it, uint16_t& crc, uint64_t& packed)
    {
        BitJoiner bj(out_);
        for (uint64_t at = 0; at < it.info.size; at += enc::kSegmentBytes) {
            SegmentPool::Segment& s = pool.next();
            if (!s.failure.empty())
                return fail(tr("cannot read %s: %s", it.file, s.failure));
            const uint64_t n = s.end - s.start;
            crc = static_cast<uint16_t>(crc_shift(crc, n) ^ s.crc);
            if (cached_.on())
                digests_.push_back(s.digest);
            if (opt_.on_segment)
                opt_.on_segment(s.bytes);
            bj.append(s.bytes, s.bits);
            pool.release();
            if (!bj.drain())
                return write_failed();
            if (check_)
                check_->grow(out_.size());
            if (!progress_advance(n))
                return fail(tr(kCancelledText));
        }
        if (!bj.finish())
            return write_failed();
        packed = bj.bytes();
        if (check_)
            check_->grow(out_.size());
        return true;
    }

    // A cached member's data, from the entry the lookup checked: held, or
    // its file reopened (`fd`).
    bool put_cached(const cache::Found& f, int fd)
    {
        if (f.held()) {
            if (!out_.write(f.body(), static_cast<size_t>(f.fields.packed)))
                return write_failed();
        } else if (bool unread = false; !copy_from_entry(fd, f.fields.packed, unread)) {
            return unread ? fail("cannot read the member cache's entry: " + errno_text()) : write_failed();
        }
        return true;
    }

    // The body of a large entry, in the kernel when it can; `unread`: the
    // entry, not the archive, failed.
    bool copy_from_entry(int fd, uint64_t n, bool& unread)
    {
        uint64_t at = cache::kEntryHead;
        while (n > 0) {
            off_t in = static_cast<off_t>(at), to = static_cast<off_t>(out_.size());
            const ssize_t k = ::copy_file_range(fd, &in, out_.fd(), &to, static_cast<size_t>(std::min<uint64_t>(n, 1u << 30)), 0);
            if (k <= 0)
                break;
            out_.seek_end_at(out_.size() + static_cast<uint64_t>(k));
            at += static_cast<uint64_t>(k);
            n -= static_cast<uint64_t>(k);
        }
        std::vector<uint8_t> buf(n ? size_t{1} << 17 : 0);
        while (n > 0) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(n, buf.size()));
            errno = EIO;   // an entry cut since it was checked
            const ssize_t got = ::pread(fd, buf.data(), want, static_cast<off_t>(at));
            if (got != static_cast<ssize_t>(want)) {
                unread = true;
                return false;
            }
            if (!out_.write(buf.data(), want))
                return false;
            at += want;
            n -= want;
        }
        return true;
    }

    ByteSource* old_;
    const PackOptions& opt_;
    const MethodParams* mp_;
    TempFile& out_;
    SegmentPool& pool_;
    MemberCheck* check_;
    cache::BatchCache& cached_;
    std::vector<Digest> digests_;   // of the member being compressed, for the cache
    std::vector<PackItem> alone_;   // a file compressed by a pool of its own
    std::string err_;
};

}  // namespace

unsigned wanted_threads(unsigned requested)
{
    if (requested == 0) {
        if (const char* e = std::getenv("QUORIN_THREADS"))
            requested = static_cast<unsigned>(std::strtoul(e, nullptr, 10));
    }
    if (requested == 0)
        requested = std::max(1u, std::thread::hardware_concurrency());
    return requested;
}

unsigned thread_count(unsigned requested)
{
    return std::min(wanted_threads(requested), kMaxThreads);
}

bool write_archive(ByteSource* old, const std::vector<PackItem>& items, const PackOptions& opt, TempFile& out,
                   std::vector<PackedMember>& done, std::string& err)
{
    const MethodParams* mp = method_params(opt.method);
    // Members the cache has need no compressing (cache/batch_cache.h).
    if constexpr (seams::kOn)
        seams::cache_from_environment();
    uint64_t held = cache::kHeldBytes;
    if constexpr (seams::kOn)
        if (seams::cache_held_bytes())
            held = seams::cache_held_bytes();
    cache::BatchCache cached(items, mp, enc::level_for(opt.method), opt.threads, held);
    if constexpr (seams::kOn)
        if (seams::after_cache_lookup())
            seams::after_cache_lookup()();
    const std::vector<PackItem>& to_compress = cached.pool_items();
    const uint64_t segments = segment_count(to_compress, mp);
    PoolShape shape = pool_shape(opt.memory_budget ? opt.memory_budget : kDefaultMemoryBudget,
                                 wanted_threads(opt.threads), segments);
    // The threads that have less to compress check instead; not all of
    // them, as checkers that all wait on one another cost more than they
    // decode (8 checked the benchmark corpus fastest of 4 to 15 on 15 cores).
    if (cached.hits() > 0) {
        const unsigned all = thread_count(opt.threads);
        shape.checkers = std::clamp(all > shape.workers ? all - shape.workers : 1u, shape.checkers, kMaxCachedCheckers);
    }
    if constexpr (seams::kOn)
        if (const PoolShape* forced = seams::forced_pool_shape()) {
            shape = *forced;
            shape.workers = segments ? static_cast<unsigned>(std::clamp<uint64_t>(shape.workers, 1, segments)) : 0;
        }
    // The check reads the new file while it grows; a test build leaves it
    // out for the benchmark's runs that measure its cost.
    std::unique_ptr<MemberCheck> check;
    if (!(seams::kOn && seams::skip_member_check()))
        check = std::make_unique<MemberCheck>(out.fd(), shape.checkers);
    SegmentPool pool(to_compress, mp, enc::level_for(opt.method), shape, cached.on());
    MemberWriter w(old, opt, out, pool, check.get(), cached);

    bool ok = true;
    for (size_t i = 0; i < items.size() && ok; ++i) {
        PackedMember pm;
        ok = w.write(i, items[i], pm);
        if (ok)
            done.push_back(pm);
    }
    pool.stop();
    std::string check_err;
    if (ok && check && !check->finish(check_err))
        ok = w.fail(check_err);
    // Only members that read back go into the cache.
    if (ok && check)
        cached.store(out.fd(), opt.threads);
    ok = ok && (!opt.end_marker || w.end_marker());
    if (!ok)
        err = w.error();
    return ok;
}

}  // namespace lha
