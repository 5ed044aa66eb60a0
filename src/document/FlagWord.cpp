#include "document/FlagWord.h"

namespace FlagWord {

quint16 Pack(const std::array<bool, kBoxes>& checked)
{
    quint16 word = 0;
    for (int i = 0; i < kBoxes; ++i) {
        if (checked[size_t(i)])
            word |= kBits[size_t(i)];
    }
    return word;
}

std::array<bool, kBoxes> Unpack(quint64 word)
{
    std::array<bool, kBoxes> checked{};
    for (int i = 0; i < kBoxes; ++i)
        checked[size_t(i)] = (word & kBits[size_t(i)]) != 0;
    return checked;
}

} // namespace FlagWord
