// Reading an existing archive's table of members, and member-name rules.
#include "command_impl.h"
#include "names.h"

#include <fnmatch.h>

#include <ctime>

namespace lha {

void mtime_to_utc(MemberHeader& h)
{
    if (!h.mtime_is_local)
        return;
    h.mtime_is_local = false;
    if (h.mtime == 0)   // no date stored
        return;
    // The decoder read the MS-DOS fields as if they were UTC: take them apart
    // again and read them in the local zone, whose daylight saving time
    // applies as it did on that date.
    const time_t fields = static_cast<time_t>(h.mtime);
    struct tm tm;
    if (!gmtime_r(&fields, &tm))
        return;
    tm.tm_isdst = -1;
    const time_t t = std::mktime(&tm);
    if (t != static_cast<time_t>(-1))
        h.mtime = static_cast<int64_t>(t);
}

bool load_archive(const std::string& path, ArchiveIndex& idx, std::string& err)
{
    if (!idx.file.open(path)) {
        err = "cannot open " + path + ": " + errno_text();
        return false;
    }
    if (find_archive(idx.file, kSfxScanLimit, idx.start) != Status::Ok) {
        err = path + " is not an LHA archive";
        return false;
    }
    ArchiveReader reader(idx.file, idx.start);
    for (;;) {
        auto h = std::make_unique<MemberHeader>();
        const uint64_t at = reader.offset();
        const Status s = reader.next(*h);
        if (s == Status::EndOfArchive)
            break;
        if (s != Status::Ok) {
            const std::string where = idx.members.empty() ? std::string("the first member")
                                                          : "the member after " + display_name(idx.members.back().path);
            err = std::string(status_text(s)) + " in " + where + " (offset " + std::to_string(at) + ")";
            return false;
        }
        if (h->data_offset + h->packed_size > idx.file.size()) {
            err = "archive is truncated in member " + display_name(member_path_utf8(*h));
            return false;
        }
        mtime_to_utc(*h);
        ArchiveMember m;
        m.path = member_path_utf8(*h);
        m.begin = h->header_offset;
        m.end = h->data_offset + h->packed_size;
        m.h = std::move(h);
        idx.members.push_back(std::move(m));
    }
    return true;
}

std::string member_key(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

bool same_member(std::string_view a, std::string_view b) { return member_key(a) == member_key(b); }

bool member_matches(std::string_view pattern, std::string_view path)
{
    const std::string p = member_key(pattern), s = member_key(path);
    if (p == s)
        return true;
    return ::fnmatch(p.c_str(), s.c_str(), 0) == 0;
}

std::string display_name(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

bool safe_relative(std::string_view path, std::string& clean, std::string& why)
{
    clean.clear();
    if (path.empty()) {
        why = "empty name";
        return false;
    }
    if (path[0] == '/' || path[0] == '\\') {
        why = "absolute path";
        return false;
    }
    if (path.size() >= 2 && path[1] == ':') {
        why = "drive letter in path";
        return false;
    }
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\')
            continue;
        const std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            why = "\"..\" in path";
            return false;
        }
        if (part.find(':') != std::string_view::npos) {
            why = "\":\" in path";
            return false;
        }
        if (!clean.empty())
            clean += '/';
        clean.append(part);
    }
    if (clean.empty()) {
        why = "empty name";
        return false;
    }
    return true;
}

}  // namespace lha
