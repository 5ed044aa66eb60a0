/*
 * Open-addressing table with linear probing that stores only the 64-bit hashes; it grows before it
 * is more than half full, so a probe ends at an empty slot at the latest.
 */
#include "commands/key_set.h"

namespace lha {

uint64_t KeySet::hash(std::string_view key)
{
    // FNV-1a, then a finalizer that spreads the bits over the table's index.
    uint64_t h = 0xcbf29ce484222325ull;
    // As unsigned char, bytes from 0x80 up are not sign-extended into the hash.
    for (unsigned char c : key)
        h = (h ^ c) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h ? h : 1;   // 0 marks an empty slot
}

bool KeySet::contains(std::string_view key) const
{
    if (slots_.empty())
        return false;
    const uint64_t h = hash(key);
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == h)
            return true;
        if (slots_[i] == 0)
            return false;
    }
}

bool KeySet::insert_hash(uint64_t h)
{
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
        // The old hashes are inserted anew below and counted again; twice the size is enough that
        // those calls do not grow the table.
        count_ = 0;
        for (uint64_t k : old)
            if (k)
                insert_hash(k);
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == h)
            return false;
        if (slots_[i] == 0) {
            slots_[i] = h;
            ++count_;
            return true;
        }
    }
}

}  // namespace lha
