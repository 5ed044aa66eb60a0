#include "join.h"

#include <stdarg.h>
#include <string.h>

#include "text.h"

namespace qsfx {

std::string path_in(const std::string& dir, const std::string& name) { return join_path(dir, name); }
std::string path_in(const std::string& dir, const char* name) { return join_path(dir, name); }

static std::string joined(unsigned strings, unsigned n, va_list ap) {
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        const void* p = va_arg(ap, const void*);
        if (strings >> i & 1) {
            out += *static_cast<const std::string*>(p);
        } else {
            const char* s = static_cast<const char*>(p);
            out.append(s, strlen(s));
        }
    }
    return out;
}

std::string join_v(unsigned strings, unsigned n, ...) {
    va_list ap;
    va_start(ap, n);
    std::string out = joined(strings, n, ap);
    va_end(ap);
    return out;
}

void note_v(Log& log, unsigned strings, unsigned n, ...) {
    va_list ap;
    va_start(ap, n);
    log.add(joined(strings, n, ap));
    va_end(ap);
}

bool fail_v(Log& log, unsigned strings, unsigned n, ...) {
    va_list ap;
    va_start(ap, n);
    log.last_error = joined(strings, n, ap);
    va_end(ap);
    log.add("error: ", log.last_error);
    return false;
}

}  // namespace qsfx
