#include "cmdline.h"

#include "text.h"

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

const char* usage_text() {
    return "Options (\"/\" or \"-\", any case):\r\n"
           "  /S, /VERYSILENT   install without any window\r\n"
           "  /SILENT           show progress only\r\n"
           "  /D=folder         install folder (last option, no quotes)\r\n"
           "  /DIR=\"folder\"     install folder\r\n"
           "  /LOG=\"file\"       write a log of every action\r\n"
           "  /NORUN            do not start the program after installing\r\n"
           "  /VERIFY           check the archive and exit\r\n"
           "  /LIST             list the files and where they go, then exit\r\n"
           "  /UNINSTALL        remove an installation (used by the uninstaller)\r\n"
           "  /?                this help\r\n"
           "Exit codes: 0 success, 1 cancelled, 2 failure, 3 bad command line.\r\n";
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
            // Everything after "/D=" up to the end of the line, blanks included.
            std::string_view rest = line.substr(starts[k] + 3);
            c.dir = std::string(trim(rest));
            c.has_dir = true;
            break;
        } else if (value_of(o, "DIR=", v)) {
            c.dir = v;
            c.has_dir = true;
        } else if (value_of(o, "LOG=", v)) {
            c.log = v;
        } else if (iequals(o, "VERIFY")) c.verify = true;
        else if (iequals(o, "LIST")) c.list = true;
        else if (iequals(o, "NORUN")) c.norun = true;
        else if (iequals(o, "UNINSTALL")) c.uninstall = true;
        else if (o == "?" || iequals(o, "H") || iequals(o, "HELP")) c.help = true;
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
