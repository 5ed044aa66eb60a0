#include "control.h"

#include "text.h"
#include "word_list.h"

namespace qsfx {

std::vector<std::string_view> text_lines(std::string_view text) {
    if (text.size() >= 3 && same(text.substr(0, 3), "\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t p = text.find('\n');
        std::string_view line = text.substr(0, p);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (p == std::string_view::npos) break;
        text.remove_prefix(p + 1);
    }
    return lines;
}

static bool parse_word(std::string_view s, uint16_t& out) {
    s = trim(s);
    if (s.empty() || s.size() > 5) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 0xFFFF) return false;
    out = uint16_t(v);
    return true;
}

// Splits "a,b,c" into at most `n` trimmed fields; returns how many there were.
static size_t fields(std::string_view v, std::string* const* out, size_t n) {
    auto parts = split(v, ',');
    for (size_t i = 0; i < parts.size() && i < n; ++i) *out[i] = std::string(trim(parts[i]));
    return parts.size();
}

Control parse_control(std::string_view text) {
    Control c;
    // Plain string settings, looked up in one table.
    static constexpr std::string Control::*slots[] = {&Control::window_title, &Control::install_title,
                                                      &Control::install_dir,  &Control::class_title,
                                                      &Control::command,      &Control::group_title,
                                                      &Control::version,      &Control::publisher};
    for (std::string_view line : text_lines(text)) {
        size_t eq = line.find('=');
        std::string_view key = line.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
        int slot = word_index(key,
                              "$WindowTitle\0$InstallTitle\0$InstallDir\0$ClassTitle\0"
                              "$Command\0$GroupTitle\0$Version\0$Publisher\0",
                              true);
        if (slot >= 0) {
            c.*slots[slot] = std::string(value);
            continue;
        }
        if (same(key, "$AskRegist")) {
            c.ask_regist = true;
        } else if (same(key, "$Flag")) {
            if (parse_word(value, c.flag)) c.has_flag = true;
            else c.warnings.push_back(cat({"bad $Flag value: ", value}));
        } else if (same(key, "$Class")) {
            ClassEntry e;
            std::string* const f[] = {&e.extension, &e.title, &e.file, &e.regkey};
            if (fields(value, f, 4) != 4 || e.extension.empty() || e.regkey.empty()) {
                c.warnings.push_back(cat({"bad $Class line: ", value}));
                c.bad_entries.push_back(cat({"$Class=", value}));
                continue;
            }
            if (e.extension[0] != '.') e.extension.insert(e.extension.begin(), '.');
            c.classes.push_back(std::move(e));
        } else if (same(key, "$Group")) {
            GroupEntry g;
            std::string* const f[] = {&g.menu, &g.title, &g.file, &g.icon};
            size_t n = fields(value, f, 4);
            if (n < 3 || n > 4 || g.title.empty() || g.file.empty()) {
                c.warnings.push_back(cat({"bad $Group line: ", value}));
                c.bad_entries.push_back(cat({"$Group=", value}));
                continue;
            }
            c.groups.push_back(std::move(g));
        }
        // Unknown keys are ignored so newer archives still install.
    }
    return c;
}

}  // namespace qsfx
