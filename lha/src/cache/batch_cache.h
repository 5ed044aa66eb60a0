// The member cache's part in writing a batch of members (archive/pack.cpp).
//
// Before the batch is written, every new file that would be compressed is
// hashed (cache_key.h: its segments on all cores, so one large file is not
// hashed by one thread) and its entry looked up and checked whole; an entry
// found is kept ready (a small one in memory, any other checked again
// when it is read)
// and its member is not compressed: the writer puts the entry's body behind
// a header written as always. A first build with an empty cache (no members
// folder yet) skips the lookups.
//
// The members the pool compresses get their key from the digests the pool
// took of the very bytes it encoded, not from the lookup's reading, so a
// file that changes while the batch is written can never be stored under
// the key of other bytes. They are stored only after the member check
// passed the whole batch, from the bytes in the new archive, on all cores.
//
// What is held: the digests (32 bytes per MiB of input) and the entries
// found, at most kHeldBytes of small ones in memory; every other entry
// found is reopened when its member is written, and taken only when it is
// still the file that was checked (else the writer compresses the member,
// as without the cache).
#pragma once

#include "archive/pack.h"
#include "cache/cache_folder.h"
#include "cache/cache_key.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lha::cache {

constexpr uint64_t kHeldBytes = uint64_t{64} << 20;

class BatchCache {
public:
    // Off (every call a no-op) when no cache is set or `mp` is null.
    BatchCache(const std::vector<PackItem>& items, const MethodParams* mp, const enc::EncoderLevel& level,
               unsigned threads, uint64_t held_bytes = kHeldBytes);
    BatchCache(const BatchCache&) = delete;
    BatchCache& operator=(const BatchCache&) = delete;

    bool on() const { return folder_ != nullptr; }
    // The entry that stands in for item i's data, or null.
    const Found* hit(size_t i) const;
    // The entry of hit i that is not held, open at its start; -1 when it is
    // gone since it was checked: the hit is then forgotten (and the entry
    // the member gets stored again).
    int reopen(size_t i);
    // The items the pool is to compress: the batch with the hits taken out
    // (as items with nothing to compress); the batch itself when none.
    const std::vector<PackItem>& pool_items() const { return hits_ ? pool_items_ : items_; }
    // Item i is not among pool_items()' files to compress.
    bool taken_out(size_t i) const
    {
        return hits_ && i < items_.size() && items_[i].kind == PackItem::NewFile && pool_items_[i].kind != PackItem::NewFile;
    }
    uint64_t hits() const { return hits_; }

    // Item i was compressed (or found not to get smaller, `f.method` '0')
    // from the bytes whose segment digests are `segments`; its data is at
    // `data_at` in the new archive.
    void made(size_t i, const std::vector<Digest>& segments, uint64_t data_at, EntryFields f);

    // After the member check passed the batch: the new entries, read from
    // the archive `fd`, on `threads` threads; then the folder's usage.
    void store(int fd, unsigned threads);

private:
    void look_up(const MethodParams& mp, const enc::EncoderLevel& level, unsigned threads, uint64_t held_bytes);

    struct Made {
        size_t item;
        uint64_t data_at;
        EntryFields fields;
    };
    const std::vector<PackItem>& items_;
    const MethodParams* mp_ = nullptr;
    const enc::EncoderLevel* level_ = nullptr;
    std::shared_ptr<CacheFolder> folder_;
    std::vector<Found> found_;          // per item (Miss when not looked up)
    std::vector<PackItem> pool_items_;  // when there are hits
    uint64_t hits_ = 0;
    std::vector<Made> made_;
};

}  // namespace lha::cache
