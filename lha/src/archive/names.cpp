/*
 * Converts member paths between UTF-8 and the forms a header stores. For writing, a UTF-8 path is
 * split into folders and a name, then encoded as bytes and, when it is not ASCII, as UTF-16 too.
 * For reading, stored UTF-16 wins; without it the encoding of the path bytes is settled from the
 * code page, the OS ID and trial conversions. iconv does the code pages, while UTF-8 checking and
 * UTF-16 are handled by code here. No state is kept between calls.
 */
#include "archive/names.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace lha {
namespace {

// Converts with iconv; returns false when any character does not convert.
bool convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv reports a full output buffer as an error, so the buffer is sized generously up front
    // and cut to the bytes produced afterwards. The assign also clears what a failed attempt left,
    // which lets callers pass the same string again.
    out.assign(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || src_left != 0 || r != 0)
        return false;   // r > 0 means a lossy (non-reversible) conversion
    out.resize(out.size() - dst_left);
    return true;
}

bool is_ascii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Cannot fail, since each byte is its own code point: 0xE9 becomes 0xC3 0xA9.
std::string latin1_to_utf8(std::string_view s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Order matters, because the same bytes can be valid in several encodings. A declared code page is
// tried first, and one that does not fit the bytes falls through to the guesses. CP932 is guessed
// before UTF-8, and Latin-1 comes last because it accepts every byte.
std::string bytes_to_utf8(std::string_view raw, uint32_t codepage, uint8_t os_id)
{
    if (is_ascii(raw))
        return std::string(raw);
    std::string out;
    if (codepage == 65001 && is_valid_utf8(raw))
        return std::string(raw);
    if (codepage == 932 && convert("UTF-8", "CP932", raw, out))
        return out;
    if (codepage == 1252 && convert("UTF-8", "CP1252", raw, out))
        return out;
    if (codepage == 0 && os_id == 'U' && is_valid_utf8(raw))
        return std::string(raw);
    if (convert("UTF-8", "CP932", raw, out))
        return out;
    if (is_valid_utf8(raw))
        return std::string(raw);
    if (convert("UTF-8", "CP1252", raw, out))
        return out;
    return latin1_to_utf8(raw);
}

}  // namespace

bool is_valid_utf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes announced by the lead byte: 0xE3 >> 4 is 14, so
        // two follow. 9 marks a byte that cannot start a sequence, such as a lone 0x80.
        unsigned n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9)
            return false;
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (unsigned k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, values above 0x10FFFF and surrogates. For example 0xC0 0x80
        // decodes to 0, which is below 0x80 and so must not take two bytes.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string escape_invalid_utf8(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        // The longest valid sequence here: 1 to 4 bytes.
        size_t n = 0;
        // Stops at the first length that validates, which is exactly one character, since no
        // shorter prefix of a character is valid.
        for (size_t k = 1; k <= 4 && i + k <= s.size() && n == 0; ++k)
            if (is_valid_utf8(s.substr(i, k)))
                n = k;
        if (n) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(s[i]));
        out += hex;
        // Only one byte is skipped, so a valid character right after a bad byte is still kept.
        ++i;
    }
    return out;
}

// Expects valid UTF-8: continuation bytes are masked, not checked, and a sequence cut off by the
// end of the string yields whatever bits were read.
std::u16string utf8_to_utf16(std::string_view s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        unsigned n;
        if (c < 0x80) { cp = c; n = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 2; }
        else { cp = c & 0x07; n = 3; }
        for (unsigned k = 1; k <= n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n + 1;
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into a surrogate pair: 0x1F600 gives
            // 0xF600, hence 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16_to_utf8(const uint16_t* s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // A high surrogate counts only with a low one right after it, and both units are then
        // consumed. An unpaired surrogate becomes U+FFFD, because encoding it directly would give
        // invalid UTF-8.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

EncodedName encode_member_name(std::string_view path)
{
    EncodedName e;
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        // Empty parts are dropped, so "/a//b/" gives folder "a" and name "b". Splitting happens
        // before conversion because a CP932 character may have 0x5C, the backslash, as its second
        // byte; in UTF-8 that byte is only ever a backslash.
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.empty())
        return e;
    const bool ascii = is_ascii(path);
    std::string sj;
    // The whole path is tried at once because a header carries one code page for folders and name
    // alike. A single character that CP932 lacks turns every part to UTF-8.
    const bool cp932 = !ascii && convert("CP932", "UTF-8", path, sj);
    auto bytes = [&](std::string_view part) {
        if (ascii)
            return std::string(part);
        std::string out;
        if (cp932 && convert("CP932", "UTF-8", part, out))
            return out;
        return std::string(part);
    };
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        e.dir += bytes(parts[i]);
        // 0xFF ends each folder, the last one included, so "a/b/c" gives dir "a", 0xFF, "b", 0xFF
        // and name "c".
        e.dir += '\xFF';
    }
    e.name = bytes(parts.back());
    if (!ascii) {
        // Set for non-ASCII paths only; build_raw() writes the code page and UTF-16 records when
        // this is non-zero.
        e.codepage = cp932 ? 932 : 65001;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            e.wdir += utf8_to_utf16(parts[i]);
            e.wdir += static_cast<char16_t>(0xFFFF);
        }
        e.wname = utf8_to_utf16(parts.back());
    }
    return e;
}

std::string member_path_utf8(const MemberHeader& h)
{
    // UTF-16 needs no guess about the code page, so the byte path is used only when there is none.
    if (h.wpath_len > 0)
        return utf16_to_utf8(h.wpath, h.wpath_len);
    return bytes_to_utf8(std::string_view(h.path, h.path_len), h.codepage, h.os_id);
}

}  // namespace lha
