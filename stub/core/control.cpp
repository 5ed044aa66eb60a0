#include "control.h"

#include "text.h"

namespace qsfx {

std::vector<std::string_view> text_lines(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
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

Control parse_control(std::string_view text) {
    Control c;
    for (std::string_view line : text_lines(text)) {
        if (trim(line).empty()) continue;
        size_t eq = line.find('=');
        std::string_view key = line.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
        std::string v(trim(value));
        if (key == "$WindowTitle") c.window_title = v;
        else if (key == "$InstallTitle") c.install_title = v;
        else if (key == "$InstallDir") c.install_dir = v;
        else if (key == "$ClassTitle") c.class_title = v;
        else if (key == "$Command") c.command = v;
        else if (key == "$GroupTitle") c.group_title = v;
        else if (key == "$AskRegist") c.ask_regist = true;
        else if (key == "$Flag") {
            if (parse_word(value, c.flag)) c.has_flag = true;
            else c.warnings.push_back(cat({"bad $Flag value: ", v}));
        } else if (key == "$Class") {
            auto f = split(value, ',');
            if (f.size() != 4 || trim(f[0]).empty() || trim(f[3]).empty()) {
                c.warnings.push_back(cat({"bad $Class line: ", v}));
                continue;
            }
            ClassEntry e{std::string(trim(f[0])), std::string(trim(f[1])), std::string(trim(f[2])),
                         std::string(trim(f[3]))};
            if (e.extension[0] != '.') e.extension.insert(e.extension.begin(), '.');
            c.classes.push_back(std::move(e));
        } else if (key == "$Group") {
            auto f = split(value, ',');
            if (f.size() < 3 || f.size() > 4 || trim(f[1]).empty() || trim(f[2]).empty()) {
                c.warnings.push_back(cat({"bad $Group line: ", v}));
                continue;
            }
            c.groups.push_back({std::string(trim(f[0])), std::string(trim(f[1])),
                                std::string(trim(f[2])), f.size() == 4 ? std::string(trim(f[3])) : std::string()});
        }
        // Unknown keys are ignored so newer archives still install.
    }
    return c;
}

}  // namespace qsfx
