// Progress of the running command, for a caller that registered a callback
// (UnlhaSetProgress). The work calls progress_member() when it starts on a
// member and progress_advance() after each unit it finished; both return
// false once the caller asked to stop, and the work then gives up before
// anything replaces an existing file. With no callback every call is a
// couple of loads and nothing is reported.
//
// Reports are spaced at least kProgressInterval apart (a test build can
// report every unit, test_seams.h), except the first, once
// the total is known, and the last, from progress_finish(). Calls may come
// from any thread; the callback is never entered twice at once.
#pragma once

#include "lha/unlha32.h"
#include "text/say.h"

#include <cstdint>
#include <string>

namespace lha {

constexpr unsigned kProgressIntervalMs = 50;
// The error a stopped command reports.
inline constexpr char kCancelledText[] = N_("cancelled by the caller");

// The entry point's registration; null `proc` switches reporting off.
void set_progress(UnlhaProgressProc proc, void* user);
// True while a callback is registered: only then is a total worth counting.
bool progress_enabled();

// A command begins: done, total and the member go back to nothing and an
// earlier stop request is forgotten. `command` must outlive the command.
void progress_begin(const char* command);
// The bytes this command will handle; reports done = 0 at once.
void progress_total(uint64_t total);
bool progress_member(const std::string& member);
bool progress_advance(uint64_t bytes);
// True once the callback asked to stop during this command.
bool progress_cancelled();
// Reports done = total; false when the caller asks to stop there (the
// command then keeps the old files).
bool progress_finish();

}  // namespace lha
