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

bool iequals(std::string_view a, std::string_view b);        // ASCII case-insensitive
bool istarts_with(std::string_view s, std::string_view prefix);
std::string_view trim(std::string_view s);                    // blanks and tabs
std::vector<std::string_view> split(std::string_view s, char sep);
bool valid_utf8(std::string_view s);
std::string utf16_to_utf8(const uint16_t* s, size_t n);
// Joins two Windows paths with exactly one backslash between them.
std::string join_path(std::string_view base, std::string_view rel);
// Folder part of a Windows path ("a\b\c" -> "a\b", "c" -> "").
std::string_view parent_path(std::string_view p);
bool is_absolute_win(std::string_view p);  // "C:\x", "\\server\x"
std::string to_backslashes(std::string_view p);
// "\\?\C:\x" -> "C:\x", "\\?\UNC\srv\x" -> "\\srv\x"; other paths as they are.
std::string strip_long_prefix(std::string_view p);
// Decimal digits of `v`; std::to_string would bring in a 200-byte table
// and its formatting code.
std::string decimal(uint64_t v);

}  // namespace qsfx
