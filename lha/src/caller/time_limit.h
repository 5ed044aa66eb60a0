// The latest file time the commands store (UnlhaSetTimeLimit): a build that
// must give the same bytes from any checkout stores no time later than its
// source date, as tar --clamp-mtime does. Off unless a caller sets it.
#pragma once

#include <cstdint>

namespace lha {

// latest < 0 switches the limit off.
void set_time_limit(int64_t latest);
// t, or the limit when t is later.
int64_t limit_time(int64_t t);

}  // namespace lha
