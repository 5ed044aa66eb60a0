// Switches that only the tests' build of the library has.
//
// The test variants (lha_core_testing, and unlha32-testing and
// quorin-lha-testing made from it) are compiled with QUORIN_LHA_TEST_SEAMS;
// the product targets never are. The code that reads a switch sits under
// `if constexpr (seams::kOn)`, so a product binary holds neither the code
// nor the switches' names (a test looks for them in its bytes).
#pragma once

#include <cstdint>

namespace lha {

struct PoolShape;

namespace seams {

#ifdef QUORIN_LHA_TEST_SEAMS
inline constexpr bool kOn = true;
#else
inline constexpr bool kOn = false;
#endif

// QUORIN_LHA_SKIP_CHECK=1: new members are not read back (the benchmark's
// paired runs measure what the check costs).
bool skip_member_check();
// QUORIN_NAMED_TEMP set: named temporary files even where unnamed ones work,
// as on a file system without O_TMPFILE.
bool named_temp_files();
// QUORIN_PROGRESS_MS: the spacing of progress reports in ms (0: every unit,
// so reports can be counted); -1 when not set.
int64_t progress_interval_ms();
// The compression pool's threads and queue for the writes that follow,
// instead of those of the budget (null: the budget's); lets a test make
// the threads wait for room.
const PoolShape*& forced_pool_shape();
// QUORIN_LHA_CACHE=FOLDER (and QUORIN_LHA_CACHE_BYTES, the cap): the member
// cache for a process that set none, so tests can run quorin-lha-testing
// processes against one cache.
void cache_from_environment();
// Called once the member cache's lookup of a batch is done (null: nothing),
// so a test can take entries away between the lookup and their use.
void (*&after_cache_lookup())();
// The bytes of small entries a batch may hold in memory (0: the default).
uint64_t& cache_held_bytes();

}  // namespace seams
}  // namespace lha
