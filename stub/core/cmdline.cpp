#include "cmdline.h"

#include "text.h"
#include "word_list.h"

namespace qsfx {

std::vector<std::string> split_command_line(std::string_view line, std::vector<size_t>* starts) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (starts) starts->push_back(i);
        std::string tok;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ' ' || c == '\t')) break;
            else tok += c;
        }
        out.push_back(std::move(tok));
    }
    return out;
}


static bool value_of(std::string_view tok, std::string_view name, std::string& out) {
    if (!istarts_with(tok, name)) return false;
    out = std::string(tok.substr(name.size()));
    return true;
}

CmdLine parse_command_line(std::string_view line) {
    CmdLine c;
    std::vector<size_t> starts;
    std::vector<std::string> toks = split_command_line(line, &starts);
    for (size_t k = 1; k < toks.size(); ++k) {
        const std::string& t = toks[k];
        if (t.size() < 2 || (t[0] != '/' && t[0] != '-')) {
            c.ok = false;
            c.error = cat({"unexpected argument: ", t});
            return c;
        }
        std::string_view o = std::string_view(t).substr(1);
        std::string v;
        if (iequals(o, "S") || iequals(o, "VERYSILENT")) c.ui = UiMode::VerySilent;
        else if (iequals(o, "SILENT")) {
            if (c.ui != UiMode::VerySilent) c.ui = UiMode::Silent;
        } else if (istarts_with(o, "D=")) {
            c.has_dir = true;
            // A quoted token ("/D=C:\Program Files\Q", as wrappers pass it)
            // holds the whole value; an unquoted one runs to the end of the
            // line, blanks included.
            size_t end = k + 1 < toks.size() ? starts[k + 1] : line.size();
            if (line.substr(starts[k], end - starts[k]).find('"') != std::string_view::npos) {
                c.dir = std::string(o.substr(2));
                continue;
            }
            c.dir = std::string(trim(line.substr(starts[k] + 3)));
            break;
        } else if (value_of(o, "DIR=", v)) {
            c.dir = v;
            c.has_dir = true;
        } else if (value_of(o, "LOG=", v)) {
            c.log = v;
        } else if (int i = word_index(o, "VERIFY\0LIST\0NORUN\0UNINSTALL\0ELEVATED\0?\0H\0HELP\0"); i >= 0) {
            // Switches that only turn something on.
            static constexpr bool CmdLine::*switches[] = {&CmdLine::verify,   &CmdLine::list, &CmdLine::norun,
                                                          &CmdLine::uninstall, &CmdLine::elevated, &CmdLine::help,
                                                          &CmdLine::help,      &CmdLine::help};
            c.*switches[i] = true;
        } else if (iequals(o, "ALLUSERS") || iequals(o, "CURRENTUSER")) {
            const ScopeChoice s = iequals(o, "ALLUSERS") ? ScopeChoice::AllUsers : ScopeChoice::CurrentUser;
            if (c.scope != ScopeChoice::Default && c.scope != s) {
                c.ok = false;
                c.error = "/ALLUSERS and /CURRENTUSER exclude each other";
                return c;
            }
            c.scope = s;
        } else if (value_of(o, "HANDOFF=", v)) c.handoff = v;
        else {
            c.ok = false;
            c.error = cat({"unknown option: ", t});
            return c;
        }
        if ((istarts_with(o, "DIR=") && v.empty()) || (istarts_with(o, "LOG=") && v.empty())) {
            c.ok = false;
            c.error = cat({"option needs a value: ", t});
            return c;
        }
    }
    if (c.has_dir && c.dir.empty()) {
        c.ok = false;
        c.error = "empty install folder";
    }
    return c;
}

}  // namespace qsfx
