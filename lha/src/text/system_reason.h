// Why the system refused, in the language of the line that names it. The
// errors the archiver meets are in its own catalog, in English as the C
// library says them; any other is the C library's text in English, or in
// Japanese where the system has that translation installed, else its
// number and name.
#pragma once

#include <string>

namespace lha {

std::string system_reason(int error);

}  // namespace lha
