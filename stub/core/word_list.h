// Lists of words kept as one string, the words separated by NUL and the
// list ended by an empty word: the stub then carries the letters only, no
// table of pointers to relocate.
#pragma once
#include <string.h>

#include <string_view>

#include "text.h"

namespace qsfx {

// The place of `s` among the words of `list` (from 0), ASCII case ignored
// unless `exact`; -1 when it is none of them.
inline int word_index_n(const char* p, size_t n, const char* list, bool exact) {
    std::string_view s(p, n);
    for (int i = 0; *list; list += strlen(list) + 1, ++i)
        if (exact ? same(s, list) : iequals(s, list)) return i;
    return -1;
}
QSFX_SPLIT_VIEWS int word_index(std::string_view s, const char* list, bool exact = false) {
    return word_index_n(s.data(), s.size(), list, exact);
}

QSFX_SPLIT_VIEWS bool in_word_list(std::string_view s, const char* list) { return word_index(s, list) >= 0; }

// The word at place `n` of `list`, or null past its end.
inline const char* nth_word(const char* list, unsigned n) {
    for (; *list; list += strlen(list) + 1)
        if (n-- == 0) return list;
    return nullptr;
}

}  // namespace qsfx
