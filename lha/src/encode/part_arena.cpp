#include "encode/part_arena.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace lha::enc {
namespace {

constexpr size_t kAlign = 64;
constexpr size_t kMapStep = size_t{1} << 20;   // the mapping grows in these, doubling

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

PartArena::~PartArena()
{
    if (base_)
        ::munmap(base_, mapped_);
}

size_t PartArena::add(size_t bytes)
{
    const size_t off = round_up(end_, kAlign);
    map_at_least(off + bytes);
    end_ = off + bytes;
    return off;
}

void PartArena::resize_last(size_t offset, size_t bytes)
{
    map_at_least(offset + bytes);
    end_ = offset + bytes;
}

void PartArena::map_at_least(size_t bytes)
{
    if (bytes <= mapped_)
        return;
    // A new mapping and a copy of what is in use (mremap would do it without
    // the copy, but thread checkers do not follow it; this happens only
    // while the arena grows to its largest part).
    const size_t size = std::max(round_up(bytes, kMapStep), 2 * mapped_);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    if (base_) {
        std::memcpy(p, base_, std::min(end_, mapped_));
        ::munmap(base_, mapped_);
    }
    base_ = static_cast<uint8_t*>(p);
    mapped_ = size;
}

}  // namespace lha::enc
