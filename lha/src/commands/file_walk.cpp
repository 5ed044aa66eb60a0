#include "commands/file_walk.h"

#include "archive/names.h"
#include "caller/problem.h"
#include "caller/time_limit.h"
#include "commands/command_impl.h"
#include "text/say.h"

#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace lha {
namespace {

bool is_pattern(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

}  // namespace

bool member_name_for(const std::string& arg, bool flat, std::string& member, std::string& why)
{
    std::string p = arg;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (flat) {
        member = base_name(p);
        if (member.empty() || member == "." || member == "..") {
            why = tr("no file name in %s", arg);
            return false;
        }
        return true;
    }
    size_t k = 0;
    while (k < p.size() && p[k] == '/')   // stored without the root, as other tools do
        ++k;
    return safe_relative(p.substr(k), member, why);
}

bool FileWalk::error(Report& r, const std::string& text)
{
    r.error(text);
    failed_ = true;
    return false;
}

// The file or folder `path` as the next item; a folder is entered.
bool FileWalk::take(const std::string& path, const std::string& member, NewFile& f, Report& r)
{
    // Names are stored as Unicode (CP932 or UTF-8, and UTF-16): bytes that
    // are no UTF-8 (a Latin-1 "caf\xE9.txt") have no such form.
    if (!is_valid_utf8(member)) {
        note_problem(Problem::Refused, path);
        return error(r, tr("cannot store %s: the name is not UTF-8", escape_invalid_utf8(path)));
    }
    FileInfo fi = stat_path(path);
    fi.mtime = limit_time(fi.mtime);
    if (!fi.exists) {
        note_problem(Problem::NotFound, path, ENOENT);
        return error(r, tr("cannot find %s", path));
    }
    if (fi.is_dir) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            note_problem(Problem::Read, path, errno);
            return error(r, tr("cannot read folder %s: %s", path, errno_text()));
        }
        const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
        // A link back to a folder being walked would repeat the walk
        // without end (two such links double it each level).
        for (const Folder& above : folders_)
            if (above.id == id) {
                note_problem(Problem::Refused, path);
                return error(r, tr("cannot store %s: a link back to a folder that holds it", path));
            }
        DIR* d = ::opendir(path.c_str());
        if (!d) {
            note_problem(Problem::Read, path, errno);
            return error(r, tr("cannot read folder %s: %s", path, errno_text()));
        }
        Folder folder{path, member, {}, 0, id};
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                folder.names.push_back(n);
        }
        ::closedir(d);
        std::sort(folder.names.begin(), folder.names.end());   // the order must not depend on the file system
        folders_.push_back(std::move(folder));
        // The folder itself is a member too (-lhd-), so an empty one
        // survives; without folders (-jp1) there is nothing to name it by.
        if (flat_)
            return false;
        f = NewFile{path, member, fi};
        return true;
    }
    if (!fi.is_regular) {
        note_problem(Problem::NotRegular, path);
        return error(r, tr("not a regular file: %s", path));
    }
    f = NewFile{path, member, fi};
    return true;
}

// Starts on the next argument: its matches when it is a pattern.
bool FileWalk::next_argument(Report& r)
{
    if (arg_ == args_.size())
        return false;
    const std::string& a = args_[arg_++];
    matches_.clear();
    match_ = 0;
    std::vector<std::string> paths;
    if (is_pattern(a) && !stat_path(a).exists) {
        glob_t g{};
        if (::glob(a.c_str(), 0, nullptr, &g) == 0)
            for (size_t i = 0; i < g.gl_pathc; ++i)
                paths.push_back(g.gl_pathv[i]);
        ::globfree(&g);
        if (paths.empty()) {
            note_problem(Problem::NotFound, a, ENOENT);
            error(r, tr("no file matches %s", a));
            return true;
        }
    } else {
        paths.push_back(a);
    }
    for (const std::string& p : paths) {
        std::string member, why;
        if (member_name_for(p, flat_, member, why))
            matches_.emplace_back(p, member);
        else {
            note_problem(Problem::Refused, p);
            error(r, tr("cannot store %s: %s", p, why));
        }
    }
    return true;
}

bool FileWalk::next(NewFile& f, Report& r)
{
    for (;;) {
        while (!folders_.empty()) {
            Folder& top = folders_.back();
            if (top.next == top.names.size()) {
                folders_.pop_back();
                continue;
            }
            const std::string& n = top.names[top.next++];
            const std::string path = top.path + "/" + n, member = flat_ ? n : top.member + "/" + n;
            if (take(path, member, f, r))
                return true;
        }
        if (match_ < matches_.size()) {
            const auto& [path, member] = matches_[match_++];
            if (take(path, member, f, r))
                return true;
            continue;
        }
        if (!next_argument(r))
            return false;
    }
}

}  // namespace lha
