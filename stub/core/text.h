// Small string helpers shared by the stub's core (UTF-8 everywhere).
#pragma once
#include <stdint.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

// Concatenation in one call: keeps the stub small (no temporaries).
std::string cat(std::initializer_list<std::string_view> parts);

// The out-of-line bodies take a pointer and a length per string: on Windows
// x64 a string_view argument is copied to the caller's stack and passed by
// address, which costs every call site about twenty bytes more. -Os keeps
// even a one-line inline function out of line, hence always_inline.
#define QSFX_SPLIT_VIEWS inline __attribute__((always_inline))
bool iequals_n(const char* a, size_t na, const char* b, size_t nb);
bool is_absolute_win_n(const char* p, size_t n);

QSFX_SPLIT_VIEWS bool iequals(std::string_view a, std::string_view b) {    // ASCII case-insensitive
    return iequals_n(a.data(), a.size(), b.data(), b.size());
}
QSFX_SPLIT_VIEWS bool istarts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals_n(s.data(), prefix.size(), prefix.data(), prefix.size());
}
std::string_view trim_n(const char* s, size_t n);
std::vector<std::string_view> split_n(const char* s, size_t n, char sep);
bool valid_utf8_n(const char* s, size_t n);
std::string join_path_n(const char* base, size_t nb, const char* rel, size_t nr);
std::string_view parent_path_n(const char* p, size_t n);
std::string to_backslashes_n(const char* p, size_t n);
std::string strip_long_prefix_n(const char* p, size_t n);

QSFX_SPLIT_VIEWS std::string_view trim(std::string_view s) { return trim_n(s.data(), s.size()); }  // blanks and tabs
QSFX_SPLIT_VIEWS std::vector<std::string_view> split(std::string_view s, char sep) {
    return split_n(s.data(), s.size(), sep);
}
QSFX_SPLIT_VIEWS bool valid_utf8(std::string_view s) { return valid_utf8_n(s.data(), s.size()); }
std::string utf16_to_utf8(const uint16_t* s, size_t n);
// Joins two Windows paths with exactly one backslash between them.
QSFX_SPLIT_VIEWS std::string join_path(std::string_view base, std::string_view rel) {
    return join_path_n(base.data(), base.size(), rel.data(), rel.size());
}
// Folder part of a Windows path ("a\b\c" -> "a\b", "c" -> "").
QSFX_SPLIT_VIEWS std::string_view parent_path(std::string_view p) { return parent_path_n(p.data(), p.size()); }
// A C string second argument (mostly a literal) has its length counted
// here, where the compiler folds it: string_view's own constructor stays
// out of line at -Os and counts at run time.
QSFX_SPLIT_VIEWS bool iequals(std::string_view a, const char* b) {
    return iequals_n(a.data(), a.size(), b, __builtin_strlen(b));
}
QSFX_SPLIT_VIEWS bool istarts_with(std::string_view s, const char* prefix) {
    size_t n = __builtin_strlen(prefix);
    return s.size() >= n && iequals_n(s.data(), n, prefix, n);
}
// Exact equality with a C string, its length counted here for the same reason.
QSFX_SPLIT_VIEWS bool same(std::string_view a, const char* b) {
    size_t n = __builtin_strlen(b);
    return a.size() == n && __builtin_memcmp(a.data(), b, n) == 0;
}
QSFX_SPLIT_VIEWS bool is_absolute_win(std::string_view p) {  // "C:\x", "\\server\x"
    return is_absolute_win_n(p.data(), p.size());
}
QSFX_SPLIT_VIEWS std::string to_backslashes(std::string_view p) { return to_backslashes_n(p.data(), p.size()); }
// "\\?\C:\x" -> "C:\x", "\\?\UNC\srv\x" -> "\\srv\x"; other paths as they are.
QSFX_SPLIT_VIEWS std::string strip_long_prefix(std::string_view p) {
    return strip_long_prefix_n(p.data(), p.size());
}
// Decimal digits of `v`; std::to_string would bring in a 200-byte table
// and its formatting code.
std::string decimal(uint64_t v);

}  // namespace qsfx
