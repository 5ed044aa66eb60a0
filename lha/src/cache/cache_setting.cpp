/*
 * Holds the process's cache folder behind a mutex and hands out shared ownership, so a replaced
 * folder lives until its last user lets go.
 */
#include "cache/cache_setting.h"

#include <mutex>

namespace lha::cache {
namespace {

std::mutex g_mu;
std::shared_ptr<CacheFolder> g_folder;

}  // namespace

void set_cache(const std::string& folder, uint64_t cap)
{
    std::string root = folder;
    // A lone "/" stays; "a//" becomes "a".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::shared_ptr<CacheFolder> next = root.empty() ? nullptr : std::make_shared<CacheFolder>(root, cap);
    std::lock_guard<std::mutex> lk(g_mu);
    g_folder = std::move(next);
}

std::shared_ptr<CacheFolder> current_cache()
{
    std::lock_guard<std::mutex> lk(g_mu);
    return g_folder;
}

}  // namespace lha::cache
