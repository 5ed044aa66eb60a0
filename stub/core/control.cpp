#include "control.h"

#include "control_text.h"
#include "text.h"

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

// Splits "a,b,c" into at most `n` trimmed fields; returns how many there were.
static size_t fields(std::string_view v, std::string* const* out, size_t n) {
    auto parts = split(v, ',');
    for (size_t i = 0; i < parts.size() && i < n; ++i) *out[i] = std::string(trim(parts[i]));
    return parts.size();
}

Control parse_control(std::string_view text) {
    Control c;
    // The text keys in the order of kSetupKeys.
    static constexpr std::string Control::*slots[kSetupTextKeys] = {
        &Control::window_title, &Control::install_title, &Control::install_dir, &Control::class_title,
        &Control::command,      &Control::group_title,   &Control::version,     &Control::publisher};
    for (std::string_view line : text_lines(text)) {
        const SetupEntry e = split_entry(line);
        const int key = setup_key(e.key);
        switch (setup_kind(key)) {
        case SetupKind::Text:
            c.*slots[key] = std::string(e.value);
            break;
        case SetupKind::Presence:
            c.ask_regist = true;
            break;
        case SetupKind::Flags:
            // Every line adds its bits, as the window shows them.
            c.has_flag = true;
            c.flag |= flag_bits(e.value);
            if (!leading_whole(e.value).digits) c.warnings.push_back(cat({"bad $Flag value: ", e.value}));
            break;
        case SetupKind::ClassFields: {
            ClassEntry ce;
            std::string* const f[] = {&ce.extension, &ce.title, &ce.file, &ce.regkey};
            if (fields(e.value, f, 4) != 4 || ce.extension.empty() || ce.regkey.empty()) {
                c.warnings.push_back(cat({"bad $Class line: ", e.value}));
                c.bad_entries.push_back(cat({"$Class=", e.value}));
                break;
            }
            if (ce.extension[0] != '.') ce.extension.insert(ce.extension.begin(), '.');
            c.classes.push_back(std::move(ce));
            break;
        }
        case SetupKind::GroupFields: {
            GroupEntry g;
            std::string* const f[] = {&g.menu, &g.title, &g.file, &g.icon};
            size_t n = fields(e.value, f, 4);
            if (n < 3 || n > 4 || g.title.empty() || g.file.empty()) {
                c.warnings.push_back(cat({"bad $Group line: ", e.value}));
                c.bad_entries.push_back(cat({"$Group=", e.value}));
                break;
            }
            c.groups.push_back(std::move(g));
            break;
        }
        case SetupKind::Unknown:
            break;  // so that newer archives still install
        }
    }
    return c;
}

}  // namespace qsfx
