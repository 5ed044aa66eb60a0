// The member cache a caller asked for (UnlhaSetCache): process-wide, off
// unless set, read by every command that compresses.
#pragma once

#include "cache/cache_folder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lha::cache {

// The commands that follow keep and reuse compressed members in `folder`
// with at most `cap` bytes of entries (0: kDefaultCap); an empty folder
// switches the cache off. Every call starts new counts.
void set_cache(const std::string& folder, uint64_t cap);

// The folder in use, or null when the cache is off. A command holds on to
// it, so a change between commands never reaches one that runs.
std::shared_ptr<CacheFolder> current_cache();

}  // namespace lha::cache
