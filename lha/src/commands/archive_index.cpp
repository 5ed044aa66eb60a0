// Reading an existing archive's table of members, and member-name rules.
#include "commands/command_impl.h"
#include "caller/problem.h"
#include "legacy/locate_archive.h"
#include "archive/names.h"
#include "text/say.h"
#include "text/say.h"
#include "text/said.h"

#include <fnmatch.h>

#include <cstring>
#include <ctime>

namespace lha {

void mtime_to_utc(MemberHeader& h)
{
    if (!h.mtime_is_local)
        return;
    // Cleared before the conversion, so a second call on the same header returns early and cannot
    // shift the time twice.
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
    // -1 leaves it to mktime to decide whether daylight saving time applied. In a zone one hour
    // ahead of UTC, fields reading 12:00 become 11:00 UTC.
    tm.tm_isdst = -1;
    const time_t t = std::mktime(&tm);
    // When mktime cannot convert the fields, the time as read in UTC stays.
    if (t != static_cast<time_t>(-1))
        h.mtime = static_cast<int64_t>(t);
}

bool ArchiveWalk::open(const std::string& path, std::string& err)
{
    if (!file_.open(path)) {
        note_problem(Problem::Read, path, errno);
        err = tr("cannot open %s: %s", path, errno_text());
        return false;
    }
    // Starts non-zero, so a one-byte file counts as empty after a successful read of a zero byte
    // and not by default.
    uint8_t first = 1;
    if (file_.size() == 0 || (file_.size() == 1 && file_.read_at(0, &first, 1) == 1 && first == 0)) {
        empty_ = true;   // what other readers take as an archive without members
        return true;
    }
    const Status s = locate_archive(file_, kSfxScanLimit, start_);
    if (s == Status::NotFound) {
        err = tr("%s is not an LHA archive", path);
        return false;
    }
    if (s != Status::Ok) {
        err = tr("%s in the first member (offset %s)", status_said(s), start_);
        return false;
    }
    reader_ = std::make_unique<ArchiveReader>(file_, start_);
    return true;
}

// Returns 1 with `h` filled, 0 at the end and -1 with `err` set. After -1 the reader is gone and
// further calls return 0, so a caller must act on the first -1.
int ArchiveWalk::next(MemberHeader& h, std::string& err)
{
    if (empty_ || !reader_)
        return 0;
    // Taken before the reader moves on, so that the messages below can give the offset where this
    // member was looked for.
    const uint64_t at = reader_->offset();
    const Status s = reader_->next(h);
    if (s == Status::EndOfArchive)
        return 0;
    if (s != Status::Ok) {
        err = last_.empty() ? tr("%s in the first member (offset %s)", status_said(s), at)
                            : tr("%s in the member after %s (offset %s)", status_said(s), display_name(last_), at);
        reader_.reset();
        return -1;
    }
    // Set before the size check, so the truncation message names this member; a failure in the
    // next call names it as the one before.
    last_ = member_path_utf8(h);
    // Packed data must end within the file: data at 100 with 50 packed bytes needs 150, so a file
    // of 120 is truncated.
    if (h.data_offset + h.packed_size > file_.size()) {
        err = tr("archive is truncated in member %s (offset %s)", display_name(last_), at);
        reader_.reset();
        return -1;
    }
    mtime_to_utc(h);
    return 1;
}

// On false, `idx` keeps the members read before the failure, so callers must check the result
// before using the table.
bool load_archive(const std::string& path, ArchiveIndex& idx, std::string& err)
{
    ArchiveWalk walk(idx.file);
    if (!walk.open(path, err))
        return false;
    idx.start = walk.start();
    // One header on the heap serves the whole walk; what must outlast a step is copied into the
    // member.
    auto h = std::make_unique<MemberHeader>();
    for (;;) {
        const int k = walk.next(*h, err);
        if (k < 0)
            return false;
        if (k == 0)
            return true;
        ArchiveMember m;
        m.path = member_path_utf8(*h);
        // begin to data is the header, data to end the packed bytes.
        m.begin = h->header_offset;
        m.data = h->data_offset;
        m.end = h->data_offset + h->packed_size;
        m.original = h->original_size;
        m.mtime = h->mtime;
        m.crc = h->crc;
        m.unix_mode = h->unix_mode;
        m.method = h->method;
        idx.members.push_back(std::move(m));
    }
}

// Takes from a header the fields that decoding needs, so a planned member can be kept without its
// whole header; into() puts them back.
MemberData MemberData::of(const MemberHeader& h)
{
    MemberData d;
    d.method = h.method;
    std::memcpy(d.method_id, h.method_id, sizeof d.method_id);
    d.data_offset = h.data_offset;
    d.packed_size = h.packed_size;
    d.original_size = h.original_size;
    d.crc = h.crc;
    d.has_crc = h.has_crc;
    return d;
}

// Overwrites just these fields; the rest of `h` keeps whatever it held.
void MemberData::into(MemberHeader& h) const
{
    h.method = method;
    std::memcpy(h.method_id, method_id, sizeof h.method_id);
    h.data_offset = data_offset;
    h.packed_size = packed_size;
    h.original_size = original_size;
    h.crc = crc;
    h.has_crc = has_crc;
}

std::string outcome_line(Outcome done, size_t good, size_t bad, bool damaged)
{
    // Failures take precedence over the damage wording: 3 good and 2 bad give "2 of 5 members
    // failed", damaged or not.
    if (bad)
        return tr("%s of %s members failed", bad, bad + good);
    if (done == Outcome::Verified)
        return damaged ? trn("verified %s member before the damage", "verified %s members before the damage", good, good)
                       : trn("verified %s member", "verified %s members", good, good);
    return damaged ? trn("extracted %s member before the damage", "extracted %s members before the damage", good, good)
                   : trn("extracted %s member", "extracted %s members", good, good);
}

// The form in which names are compared: "Docs\A.TXT\" becomes "docs/a.txt". Folding covers ASCII
// letters alone, so other UTF-8 bytes must match exactly.
std::string member_key(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // A folder named with or without its closing slash gets one key; a name made of slashes alone
    // gets the empty key.
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

bool same_member(std::string_view a, std::string_view b) { return member_key(a) == member_key(b); }

bool member_matches(std::string_view pattern, std::string_view path)
{
    const std::string p = member_key(pattern), s = member_key(path);
    // Compared literally first, so "a[1].txt" selects the member of that name, though fnmatch
    // would read [1] as a set.
    if (p == s)
        return true;
    // With no flags, * also crosses slashes: "*.txt" matches "dir/a.txt".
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

// Rebuilds `path` in `clean` with single forward slashes, so "a\.\b//c" gives "a/b/c". On false,
// `why` holds the reason and `clean` may hold the parts before the refused one, so it must not be
// used.
bool safe_relative(std::string_view path, std::string& clean, std::string& why)
{
    clean.clear();
    if (path.empty()) {
        why = tr("empty name");
        return false;
    }
    if (path[0] == '/' || path[0] == '\\') {
        why = tr("absolute path");
        return false;
    }
    if (path.size() >= 2 && path[1] == ':') {
        why = tr("drive letter in path");
        return false;
    }
    size_t start = 0;
    // Runs one step past the last character, so the final part is handled without a separator
    // after it.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\')
            continue;
        const std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            why = tr("\"..\" in path");
            return false;
        }
        // The check above sees a colon at the second character of the path; this one finds it
        // anywhere in a part, as in "dir/c:x".
        if (part.find(':') != std::string_view::npos) {
            why = tr("\":\" in path");
            return false;
        }
        if (!clean.empty())
            clean += '/';
        clean.append(part);
    }
    // Reached by names such as "./", whose parts were all skipped.
    if (clean.empty()) {
        why = tr("empty name");
        return false;
    }
    return true;
}

}  // namespace lha
