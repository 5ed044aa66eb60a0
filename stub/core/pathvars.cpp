#include "pathvars.h"

#include "text.h"

namespace qsfx {

static const std::string* lookup(std::string_view name, const PathVars& v) {
    if (iequals(name, "WORK")) return &v.work;
    if (iequals(name, "WinDir")) return &v.win_dir;
    if (iequals(name, "SystemDir")) return &v.system_dir;
    if (iequals(name, "WinRoot")) return &v.win_root;
    if (iequals(name, "ProgramFiles")) return &v.program_files;
    if (iequals(name, "Search")) return &v.search;
    return nullptr;
}

std::string expand_vars(std::string_view text, const PathVars& v) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            size_t end = text.find('%', i + 1);
            if (end != std::string_view::npos) {
                if (const std::string* val = lookup(text.substr(i + 1, end - i - 1), v)) {
                    out += *val;
                    i = end + 1;
                    if (!val->empty() && (val->back() == '\\') && i < text.size() && text[i] == '\\') ++i;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace qsfx
