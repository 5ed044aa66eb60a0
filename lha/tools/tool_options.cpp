#include "tool_options.h"

namespace lha {

ToolOptions take_tool_options(const std::vector<std::string>& args)
{
    ToolOptions o;
    bool switches = true;
    for (const std::string& a : args) {
        if (switches && a == "--")
            switches = false;
        if (switches && (a == "-q" || a == "--quiet")) {
            o.level = Level::Quiet;
            continue;
        }
        if (switches && (a == "-v" || a == "--verbose")) {
            o.level = Level::Verbose;
            continue;
        }
        o.words.push_back(a);
    }
    switches = true;
    for (size_t i = 1; i < o.words.size(); ++i) {
        const std::string& w = o.words[i];
        if (switches && w == "--") {
            switches = false;
            continue;
        }
        if (switches && w.size() >= 2 && w[0] == '-')
            continue;
        o.archive = static_cast<int>(i);
        break;
    }
    return o;
}

bool member_names(const ToolOptions& o, std::vector<std::string>& names, std::string& bad)
{
    bool switches = true;
    for (size_t i = 1; i < o.words.size(); ++i) {
        const std::string& w = o.words[i];
        if (switches && w == "--") {
            switches = false;
            continue;
        }
        if (switches && w.size() >= 2 && w[0] == '-') {
            bad = w;
            return false;
        }
        if (static_cast<int>(i) != o.archive)
            names.push_back(w);
    }
    return true;
}

}  // namespace lha
