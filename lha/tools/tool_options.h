// What quorin-lha itself takes from the command line before the library
// sees it: how much to say, and which word names the archive.
#pragma once

#include <string>
#include <vector>

namespace lha {

enum class Level { Quiet, Normal, Verbose };

struct ToolOptions {
    Level level = Level::Normal;
    std::vector<std::string> words;   // the command for the library
    int archive = -1;                 // index of the archive in words, -1: none
};

// Removes -q/--quiet and -v/--verbose (before "--"; the last one counts)
// and finds the archive the way the command language does: the first word
// after the command letter that is not a switch.
ToolOptions take_tool_options(const std::vector<std::string>& args);

// The words after the archive, for the commands the tool runs itself (p,
// l -v), which take no switches: false with the first switch in `bad`.
bool member_names(const ToolOptions& o, std::vector<std::string>& names, std::string& bad);

}  // namespace lha
