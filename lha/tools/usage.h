// What quorin-lha says to --help (and, on standard error, to no arguments).
#pragma once

namespace lha {
extern const char kUsageText[];
}
