// The report a command writes: one line per message, UTF-8, LF ends. Names
// and paths stand whole, however long, so a reader can find them in it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "caller/problem.h"

namespace lha {

// What a line of the report is, for a reader that sends errors elsewhere.
enum class LineKind { Plain, Error, Warning };
struct ReportLine {
    std::string_view text;   // the whole line with its line end
    LineKind kind;
    size_t body;             // where the text after the lead word starts
};

// The words of the lines are in the language set by set_language().
class Report {
public:
    // A line "prefix name suffix"; the prefix is the member's action word,
    // padded (padded()) so that the names line up.
    void member(std::string_view prefix, std::string_view name, std::string_view suffix = {});
    // "error    name: why", in the column of the action words.
    void member_error(std::string_view name, std::string_view why);
    // A line; line ends and other control characters in it show as '?'.
    void line(std::string_view text) { add(LineKind::Plain, text, 0); }
    // "error: text".
    void error(std::string_view text);
    // "warning: text": something the command did that the user should know
    // of, though it did not fail.
    void warning(std::string_view text);
    // The text not yet streamed (all of it unless stream_to() was called).
    const std::string& text() const { return text_; }
    // Writes each line to `out` as it is made instead of keeping it, so that
    // a listing of a million members costs no memory.
    void stream_to(std::FILE* out) { out_ = out; }
    // The same, handing each line to `sink`,
    // so that a caller can tell one line from the next.
    void stream_to(std::function<void(const ReportLine&)> sink) { sink_ = std::move(sink); }

    // The width of the action words' column.
    static constexpr size_t kActionColumns = 9;

private:
    void add(LineKind kind, std::string_view text, size_t body);

    std::string text_;
    std::FILE* out_ = nullptr;
    std::function<void(const ReportLine&)> sink_;
};

// A member line's action word ("added", "kept") in the current language,
// padded to its column; `translated` is tr("...") of the English word.
std::string action(const char* translated, size_t columns = Report::kActionColumns);

// Copies `text` into out[0..size) as the entry point promises: at most
// `size` bytes written, followed by a NUL when fewer than `size` are (the
// caller's out[size] ends a text that fills them all). Cut after the last
// line end that fits (or at a UTF-8 boundary when none does), so a report
// of exactly `size` bytes arrives whole.
void copy_report(const std::string& text, char* out, int32_t size);

// "12.3%": packed as a share of original ("0.0%" for empty members).
std::string ratio_text(uint64_t original, uint64_t packed);

// "2026-12-20 10:40" in the local zone, as other listers show it (MS-DOS
// times then read as stored); "(no date)" when the time has no local form.
std::string date_text(int64_t t);

}  // namespace lha
