// Text put together in the glue: log lines, messages, command lines.
// Each part costs one pointer at the call site (a literal, a tr() text or
// a std::string); a string_view would cost two words and a length call,
// passed through memory on this ABI.
#pragma once
#include <string>
#include <type_traits>

#include "log.h"

namespace qsfx {

// `parts[i]` is a std::string* where bit i of `strings` is set, else a
// NUL-terminated char*.
std::string join_parts(const void* const* parts, unsigned n, unsigned strings);
void note_parts(Log& log, const void* const* parts, unsigned n, unsigned strings);
bool fail_parts(Log& log, const void* const* parts, unsigned n, unsigned strings);

inline const void* join_part(const char* s) { return s; }
inline const void* join_part(const std::string& s) { return &s; }

template <class... P> constexpr unsigned string_parts() {
    unsigned strings = 0, bit = 1;
    ((strings |= std::is_same_v<P, std::string> ? bit : 0u, bit <<= 1), ...);
    return strings;
}

template <class... P> std::string join(const P&... p) {
    const void* parts[] = {join_part(p)...};
    return join_parts(parts, sizeof...(P), string_parts<P...>());
}

// A line of the log.
template <class... P> void note(Log& log, const P&... p) {
    const void* parts[] = {join_part(p)...};
    note_parts(log, parts, sizeof...(P), string_parts<P...>());
}

// A failure: the text becomes log.last_error (for the message box) and an
// "error: " line. Always false, for `return failure(...)`.
template <class... P> bool failure(Log& log, const P&... p) {
    const void* parts[] = {join_part(p)...};
    return fail_parts(log, parts, sizeof...(P), string_parts<P...>());
}

}  // namespace qsfx
