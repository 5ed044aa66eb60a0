// Text put together in the glue: log lines, messages, command lines.
// Each part costs one pointer at the call site (a literal, a tr() text or
// a std::string); a string_view would cost two words and a length call,
// passed through memory on this ABI, and an initializer list a table on
// the stack.
#pragma once
#include <string>
#include <type_traits>

#include "log.h"

namespace qsfx {

// The `n` parts after `strings` are std::string* where bit i of `strings`
// is set, else NUL-terminated char*. One body for every list of parts.
std::string join_v(unsigned strings, unsigned n, ...);
void note_v(Log& log, unsigned strings, unsigned n, ...);
bool fail_v(Log& log, unsigned strings, unsigned n, ...);

// join_path() (one backslash between) for what the glue has: one pointer
// per argument.
std::string path_in(const std::string& dir, const std::string& name);
std::string path_in(const std::string& dir, const char* name);

inline const void* join_part(const char* s) { return s; }
inline const void* join_part(const std::string& s) { return &s; }

template <class... P> constexpr unsigned string_parts() {
    static_assert(sizeof...(P) <= 32, "one bit per part");
    unsigned strings = 0, bit = 1;
    ((strings |= std::is_same_v<P, std::string> ? bit : 0u, bit <<= 1), ...);
    return strings;
}

template <class... P> [[gnu::always_inline]] inline std::string join(const P&... p) {
    return join_v(string_parts<P...>(), sizeof...(P), join_part(p)...);
}

// A line of the log.
template <class... P> [[gnu::always_inline]] inline void note(Log& log, const P&... p) {
    note_v(log, string_parts<P...>(), sizeof...(P), join_part(p)...);
}

// A failure: the text becomes log.last_error (for the message box) and an
// "error: " line. Always false, for `return failure(...)`.
template <class... P> [[gnu::always_inline]] inline bool failure(Log& log, const P&... p) {
    return fail_v(log, string_parts<P...>(), sizeof...(P), join_part(p)...);
}

}  // namespace qsfx
