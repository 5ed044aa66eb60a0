// A Start-menu entry or a file association as the entry dialog takes and
// gives it: the four fields in the column order of its list.
#pragma once

#include <QString>

#include <array>

enum class EntryKind { Group, Class };

struct Entry {
    std::array<QString, 4> Fields;

    friend bool operator==(const Entry&, const Entry&) = default;
};
