#include "text/say.h"

#include "text/catalog.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace lha {
namespace {

std::atomic<Language> g_language{Language::English};

const char* japanese(const char* english)
{
    const text::Entry* end = text::kJapanese + text::kJapaneseCount;
    const text::Entry* at = std::lower_bound(text::kJapanese, end, english, [](const text::Entry& e, const char* key) {
        return std::strcmp(e.english, key) < 0;
    });
    return at != end && std::strcmp(at->english, english) == 0 ? at->translated : nullptr;
}

// Decodes the code point at s[i] (a bad byte counts as one narrow one).
char32_t code_point(std::string_view s, size_t& i)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return U'?';
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (b(i + k) & 0x3F);
    i += len;
    return cp;
}

// East Asian Wide and Fullwidth ranges, as terminals draw them.
bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

void set_language(Language language) { g_language.store(language, std::memory_order_relaxed); }
Language language() { return g_language.load(std::memory_order_relaxed); }

const char* tr(const char* english)
{
    if (language() == Language::English)
        return english;
    const char* t = japanese(english);
    return t ? t : english;
}

const char* detail::plural(const char* one, const char* many, uint64_t n)
{
    if (language() == Language::Japanese)
        if (const char* t = japanese(one))
            return t;
    return n == 1 ? one : many;
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> words)
{
    std::string out;
    out.reserve(text.size() + 32);
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %s, or %N$s with N counted from 1.
        size_t k = i + 1, n = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9')
            n = n * 10 + static_cast<size_t>(text[k++] - '0');
        size_t index;
        if (k == i + 1 && text[k] == 's') {
            index = next++;
        } else if (n > 0 && k + 1 < text.size() && text[k] == '$' && text[k + 1] == 's') {
            index = n - 1;
            ++k;
        } else {
            out += text[i];
            continue;
        }
        if (index < words.size())
            out += *(words.begin() + index);
        i = k;
    }
    return out;
}

size_t columns(std::string_view text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size();)
        n += wide(code_point(text, i)) ? 2 : 1;
    return n;
}

std::string padded(std::string_view word, size_t width)
{
    const size_t used = columns(word);
    return std::string(word) + std::string(used < width ? width - used : 1, ' ');
}

std::string right_aligned(std::string_view word, size_t width)
{
    const size_t used = columns(word);
    return std::string(used < width ? width - used : 0, ' ') + std::string(word);
}

}  // namespace lha
