#include "outside/TextPlausibility.h"

#include <QChar>

namespace {

bool AsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool HalfWidthKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }
bool SoundMark(char16_t c) { return c == 0xFF9E || c == 0xFF9F; }
bool Japanese(char16_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E);
}
// Letters of the two-byte UTF-8 range, by block, so neighbours of one script
// can be told from a jumble: 0 for anything else.
int Block(char16_t c)
{
    if ((c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7))
        return 1;  // Latin
    if (c >= 0x0370 && c <= 0x03FF)
        return 2;  // Greek
    if (c >= 0x0400 && c <= 0x052F)
        return 3;  // Cyrillic
    if (c >= 0x0530 && c <= 0x058F)
        return 4;  // Armenian
    if (c >= 0x0590 && c <= 0x05FF)
        return 5;  // Hebrew
    if (c >= 0x0600 && c <= 0x07FF)
        return 6;  // Arabic, Syriac, Thaana, N'Ko
    return 0;
}
bool UsualSymbol(char16_t c)
{
    switch (c) {
    case 0x00A9: case 0x00AE: case 0x00B0: case 0x00B1: case 0x00B5: case 0x00D7: case 0x00F7:
    case 0x00A3: case 0x00A5: case 0x00A7: case 0x00AB: case 0x00BB: case 0x00B7: case 0x00A0:
        return true;
    default:
        return false;
    }
}
bool BlankOrDigitOrEdge(char16_t c) { return c == 0 || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || (c >= u'0' && c <= u'9') || c == u'='; }

}  // namespace

namespace TextPlausibility {

int Utf8Score(QStringView text)
{
    int score = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        const char16_t before = i > 0 ? text[i - 1].unicode() : 0;
        const char16_t after = i + 1 < text.size() ? text[i + 1].unicode() : 0;
        if (c <= 0x9F) {
            score -= 5;
        } else if (UsualSymbol(c)) {
            score += BlankOrDigitOrEdge(before) || BlankOrDigitOrEdge(after) || AsciiLetter(before) ? 2 : -2;
        } else if (const int block = Block(c)) {
            const bool inWord = (block == 1 && (AsciiLetter(before) || AsciiLetter(after))) || Block(before) == block ||
                                Block(after) == block;
            score += inWord ? 1 : -2;
        } else if (Japanese(c)) {
            score += 2;
        } else if (c < 0x0800) {
            score -= 2;  // symbols and marks of the two-byte range standing about
        }
    }
    return score;
}

int Cp932Score(QStringView text)
{
    int score = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!HalfWidthKana(text[i].unicode())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        int marks = 0;
        while (end < text.size() && HalfWidthKana(text[end].unicode())) {
            if (SoundMark(text[end].unicode()))
                marks += end > i ? 1 : -3;
            ++end;
        }
        const char16_t before = i > 0 ? text[i - 1].unicode() : 0;
        const char16_t after = end < text.size() ? text[end].unicode() : 0;
        const qsizetype run = end - i;
        // Letters of one block read as CP932 repeat their lead byte: every
        // other kana the same (ﾎｻﾎｷﾎｽ... from a Greek word).
        bool sameLeads = false;
        for (qsizetype first : {i, i + 1}) {
            bool same = end - first >= 4;
            for (qsizetype k = first + 2; k < end && same; k += 2)
                same = text[k] == text[first];
            sameLeads = sameLeads || same;
        }
        if ((run == 2 && (AsciiLetter(before) || AsciiLetter(after))) || sameLeads)
            score -= int(run);
        else
            score += int(run);
        score += marks;
        i = end;
    }
    return score;
}

}  // namespace TextPlausibility
