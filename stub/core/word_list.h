// Lists of words kept as one string, the words separated by NUL and the
// list ended by an empty word: the stub then carries the letters only, no
// table of pointers to relocate.
#pragma once
#include <string.h>

#include <string_view>

#include "text.h"

namespace qsfx {

// Whether `s` is one of the words of `list`, ASCII case ignored.
inline bool in_word_list(std::string_view s, const char* list) {
    for (; *list; list += strlen(list) + 1)
        if (iequals(s, list)) return true;
    return false;
}

}  // namespace qsfx
