// What quorin-lha says to --help (and, on standard error, to no arguments),
// in the current language.
#pragma once

#include <string>

namespace lha {
std::string usage_text();
}
