#include "archive/rename_in_place.h"

#include "archive/header_write.h"
#include "legacy/locate_archive.h"
#include "archive/names.h"
#include "caller/durability.h"
#include "commands/key_set.h"
#include "text/say.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

namespace lha {
namespace {

// The header of `m` under the name `clean`, the same size as its current
// one, checked by parsing it back; empty when the name does not fit.
std::string header_in_place(const MemberHeader& h, const std::string& clean)
{
    if (h.level != 2)
        return {};
    std::string out = build_level2_header_sized(fields_of(h), encode_member_name(clean), h.header_size);
    if (out.empty())
        return {};
    auto back = std::make_unique<MemberHeader>();
    if (parse_header(reinterpret_cast<const uint8_t*>(out.data()), out.size(), h.header_offset, *back) != Status::Ok ||
        back->header_size != h.header_size || back->data_offset != h.data_offset ||
        back->packed_size != h.packed_size || back->original_size != h.original_size || back->crc != h.crc ||
        back->method != h.method || back->mtime != h.mtime || member_path_utf8(*back) != clean)
        return {};
    return out;
}

// Overwrites the header bytes at `offset` and waits for them to reach the disk.
bool write_in_place(int fd, uint64_t offset, const std::string& header)
{
    const char* p = header.data();
    size_t n = header.size();
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return !sync_on() || ::fsync(fd) == 0;
}

// The member names of the archive the last rename wrote, so that the next
// rename of the same file (the program sends one per member) need not walk
// every header again: a rename then reads and writes one header. It is
// only a memo of what is on disk: it is used only while the file is the
// same (device, inode and its generation, size, modification and change
// times as left by that rename), and the header it points to is read back
// and checked before it is rewritten. File systems without inode
// generations (tmpfs) get no memo: every rename walks the headers.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    unsigned generation = 0;   // tells a reused inode number apart
    off_t size = 0;
    struct timespec mtime{}, ctime{};
    bool operator==(const FileId& o) const
    {
        return dev == o.dev && ino == o.ino && generation == o.generation && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool file_id(int fd, FileId& id)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    int generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) != 0)
        return false;
    id.generation = static_cast<unsigned>(generation);
    return true;
}

struct NameMemo {
    FileId id;
    bool valid = false;
    std::vector<uint64_t> keys;        // KeySet::hash(member_key()) of each member, in order:
                                       // a hit is confirmed by reading its header
    std::vector<uint64_t> offsets;     // header offsets
};

std::mutex g_memo_mu;
NameMemo g_memo;

// Walks the headers of `file` into `memo`; false for anything unusual (the
// full walk of load_archive() then reports it).
bool walk_names(FileSource& file, NameMemo& memo)
{
    uint64_t start = 0;
    if (locate_archive(file, kSfxScanLimit, start) != Status::Ok)
        return false;
    ArchiveReader reader(file, start);
    auto h = std::make_unique<MemberHeader>();
    memo.keys.clear();
    memo.offsets.clear();
    for (;;) {
        const Status s = reader.next(*h);
        if (s == Status::EndOfArchive)
            return true;
        if (s != Status::Ok || h->data_offset + h->packed_size > file.size())
            return false;
        memo.keys.push_back(KeySet::hash(member_key(member_path_utf8(*h))));
        memo.offsets.push_back(h->header_offset);
    }
}

}  // namespace

InPlace rename_in_place(const Command& c, const std::string& clean, Report& r)
{
    FileSource file;
    if (!file.open(c.archive, true))
        return InPlace::Rewrite;
    FileId id;
    const bool known = file_id(file.fd(), id);
    std::lock_guard<std::mutex> lk(g_memo_mu);
    NameMemo local;
    NameMemo& memo = known ? g_memo : local;
    if (!(memo.valid && memo.id == id)) {
        memo.valid = false;
        if (!walk_names(file, memo))
            return InPlace::Rewrite;
        memo.id = id;
        memo.valid = known;
    }
    const std::string want = member_key(c.args[0]);
    const uint64_t want_hash = KeySet::hash(want), target = KeySet::hash(member_key(clean));
    size_t from = SIZE_MAX;
    bool replaces = false;
    for (size_t i = 0; i < memo.keys.size(); ++i) {
        if (from == SIZE_MAX && memo.keys[i] == want_hash)
            from = i;
        else if (memo.keys[i] == target)
            replaces = true;
    }
    if (from == SIZE_MAX) {
        memo.valid = false;   // the next command walks the file again
        return InPlace::NotFound;
    }
    if (replaces) {   // or two names of one hash: the rewrite sorts it out
        memo.valid = false;
        return InPlace::Rewrite;
    }
    auto h = std::make_unique<MemberHeader>();
    ArchiveReader reader(file, memo.offsets[from]);
    if (reader.next(*h) != Status::Ok || h->header_offset != memo.offsets[from] ||
        member_key(member_path_utf8(*h)) != want) {
        memo.valid = false;
        return InPlace::Rewrite;
    }
    const std::string header = header_in_place(*h, clean);
    if (header.empty()) {
        memo.valid = false;
        return InPlace::Rewrite;
    }
    const std::string old_name = member_path_utf8(*h);
    if (!write_in_place(file.fd(), h->header_offset, header)) {
        memo.valid = false;
        r.error(tr("cannot write %s: %s", c.archive, errno_text()));
        return InPlace::Failed;
    }
    memo.keys[from] = target;
    memo.valid = known && file_id(file.fd(), memo.id);
    r.member(action(tr("renamed")), display_name(old_name) + " -> " + display_name(clean));
    return InPlace::Done;
}

}  // namespace lha
