/*
 * Keeps one process-wide limit in an atomic, with negatives stored as -1, and clamps times to it.
 */
#include "caller/time_limit.h"

#include <atomic>

namespace lha {
namespace {
std::atomic<int64_t> g_latest{-1};
}

void set_time_limit(int64_t latest) { g_latest.store(latest < 0 ? -1 : latest); }

int64_t limit_time(int64_t t)
{
    const int64_t latest = g_latest.load();
    return latest >= 0 && t > latest ? latest : t;
}

}  // namespace lha
