// Where the lines of a command's report go: errors and warnings to standard
// error after the program's name, the rest to standard output, as much of
// it as the level asks for.
#pragma once

#include "tool_options.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace lha {

class ReportStreams {
public:
    // `listing`: the report is a listing (l, v), whose member lines are the
    // result and stay even when quiet; only its heading and total go.
    // `out`: where the other lines go (standard error when standard output
    // carries data).
    ReportStreams(Level level, bool listing, std::FILE* out = stdout) : level_(level), listing_(listing), out_(out) {}
    // Shows `alias` in place of `path` (the archive read from "-").
    void rename(std::string path, std::string alias);
    // One line of the report, with its continuation lines.
    void put(std::string_view text);
    // Ends the report (a held line of a quiet listing is its total).
    void finish();

private:
    Level level_;
    bool listing_;
    std::FILE* out_;
    bool first_ = true;
    std::string held_, path_, alias_;
};

// What every line on standard error starts with.
inline constexpr char kProgramPrefix[] = "quorin-lha: ";

// The lines of errors and warnings: "error: ...", "error    member: ..."
// and "warning: ...".
bool is_error_line(std::string_view text);
// Such a line as standard error shows it: "quorin-lha: ...".
std::string message_line(std::string_view text);

}  // namespace lha
