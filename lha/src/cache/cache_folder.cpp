/*
 * Keeps each entry as a file named after its key in the members folder, and holds the folder near
 * its cap. lookup() checks an entry in full and notes its device, inode and size, by which
 * reopen() later knows the same file again. store() makes the folders when needed and gives a file
 * its final name only once it is completely written. The bytes stored add up in added_ until
 * settle() brings them into the usage file and evicts the entries unused for longest. Threads
 * share the counters as atomics, while the first error is kept under mu_.
 */
#include "cache/cache_folder.h"

#include "fs/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lha::cache {
namespace {

// Capital digits do not pass, but an empty string does; the caller tests for 64 characters first.
bool is_hex(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool write_all(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so one is supplied here: store() decides by errno
        // whether to give up on the folder.
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Rounds up to whole 4096-byte blocks, so 4097 bytes count as 8192. This is an estimate; a scan
// takes the blocks really allocated.
uint64_t on_disk(uint64_t bytes) { return (bytes + 4095) / 4096 * 4096; }

// Errors that say the folder cannot take entries at all (as opposed to one
// entry that lost a race).
bool folder_refuses(int e)
{
    return e == EROFS || e == EACCES || e == EPERM || e == ENOSPC || e == EDQUOT || e == ENOTDIR || e == EEXIST ||
           e == ENOENT || e == ELOOP || e == EFBIG || e == EIO || e == ENAMETOOLONG;
}

// The marker of the cache directory tagging convention.
constexpr char kCacheDirTag[] =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This file marks the folder as a cache (Quorin's compressed members).\n"
    "# Backup tools may skip it; see https://bford.info/cachedir/\n";

}  // namespace

CacheFolder::CacheFolder(std::string root, uint64_t cap)
    : root_(std::move(root)), members_(root_ + "/members"), cap_(cap ? cap : kDefaultCap)
{
}

bool CacheFolder::may_hold_entries() const
{
    struct stat st;
    return ::stat(members_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CacheFolder::entry_path(const Digest& key) const
{
    return members_ + "/" + hex_of(key);
}

namespace {

// Closes the file unless it was handed on.
struct OpenFile {
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Reads a large entry through once to check its head and seal.
EntryCheck check_large(int fd, uint64_t size, const Digest& key, EntryFields& fields)
{
    uint8_t head[kEntryHead];
    if (!read_exactly(fd, head, sizeof head, 0))
        return EntryCheck::Cut;
    // Judged before the body is read, so a wrong key or size costs one small read. `fields` is
    // filled from here on even if the seal fails later; the return value tells whether it counts.
    const EntryCheck verdict = read_head(head, size, key, fields);
    if (verdict != EntryCheck::Ok)
        return verdict;
    Sha256 h;
    h.update(head, sizeof head);
    std::vector<uint8_t> buf(size_t{1} << 20);
    const uint64_t sealed = size - kEntrySeal;
    for (uint64_t at = kEntryHead; at < sealed;) {
        // Reads at most 1 MiB at a time, so memory does not grow with the entry: a body of 2.5 MiB
        // takes reads of 1, 1 and 0.5 MiB.
        const size_t k = static_cast<size_t>(std::min<uint64_t>(buf.size(), sealed - at));
        if (!read_exactly(fd, buf.data(), k, at))
            return EntryCheck::Cut;
        h.update(buf.data(), k);
        at += k;
    }
    uint8_t seal[kEntrySeal];
    const Digest got = h.final();
    if (!read_exactly(fd, seal, sizeof seal, sealed) || std::memcmp(seal, got.data(), sizeof seal) != 0)
        return EntryCheck::Damaged;
    return EntryCheck::Ok;
}

}  // namespace

Found CacheFolder::lookup(const Digest& key, bool hold)
{
    Found found;
    // O_NONBLOCK: a FIFO put there must not hang the command.
    OpenFile file{::open(entry_path(key).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    // Only an absent name is a miss. Other failures, such as ELOOP for a symbolic link under
    // O_NOFOLLOW, keep the verdict Foreign and end as Rejected, which lets the caller ask store()
    // to replace what is there.
    if (file.fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        misses_.fetch_add(1);
        return found;
    }
    struct stat st;
    EntryCheck verdict = EntryCheck::Foreign;
    if (file.fd >= 0 && ::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        // The limit applies to the body, hence head and seal on top. A larger entry is checked by
        // streaming and leaves found.entry empty even when `hold` is set.
        if (size <= kSmallEntry + kEntryHead + kEntrySeal) {
            found.entry.resize(static_cast<size_t>(size));
            verdict = read_exactly(file.fd, found.entry.data(), found.entry.size(), 0)
                          ? check_entry(found.entry.data(), found.entry.size(), key, found.fields)
                          : EntryCheck::Cut;
        } else {
            verdict = check_large(file.fd, size, key, found.fields);
        }
    }
    if (verdict != EntryCheck::Ok) {
        found.entry.clear();
        found.state = Found::Rejected;
        rejected_.fetch_add(1);
        return found;
    }
    // Used now: the last to go when the folder is over its cap. A folder
    // we may not write keeps its times.
    ::futimens(file.fd, nullptr);
    found.dev = static_cast<uint64_t>(st.st_dev);
    found.ino = static_cast<uint64_t>(st.st_ino);
    found.size = static_cast<uint64_t>(st.st_size);
    // `hold` does not weaken the check; it only decides whether the bytes just checked are kept.
    if (!hold) {
        found.entry.clear();
        found.entry.shrink_to_fit();
    }
    found.state = Found::Hit;
    hits_.fetch_add(1);
    return found;
}

// The caller owns the descriptor returned and must close it.
int CacheFolder::reopen(const Found& f) const
{
    const int fd = ::open(entry_path(f.fields.key).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    // Entries are never written in place: the same inode of the same size
    // under the entry's name is the file that was checked. (Its times move
    // with every hit, another process's too.)
    if (fd >= 0 && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_dev) == f.dev &&
        static_cast<uint64_t>(st.st_ino) == f.ino && static_cast<uint64_t>(st.st_size) == f.size)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool CacheFolder::make_folders()
{
    if (made_.load())
        return true;
    struct stat st;
    if (::stat(members_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            made_.store(true);
            return true;
        }
        errno = ENOTDIR;
        return false;
    }
    // The root and the folders above it (~/.cache may not be there yet),
    // the root tagged; then members.
    std::vector<std::string> folders;
    // Climbs until a folder exists and puts each missing one in front, so parents are made first.
    // With root /a/b/c and only /a present, the list is /a/b, /a/b/c and then /a/b/c/members. A
    // root that exists already is not in the list and gets no tag.
    for (std::string d = root_; !d.empty() && d != "/" && ::stat(d.c_str(), &st) != 0;) {
        folders.insert(folders.begin(), d);
        const size_t cut = d.find_last_of('/');
        d = cut == std::string::npos || cut == 0 ? std::string() : d.substr(0, cut);
    }
    folders.push_back(members_);
    for (const std::string& d : folders) {
        if (::mkdir(d.c_str(), 0777) == 0) {
            if (d == members_)
                fresh_.store(true);   // no usage to count before ours
            if (d == root_) {
                // O_EXCL leaves a tag that is already there untouched. A failure here is ignored,
                // as entries can be stored without the tag.
                const int tag = ::open((root_ + "/CACHEDIR.TAG").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (tag >= 0) {
                    write_all(tag, reinterpret_cast<const uint8_t*>(kCacheDirTag), sizeof kCacheDirTag - 1);
                    ::close(tag);
                }
            }
        } else if (errno != EEXIST) {
            return false;
        } else if (::stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    made_.store(true);
    return true;
}

bool CacheFolder::write_entry(const std::string& dir, const std::string& path, const std::vector<uint8_t>& bytes,
                              bool replace)
{
    // O_TMPFILE gives a file without a name, which vanishes on close unless it is linked. Linking
    // it after the last byte is written keeps readers from finding half an entry.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const bool written = write_all(fd, bytes.data(), bytes.size());
        bool linked = false;
        if (written) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
            // linkat() does not overwrite, so a rejected entry has to be removed first. ENOENT
            // means that someone else removed it in between, and the link is tried again just the
            // same.
            if (!linked && errno == EEXIST && replace && (::unlink(path.c_str()) == 0 || errno == ENOENT))
                linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!linked && errno == EEXIST)
                linked = true;   // another process stored it first: the same bytes
        }
        // close() may change errno, which store() reads after a failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return written && linked;
    }
    // These three say that the kernel or the filesystem has no unnamed files. Any other error
    // would meet the named file too, so it goes back to store().
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    // No unnamed files here: a name of our own, renamed into place.
    static std::atomic<unsigned> serial{0};
    // The process id and the serial keep processes and threads apart. The file lies in the same
    // folder so that rename() stays within one filesystem, and scan_and_evict() finds leftovers by
    // the .tmp- prefix.
    const std::string temp = dir + "/.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, bytes.data(), bytes.size());
    int saved = errno;
    ::close(fd);
    // rename() takes the place of an existing entry in one step, so `replace` plays no part on
    // this path.
    if (written && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    saved = written ? errno : saved;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

bool CacheFolder::store(const EntryFields& f, const uint8_t* body, bool replace)
{
    // After one refusal by the folder, later calls return here instead of failing again for each
    // member.
    if (!writable_.load())
        return false;
    const std::string path = entry_path(f.key);
    const std::vector<uint8_t> bytes = entry_bytes(f, body);
    if (!make_folders() || !write_entry(members_, path, bytes, replace)) {
        // Taken at once, before another call can change it. An error that folder_refuses() does
        // not list costs only this entry.
        const int e = errno;
        if (folder_refuses(e))
            note_error(e, e == ENOTDIR || e == ENOENT ? root_ : members_);
        return false;
    }
    stored_.fetch_add(1);
    added_.fetch_add(on_disk(bytes.size()));
    return true;
}

void CacheFolder::note_error(int error, const std::string& file)
{
    writable_.store(false);
    std::lock_guard<std::mutex> lk(mu_);
    // Several threads may fail together; the first error stays, with its file.
    if (error_ == 0) {
        error_ = error;
        file_ = file;
    }
}

Counts CacheFolder::counts() const
{
    // The counters are read one after another, so while threads still work they need not belong to
    // the same moment.
    Counts c;
    c.hits = hits_.load();
    c.misses = misses_.load();
    c.stored = stored_.load();
    c.rejected = rejected_.load();
    c.evicted = evicted_.load();
    std::lock_guard<std::mutex> lk(mu_);
    c.error = error_;
    c.file = file_;
    return c;
}

void CacheFolder::settle()
{
    // Takes the sum and resets it in one step, so no byte is counted twice and a call after which
    // nothing was stored leaves the folder alone.
    const uint64_t added = added_.exchange(0);
    if (added == 0)
        return;
    const std::string usage_path = members_ + "/usage";
    const int fd = ::open(usage_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    // One process at a time counts and evicts.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    uint64_t usage = 0;
    // A count is believed only when it is digits up to a final newline: "12288\n" gives 12288. At
    // most 19 digits pass, since the largest such number still fits 64 bits. Anything else leads
    // to a scan.
    bool known = n > 0 && text[n - 1] == '\n';
    for (ssize_t i = 0; known && i < n - 1; ++i) {
        known = text[i] >= '0' && text[i] <= '9' && i < 19;
        usage = usage * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    // A members folder this process made held nothing before.
    if (!known && fresh_.load()) {
        known = true;
        usage = 0;
    }
    usage = known ? usage + added : 0;
    // The scan finds the new entries on disk, so `added` is not added to its result. Evicting down
    // to nine tenths, 900 for a cap of 1000, leaves room so that the next few entries do not start
    // another scan.
    if (!known || usage > cap_)
        usage = scan_and_evict(cap_ / 10 * 9);
    const int len = std::snprintf(text, sizeof text, "%llu\n", static_cast<unsigned long long>(usage));
    // The cut matters when the number gets shorter: "900\n" over "1000\n" leaves a second newline,
    // which the next reading would not accept.
    if (::pwrite(fd, text, static_cast<size_t>(len), 0) != len || ::ftruncate(fd, len) != 0) {
        // A count that is off only brings the next scan sooner.
    }
    ::close(fd);
}

// Scans the entries, removes the oldest until `target` bytes are left when
// they are over the cap, and returns what is left. Named temporary files
// older than a day were left by a killed process and go too.
uint64_t CacheFolder::scan_and_evict(uint64_t target)
{
    struct Entry {
        struct timespec mtime;
        uint64_t bytes;
        std::string path;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    DIR* dir = ::opendir(members_.c_str());
    if (!dir)
        return 0;
    const time_t day_ago = ::time(nullptr) - 86400;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st;
        // Links, folders and files that vanished since readdir() are passed over. The usage file
        // is regular, but its name matches neither pattern below, so it is not counted or removed.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (name.size() == 64 && is_hex(name)) {
            const uint64_t bytes = static_cast<uint64_t>(st.st_blocks) * 512;
            entries.push_back({st.st_mtim, bytes, members_ + "/" + name});
            total += bytes;
        } else if (name.compare(0, 5, ".tmp-") == 0 && st.st_mtime < day_ago) {
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
    }
    ::closedir(dir);
    // The target matters only above the cap: with a cap of 1000 and a target of 900, a total of
    // 950 evicts nothing.
    if (total <= cap_)
        return total;
    // Oldest first. lookup() renews the time of an entry it hits, so this is the order of last use
    // where times can be set; the path settles ties.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.mtime.tv_sec != b.mtime.tv_sec)
            return a.mtime.tv_sec < b.mtime.tv_sec;
        if (a.mtime.tv_nsec != b.mtime.tv_nsec)
            return a.mtime.tv_nsec < b.mtime.tv_nsec;
        return a.path < b.path;
    });
    for (const Entry& e : entries) {
        if (total <= target)
            break;
        // An entry that is already gone frees its bytes as well, so it is subtracted and counted
        // like one removed here.
        if (::unlink(e.path.c_str()) == 0 || errno == ENOENT) {
            total -= e.bytes;
            evicted_.fetch_add(1);
        }
    }
    return total;
}

}  // namespace lha::cache
