// A set of 64-bit hashes of names, 16 bytes a name: what x, e and a keep to
// notice a name they met before, for a million names in a few MiB. Two
// names of one hash (about one pair in 10^13 at a million names) look like
// one: callers that act on a hit confirm it where they can.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lha {

class KeySet {
public:
    // Adds `key`; false when it was there already.
    bool insert(std::string_view key) { return insert_hash(hash(key)); }
    bool contains(std::string_view key) const;
    size_t size() const { return count_; }
    static uint64_t hash(std::string_view key);

private:
    bool insert_hash(uint64_t h);
    std::vector<uint64_t> slots_;   // 0: empty; a power of two, at most half full
    size_t count_ = 0;
};

}  // namespace lha
