// SHA-256 (FIPS 180-4), the hash that names and seals the member cache's
// entries.
//
// Two block functions compute the same thing: a portable one, and one with
// the x86 SHA extensions, taken when the processor has them (about four
// times faster, which decides what a rebuild from the cache costs: every
// file is hashed). process_blocks_portable() is public so that the tests
// hold both to each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lha {

using Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t n);
    Digest final();   // the object is spent afterwards

    // True when the SHA extensions do the work on this machine.
    static bool accelerated();

private:
    uint32_t state_[8];
    uint8_t buf_[64];
    size_t held_ = 0;
    uint64_t total_ = 0;
};

Digest sha256(const void* data, size_t n);
std::string hex_of(const Digest& d);

namespace sha256_detail {
// `blocks` 64-byte blocks into `state`, without the extensions.
void process_blocks_portable(uint32_t state[8], const uint8_t* p, size_t blocks);
}

}  // namespace lha
