#include "manifest.h"

#include "control.h"
#include "names.h"
#include "pathsafe.h"
#include "text.h"

namespace qsfx {

static const char kMagic[] = "QUORIN-SFX-MANIFEST 1";

std::string record_key(std::string_view title) { return cat({"Software\\Quorin\\Installs\\", title}); }
std::string uninstall_key(std::string_view title) {
    return cat({"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin.", title});
}

static bool contains(const std::vector<std::string>& list, const std::string& v) {
    for (const std::string& w : list)
        if (iequals(v, w)) return true;
    return false;
}

static void merge_list(std::vector<std::string>& into, const std::vector<std::string>& from) {
    for (const std::string& v : from)
        if (!contains(into, v)) into.push_back(v);
}

// The record's lists, one row each: its line tag and whether order means
// parents before children (older entries then come first in a merge).
struct ListField {
    char tag;
    bool parents_first;
    std::vector<std::string> Manifest::*list;
};
static const ListField kLists[] = {
    {'F', false, &Manifest::files}, {'D', true, &Manifest::dirs},      {'P', true, &Manifest::parents},
    {'L', false, &Manifest::links}, {'M', true, &Manifest::link_dirs}, {'K', true, &Manifest::keys},
};

void merge_manifest(Manifest& m, const Manifest& older) {
    for (const ListField& f : kLists) {
        std::vector<std::string>& list = m.*f.list;
        const std::vector<std::string>& from = older.*f.list;
        if (f.parents_first) {
            std::vector<std::string> merged = from;
            merge_list(merged, list);
            list = std::move(merged);
        } else {
            merge_list(list, from);
        }
    }
    for (const RegValue& o : older.values) {
        bool found = false;
        for (RegValue& v : m.values)
            if (iequals(v.key, o.key) && iequals(v.name, o.name)) {
                // What the user had before the first install is what comes back.
                v.existed = o.existed;
                v.old_type = o.old_type;
                v.old_data = o.old_data;
                found = true;
            }
        if (!found) m.values.push_back(o);
    }
}

static void append_hex(std::string& out, std::string_view s) {
    static const char digits[] = "0123456789abcdef";
    for (char c : s) {
        const char pair[2] = {digits[static_cast<unsigned char>(c) >> 4], digits[static_cast<unsigned char>(c) & 15]};
        out.append(pair, 2);
    }
}

static bool unhex(std::string_view s, std::string& out) {
    out.clear();
    if (s.size() % 2) return false;
    auto nib = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < s.size(); i += 2) {
        int a = nib(s[i]), b = nib(s[i + 1]);
        if (a < 0 || b < 0) return false;
        out += char(a * 16 + b);
    }
    return true;
}

// Starts a line "<tag>\t"; the caller appends the value and ends it.
static void begin_line(std::string& out, char tag) {
    const char head[2] = {tag, '\t'};
    out.append(head, 2);
}

static void line(std::string& out, char tag, std::string_view v) {
    begin_line(out, tag);
    out.append(v.data(), v.size());
    out.append("\r\n", 2);
}

std::string write_manifest(const Manifest& m) {
    std::string out(kMagic);
    out.append("\r\n", 2);
    line(out, 'T', m.title);
    line(out, 'I', m.install_dir);
    if (m.per_machine) out += kMachineScopeLine + 2;
    for (const ListField& f : kLists)
        for (const std::string& v : m.*f.list) line(out, f.tag, v);
    // Names and data may hold tabs: hex keeps the line format simple.
    for (const RegValue& v : m.values) {
        begin_line(out, 'V');
        out += v.key;
        out += '\t';
        append_hex(out, v.name);
        out += '\t';
        append_hex(out, v.data);
        out += '\t';
        if (v.existed) {
            out += decimal(v.old_type);
            out += ':';
            append_hex(out, v.old_data);
        } else {
            out += '-';
        }
        out.append("\r\n", 2);
    }
    return out;
}

static bool read_value(std::string_view l, RegValue& v) {
    auto f = split(l, '\t');
    if (f.size() != 4 || !unhex(f[1], v.name) || !unhex(f[2], v.data)) return false;
    v.key = std::string(f[0]);
    if (same(f[3], "-")) return true;
    size_t colon = f[3].find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 9) return false;
    uint32_t type = 0;
    for (char c : f[3].substr(0, colon)) {
        if (c < '0' || c > '9') return false;
        type = type * 10 + uint32_t(c - '0');
    }
    v.existed = true;
    v.old_type = type;
    return unhex(f[3].substr(colon + 1), v.old_data);
}

bool read_manifest(std::string_view text, Manifest& m) {
    m = Manifest{};
    auto lines = text_lines(text);
    if (lines.empty() || lines[0] != kMagic) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view l = lines[i];
        if (l.size() < 2 || l[1] != '\t') continue;
        std::string_view v = l.substr(2);
        switch (l[0]) {
        case 'T': m.title = std::string(v); continue;
        case 'I': m.install_dir = std::string(v); continue;
        case 'S': m.per_machine = same(v, "machine"); continue;
        case 'V': {
            RegValue rv;
            if (read_value(v, rv)) m.values.push_back(std::move(rv));
            continue;
        }
        default: break;
        }
        for (const ListField& f : kLists)
            if (l[0] == f.tag) (m.*f.list).emplace_back(v);
    }
    return !m.install_dir.empty();
}

namespace {

// `path` is `root` + "\" + a clean relative path (no "..", ".", empty or
// trailing-dot parts); `rel` gets that part.
bool inside(const std::string& path, const std::string& root, std::string& rel) {
    if (root.empty() || path.size() <= root.size() + 1 || !istarts_with(path, root) || path[root.size()] != '\\')
        return false;
    std::string_view tail = std::string_view(path).substr(root.size() + 1);
    return check_member_path(tail, rel) == PathVerdict::Ok && rel == tail;
}

// The install folder as given, without "." or ".." parts that would let a
// parent entry reach elsewhere.
bool clean_absolute(const std::string& p) {
    if (!is_absolute_win(p) || p.size() < 3) return false;
    for (std::string_view part : split(std::string_view(p).substr(3), '\\'))
        if (part.empty() || part.find_first_not_of(". ") == std::string_view::npos) return false;
    return true;
}

bool is_record_key(const std::string& k, const std::string& title) {
    if (check_install_title(title) || title.empty()) return false;
    return iequals(k, record_key(title)) || iequals(k, uninstall_key(title));
}

}  // namespace

Removal plan_removal(const Manifest& m, const std::string& programs) {
    Removal r;
    std::string rel;
    auto keep = [&](bool ok, std::vector<std::string>& into, const std::string& v) {
        if (ok) into.push_back(v);
        else ++r.refused;
    };
    for (const std::string& f : m.files) {
        bool ok = check_member_path(f, rel) == PathVerdict::Ok;
        keep(ok, r.files, ok ? join_path(m.install_dir, rel) : f);
    }
    for (size_t i = m.dirs.size(); i-- > 0;) {
        bool ok = check_member_path(m.dirs[i], rel) == PathVerdict::Ok;
        keep(ok, r.dirs, ok ? join_path(m.install_dir, rel) : m.dirs[i]);
    }
    bool root_ok = clean_absolute(m.install_dir);
    for (size_t i = m.parents.size(); i-- > 0;) {
        const std::string& p = m.parents[i];
        // Only folders that hold the install folder.
        keep(root_ok && clean_absolute(p) && inside(m.install_dir, p, rel), r.parents, p);
    }
    for (const std::string& l : m.links)
        keep(inside(l, programs, rel) && l.size() > 4 && iequals(std::string_view(l).substr(l.size() - 4), ".lnk"),
             r.links, l);
    for (size_t i = m.link_dirs.size(); i-- > 0;) keep(inside(m.link_dirs[i], programs, rel), r.link_dirs, m.link_dirs[i]);
    for (size_t i = m.values.size(); i-- > 0;) {
        const RegValue& v = m.values[i];
        if (is_class_subkey(v.key) && v.name.empty()) r.values.push_back(v);
        else ++r.refused;
    }
    for (size_t i = m.keys.size(); i-- > 0;) {
        const std::string& k = m.keys[i];
        if (is_record_key(k, m.title)) r.record_keys.push_back(k);
        else keep(is_class_subkey(k), r.keys, k);
    }
    return r;
}

}  // namespace qsfx
