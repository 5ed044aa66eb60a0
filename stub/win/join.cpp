#include "join.h"

#include <string.h>

namespace qsfx {

std::string join_parts(const void* const* parts, unsigned n, unsigned strings) {
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        if (strings >> i & 1) {
            out += *static_cast<const std::string*>(parts[i]);
        } else {
            const char* s = static_cast<const char*>(parts[i]);
            out.append(s, strlen(s));
        }
    }
    return out;
}

void note_parts(Log& log, const void* const* parts, unsigned n, unsigned strings) {
    log.add(join_parts(parts, n, strings));
}

bool fail_parts(Log& log, const void* const* parts, unsigned n, unsigned strings) {
    log.last_error = join_parts(parts, n, strings);
    log.add("error: ", log.last_error);
    return false;
}

}  // namespace qsfx
