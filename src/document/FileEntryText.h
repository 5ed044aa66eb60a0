// How a "FILE" key and value are written so that they read back as they
// were. The reader drops the blanks around keys and values, takes a line
// that starts with "[" for a section, and other programs take one that
// starts with ";" for a comment; so:
//  - a relative key that starts with a blank, "[" or ";" is written with
//    "./" in front, which names the same file;
//  - a key or value that ends (or, for a value, starts) with a blank, or
//    that stands in double quotes, is written in double quotes, which the
//    reader takes off again (a listed path holds no double quote of its
//    own, ListedPath.h);
//  - a key with "=", a line break or NUL cannot be written at all.
// Reading: the key and the value as the profile file gives them, trimmed,
// one pair of enclosing double quotes taken off. An empty value means the
// file's own name at the install root.
#pragma once

#include <QString>

namespace FileEntryText {

// The key as read; `raw` is the key as the profile file gives it.
QString ReadKey(const QString& raw);
// The value as read, trimmed and unquoted.
QString ReadValue(const QString& raw);
// The name an empty value stands for: the last part of the key.
QString NameOf(const QString& key);

// The text to write for `key`; a null string when no text reads back as it.
QString KeyText(const QString& key);
QString ValueText(const QString& value);

} // namespace FileEntryText
