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

class Report {
public:
    // A line "prefix name suffix".
    void member(std::string_view prefix, std::string_view name, std::string_view suffix = {});
    // A line; line ends and other control characters in it show as '?'.
    void line(std::string_view text);
    void error(std::string_view text)
    {
        note_problem_text(text);
        line("error: " + std::string(text));
    }
    // Something the command did that the user should know of, though it
    // did not fail.
    void warning(std::string_view text) { line("warning: " + std::string(text)); }
    // The text not yet streamed (all of it unless stream_to() was called).
    const std::string& text() const { return text_; }
    // Writes each line to `out` as it is made instead of keeping it, so that
    // a listing of a million members costs no memory.
    void stream_to(std::FILE* out) { out_ = out; }
    // The same, handing each line to `sink`,
    // so that a caller can tell one line from the next.
    void stream_to(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

private:
    std::string text_;
    std::FILE* out_ = nullptr;
    std::function<void(std::string_view)> sink_;
};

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
