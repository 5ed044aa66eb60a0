#include "commands/report.h"

#include "text/say.h"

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

std::string one_line(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\n' || c == '\r' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            c = '?';
    return out;
}

}  // namespace

void Report::member(std::string_view prefix, std::string_view name, std::string_view suffix)
{
    line(std::string(prefix) + std::string(name) + std::string(suffix));
}

std::string action(const char* translated, size_t columns) { return padded(translated, columns); }

void Report::member_error(std::string_view name, std::string_view why)
{
    const std::string lead = padded(tr("error"), kActionColumns);
    add(LineKind::Error, lead + std::string(name) + ": " + std::string(why), lead.size());
}

void Report::error(std::string_view text)
{
    note_problem_text(text);
    const std::string lead = std::string(tr("error:")) + " ";
    add(LineKind::Error, lead + std::string(text), lead.size());
}

void Report::warning(std::string_view text)
{
    const std::string lead = std::string(tr("warning:")) + " ";
    add(LineKind::Warning, lead + std::string(text), lead.size());
}

void Report::add(LineKind kind, std::string_view text, size_t body)
{
    text_ += one_line(text);
    text_ += '\n';
    if (sink_) {
        sink_(ReportLine{text_, kind, body});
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
        return tr("(no date)");
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace lha
