// The installer's reading of set-up values (stub/core/control_text.h) for
// the window's texts, so the window shows what the installer will do.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace SetupText {

enum class Kind { Text, Flags, Presence, ClassFields, GroupFields, Unknown };
Kind KindOf(const QString& key);
// A text key's place among the text keys, in the installer's order
// ($WindowTitle, $InstallTitle, $InstallDir, $ClassTitle, $Command,
// $GroupTitle, $Version, $Publisher); -1 for any other key.
int TextSlot(const QString& key);
inline constexpr int kTextKeys = 8;

// The key the installer gets from an entry: the build passes each SET entry
// on from its first "$" ("3$Flag=1" gives "$Flag"); empty without a "$".
QString DollarKey(const QString& key, const QString& value);

// Without the blanks and tabs around it.
QString Trimmed(QStringView text);
// The bits of the eight flag boxes that a $Flag value sets.
quint16 FlagBits(QStringView value);
// The number a text starts with, rounded to a whole number, as the old
// runtime's Val read it (stub/core/control_text.h): "257abc" is 257, "abc"
// 0 without digits. Empty when the whole number does not fit in 64 bits.
struct Number {
    bool digits = false;
    std::optional<qint64> whole;
};
Number LeadingNumber(QStringView text);
// The value split at ",": the first four fields, trimmed, missing ones
// empty; `count` gets how many fields it holds.
std::array<QString, 4> Fields(QStringView value, qsizetype* count = nullptr);

} // namespace SetupText
