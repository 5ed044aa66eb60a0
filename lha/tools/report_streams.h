// Where the lines of a command's report go: errors and warnings to standard
// error after the program's name, the rest to standard output, as much of
// it as the level asks for.
#pragma once

#include "commands/report.h"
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
    // One line of the report.
    void put(const ReportLine& line);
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

// An error or warning line as standard error shows it: "quorin-lha: ...".
// An error loses its lead word ("error: why" and "error    member: why"),
// which the program's name replaces; a warning keeps it.
std::string message_line(const ReportLine& line);

}  // namespace lha
