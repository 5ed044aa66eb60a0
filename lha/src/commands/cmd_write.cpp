// Commands that write the archive: a, u, d, n.
#include "commands/command_impl.h"
#include "archive/header_write.h"
#include "archive/names.h"
#include "commands/progress.h"
#include "caller/time_limit.h"
#include "archive/rename_in_place.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <utility>

namespace lha {
namespace {

struct NewFile {
    std::string file;     // host path
    std::string member;   // '/' separated
    FileInfo info;        // info.is_dir: stored as a directory entry
};

// Member name of a host path given on the command line.
bool member_name_for(const std::string& arg, bool flat, std::string& member, std::string& why)
{
    std::string p = arg;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (flat) {
        member = base_name(p);
        if (member.empty() || member == "." || member == "..") {
            why = "no file name in " + arg;
            return false;
        }
        return true;
    }
    size_t k = 0;
    while (k < p.size() && p[k] == '/')   // stored without the root, as other tools do
        ++k;
    return safe_relative(p.substr(k), member, why);
}

// The folders being walked, from the named one down: a link back to one of
// them would repeat the walk without end (two such links double it each level).
using FolderIds = std::vector<std::pair<dev_t, ino_t>>;

bool collect(const std::string& path, const std::string& member, bool flat, std::vector<NewFile>& out,
             Report& r, FolderIds& above)
{
    FileInfo fi = stat_path(path);
    fi.mtime = limit_time(fi.mtime);
    if (!fi.exists) {
        note_problem(Problem::NotFound, path, ENOENT);
        r.error("cannot find " + path);
        return false;
    }
    if (fi.is_dir) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            note_problem(Problem::Read, path, errno);
            r.error("cannot read folder " + path + ": " + errno_text());
            return false;
        }
        const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
        if (std::find(above.begin(), above.end(), id) != above.end()) {
            note_problem(Problem::Refused, path);
            r.error("cannot store " + path + ": a link back to a folder that holds it");
            return false;
        }
        // The folder itself is a member too (-lhd-), so an empty one
        // survives; without folders (-jp1) there is nothing to name it by.
        if (!flat)
            out.push_back(NewFile{path, member, fi});
        DIR* d = ::opendir(path.c_str());
        if (!d) {
            note_problem(Problem::Read, path, errno);
            r.error("cannot read folder " + path + ": " + errno_text());
            return false;
        }
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());   // the order must not depend on the file system
        bool ok = true;
        above.push_back(id);
        for (const std::string& n : names)
            ok = collect(path + "/" + n, flat ? n : member + "/" + n, flat, out, r, above) && ok;
        above.pop_back();
        return ok;
    }
    if (!fi.is_regular) {
        note_problem(Problem::NotRegular, path);
        r.error("not a regular file: " + path);
        return false;
    }
    out.push_back(NewFile{path, member, fi});
    return true;
}

// A directory entry: -lhd-, no data, the path in record 0x02 and an empty
// name, as every LHA reader expects.
std::string directory_header(const std::string& member, int64_t mtime)
{
    HeaderFields f;
    std::memcpy(f.method_id, "-lhd-", sizeof f.method_id);
    f.mtime = mtime;
    f.attributes = kAttrDirectory;
    EncodedName n = encode_member_name(member + "/-");   // the folders of a name inside it
    n.name.clear();
    n.wname.clear();
    return build_level2_header(f, n);
}

// The item that stores `f`.
bool new_item(const NewFile& f, bool replaced, PackItem& it, Report& r)
{
    it.member = display_name(f.member);
    it.replaced = replaced;
    if (f.info.is_dir) {
        it.kind = PackItem::Rewrite;   // a header with no data behind it
        it.header = directory_header(f.member, f.info.mtime);
        it.offset = it.length = 0;
        if (it.header.empty()) {
            note_problem(Problem::Refused, f.file);
            r.error("name too long: " + f.file);
            return false;
        }
        return true;
    }
    it.kind = PackItem::NewFile;
    it.file = f.file;
    it.info = f.info;
    return true;
}

}  // namespace

int commit_archive(const std::string& target, ArchiveIndex* old, const std::vector<PackItem>& items,
                   const Command& c, Report& r, bool report_kept)
{
    TempFile tmp;
    std::string err;
    if (!tmp.create(target, err, TempFile::Replace)) {
        r.error(err);
        return kFailed;
    }
    PackOptions opt;
    opt.method = c.method;
    opt.threads = c.threads;
    opt.memory_budget = uint64_t{c.memory_mib} << 20;
    opt.store_attributes = c.attributes;
    // The program renames every member added with -jp1 right afterwards.
    opt.header_reserve = (c.verb == 'a' || c.verb == 'u') && c.flat ? kRenameReserve : 0;
    std::vector<PackedMember> done;
    MemorySource nothing(nullptr, 0);   // directory entries copy no bytes
    uint64_t work = 0;
    for (const PackItem& it : items)
        work += it.kind == PackItem::NewFile ? it.info.size : it.length;
    progress_total(work);
    if (!write_archive(old ? static_cast<ByteSource*>(&old->file) : &nothing, items, opt, tmp, done, err)) {
        r.error(err);
        r.line("archive not changed");
        return kFailed;
    }
    if (!progress_finish()) {   // the last moment a stop leaves the old archive
        r.error(kCancelledText);
        r.line("archive not changed");
        return kFailed;
    }
    if (!tmp.commit(err)) {
        r.error(err);
        return kFailed;
    }
    for (size_t i = 0; i < done.size(); ++i) {
        const PackedMember& m = done[i];
        if ((c.verb == 'a' || c.verb == 'u') && i < items.size() && items[i].kind == PackItem::Rewrite) {
            r.member(items[i].replaced ? "updated " : "added   ", display_name(m.member) + "\\");
            continue;
        }
        const bool is_new = m.method_id[0] != 0;
        if (!is_new && !report_kept)
            continue;
        char tail[64];
        if (m.method_id[0])
            std::snprintf(tail, sizeof tail, " %" PRIu64 " -> %" PRIu64 " %s %s", m.original, m.packed,
                          ratio_text(m.original, m.packed).c_str(), m.method_id);
        else
            tail[0] = 0;
        char head[16];
        std::snprintf(head, sizeof head, "%-8s", m.action);
        r.member(head, display_name(m.member), tail);
    }
    return kOk;
}

int cmd_add(const Command& c, Report& r)
{
    if (c.args.empty()) {
        r.error("no files named");
        return kUsage;
    }
    std::vector<NewFile> files;
    bool ok = true;
    for (const std::string& a : c.args) {
        std::string member, why;
        if (!member_name_for(a, c.flat, member, why)) {
            note_problem(Problem::Refused, a);
            r.error("cannot store " + a + ": " + why);
            ok = false;
            continue;
        }
        FolderIds above;
        ok = collect(a, member, c.flat, files, r, above) && ok;
    }
    if (!ok) {
        r.line("archive not changed");
        return kFailed;
    }
    // Two files under one member name would overwrite each other.
    std::map<std::string, size_t> by_name;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string key = display_name(files[i].member);
        for (char& ch : key)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        auto [it, fresh] = by_name.emplace(key, i);
        if (!fresh) {
            note_problem(Problem::Refused, files[i].file);
            r.error("both " + files[it->second].file + " and " + files[i].file + " would be stored as " +
                    display_name(files[i].member));
            ok = false;
        }
    }
    if (!ok) {
        r.line("archive not changed");
        return kFailed;
    }

    ArchiveIndex old;
    // A 0-byte file is an empty archive (as a fresh "touch" or a failed
    // download leaves it): written anew, in its place.
    const FileInfo ai = stat_path(c.archive);
    const bool have_old = ai.exists && !(ai.is_regular && ai.size == 0);
    std::string err;
    if (have_old && !load_archive(c.archive, old, err)) {
        r.error(err);
        r.line("archive not changed");
        return kFailed;
    }
    std::vector<PackItem> items;
    std::vector<bool> placed(files.size(), false);
    for (const ArchiveMember& m : old.members) {
        size_t hit = SIZE_MAX;
        for (size_t i = 0; i < files.size(); ++i)
            if (same_member(files[i].member, m.path)) { hit = i; break; }
        PackItem it;
        if (hit != SIZE_MAX && placed[hit])
            continue;   // a second old member of that name: replaced too
        const bool newer = hit != SIZE_MAX && (c.verb == 'a' || c.no_compare || files[hit].info.mtime > m.mtime);
        if (hit != SIZE_MAX && newer) {
            if (!new_item(files[hit], true, it, r)) {
                r.line("archive not changed");
                return kFailed;
            }
            placed[hit] = true;
        } else {
            if (hit != SIZE_MAX)
                placed[hit] = true;   // kept: the file is not newer
            it.kind = PackItem::Copy;
            it.member = m.path;
            it.offset = m.begin;
            it.length = m.end - m.begin;
        }
        items.push_back(std::move(it));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (placed[i])
            continue;
        PackItem it;
        if (!new_item(files[i], false, it, r)) {
            r.line("archive not changed");
            return kFailed;
        }
        items.push_back(std::move(it));
    }
    return commit_archive(c.archive, have_old ? &old : nullptr, items, c, r, false);
}

int cmd_delete(const Command& c, Report& r)
{
    if (c.args.empty()) {
        r.error("no members named");
        return kUsage;
    }
    ArchiveIndex old;
    std::string err;
    if (!load_archive(c.archive, old, err)) {
        r.error(err);
        return kFailed;
    }
    std::vector<bool> used(c.args.size(), false);
    std::vector<PackItem> items;
    std::vector<std::string> gone;
    for (const ArchiveMember& m : old.members) {
        bool del = false;
        for (size_t i = 0; i < c.args.size(); ++i)
            if (member_matches(c.args[i], m.path)) { del = true; used[i] = true; }
        if (del) {
            gone.push_back(m.path);
            continue;
        }
        PackItem it;
        it.member = m.path;
        it.offset = m.begin;
        it.length = m.end - m.begin;
        items.push_back(std::move(it));
    }
    for (size_t i = 0; i < c.args.size(); ++i)
        if (!used[i]) {
            r.error("no member matches " + c.args[i]);
            r.line("archive not changed");
            return kFailed;
        }
    const int rc = commit_archive(c.archive, &old, items, c, r, false);
    if (rc == kOk)
        for (const std::string& g : gone)
            r.member("deleted  ", display_name(g));
    return rc;
}

int cmd_rename(const Command& c, Report& r)
{
    if (c.args.size() != 1 || !c.have_rename) {
        r.error("usage: n ARCHIVE NAME -grPATH");
        return kUsage;
    }
    std::string clean, why;
    if (!safe_relative(c.rename_to, clean, why)) {
        r.error("cannot rename to " + c.rename_to + ": " + why);
        return kFailed;
    }
    std::string err;

    // Usually the header has room for the new name: rewrite it where it is.
    // The archive stays complete: only this header's bytes change, from one
    // valid header to another of the same size.
    switch (rename_in_place(c, clean, r)) {
    case InPlace::Done: return kOk;
    case InPlace::Failed: return kFailed;
    case InPlace::NotFound:
    case InPlace::Rewrite: break;   // the full walk reports a missing member
    }

    ArchiveIndex old;
    if (!load_archive(c.archive, old, err)) {
        r.error(err);
        return kFailed;
    }
    size_t from = SIZE_MAX;
    for (size_t i = 0; i < old.members.size() && from == SIZE_MAX; ++i)
        if (same_member(old.members[i].path, c.args[0]))
            from = i;
    if (from == SIZE_MAX) {
        r.error("no member named " + c.args[0]);
        return kFailed;
    }
    const ArchiveMember& src = old.members[from];
    auto src_h = std::make_unique<MemberHeader>();
    if (!reread_header(old, src, *src_h)) {
        r.error("cannot read the header of " + display_name(src.path) + " again");
        return kFailed;
    }

    // Otherwise the whole archive is written anew. A header that had spare
    // bytes keeps them, for the next rename.
    const HeaderFields fields = fields_of(*src_h);
    const EncodedName old_name = encode_member_name(src.path);
    const bool had_reserve = src_h->level == 2 && src_h->header_size > build_level2_header(fields, old_name).size();
    std::vector<PackItem> items;
    for (size_t i = 0; i < old.members.size(); ++i) {
        const ArchiveMember& m = old.members[i];
        PackItem it;
        it.member = m.path;
        if (i == from) {
            it.kind = PackItem::Rewrite;
            it.member = clean;
            it.header = build_level2_header(fields, encode_member_name(clean), had_reserve ? kRenameReserve : 0);
            if (it.header.empty()) {
                r.error("name too long: " + c.rename_to);
                return kFailed;
            }
            it.offset = m.data;
            it.length = m.packed();
        } else if (same_member(m.path, clean)) {
            continue;   // renaming onto a member replaces it
        } else {
            it.offset = m.begin;
            it.length = m.end - m.begin;
        }
        items.push_back(std::move(it));
    }
    const int rc = commit_archive(c.archive, &old, items, c, r, false);
    if (rc == kOk)
        r.member("renamed  ", display_name(src.path) + " -> " + display_name(clean));
    return rc;
}

}  // namespace lha
