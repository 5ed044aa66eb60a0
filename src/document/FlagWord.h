// The eight flag boxes of the Set page packed into the installer's 16-bit
// flag word. Boxes 4 to 7 are the opposites of boxes 0 to 3, one byte higher;
// nothing ties a pair together, so both may be set.
#pragma once

#include <QtGlobal>

#include <array>

namespace FlagWord {

inline constexpr int kBoxes = 8;
inline constexpr std::array<quint16, kBoxes> kBits = {
    0x0001, 0x0002, 0x0008, 0x0010, 0x0100, 0x0200, 0x0800, 0x1000};

// The word for the checked boxes.
quint16 Pack(const std::array<bool, kBoxes>& checked);
// Which boxes a word checks; bits that belong to no box are ignored.
std::array<bool, kBoxes> Unpack(quint64 word);
// Only the bits that belong to a box.
constexpr quint16 Known(quint64 word)
{
    quint16 known = 0;
    for (quint16 bit : kBits)
        known |= (word & bit) ? bit : 0;
    return known;
}

} // namespace FlagWord
