// Text-like source files of a chosen size: numbered words from a small
// linear congruential generator, so the same seed gives the same bytes on
// every machine and the archiver has repeats to find.
#pragma once

#include <QByteArray>

struct WordShape {
    const char* stem;    // each word is the stem and a number
    int shift;           // the generator's bits the number is taken from
    quint32 kinds;       // how many numbers there are
    quint32 lineEvery;   // a newline after a word where the generator is a multiple of it, else a blank
};

inline QByteArray WordText(int bytes, quint32 seed, const WordShape& shape)
{
    QByteArray out;
    out.reserve(bytes + 16);
    quint32 x = seed * 2654435761u + 1;
    while (out.size() < bytes) {
        x = x * 1103515245u + 12345u;
        out += shape.stem + QByteArray::number((x >> shape.shift) % shape.kinds) + (x % shape.lineEvery == 0 ? "\n" : " ");
    }
    return out.left(bytes);
}
