// Compiled into the test variants only (see test_seams.h).
#include "test_seams.h"

#include "cache/cache_setting.h"

#include <cstdlib>
#include <cstring>

static_assert(lha::seams::kOn, "the switches belong to the test build alone");

namespace lha::seams {

bool skip_member_check()
{
    const char* e = std::getenv("QUORIN_LHA_SKIP_CHECK");
    return e && std::strcmp(e, "1") == 0;
}

bool named_temp_files() { return std::getenv("QUORIN_NAMED_TEMP") != nullptr; }

int64_t progress_interval_ms()
{
    const char* e = std::getenv("QUORIN_PROGRESS_MS");
    return e ? static_cast<int64_t>(std::strtoul(e, nullptr, 10)) : -1;
}

const PoolShape*& forced_pool_shape()
{
    static const PoolShape* shape = nullptr;
    return shape;
}

void (*&after_cache_lookup())()
{
    static void (*hook)() = nullptr;
    return hook;
}

uint64_t& cache_held_bytes()
{
    static uint64_t held = 0;
    return held;
}

void cache_from_environment()
{
    const char* folder = std::getenv("QUORIN_LHA_CACHE");
    if (!folder || !*folder || cache::current_cache())
        return;
    const char* bytes = std::getenv("QUORIN_LHA_CACHE_BYTES");
    cache::set_cache(folder, bytes ? std::strtoull(bytes, nullptr, 10) : 0);
}

}  // namespace lha::seams
