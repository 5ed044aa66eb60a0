#include "elevation.h"

#include "cmdline.h"
#include "text.h"

namespace qsfx {

ScopeDecision decide_scope(const ScopeFacts& f) {
    ScopeDecision d;
    if (f.choice == ScopeChoice::CurrentUser) return d;   // an unwritable folder then fails as it would
    const bool machine = f.choice == ScopeChoice::AllUsers || !f.folder_writable;
    if (!machine) return d;
    d.scope = InstallScope::PerMachine;
    if (!f.elevated) d.step = f.relaunched ? ScopeStep::Refuse : ScopeStep::RelaunchElevated;
    return d;
}

std::vector<std::string> relaunch_arguments(const CmdLine& cl, std::string_view dir) {
    std::vector<std::string> a;
    if (cl.ui == UiMode::VerySilent) a.push_back("/VERYSILENT");
    else if (cl.ui == UiMode::Silent) a.push_back("/SILENT");
    if (cl.uninstall) a.push_back("/UNINSTALL");
    if (!cl.log.empty()) a.push_back(cat({"/LOG=", cl.log}));
    if (cl.norun) a.push_back("/NORUN");
    if (!dir.empty()) a.push_back(cat({"/DIR=", dir}));
    a.push_back("/ALLUSERS");
    a.push_back("/ELEVATED");
    return a;
}

std::string quote_argument(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
    size_t tail = arg.size();
    while (tail > 0 && arg[tail - 1] == '\\') --tail;
    std::string out = "\"";
    size_t backslashes = 0;
    for (size_t i = 0; i < tail; ++i) {
        const char c = arg[i];
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, each backslash is doubled and the quote escaped.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out += '"';
    out.append(arg.size() - tail, '\\');
    return out;
}

std::string join_arguments(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty()) out += ' ';
        out += quote_argument(a);
    }
    return out;
}

std::string command_line(std::string_view program, const std::vector<std::string>& args) {
    std::string out = cat({"\"", program, "\""});
    if (!args.empty()) out += cat({" ", join_arguments(args)});
    return out;
}

}  // namespace qsfx
