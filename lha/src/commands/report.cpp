#include "commands/report.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace lha {
namespace {

// Largest k <= n that does not split a UTF-8 sequence of s.
size_t utf8_floor(std::string_view s, size_t n)
{
    if (n >= s.size())
        return s.size();
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

size_t utf8_ceil(std::string_view s, size_t n)
{
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

std::string one_line(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\n' || c == '\r' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            c = '?';
    return out;
}

}  // namespace

void Report::member(std::string_view prefix, std::string_view name_in, std::string_view suffix)
{
    const std::string name = one_line(name_in);
    const size_t fixed = prefix.size() + suffix.size();
    std::string shown = name;
    if (fixed + name.size() > kReportWidth) {
        const size_t room = kReportWidth > fixed + 3 ? kReportWidth - fixed - 3 : 0;
        const size_t head = utf8_floor(name, room / 2);
        const size_t tail = utf8_ceil(name, name.size() - (room - room / 2));
        shown = name.substr(0, head) + "..." + name.substr(tail);
    }
    line(std::string(prefix) + shown + std::string(suffix));
}

void Report::line(std::string_view text)
{
    // Long messages (an error naming two paths) continue on indented lines,
    // broken at a blank when one is near.
    std::string t = one_line(text);
    bool first = true;
    while (!t.empty()) {
        const size_t width = first ? kReportWidth : kReportWidth - 2;
        size_t cut = t.size();
        if (cut > width) {
            cut = utf8_floor(t, width);
            const size_t blank = t.rfind(' ', cut);
            if (blank != std::string::npos && blank > width / 2)
                cut = blank;
        }
        if (!first)
            text_ += "  ";
        text_.append(t, 0, cut);
        text_ += '\n';
        size_t next = cut;
        while (next < t.size() && t[next] == ' ')
            ++next;
        t.erase(0, next);
        first = false;
    }
    if (first)
        text_ += '\n';
    if (sink_) {
        sink_(text_);
        text_.clear();
    } else if (out_) {
        std::fwrite(text_.data(), 1, text_.size(), out_);
        text_.clear();
    }
}

void copy_report(const std::string& text, char* out, int32_t size)
{
    if (!out || size <= 0)
        return;
    // The caller's output[size] is the terminator: all `size` bytes are ours.
    const size_t room = static_cast<size_t>(size);
    size_t n = text.size();
    if (n > room) {
        const size_t lf = text.rfind('\n', room - 1);
        n = lf != std::string::npos ? lf + 1 : utf8_floor(text, room);
    }
    std::memcpy(out, text.data(), n);
    if (n < room)
        out[n] = '\0';
}

std::string ratio_text(uint64_t original, uint64_t packed)
{
    char buf[32];
    if (original == 0)
        std::snprintf(buf, sizeof buf, "0.0%%");
    else
        std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * static_cast<double>(packed) / static_cast<double>(original));
    return buf;
}

std::string date_text(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    struct tm tm;
    if (!localtime_r(&tt, &tm))
        return "(no date)";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace lha
