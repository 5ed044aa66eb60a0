/*
 * Keeps one process-wide atomic switch, on until a caller clears it.
 */
#include "caller/durability.h"

#include <atomic>

namespace lha {
namespace {
std::atomic<bool> g_sync{true};
}

void set_sync(bool on) { g_sync.store(on); }

bool sync_on() { return g_sync.load(); }

}  // namespace lha
