#include "text.h"

namespace qsfx {

std::string cat(std::initializer_list<std::string_view> parts) {
    size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    std::string out;
    out.reserve(n);
    for (std::string_view p : parts) out.append(p.data(), p.size());
    return out;
}

static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool iequals_n(const char* a, size_t na, const char* b, size_t nb) {
    if (na != nb) return false;
    for (size_t i = 0; i < na; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view trim_n(const char* d, size_t n) {
    std::string_view s(d, n);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split_n(const char* d, size_t n, char sep) {
    std::string_view s(d, n);
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

bool valid_utf8_n(const char* bytes, size_t n) {
    std::string_view s(bytes, n);
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = uint8_t(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            uint8_t d = uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and out-of-range values are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string utf16_to_utf8(const uint16_t* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // The bytes of one character, appended at once.
        char b[4];
        size_t n8;
        if (cp < 0x80) {
            b[0] = char(cp);
            n8 = 1;
        } else if (cp < 0x800) {
            b[0] = char(0xC0 | (cp >> 6));
            n8 = 2;
        } else if (cp < 0x10000) {
            b[0] = char(0xE0 | (cp >> 12));
            n8 = 3;
        } else {
            b[0] = char(0xF0 | (cp >> 18));
            n8 = 4;
        }
        for (size_t k = 1; k < n8; ++k) b[k] = char(0x80 | ((cp >> (6 * (n8 - 1 - k))) & 0x3F));
        out.append(b, n8);
    }
    return out;
}

std::string join_path_n(const char* base, size_t nb, const char* r, size_t nr) {
    std::string out(base, nb);
    std::string_view rel(r, nr);
    while (!rel.empty() && (rel.front() == '\\' || rel.front() == '/')) rel.remove_prefix(1);
    if (rel.empty()) return out;
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    out += rel;
    return out;
}

std::string_view parent_path_n(const char* d, size_t n) {
    std::string_view p(d, n);
    size_t k = p.find_last_of("\\/");
    if (k == std::string_view::npos) return {};
    return p.substr(0, k);
}

bool is_absolute_win_n(const char* s, size_t n) {
    std::string_view p(s, n);
    if (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) return true;
    return p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/');
}

std::string to_backslashes_n(const char* p, size_t n) {
    std::string out(p, n);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::string decimal(uint64_t v) {
    char buf[20];
    size_t i = sizeof buf;
    do {
        buf[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    return std::string(buf + i, sizeof buf - i);
}

std::string strip_long_prefix_n(const char* p, size_t n) {
    std::string b = to_backslashes_n(p, n);
    if (istarts_with(b, "\\\\?\\UNC\\")) return b.replace(0, 7, 1, '\\');   // "\\" + the server
    if (istarts_with(b, "\\\\?\\") || istarts_with(b, "\\\\.\\")) return b.substr(4);
    return b;
}

}  // namespace qsfx
