#include "pathvars.h"

#include "text.h"
#include "word_list.h"

namespace qsfx {

static const std::string* lookup(std::string_view name, const PathVars& v) {
    static constexpr std::string PathVars::*fields[] = {&PathVars::work,     &PathVars::win_dir,       &PathVars::system_dir,
                                                        &PathVars::win_root, &PathVars::program_files, &PathVars::search};
    int i = word_index(name, "WORK\0WinDir\0SystemDir\0WinRoot\0ProgramFiles\0Search\0");
    return i < 0 ? nullptr : &(v.*fields[i]);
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
