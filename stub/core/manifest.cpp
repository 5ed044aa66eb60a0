#include "manifest.h"

#include "control.h"
#include "pathsafe.h"
#include "text.h"

namespace qsfx {

static const char kMagic[] = "QUORIN-SFX-MANIFEST 1";

static void merge_list(std::vector<std::string>& into, const std::vector<std::string>& from) {
    for (const std::string& v : from) {
        bool found = false;
        for (const std::string& w : into)
            if (iequals(v, w)) found = true;
        if (!found) into.push_back(v);
    }
}

void merge_manifest(Manifest& m, const Manifest& older) {
    merge_list(m.files, older.files);
    // Older folders first: they are parents of newer ones.
    std::vector<std::string> dirs = older.dirs;
    merge_list(dirs, m.dirs);
    m.dirs = std::move(dirs);
    merge_list(m.links, older.links);
    merge_list(m.link_dirs, older.link_dirs);
    merge_list(m.keys, older.keys);
}

std::string write_manifest(const Manifest& m) {
    std::string out = std::string(kMagic) + "\r\n";
    auto line = [&](char tag, const std::string& v) {
        out += tag;
        out += '\t';
        out += v;
        out += "\r\n";
    };
    line('T', m.title);
    line('I', m.install_dir);
    for (auto& v : m.files) line('F', v);
    for (auto& v : m.dirs) line('D', v);
    for (auto& v : m.links) line('L', v);
    for (auto& v : m.link_dirs) line('M', v);
    for (auto& v : m.keys) line('K', v);
    return out;
}

bool read_manifest(std::string_view text, Manifest& m) {
    m = Manifest{};
    auto lines = text_lines(text);
    if (lines.empty() || lines[0] != kMagic) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view l = lines[i];
        if (l.size() < 2 || l[1] != '\t') continue;
        std::string v(l.substr(2));
        switch (l[0]) {
        case 'T': m.title = v; break;
        case 'I': m.install_dir = v; break;
        case 'F': m.files.push_back(v); break;
        case 'D': m.dirs.push_back(v); break;
        case 'L': m.links.push_back(v); break;
        case 'M': m.link_dirs.push_back(v); break;
        case 'K': m.keys.push_back(v); break;
        default: break;
        }
    }
    return !m.install_dir.empty();
}

Removal plan_removal(const Manifest& m) {
    Removal r;
    std::string rel;
    for (const std::string& f : m.files)
        if (check_member_path(f, rel) == PathVerdict::Ok) r.files.push_back(join_path(m.install_dir, rel));
    for (size_t i = m.dirs.size(); i-- > 0;)
        if (check_member_path(m.dirs[i], rel) == PathVerdict::Ok) r.dirs.push_back(join_path(m.install_dir, rel));
    return r;
}

}  // namespace qsfx
