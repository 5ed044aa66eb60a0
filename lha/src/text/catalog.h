// A translation compiled from a gettext catalog (lha/po/*.po) by
// lha/po/po2cpp.py: its entries sorted by their English key, byte by byte.
// A plural entry is keyed by its singular and holds the one form Japanese
// has.
#pragma once

#include <cstddef>

namespace lha::text {

struct Entry {
    const char* english;
    const char* translated;
};

extern const Entry kJapanese[];
extern const size_t kJapaneseCount;

}  // namespace lha::text
