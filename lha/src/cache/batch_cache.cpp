/*
 * Digests the new files of a batch segment by segment on several threads, asks the cache folder
 * for an entry under each file's key, and gives the pool a copy of the item list in which the hits
 * are no longer new files. The constructor does all the lookups; after it hit() and reopen() serve
 * the entries found, made() collects what was compressed, and store() writes that to the folder in
 * one pass. found_ ties both halves together: the state an item got from its lookup or its
 * reopening decides in store() whether an entry may be replaced.
 */
#include "cache/batch_cache.h"

#include "cache/cache_setting.h"
#include "commands/command_impl.h"
#include "fs/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace lha::cache {
namespace {

bool compressible(const PackItem& it) { return it.kind == PackItem::NewFile && it.info.size > 0; }

}  // namespace

BatchCache::BatchCache(const std::vector<PackItem>& items, const MethodParams* mp, const enc::EncoderLevel& level,
                       unsigned threads, uint64_t held_bytes)
    : items_(items), mp_(mp), level_(&level)
{
    if (!mp)
        return;
    folder_ = current_cache();
    if (!folder_)
        return;
    // One slot per item even when the lookups are skipped, because reopen() and store() index
    // found_ by item without a check of their own.
    found_.resize(items.size());
    if (folder_->may_hold_entries()) {
        look_up(*mp, level, threads, held_bytes);
    } else {
        // lookup() is what counts a miss otherwise; it is not called on this path, so the misses
        // are counted here.
        for (const PackItem& it : items)
            if (compressible(it))
                folder_->count_miss();
    }
    if (hits_ == 0)
        return;
    pool_items_ = items;
    for (size_t i = 0; i < items.size(); ++i)
        if (found_[i].state == Found::Hit)
            pool_items_[i].kind = PackItem::Copy;   // nothing for the pool
}

void BatchCache::look_up(const MethodParams& mp, const enc::EncoderLevel& level, unsigned threads, uint64_t room)
{
    // Every segment of every file is a unit of work for any thread; the
    // thread that digests a file's last segment looks its entry up.
    struct Unit {
        size_t item;
        uint64_t offset;
        size_t n;
        Digest* digest;
    };
    std::vector<std::vector<Digest>> digests(items_.size());
    std::vector<Unit> units;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!compressible(items_[i]))
            continue;
        const uint64_t size = items_[i].info.size;
        // Sized once, before pointers into it go into `units`: a later resize would leave
        // Unit::digest dangling. Items that are not compressible keep an empty vector.
        digests[i].resize(static_cast<size_t>(segments_of(size)));
        for (uint64_t s = 0; s < digests[i].size(); ++s) {
            const uint64_t at = s * enc::kSegmentBytes;
            // The last segment may be short: in a file of two and a half segments, s = 2 starts at
            // two segments and min() leaves the half.
            units.push_back({i, at, static_cast<size_t>(std::min<uint64_t>(enc::kSegmentBytes, size - at)),
                             &digests[i][static_cast<size_t>(s)]});
        }
    }
    if (units.empty())
        return;
    std::vector<std::atomic<bool>> unreadable(items_.size());
    std::vector<std::atomic<uint32_t>> left(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        left[i].store(static_cast<uint32_t>(digests[i].size()));
    std::atomic<uint64_t> held_bytes{0};
    std::atomic<uint64_t> hits{0};

    // The entry of item i, checked whole, held while there is room.
    auto find = [&](size_t i) {
        const uint64_t size = items_[i].info.size;
        const Digest key = entry_key(content_digest(size, digests[i].data(), digests[i].size()), size, mp, level);
        // This test of the room is only a hint, as several threads may pass it at once; the
        // fetch_add below decides. With a room of 100 and 90 counted, an entry of 20 makes 110 and
        // is dropped. Its bytes stay counted, so from then on no lookup asks for its entry to be
        // held.
        Found f = folder_->lookup(key, held_bytes.load() < room);
        if (f.held() && held_bytes.fetch_add(f.entry.size()) + f.entry.size() > room) {
            f.entry.clear();   // no room after all: read again when it is used
            f.entry.shrink_to_fit();
        }
        // A sound entry must also fit this batch: the same size, and either stored or of the
        // method in use. Otherwise it becomes Rejected, so the member is compressed and store()
        // replaces the entry.
        if (f.state == Found::Hit) {
            if (f.fields.original == size && (f.fields.stored() || f.fields.method == mp.digit))
                hits.fetch_add(1);
            else
                f.state = Found::Rejected;
        }
        // Needs no lock: found_ keeps its size while the threads run, and only one thread gets
        // here for a given item.
        found_[i] = std::move(f);
    };

    std::atomic<size_t> next{0};
    on_threads(static_cast<unsigned>(std::min<size_t>(thread_count(threads), units.size())), [&] {
        std::vector<uint8_t> buf;
        // Units of one file lie next to each other, so a thread often goes on with the file it has
        // open. SIZE_MAX matches no item and forces the first open.
        size_t open_item = SIZE_MAX;
        int fd = -1;
        for (size_t k; (k = next.fetch_add(1)) < units.size();) {
            const Unit& u = units[k];
            if (open_item != u.item) {
                if (fd >= 0)
                    ::close(fd);
                open_item = u.item;
                // O_NONBLOCK: a file that turned into a FIFO must not hang
                // the lookup; the writer reports it.
                fd = ::open(items_[u.item].file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
                struct stat st;
                if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
                    ::close(fd);
                    fd = -1;
                }
            }
            if (buf.size() < u.n)
                buf.resize(u.n);
            // Once one segment of a file has failed, its other units skip the read but still reach
            // the countdown below. Such a file is not looked up.
            if (unreadable[u.item].load() || fd < 0 || !read_exactly(fd, buf.data(), u.n, u.offset))
                unreadable[u.item].store(true);   // the writer meets it and says why
            else
                *u.digest = segment_digest(buf.data(), u.n);
            // fetch_sub returns the value before the subtraction, so for three segments the
            // threads see 3, 2 and 1. The one that sees 1 comes after every digest and every
            // failure of the file was recorded, and it alone does the lookup.
            if (left[u.item].fetch_sub(1) == 1 && !unreadable[u.item].load())
                find(u.item);
        }
        if (fd >= 0)
            ::close(fd);
    });
    hits_ = hits.load();
}

const Found* BatchCache::hit(size_t i) const
{
    if (!hits_ || i >= found_.size())
        return nullptr;
    const Found& f = found_[i];
    return f.state == Found::Hit ? &f : nullptr;
}

int BatchCache::reopen(size_t i)
{
    // `i` must be a hit. After a failure hit(i) returns null, but hits_ and pool_items_ stay as
    // they were, so taken_out(i) still tells that the pool was not given this file.
    Found& f = found_[i];
    const int fd = folder_->reopen(f);
    if (fd < 0)
        f.state = Found::Rejected;   // stored anew once the writer made it
    return fd;
}

void BatchCache::made(size_t i, const std::vector<Digest>& segments, uint64_t data_at, EntryFields f)
{
    if (!on() || i >= found_.size())
        return;
    const uint64_t size = items_[i].info.size;
    // Digests that do not cover the whole file at its listed size would give a key for other
    // content, so nothing is remembered.
    if (segments.size() != segments_of(size))
        return;
    f.key = entry_key(content_digest(size, segments.data(), segments.size()), size, *mp_, *level_);
    made_.push_back({i, data_at, f});
}

void BatchCache::store(int fd, unsigned threads)
{
    if (!on())
        return;
    std::atomic<size_t> next{0};
    // Under eight entries one thread does the work. With none, min() gives 0 and no thread is
    // started.
    const unsigned n = static_cast<unsigned>(std::min<size_t>(made_.size() < 8 ? 1 : thread_count(threads), made_.size()));
    if (n > 0)
        on_threads(n, [&] {
            std::vector<uint8_t> body;
            for (size_t k; (k = next.fetch_add(1)) < made_.size();) {
                const Made& m = made_[k];
                const bool replace = found_[m.item].state == Found::Rejected;
                body.resize(static_cast<size_t>(m.fields.body()));
                // A stored member has no body to read, since its body() is 0. A failed read loses
                // this one entry and the others go on.
                if (!m.fields.stored() && !read_exactly(fd, body.data(), body.size(), m.data_at))
                    continue;
                folder_->store(m.fields, body.data(), replace);
            }
        });
    made_.clear();
    folder_->settle();
}

}  // namespace lha::cache
