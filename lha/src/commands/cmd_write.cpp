// Commands that write the archive: a, u, d, n.
//
// Each streams the old archive's members and the new files through a
// Rewrite (rewrite.h), so that memory stays flat in the member count: what
// is held is a table of the new files' name hashes (file_list.h, or KeySet
// when there is no old member), 16 to 32 bytes a file; the files
// themselves wait in a temporary file.
#include "commands/command_impl.h"
#include "archive/header_write.h"
#include "archive/names.h"
#include "archive/rename_in_place.h"
#include "caller/problem.h"
#include "commands/file_list.h"
#include "commands/file_walk.h"
#include "commands/key_set.h"
#include "commands/progress.h"
#include "commands/rewrite.h"
#include "commands/selection.h"
#include "text/say.h"

#include <cerrno>
#include <cstring>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lha {
namespace {

// Walks the members of the archive at `path` (opened into `file`), calling
// `each` with every header (times UTC); false with `err` on damage (the
// rewrites refuse a damaged archive rather than drop what they cannot read).
bool walk_members(const std::string& path, FileSource& file, const std::function<void(const MemberHeader&)>& each,
                  std::string& err)
{
    ArchiveWalk walk(file);
    if (!walk.open(path, err))
        return false;
    auto h = std::make_unique<MemberHeader>();
    int k;
    while ((k = walk.next(*h, err)) > 0)
        each(*h);
    return k == 0;
}

// The item that copies member `h` of the old archive as it is.
PackItem copy_of(const MemberHeader& h, std::string path)
{
    PackItem it;
    it.kind = PackItem::Copy;
    it.member = std::move(path);
    it.offset = h.header_offset;
    it.length = h.data_offset + h.packed_size - h.header_offset;
    return it;
}

uint64_t stored_length(const MemberHeader& h) { return h.data_offset + h.packed_size - h.header_offset; }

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
bool new_item(const NewFile& f, bool replaced, PackItem& it, std::string& err)
{
    it.member = display_name(f.member);
    it.replaced = replaced;
    if (f.info.is_dir) {
        it.kind = PackItem::Rewrite;   // a header with no data behind it
        it.header = directory_header(f.member, f.info.mtime);
        it.offset = it.length = 0;
        if (it.header.empty()) {
            note_problem(Problem::Refused, f.file);
            err = tr("name too long: %s", f.file);
            return false;
        }
        return true;
    }
    it.kind = PackItem::NewFile;
    it.file = f.file;
    it.info = f.info;
    return true;
}

// What a and u know before they write: whether there are old members, the
// files to store when they must be known first, and the bytes to do.
struct AddPlan {
    bool have_old = false;
    FileSource old;
    size_t old_members = 0;
    uint64_t old_bytes = 0;
    std::unique_ptr<FileList> files;   // walked already: the files, in order
};

// Step 1: the old archive's size. A 0-byte file is an empty archive (as a
// fresh "touch" or a failed download leaves it): written anew, in its place.
bool index_old(const Command& c, AddPlan& plan, Report& r)
{
    const FileInfo ai = stat_path(c.archive);
    plan.have_old = ai.exists && !(ai.is_regular && ai.size == 0);
    if (!plan.have_old)
        return true;
    std::string err;
    if (!walk_members(c.archive, plan.old, [&](const MemberHeader& h) {
            ++plan.old_members;
            plan.old_bytes += stored_length(h);
        }, err)) {
        r.error(err);
        return false;
    }
    return true;
}

// Step 2: the files, written down, for the old members they replace and the
// progress total. Only when there is something to learn: old members, or a
// caller who wants the total.
bool list_files(const Command& c, AddPlan& plan, Report& r)
{
    if (plan.old_members == 0 && !progress_enabled())
        return true;
    plan.files = std::make_unique<FileList>();
    return plan.files->walk(c.args, c.flat, r);
}

// Step 3: the old members, in their order: each kept, or replaced where it
// stands by the file of its name (u: only by a newer one). A second old
// member of that name goes too.
void write_old_members(const Command& c, AddPlan& plan, Rewrite& w)
{
    if (!plan.have_old)
        return;
    std::string err;
    FileSource again;
    FileList::Entry e;
    if (!walk_members(c.archive, again, [&](const MemberHeader& h) {
            std::string path = member_path_utf8(h);
            if (!plan.files || !plan.files->find(member_key(path), e)) {
                const MemberData d = MemberData::of(h);
                w.add(copy_of(h, std::move(path)), &d);
                return;
            }
            if (!plan.files->place(e.index))
                return;   // a second old member of that name: replaced too
            if (c.verb == 'a' || c.no_compare || e.f.info.mtime > h.mtime) {
                PackItem it;
                std::string why;
                if (!new_item(e.f, true, it, why))
                    return w.fail(why);
                w.add(std::move(it));
            } else {
                const MemberData d = MemberData::of(h);   // kept: the file is not newer
                w.add(copy_of(h, std::move(path)), &d);
            }
        }, err))
        w.fail(err);
    if (plan.files && !plan.files->error().empty())
        w.fail(plan.files->error());
}

// Step 4, from the files walked before: those not placed in step 3, in the
// order of the command line; then each file whose member name an earlier
// file has.
void write_listed_files(FileList& files, Rewrite& w)
{
    FileList::Entry e, first;
    bool repeats = false;
    for (uint64_t at = 0; at < files.end() && files.read(at, e); at = e.next) {
        bool placed = files.placed(e.index);
        if (e.first != e.at) {
            repeats = true;
            placed = files.read(e.first, first) && files.placed(first.index);
        }
        if (placed)
            continue;
        PackItem it;
        std::string why;
        if (!new_item(e.f, false, it, why))
            w.fail(why);
        else
            w.add(std::move(it));
    }
    // Two files under one member name would overwrite each other.
    for (uint64_t at = 0; repeats && at < files.end() && files.read(at, e); at = e.next) {
        if (e.first == e.at || !files.read(e.first, first))
            continue;
        note_problem(Problem::Refused, e.f.file);
        w.fail(tr("both %s and %s would be stored as %s", first.f.file, e.f.file, display_name(e.f.member)));
    }
    if (!files.error().empty())
        w.fail(files.error());
}

// Step 4, walking the files now: two of one member name are found by their
// hashes and then named exactly.
void write_new_files(const Command& c, Rewrite& w, Report& r)
{
    FileWalk files(c.args, c.flat);
    KeySet seen;
    std::unordered_set<uint64_t> twice;
    NewFile f;
    while (files.next(f, r)) {
        const std::string key = member_key(f.member);
        if (!seen.insert(key))
            twice.insert(KeySet::hash(key));
        PackItem it;
        std::string why;
        if (!new_item(f, false, it, why))
            w.fail(why);
        else
            w.add(std::move(it));
    }
    if (files.failed())
        w.fail("");
    if (twice.empty())
        return;
    // Two files under one member name would overwrite each other.
    std::unordered_map<std::string, std::string> first;   // key -> file, for the hashes seen twice
    FileWalk again(c.args, c.flat);
    while (again.next(f, r)) {
        const std::string key = member_key(f.member);
        if (!twice.count(KeySet::hash(key)))
            continue;
        const auto [at, fresh] = first.emplace(key, f.file);
        if (!fresh) {
            note_problem(Problem::Refused, f.file);
            w.fail(tr("both %s and %s would be stored as %s", at->second, f.file, display_name(f.member)));
        }
    }
}

}  // namespace

int cmd_add(const Command& c, Report& r)
{
    if (c.args.empty()) {
        r.error(tr("no files named"));
        return kUsage;
    }
    AddPlan plan;
    if (!index_old(c, plan, r) || !list_files(c, plan, r)) {
        r.line(tr("archive not changed"));
        return kFailed;
    }
    progress_total((plan.files ? plan.files->bytes() : 0) + plan.old_bytes);
    Rewrite w(c, r, plan.have_old ? &plan.old : nullptr, c.archive);
    if (w.begin()) {
        write_old_members(c, plan, w);
        if (plan.files)
            write_listed_files(*plan.files, w);
        else
            write_new_files(c, w, r);
    }
    return w.finish();
}

int cmd_delete(const Command& c, Report& r)
{
    if (c.args.empty()) {
        r.error(tr("no members named"));
        return kUsage;
    }
    FileSource old;
    std::string err;
    if (progress_enabled()) {
        uint64_t kept = 0;
        Selection counted(c.args);
        FileSource counting;
        if (!walk_members(c.archive, counting, [&](const MemberHeader& h) {
                if (!counted(member_path_utf8(h)))
                    kept += stored_length(h);
            }, err)) {
            r.error(err);
            return kFailed;
        }
        progress_total(kept);
    }
    // The walk opens `old`, which the rewrite copies from.
    Rewrite w(c, r, &old, c.archive);
    Selection selected(c.args);
    if (!w.begin())
        return w.finish();
    if (!walk_members(c.archive, old, [&](const MemberHeader& h) {
            std::string path = member_path_utf8(h);
            if (selected(path)) {
                w.after().add(action(tr("deleted")), display_name(path));
                return;
            }
            const MemberData d = MemberData::of(h);
            w.add(copy_of(h, std::move(path)), &d);
        }, err)) {
        r.error(err);
        return kFailed;
    }
    if (selected.report_unused(r))
        w.fail("");
    return w.finish();
}

int cmd_rename(const Command& c, Report& r)
{
    if (c.args.size() != 1 || !c.have_rename) {
        r.error(tr("usage: n ARCHIVE NAME -grPATH"));
        return kUsage;
    }
    if (!is_valid_utf8(c.rename_to)) {
        r.error(tr("cannot rename to %s: the name is not UTF-8", escape_invalid_utf8(c.rename_to)));
        return kFailed;
    }
    std::string clean, why;
    if (!safe_relative(c.rename_to, clean, why)) {
        r.error(tr("cannot rename to %s: %s", c.rename_to, why));
        return kFailed;
    }

    // Usually the header has room for the new name: rewrite it where it is.
    // The archive stays complete: only this header's bytes change, from one
    // valid header to another of the same size.
    switch (rename_in_place(c, clean, r)) {
    case InPlace::Done: return kOk;
    case InPlace::Failed: return kFailed;
    case InPlace::NotFound:
    case InPlace::Rewrite: break;   // the full walk reports a missing member
    }

    // Otherwise the whole archive is written anew: first the member to
    // rename, and whether the new name is taken already.
    FileSource old;
    std::string err;
    size_t index = 0, from = SIZE_MAX;
    std::string from_path;
    bool replaces = false;
    uint64_t bytes = 0;
    auto src_h = std::make_unique<MemberHeader>();
    if (!walk_members(c.archive, old, [&](const MemberHeader& h) {
            const std::string path = member_path_utf8(h);
            if (from == SIZE_MAX && same_member(path, c.args[0])) {
                from = index;
                from_path = path;
                *src_h = h;
            } else if (same_member(path, clean)) {
                replaces = true;
            }
            bytes += stored_length(h);
            ++index;
        }, err)) {
        r.error(err);
        return kFailed;
    }
    if (from == SIZE_MAX) {
        r.error(tr("no member named %s", c.args[0]));
        return kFailed;
    }
    // A header that had spare bytes keeps them, for the next rename.
    const HeaderFields fields = fields_of(*src_h);
    const bool had_reserve = src_h->level == 2 && src_h->header_size > build_level2_header(fields, encode_member_name(from_path)).size();
    PackItem renamed;
    renamed.kind = PackItem::Rewrite;
    renamed.member = clean;
    renamed.header = build_level2_header(fields, encode_member_name(clean), had_reserve ? kRenameReserve : 0);
    renamed.offset = src_h->data_offset;
    renamed.length = src_h->packed_size;
    if (renamed.header.empty()) {
        r.error(tr("name too long: %s", c.rename_to));
        return kFailed;
    }
    const MemberData renamed_data = MemberData::of(*src_h);
    progress_total(bytes);

    Rewrite w(c, r, &old, c.archive);
    if (!w.begin())
        return w.finish();
    index = 0;
    FileSource walked;
    if (!walk_members(c.archive, walked, [&](const MemberHeader& h) {
            std::string path = member_path_utf8(h);
            if (index++ == from) {
                w.add(std::move(renamed), &renamed_data);
            } else if (!same_member(path, clean)) {
                const MemberData d = MemberData::of(h);
                w.add(copy_of(h, std::move(path)), &d);
            }   // else: renaming onto a member replaces it
        }, err)) {
        r.error(err);
        return kFailed;
    }
    w.after().add(action(tr("renamed")), display_name(from_path) + " -> " + display_name(clean),
                  replaces ? std::string(" ") + tr("(replaced the member of that name)") : std::string());
    return w.finish();
}

}  // namespace lha
